// Live reload and load errors' positions, measured side by side in one run:
//  - SaveToNewPicture: a scripted save of a scene of 1,000 pictured objects (temporary file renamed
//    over it) to the frame that draws the rebuilt scene, against loading the same scene afresh
//    (the part of the time that is the rebuild, and the rest: the 40 ms the files must be quiet).
//  - MemoryOverReloads: resident memory and engine objects after 10 and after 110 reloads.
//  - LoadPositions: a 1,000-object scene built with its text at hand for messages' positions and
//    without (the same but for where errors would say they are), and the position of a value at the
//    end of that scene worked out once, as a share of the load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/support/BenchHost.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/JsonPosition.h"
#include "engine/core/JsonText.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/devtools/LiveReload.h"

namespace {

const std::string kFolder = "/tmp/kiteplay-bench-reload";

std::unique_ptr<kp::EngineHost> BootWatching() {
  kp::Log::SetEcho(false);
  kp::BootOptions options;
  options.isHeadless = true;
  options.dataDir = "/tmp/kiteplay-bench-data";
  options.flags.Set("--watch");
  return std::make_unique<kp::EngineHost>(options);
}

// 1,000 sprites of the demo kite in rows, and a camera; variant moves the first one.
std::string SceneText(int variant) {
  std::string kite = std::string(KP_SOURCE_DIR) + "/assets/demo/kite.png";
  std::string text = R"({"name": "Kites", "objects": [
  {"name": "Main Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera", "orthographicSize": 6}]})";
  for (int i = 0; i < 1000; ++i) {
    float x = static_cast<float>(i % 40) * 0.5f - 10 + (i == 0 ? 0.1f * static_cast<float>(variant % 7) : 0.0f);
    float y = static_cast<float>(i / 40) * 0.45f - 5;
    text += ",\n  {\"name\": \"Kite " + std::to_string(i) + "\", \"transform\": {\"position\": [" + std::to_string(x) +
            ", " + std::to_string(y) +
            ", 0], \"scale\": [0.2, 0.2, 1]}, \"components\": [{\"type\": \"SpriteRenderer\", "
            "\"sprite\": \"" +
            kite + "\", \"sortingOrder\": " + std::to_string(i % 5) + "}]}";
  }
  return text + "\n]}";
}

void Save(const std::string& text) {
  std::filesystem::create_directories(kFolder);
  std::ofstream(kFolder + "/Kites.json.tmp", std::ios::binary) << text;
  std::filesystem::rename(kFolder + "/Kites.json.tmp", kFolder + "/Kites.json");
}

void StartScene(kp::Engine& engine) {
  Save(SceneText(0));
  engine.Scenes().LoadScenePath(kFolder + "/Kites.json");
  engine.Step();
  engine.Step();
}

// Steps frames until the reload count passes reloads, then one more frame (the one drawn with it).
bool StepUntilReloaded(kp::Engine& engine, int reloads) {
  auto give = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (kp::LiveReload::Current()->Reloads() <= reloads) {
    if (std::chrono::steady_clock::now() > give) return false;
    engine.Step();
  }
  engine.Step();
  return true;
}

void SaveToNewPicture(benchmark::State& state) {
  auto host = BootWatching();
  kp::Engine& engine = host->GetEngine();
  StartScene(engine);
  int variant = 0;
  for (auto _ : state) {
    int reloads = kp::LiveReload::Current()->Reloads();
    Save(SceneText(++variant));
    if (!StepUntilReloaded(engine, reloads)) {
      state.SkipWithError("no reload");
      return;
    }
  }
  state.counters["objects"] = static_cast<double>(engine.ObjectCount());
}
BENCHMARK(SaveToNewPicture)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same scene loaded afresh, as a scene change does: the rebuild's own share of a reload.
void LoadSceneAfresh(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  kp::Engine& engine = host->GetEngine();
  StartScene(engine);
  for (auto _ : state) {
    engine.Scenes().LoadScenePath(kFolder + "/Kites.json");
    engine.Scenes().ApplyPending();
    engine.Step();
  }
}
BENCHMARK(LoadSceneAfresh)->Unit(benchmark::kMillisecond)->Iterations(20);

void MemoryOverReloads(benchmark::State& state) {
  auto host = BootWatching();
  kp::Engine& engine = host->GetEngine();
  StartScene(engine);
  double afterWarmUp = 0, objectsAfterWarmUp = 0;
  int variant = 0;
  for (auto _ : state) {
    for (int i = 0; i < 110; ++i) {
      int reloads = kp::LiveReload::Current()->Reloads();
      Save(SceneText(++variant));
      if (!StepUntilReloaded(engine, reloads)) {
        state.SkipWithError("no reload");
        return;
      }
      if (i == 9) afterWarmUp = kp::ProcessResidentMb(), objectsAfterWarmUp = static_cast<double>(engine.ObjectCount());
    }
  }
  state.counters["resident_mb_after_10"] = afterWarmUp;
  state.counters["resident_mb_after_110"] = kp::ProcessResidentMb();
  state.counters["objects_after_10"] = objectsAfterWarmUp;
  state.counters["objects_after_110"] = static_cast<double>(engine.ObjectCount());
}
BENCHMARK(MemoryOverReloads)->Unit(benchmark::kMillisecond)->Iterations(1);

void LoadPositions(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  kp::Engine& engine = host->GetEngine();
  std::string text = SceneText(0), error;
  kp::JsonDocument doc;
  if (!doc.Parse(text, "Kites.json", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  bool isWithText = state.range(0) == 1;
  for (auto _ : state) {
    kp::Scene scene;
    std::vector<std::string> errors;
    std::vector<kp::SceneObject*> built;
    kp::SceneFile::Build(scene, doc.Value(), "Kites.json", errors, &built, isWithText ? &text : nullptr);
    state.PauseTiming();
    for (auto* o : built)
      if (!o->GetTransform().Parent()) engine.DestroyObjectNow(o);
    state.ResumeTiming();
  }
  state.SetLabel(isWithText ? "with the text for positions" : "without");
}
BENCHMARK(LoadPositions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What one error message's position costs: finding the last object's sprite field in the scene.
void PositionOfTheLastValue(benchmark::State& state) {
  std::string text = SceneText(0), error;
  kp::JsonDocument doc;
  const nlohmann::json* last =
      doc.Parse(text, "Kites.json", error) ? doc.Find("/objects/1000/components/0/sprite") : nullptr;
  if (!last) {
    state.SkipWithError(error.empty() ? "no sprite on the last kite" : error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(kp::PositionOfValue(text, doc.Value(), last));
}
BENCHMARK(PositionOfTheLastValue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
