// The Balloons game's frames at 1366 x 1024 headless during a seeded two-minute run of random taps
// (a tap every 0.4 s on average, anywhere on the screen; the scene reloads when the level is done):
// p50, p99 and the worst frame in milliseconds (targets: p99 <= 16.7, none over 50), beside the idle
// scene's frames in the same run.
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
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"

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

void BM_BalloonsRandomTouch(benchmark::State& state) { RunBalloons(state, true); }
void BM_BalloonsIdle(benchmark::State& state) { RunBalloons(state, false); }
BENCHMARK(BM_BalloonsRandomTouch)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalloonsIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
