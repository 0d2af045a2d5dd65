// Per-frame cost of running float tweens, the cost of starting them, and heap allocations in
// steady state (allocs_per_iteration counts only the engine's own calls; expected 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/HeapCounter.h"
#include "engine/tween/TweenEngine.h"

namespace {
// Heap allocations so far (kp_heap_count's operator new).
long AllocationCount() { return static_cast<long>(kp::heap::Allocations()); }
}  // namespace

namespace {

using kp::Ease;
using kp::Tween;
using kp::TweenEngine;

constexpr float kStep = 1.0f / 60.0f;

Tween StartFloat(TweenEngine& engine, float* value, float end, float duration) {
  return engine.To([value] { return *value; }, [value](float v) { *value = v; }, end, duration);
}

// One Update over N running float tweens (long enough never to finish). Counter: ns per tween per frame.
void BM_UpdateFloatTweens(benchmark::State& state, bool isMixedEases) {
  const auto count = static_cast<uint32_t>(state.range(0));
  TweenEngine engine;
  engine.Reserve(count);
  std::vector<float> values(count);
  static constexpr Ease mixed[] = {Ease::Linear,  Ease::OutQuad,   Ease::InOutSine, Ease::OutCubic,
                                   Ease::OutBack, Ease::InOutQuad, Ease::OutBounce, Ease::InExpo};
  for (uint32_t i = 0; i < count; ++i) {
    Tween t = StartFloat(engine, &values[i], 1.0f, 1.0e6f + static_cast<float>(i));
    if (isMixedEases) t.SetEase(mixed[i % 8]);
  }
  engine.Update(kStep, kStep);  // start values read
  long allocations = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    engine.Update(kStep, kStep);
    allocations += AllocationCount() - before;
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["ns_per_tween_frame"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_iteration"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_UpdateFloatTweens, default_ease, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(64000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UpdateFloatTweens, mixed_eases, true)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

// Starting a float tween with an ease and a completion callback in a warm pool; every 4096 starts
// the batch is killed (included, amortised). Counter: ns per start.
void BM_CreateTween(benchmark::State& state) {
  TweenEngine engine;
  engine.Reserve(8192);
  float value = 0;
  int completions = 0;
  long allocationsBefore = AllocationCount();
  uint32_t made = 0;
  for (auto _ : state) {
    Tween t = StartFloat(engine, &value, 1.0f, 1.0f);
    t.SetEase(Ease::OutBack).OnComplete([&completions] { ++completions; });
    benchmark::DoNotOptimize(t);
    if (++made == 4096) {
      made = 0;
      engine.KillEverything();
      engine.Update(kStep, kStep);  // the update's compaction returns killed records to the pool
    }
  }
  state.counters["allocs_per_iteration"] =
      static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CreateTween);

void BM_DelayedCall(benchmark::State& state) {
  TweenEngine engine;
  engine.Reserve(8192);
  int calls = 0;
  uint32_t made = 0;
  long allocationsBefore = AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.DelayedCall(
        0.5f, [&calls] { ++calls; }, true));
    if (++made == 4096) {
      made = 0;
      engine.KillEverything();
      engine.Update(kStep, kStep);
    }
  }
  state.counters["allocs_per_iteration"] =
      static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DelayedCall);

// Steady churn: 10,000 short tweens, each completing and being replaced by a new one from its
// completion callback. Counter: ns per tween per frame, allocations per frame.
void BM_ChurnFrame(benchmark::State& state) {
  constexpr uint32_t kCount = 10000;
  TweenEngine engine;
  engine.Reserve(2 * kCount + 1024);
  std::vector<float> values(kCount);
  struct Restarter {
    TweenEngine* engine;
    float* value;
    void operator()() const { StartFloat(*engine, value, 1.0f - *value, 0.25f).OnComplete(Restarter{engine, value}); }
  };
  for (uint32_t i = 0; i < kCount; ++i)
    StartFloat(engine, &values[i], 1.0f, 0.05f + 0.2f * static_cast<float>(i % 16) / 16.0f)
        .OnComplete(Restarter{&engine, &values[i]});
  for (int i = 0; i < 120; ++i) engine.Update(kStep, kStep);  // warm up
  long allocations = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    engine.Update(kStep, kStep);
    allocations += AllocationCount() - before;
  }
  state.counters["ns_per_tween_frame"] =
      benchmark::Counter(static_cast<double>(kCount) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_iteration"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChurnFrame)->Unit(benchmark::kMicrosecond);

// Tearing down a scene: N targets with two tweens each, each target's tweens killed in turn (as
// disabling an animation does). Counter: ns per KillAll; it stays flat as N grows.
void BM_KillAllPerTarget(benchmark::State& state) {
  const auto count = static_cast<uint32_t>(state.range(0));
  TweenEngine engine;
  engine.Reserve(2 * count + 1024);
  std::vector<float> values(2 * count);
  std::vector<int> targets(count);
  for (auto _ : state) {
    state.PauseTiming();
    for (uint32_t i = 0; i < count; ++i) {
      StartFloat(engine, &values[2 * i], 1.0f, 1.0f).SetTarget(&targets[i]);
      StartFloat(engine, &values[2 * i + 1], 1.0f, 1.0f).SetTarget(&targets[i]);
    }
    engine.Update(kStep, kStep);
    state.ResumeTiming();
    for (uint32_t i = 0; i < count; ++i) benchmark::DoNotOptimize(engine.KillAll(&targets[i]));
    state.PauseTiming();
    engine.Update(kStep, kStep);
    state.ResumeTiming();
  }
  state.counters["ns_per_kill_all"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KillAllPerTarget)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
