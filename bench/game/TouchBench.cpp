// The start of a touch in PlayerInput (screen-to-world, the circle cast, the nearest touchable
// element) with 1,000 touchable colliders in view, beside the bare cast it is built on.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/game/GameTypes.h"
#include "app/game/InteractableObject.h"
#include "app/game/PlayerInput.h"
#include "bench/support/BenchHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"

namespace {

constexpr int kColliders = 1000;

// A main camera 10 units tall and kColliders touchable elements (circles and boxes) over its view,
// packed so that a touch's circle meets several of them.
kp::app::PlayerInput* BuildScene() {
  kp::SceneObject* camera = kp::SceneObject::Create("Main Camera");
  camera->GetTransform().SetPosition({0, 0, -10});
  camera->AddComponent<kp::Camera>()->orthographicSize = 5;
  for (int i = 0; i < kColliders; ++i) {
    kp::SceneObject* o = kp::SceneObject::Create("element");
    o->GetTransform().SetPosition(
        {static_cast<float>(i % 40) * 0.33f - 6.5f, static_cast<float>(i / 40) * 0.4f - 5, 0});
    if (i % 2)
      o->AddComponent<kp::BoxCollider2D>()->size = {0.3f, 0.3f};
    else
      o->AddComponent<kp::CircleCollider2D>()->radius = 0.15f;
    o->AddComponent<kp::app::InteractableObject>();
  }
  return kp::SceneObject::Create("Input")->AddComponent<kp::app::PlayerInput>();
}

// Touch points spread over the screen (1366 x 1024).
std::vector<kp::Vec3> TouchPoints() {
  std::vector<kp::Vec3> points;
  for (int i = 0; i < 64; ++i)
    points.push_back({static_cast<float>(100 + (i * 157) % 1166), static_cast<float>(80 + (i * 89) % 860), 0});
  return points;
}

void BM_TouchStart(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  kp::app::RegisterGameTypes(kp::Registry::Get());
  kp::app::PlayerInput* input = BuildScene();
  host->GetEngine().Step();
  const std::vector<kp::Vec3> points = TouchPoints();
  size_t i = 0, found = 0;
  for (auto _ : state) {
    input->HandleTouchStart(points[i++ % points.size()]);
    found += input->CurrentObject() != nullptr;
    input->ResetCurrentObject();
  }
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TouchStart)->Unit(benchmark::kMicrosecond);

// The same search's cast alone, over the same scene.
void BM_CircleCastOnly(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  kp::app::RegisterGameTypes(kp::Registry::Get());
  BuildScene();
  host->GetEngine().Step();
  const std::vector<kp::Vec3> points = TouchPoints();
  std::vector<kp::RaycastHit2D> hits;
  size_t i = 0;
  for (auto _ : state) {
    kp::Vec3 world;
    const kp::Vec3 p = points[i++ % points.size()];
    kp::Physics2D::ScreenToWorldPoint({p.x, p.y}, world);
    kp::Physics2D::CircleCastAll({world.x, world.y}, 1, {0, 0}, kp::Physics2D::kInfinity,
                                 kp::Physics2D::kDefaultRaycastLayers, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_CircleCastOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
