// Per-frame cost of running transform tweens (world and local position, local scale, world and local
// rotation, mixed eases) on real scene objects that have children, against float tweens in the same
// run, and heap allocations when starting them once warm.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/BenchHost.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"

namespace {
// Heap allocations so far (kp_heap_count's operator new).
long AllocationCount() { return static_cast<long>(kp::heap::Allocations()); }
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

using namespace kp;

constexpr float kStep = 1.0f / 60.0f;
constexpr Ease kMixed[] = {Ease::Linear,  Ease::OutQuad,   Ease::InOutSine, Ease::OutCubic,
                           Ease::OutBack, Ease::InOutQuad, Ease::OutBounce, Ease::InExpo};

// N objects under a few parents, each with two children, so changes have a hierarchy to reach.
struct Objects {
  std::vector<SceneObject*> movers;
  explicit Objects(int count) {
    std::vector<SceneObject*> parents;
    for (int p = 0; p < 16; ++p) parents.push_back(SceneObject::Create("Parent", nullptr));
    for (int i = 0; i < count; ++i) {
      SceneObject* o = SceneObject::Create("Mover", &parents[i % 16]->GetTransform());
      SceneObject::Create("Child", &o->GetTransform());
      SceneObject::Create("Child", &o->GetTransform());
      movers.push_back(o);
    }
  }
};

// Kind 0-5 as below; kMixedKinds: all six in turn.
constexpr int kMixedKinds = 6;
const char* const kKindNames[] = {"position",       "local_position",   "local_scale", "rotation",
                                  "local_rotation", "local_scale_down", "mixed"};

Tween StartOne(Transform& t, int i, float duration) {
  switch (i % 6) {
    case 0: return TweenPosition(t, {5, 3, 0}, duration);
    case 1: return TweenLocalPosition(t, {-2, 7, 0}, duration);
    case 2: return TweenLocalScale(t, {2, 2, 1}, duration);
    case 3: return TweenRotation(t, {0, 0, 170}, duration);
    case 4: return TweenLocalRotation(t, {0, 0, -120}, duration);
    default: return TweenLocalScale(t, {0.5f, 0.5f, 1}, duration);
  }
}

void Report(benchmark::State& state, double count, long allocations) {
  state.counters["ns_per_tween_frame"] = benchmark::Counter(count * static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_iteration"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// One update of N running transform tweens (long enough never to finish), of one kind or mixed;
// mixed eases either way.
void BM_UpdateTransformTweens(benchmark::State& state) {
  auto host = bench::BootHeadless();
  const int count = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  state.SetLabel(kKindNames[kind]);
  Tweens().Reserve(static_cast<uint32_t>(count));
  Objects objects(count);
  for (int i = 0; i < count; ++i) {
    Tween t =
        StartOne(objects.movers[i]->GetTransform(), kind == kMixedKinds ? i : kind, 1.0e6f + static_cast<float>(i));
    t.SetEase(kMixed[i % 8]);
  }
  Tweens().Update(kStep, kStep);  // start values read
  long allocations = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    Tweens().Update(kStep, kStep);
    allocations += AllocationCount() - before;
  }
  Report(state, count, allocations);
}
BENCHMARK(BM_UpdateTransformTweens)
    ->ArgsProduct({{1000, 10000, 64000}, {kMixedKinds, 0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

// The same number of float tweens with the same eases, for the ratio.
void BM_UpdateFloatTweensBeside(benchmark::State& state) {
  auto host = bench::BootHeadless();
  const int count = static_cast<int>(state.range(0));
  Tweens().Reserve(static_cast<uint32_t>(count));
  std::vector<float> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    Tweens()
        .To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0e6f + static_cast<float>(i))
        .SetEase(kMixed[i % 8]);
  }
  Tweens().Update(kStep, kStep);
  long allocations = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    Tweens().Update(kStep, kStep);
    allocations += AllocationCount() - before;
    benchmark::DoNotOptimize(values.data());
  }
  Report(state, count, allocations);
}
BENCHMARK(BM_UpdateFloatTweensBeside)->Arg(10000)->Arg(64000)->Unit(benchmark::kMicrosecond);

// Starting (and killing) 1,000 transform tweens once the pool is warm. Counter: allocations per start.
void BM_StartTransformTweens(benchmark::State& state) {
  auto host = bench::BootHeadless();
  Tweens().Reserve(2000);
  Objects objects(1000);
  std::vector<Tween> tweens(1000);
  long allocations = 0, starts = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    for (int i = 0; i < 1000; ++i)
      tweens[static_cast<size_t>(i)] = StartOne(objects.movers[i]->GetTransform(), i, 1.0f);
    Tweens().Update(kStep, kStep);
    for (Tween& t : tweens) t.Kill();
    Tweens().Update(kStep, kStep);
    allocations += AllocationCount() - before;
    starts += 1000;
  }
  state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
}
BENCHMARK(BM_StartTransformTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
