// Costs of the core's hot paths: a component's frame call, raising SceneEvents, resuming routines,
// loading a scene of 1,000 objects and unloading scenes of growing size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/support/BenchHost.h"
#include "engine/Boot.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace {

struct Ticker : kp::Component {
  int ticks = 0;
  void OnFrame() override { benchmark::DoNotOptimize(++ticks); }
};

struct Target : kp::Component {
  int hits = 0;
  void Hit(int v) { hits += v; }
};

// Engine cost per component per frame, beyond the (virtual) call: compare with the plain loop below.
void FrameCalls(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) kp::SceneObject::Create("t")->AddComponent<Ticker>();
  host->GetEngine().Step();
  for (auto _ : state) host->GetEngine().Step();
  state.counters["ns/component"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same virtual calls over a plain array: the floor the engine is measured against.
void PlainVirtualCalls(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  const int n = static_cast<int>(state.range(0));
  std::vector<kp::Component*> list;
  for (int i = 0; i < n; ++i) list.push_back(kp::SceneObject::Create("t")->AddComponent<Ticker>());
  for (auto _ : state)
    for (kp::Component* c : list) c->OnFrame();
  state.counters["ns/component"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainVirtualCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

void RaiseEvent(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  kp::Registry::Get().Add<Target, kp::Component>("BenchTarget").Operation("Hit", &Target::Hit);
  auto* t = kp::SceneObject::Create("t")->AddComponent<Target>();
  kp::IntEvent e;
  for (int i = 0; i < state.range(0); ++i) e.AddSceneTarget(*t, "Hit");
  for (auto _ : state) e.Invoke(1);
  benchmark::DoNotOptimize(t->hits);
}
BENCHMARK(RaiseEvent)->Arg(1)->Arg(4);

struct Looper : kp::Component {
  kp::Routine Loop() {
    for (;;) co_await kp::NextFrame();
  }
};

void ResumeRoutines(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* l = kp::SceneObject::Create("l")->AddComponent<Looper>();
    l->StartRoutine(l->Loop());
  }
  host->GetEngine().Step();
  for (auto _ : state) host->GetEngine().Step();
  state.counters["ns/routine"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ResumeRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void LoadScene1000(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  kp::Registry::Get().Add<Target, kp::Component>("BenchTarget").Operation("Hit", &Target::Hit);
  // From the text, as a scene file is read: parse, build, resolve, run the lifecycle.
  std::string text = "{\n \"name\": \"Big\",\n \"objects\": [";
  for (int i = 0; i < 100; ++i) {
    text += std::string(i ? "," : "") + "\n  {\n   \"name\": \"P" + std::to_string(i) +
            "\",\n   \"transform\": {\"position\": [" + std::to_string(i) +
            ", 0, 0]},\n   \"components\": [{\"type\": \"BenchTarget\"}],\n   \"children\": [";
    for (int j = 0; j < 9; ++j)
      text += std::string(j ? "," : "") + "\n    {\"name\": \"C" + std::to_string(j) +
              "\", \"transform\": {\"scale\": [2, 2, 1]}}";
    text += "\n   ]\n  }";
  }
  text += "\n ]\n}";
  for (auto _ : state) {
    kp::Scene scene;
    std::vector<std::string> errors;
    std::vector<kp::SceneObject*> built;
    kp::JsonDocument parsed;
    std::string error;
    if (!parsed.Parse(text, "bench", error) || !kp::SceneFile::Build(scene, parsed.Value(), "bench", errors, &built))
      state.SkipWithError("build failed");
    kp::SceneFile::Commit(built);
    state.PauseTiming();
    for (auto* o : built)
      if (!o->GetTransform().Parent()) host->GetEngine().DestroyObjectNow(o);
    state.ResumeTiming();
  }
}
BENCHMARK(LoadScene1000)->Unit(benchmark::kMillisecond);

// Unloading the active scene: the cost per top-level object must not grow with their number
// (compare ns/object across the sizes of one run).
void UnloadScene(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) kp::SceneObject::Create("r")->AddComponent<Target>();
    state.ResumeTiming();
    host->GetEngine().Scenes().UnloadActive();
  }
  state.counters["ns/object"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(UnloadScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Cold start: read the build list and load build index 0 (a small scene) while the list names
// further scenes of 1,000 widgets each. Start-up must not grow with the scenes it does not load
// (compare the times across the counts of one run).
void StartWithBuildList(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  kp::Registry::Get().Add<Target, kp::Component>("BenchTarget").Operation("Hit", &Target::Hit);
  const std::string dir = "/tmp/kiteplay-bench-build-list";
  std::filesystem::create_directories(dir);
  std::string objects;
  for (int i = 0; i < 1000; ++i)
    objects += std::string(i ? "," : "") + "\n  {\"name\": \"W" + std::to_string(i) +
               "\", \"components\": [{\"type\": \"BenchTarget\"}]}";
  std::string list = "{\"scenes\": [\"" + dir + "/start.json\"";
  std::ofstream(dir + "/start.json") << R"({"name": "Start", "objects": [{"name": "A"}]})";
  for (int i = 0; i < state.range(0); ++i) {
    std::string path = dir + "/big" + std::to_string(i) + ".json";
    std::ofstream(path) << "{\n \"name\": \"Big" + std::to_string(i) + "\",\n \"objects\": [" + objects + "\n ]\n}";
    list += ", \"" + path + "\"";
  }
  std::ofstream(dir + "/build.json") << list + "]}";
  kp::SceneManager& scenes = host->GetEngine().Scenes();
  for (auto _ : state) {
    if (!scenes.LoadBuildList(dir + "/build.json") || !scenes.LoadScene(0) || !scenes.ApplyPending())
      state.SkipWithError("start failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(StartWithBuildList)->ArgName("unloaded scenes")->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
