// 10,000 animation components playing at once (fade, move, rotate, turn-to, scale and shake in
// turn; every other one of those with loops endless): the tween update's cost per running tween
// per frame beside as many plain float tweens (BM_AnimationVsFloatTween: both in one run, as a
// ratio), and the cost and heap allocations of starting them once the pools are warm
// (allocs_per_start, expected 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/animation/AnimationTypes.h"
#include "app/animation/FadeAnimation.h"
#include "app/animation/MoveToPointAnimation.h"
#include "app/animation/RotateAnimation.h"
#include "app/animation/RotateToDirectionAnimation.h"
#include "app/animation/ScaleAnimation.h"
#include "app/animation/ShakeAnimation.h"
#include "app/game/GameTypes.h"
#include "bench/support/BenchHost.h"
#include "engine/core/Engine.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenEngine.h"

namespace {
// Heap allocations so far (kp_heap_count's operator new).
long AllocationCount() { return static_cast<long>(kp::heap::Allocations()); }
}  // namespace

namespace {

using namespace kp;
using namespace kp::app;

constexpr int kAnimations = 10000;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kLong = 1.0e5f;  // no tween ends during a run

struct Playground {
  std::unique_ptr<EngineHost> host;
  std::vector<AnimationBase*> animations;
  std::vector<MoveToPointAnimation*> moves;
};

// kind < 0: the six kinds in turn; otherwise that kind only.
Playground Build(int kind = -1) {
  Playground p;
  p.host = bench::BootHeadless();
  RegisterGameTypes(Registry::Get());
  RegisterAnimationTypes(Registry::Get());
  Tweens().Reserve(2 * kAnimations * 11);
  Transform* goal = &SceneObject::Create("Goal")->GetTransform();
  goal->SetPosition({3, 4, 0});
  for (int i = 0; i < kAnimations; ++i) {
    SceneObject* o = SceneObject::Create("animated");
    o->GetTransform().SetPosition({static_cast<float>(i % 100) * 0.1f, static_cast<float>(i / 100) * 0.1f, 0});
    const int loops = i % 2 ? -1 : 0;
    AnimationBase* a = nullptr;
    switch (kind < 0 ? (i / 2) % 6 : kind) {
      case 0: {
        o->AddComponent<SpriteRenderer>();
        auto* fade = o->AddComponent<FadeAnimation>();
        fade->toValue = 0.2f;
        fade->fadeTime = kLong;
        fade->loopsCount = loops;
        fade->fadeToOldValue = true;
        a = fade;
        break;
      }
      case 1: {
        auto* move = o->AddComponent<MoveToPointAnimation>();
        move->point = goal;
        move->moveTime = kLong;
        move->loops = loops;
        move->loopType = LoopType::Yoyo;
        move->easeFunction = Ease::InOutSine;
        p.moves.push_back(move);
        a = move;
        break;
      }
      case 2: {
        auto* rotate = o->AddComponent<RotateAnimation>();
        rotate->targetAngle = 120;
        rotate->duration = kLong;
        rotate->loops = loops;
        a = rotate;
        break;
      }
      case 3: {
        auto* turn = o->AddComponent<RotateToDirectionAnimation>();
        turn->lookAtTarget = goal;
        turn->duration = kLong;
        turn->easeFunction = Ease::OutBack;
        a = turn;
        break;
      }
      case 4: {
        auto* scale = o->AddComponent<ScaleAnimation>();
        scale->targetScale = 1.5f;
        scale->duration = kLong;
        a = scale;
        break;
      }
      default: {
        auto* shake = o->AddComponent<ShakeAnimation>();
        shake->shakePositionStrength = {0.2f, 0.2f, 0};
        shake->shakeRotationStrength = {0, 0, 10};
        shake->duration = kLong;
        shake->loops = loops;
        a = shake;
        break;
      }
    }
    p.animations.push_back(a);
  }
  p.host->GetEngine().Step();  // every component started (Init)
  return p;
}

void PlayAll(Playground& p) {
  for (AnimationBase* a : p.animations) a->Play();
}

void StopAll(Playground& p) {
  for (MoveToPointAnimation* m : p.moves) m->StopAllRoutines();
  Tweens().KillEverything();
  Tweens().Update(kStep, kStep);  // killed records go back to the pool
}

void BM_AnimationTweenUpdate(benchmark::State& state) {
  Playground p = Build(static_cast<int>(state.range(0)));
  PlayAll(p);
  Tweens().Update(kStep, kStep);  // start values read
  Tweens().Update(kStep, kStep);
  const int running = Tweens().ActiveCount();
  long allocations = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    Tweens().Update(kStep, kStep);
    allocations += AllocationCount() - before;
  }
  state.counters["running_tweens"] = running;
  state.counters["ns_per_tween_frame"] =
      benchmark::Counter(static_cast<double>(running) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_iteration"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// Argument: -1 mixed; 0 fade, 1 move, 2 rotate, 3 turn-to, 4 scale, 5 shake.
BENCHMARK(BM_AnimationTweenUpdate)->DenseRange(-1, 5)->Unit(benchmark::kMicrosecond);

// The same number of plain float tweens on the same engine, for the ratio.
void BM_PlainFloatTweenUpdate(benchmark::State& state) {
  Playground p = Build();
  std::vector<float> values(kAnimations);
  for (int i = 0; i < kAnimations; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    Tweens().To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLong);
  }
  Tweens().Update(kStep, kStep);
  const int running = Tweens().ActiveCount();
  for (auto _ : state) Tweens().Update(kStep, kStep);
  state.counters["ns_per_tween_frame"] =
      benchmark::Counter(static_cast<double>(running) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainFloatTweenUpdate)->Unit(benchmark::kMicrosecond);

// The ratio in one run: each iteration times one update of the animations (one kind, or mixed)
// and one update of as many plain float tweens on an engine of their own, back to back, so that
// the machine's load falls on both alike. Counters: ns per running tween of each, and their ratio.
void BM_AnimationVsFloatTween(benchmark::State& state) {
  TweenEngine floats;  // made first: the installed engine below becomes the current one
  std::vector<float> values(kAnimations);
  for (int i = 0; i < kAnimations; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    floats.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kLong);
  }
  floats.Update(kStep, kStep);
  Playground p = Build(static_cast<int>(state.range(0)));
  PlayAll(p);
  Tweens().Update(kStep, kStep);
  Tweens().Update(kStep, kStep);
  const double running = Tweens().ActiveCount();
  const double floatRunning = floats.ActiveCount();
  double animationNs = 0, floatNs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Tweens().Update(kStep, kStep);
    const auto t1 = std::chrono::steady_clock::now();
    floats.Update(kStep, kStep);
    const auto t2 = std::chrono::steady_clock::now();
    animationNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    floatNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["animation_ns"] = animationNs / (n * running);
  state.counters["float_ns"] = floatNs / (n * floatRunning);
  state.counters["ratio"] = (animationNs / running) / (floatNs / floatRunning);
}
// Argument: -1 mixed; 0 fade, 1 move, 2 rotate, 3 turn-to, 4 scale, 5 shake.
BENCHMARK(BM_AnimationVsFloatTween)->DenseRange(-1, 5)->Unit(benchmark::kMicrosecond);

// Starting all 10,000 (stopping them again is outside the timing). Counters per start.
void BM_AnimationStart(benchmark::State& state) {
  Playground p = Build(static_cast<int>(state.range(0)));
  PlayAll(p);  // warm the pools
  StopAll(p);
  long allocations = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    PlayAll(p);
    allocations += AllocationCount() - before;
    state.PauseTiming();
    StopAll(p);
    state.ResumeTiming();
  }
  const double starts = static_cast<double>(kAnimations) * static_cast<double>(state.iterations());
  state.counters["ns_per_start"] =
      benchmark::Counter(starts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_start"] = static_cast<double>(allocations) / starts;
}
BENCHMARK(BM_AnimationStart)->DenseRange(-1, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
