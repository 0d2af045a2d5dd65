// A bounce controller over 1,000 sprites in PlayAll: the cost and heap allocations of one run's
// start (every turn builds its sequence; allocs_per_turn expected 0 once warm), and a whole
// headless frame at 1366 x 1024 while the 1,000 sequences play (BM_BounceFrame/1 squashing, /2
// squashing and turning: every sprite changes every frame), beside the same frame with them idle
// (/0: a still frame, which the damage check skips, so it measures the frame's work besides
// drawing). Target: 16.7 ms. redrawn_share: the share of the screen a frame redrew. The second
// argument is the number of threads the screen draws with, in bands (1: the main thread alone;
// 0: one per core, at most 8); both give the same pixels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "app/animation/AnimationSequencer.h"
#include "app/animation/AnimationTypes.h"
#include "app/animation/BounceAnimationController.h"
#include "app/game/GameTypes.h"
#include "bench/support/BenchHost.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenEngine.h"

namespace {
// Heap allocations so far (kp_heap_count's operator new).
long AllocationCount() { return static_cast<long>(kp::heap::Allocations()); }
}  // namespace

namespace {

using namespace kp;
using namespace kp::app;

constexpr int kTargets = 1000;

struct Stage {
  std::unique_ptr<EngineHost> host;
  BounceAnimationController* bounce = nullptr;
  AnimationSequencer* sequencer = nullptr;
};

// 1,000 balls over the view, and a sequencer that squashes each one (turning it too, withTurn),
// lets it grow back, and plays that back after completing.
Stage Build(bool withTurn = false) {
  Stage s;
  s.host = bench::BootHeadless();
  RegisterGameTypes(Registry::Get());
  RegisterAnimationTypes(Registry::Get());
  Tweens().Reserve(8 * kTargets);
  SceneObject* camera = SceneObject::Create("Main Camera");
  camera->GetTransform().SetPosition({0, 0, -10});
  camera->AddComponent<Camera>()->orthographicSize = 5;
  Texture* ball = s.host->GetEngine().Assets().Load<Texture>("playground/ball.png");
  s.sequencer = SceneObject::Create("Sequencer")->AddComponent<AnimationSequencer>();
  using Type = AnimationSequencer::AnimationType;
  using Method = AnimationSequencer::SequenceMethod;
  s.sequencer->animationSettingsList.resize(3);
  auto& squash = s.sequencer->animationSettingsList[0];
  squash.type = Type::Scale;
  squash.targetValue = {0.35f, 0.25f, 1};
  squash.time = 0.4f;
  squash.ease = Ease::OutBack;
  auto& turn = s.sequencer->animationSettingsList[1];  // to 0 degrees (no turn) unless withTurn
  turn.type = Type::Rotate;
  turn.method = Method::Join;
  turn.targetValue = {0, 0, withTurn ? 30.0f : 0.0f};
  turn.time = 0.4f;
  auto& grow = s.sequencer->animationSettingsList[2];
  grow.type = Type::Scale;
  grow.targetValue = {0.3f, 0.3f, 1};
  grow.time = 0.3f;
  s.sequencer->rewindOnComplete = true;
  s.bounce = SceneObject::Create("Bounce")->AddComponent<BounceAnimationController>();
  s.bounce->sequencer = s.sequencer;
  s.bounce->order = BounceAnimationController::Order::PlayAll;
  for (int i = 0; i < kTargets; ++i) {
    SceneObject* o = SceneObject::Create("ball");
    o->GetTransform().SetPosition(
        {static_cast<float>(i % 40) * 0.33f - 6.5f, static_cast<float>(i / 40) * 0.4f - 4.8f, 0});
    o->GetTransform().SetLocalScale({0.3f, 0.3f, 1});
    o->AddComponent<SpriteRenderer>()->sprite = ball;
    s.bounce->targets.push_back(&o->GetTransform());
  }
  s.host->GetEngine().Step();
  return s;
}

// Lets every sequence of a run play out (forwards, back, killed) and its routines end.
void Settle(Stage& s) {
  for (int i = 0; i < 120 && Tweens().ActiveCount() > 0; ++i) s.host->GetEngine().Step();
  s.host->GetEngine().Step();
}

void BM_BouncePlayAllStart(benchmark::State& state) {
  Stage s = Build();
  s.bounce->Play();  // warm the pools
  Settle(s);
  long allocations = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    s.bounce->Play();
    allocations += AllocationCount() - before;
    state.PauseTiming();
    Settle(s);
    state.ResumeTiming();
  }
  const double turns = static_cast<double>(kTargets) * static_cast<double>(state.iterations());
  state.counters["ns_per_turn"] = benchmark::Counter(turns, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_turn"] = static_cast<double>(allocations) / turns;
}
BENCHMARK(BM_BouncePlayAllStart)->Iterations(20)->Unit(benchmark::kMillisecond);

// One whole frame (input, routines, tweens, drawing 1,000 sprites) with nothing playing (arg 0),
// while the squashes play (arg 1), and while squashes that also turn the sprites play (arg 2: the
// software renderer's rotated blits dominate).
void BM_BounceFrame(benchmark::State& state) {
  Stage s = Build(state.range(0) == 2);
  Screen::SetDrawingThreads(static_cast<int>(state.range(1)));
  const bool isPlaying = state.range(0) != 0;
  s.bounce->Play();  // warm the pools
  Settle(s);
  long allocations = 0;
  double redrawn = 0;
  for (auto _ : state) {
    if (isPlaying && Tweens().ActiveCount() == 0) {
      state.PauseTiming();
      s.bounce->Play();
      state.ResumeTiming();
    }
    long before = AllocationCount();
    s.host->GetEngine().Step();
    allocations += AllocationCount() - before;
    redrawn += static_cast<double>(Screen::LastDrawnArea());
  }
  state.counters["redrawn_share"] =
      redrawn / static_cast<double>(state.iterations()) / (static_cast<double>(Screen::Width()) * Screen::Height());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BounceFrame)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
