// The Balloons game's frames at 1366 x 1024 headless during a seeded two-minute run of random taps
// (a tap every 0.4 s on average, anywhere on the screen; the scene reloads when the level is done):
// p50, p99 and the worst frame in milliseconds (targets: p99 <= 16.7, none over 50), beside the idle
// scene's frames in the same run.
// BM_BalloonsDrawing/N: the idle scene's frames (the balloons bouncing, the clouds drifting, the sun
// pulsing), mean ms per frame on one drawing thread over 600 frames, each frame redrawing only its
// damage: /0 every damaged part drawn from every draw (the still draws not kept), /1 as shipped
// (the sky, the hills and the other still draws copied from one kept picture), /2 the reference,
// a plain dirty-rectangle redraw: the same frames without the sky and the hills (a plain clear
// under the moving sprites), so only the moving sprites are drawn into the damage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/AppTypes.h"
#include "bench/support/BenchHost.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace {

using namespace kp;

void RunBalloons(benchmark::State& state, bool isTapping) {
  auto host = bench::BootHeadless();
  app::RegisterAppTypes(Registry::Get());
  Engine& engine = host->GetEngine();
  engine.Assets().Mount(std::string(KP_SOURCE_DIR) + "/assets");
  engine.Assets().Mount(std::string(KP_BINARY_DIR) + "/demo");
  auto& scenes = engine.Scenes();
  if (!scenes.LoadBuildList(engine.Assets().ResolvePath("build.json")) || !scenes.LoadScene("Balloons")) {
    state.SkipWithError("the Balloons scene or the demo media is missing (scripts/make-demo-content)");
    return;
  }
  for (int i = 0; i < 60; ++i) engine.Step();
  Random::Seed(2026);
  std::vector<double> frames;
  frames.reserve(7200);
  for (auto _ : state) {
    frames.clear();
    bool isHeld = false;
    for (int frame = 0; frame < 7200; ++frame) {  // two minutes at 60 frames a second
      if (isTapping) {
        if (isHeld) {
          Input::SimulateRelease(0, {0, 0});
          isHeld = false;
        } else if (Random::Value() < 1.0f / 24) {
          Input::SimulatePress(0, {Random::Range(0.0f, 1366.0f), Random::Range(0.0f, 1024.0f)});
          isHeld = true;
        }
      }
      const auto start = std::chrono::steady_clock::now();
      engine.Step();
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (isTapping && frame % 1200 == 1199) scenes.LoadScene("Balloons");  // a fresh level now and then
    }
  }
  std::sort(frames.begin(), frames.end());
  state.counters["p50_ms"] = frames[frames.size() / 2];
  state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
  state.counters["max_ms"] = frames.back();
}

void BM_BalloonsDrawing(benchmark::State& state) {
  auto host = bench::BootHeadless();
  app::RegisterAppTypes(Registry::Get());
  Engine& engine = host->GetEngine();
  engine.Assets().Mount(std::string(KP_SOURCE_DIR) + "/assets");
  engine.Assets().Mount(std::string(KP_BINARY_DIR) + "/demo");
  auto& scenes = engine.Scenes();
  if (!scenes.LoadBuildList(engine.Assets().ResolvePath("build.json")) || !scenes.LoadScene("Balloons")) {
    state.SkipWithError("the Balloons scene or the demo media is missing (scripts/make-demo-content)");
    return;
  }
  const int mode = static_cast<int>(state.range(0));
  Screen::SetDrawingThreads(1);
  Screen::SetKeepsStillDraws(mode != 0);
  for (int i = 0; i < 60; ++i) engine.Step();
  if (mode == 2) {
    for (const char* path : {"Balloons/Graphics/Sky", "Balloons/Graphics/Hills"}) {
      SceneObject* o = scenes.ActiveScene().Find(path);
      if (!o) {
        state.SkipWithError((std::string("no ") + path + " in the scene").c_str());
        return;
      }
      o->SetActive(false);
    }
  }
  for (int i = 0; i < 60; ++i) engine.Step();  // the still draws kept
  double redrawn = 0, milliseconds = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i, ++frames) {
      engine.Step();
      redrawn += static_cast<double>(Screen::LastDrawnArea());
    }
    milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_frame"] = milliseconds / frames;
  state.counters["redrawn_share"] = redrawn / frames / (static_cast<double>(Screen::Width()) * Screen::Height());
}
BENCHMARK(BM_BalloonsDrawing)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BalloonsRandomTouch(benchmark::State& state) { RunBalloons(state, true); }
void BM_BalloonsIdle(benchmark::State& state) { RunBalloons(state, false); }
BENCHMARK(BM_BalloonsRandomTouch)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalloonsIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
