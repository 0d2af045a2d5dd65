// Costs on the path of a press: the touched-element search (a zero-direction circle cast over many
// colliders), the event system's raycast through the 2D raycaster, and one frame of the input state.
#include <benchmark/benchmark.h>

#include "bench/support/BenchHost.h"

#include <memory>

#include "engine/Boot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputState.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DRaycaster.h"
#include "engine/render/Camera.h"

namespace {

// n colliders, boxes and circles alternating, spread over a 20 x 20 area.
void Scatter(int n) {
  for (int i = 0; i < n; ++i) {
    kp::SceneObject* o = kp::SceneObject::Create("c");
    o->GetTransform().SetPosition({static_cast<float>(i % 20) - 10, static_cast<float>((i / 20) % 20) - 10, 0});
    if (i % 2)
      o->AddComponent<kp::BoxCollider2D>();
    else
      o->AddComponent<kp::CircleCollider2D>();
  }
}

void CircleCastZeroDirection(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  Scatter(static_cast<int>(state.range(0)));
  std::vector<kp::RaycastHit2D> hits;
  for (auto _ : state) {
    kp::Physics2D::CircleCastAll({0.3f, 0.2f}, 1, {0, 0}, kp::Physics2D::kInfinity,
                                 kp::Physics2D::kDefaultRaycastLayers, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(CircleCastZeroDirection)->Arg(100)->Arg(1000);

void EventSystemRaycast(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  kp::SceneObject* cam = kp::SceneObject::Create("Main Camera");
  cam->AddComponent<kp::Camera>();
  cam->AddComponent<kp::Physics2DRaycaster>();
  Scatter(static_cast<int>(state.range(0)));
  std::vector<kp::RaycastHit> hits;
  for (auto _ : state) {
    kp::EventSystem::RaycastAll({683, 512}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(EventSystemRaycast)->Arg(100)->Arg(1000);

// A frame with a finger moving and a key going down or up.
void InputStateFrame(benchmark::State& state) {
  kp::InputState input;
  input.SetMultiTouchEnabled(true);
  input.Queue({kp::InputState::EventKind::FingerDown, 1, {10, 10}, false});
  input.BeginFrame();
  float x = 10;
  bool isDown = false;
  for (auto _ : state) {
    x += 1;
    isDown = !isDown;
    input.Queue({kp::InputState::EventKind::FingerMove, 1, {x, 10}, false});
    input.Queue({isDown ? kp::InputState::EventKind::KeyDown : kp::InputState::EventKind::KeyUp, 0, {}, true});
    input.BeginFrame();
    benchmark::DoNotOptimize(input.Touches().data());
  }
}
BENCHMARK(InputStateFrame);

}  // namespace

BENCHMARK_MAIN();
