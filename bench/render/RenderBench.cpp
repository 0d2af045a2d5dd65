// Frame time of a full headless frame (1366 x 1024, software renderer): the demo scene, growing
// numbers of sprites and of widgets, and large cards. Each iteration is one Engine::Step() in which
// what is drawn changes (a still frame is skipped by the damage check and would measure nothing):
//   BM_DemoScene          the camera's clear colour alternates between two blues, so every frame
//                         is drawn whole;
//   BM_Sprites/N          every sprite moves one screen pixel (right, then back), so each frame
//                         redraws every sprite's old and new place (merged damage, whole past 60 %);
//   BM_Widgets/N          every group of 100 widgets moves one screen pixel the same way;
//   BM_*Cards/N           every card moves one screen pixel the same way;
//   BM_StillSprites/N     the sprites standing still: the cost of a frame the damage check skips,
//                         beside the moving ones.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "engine/Boot.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace kp {
namespace {

// Measures whole engine frames over scenes of different kinds and sizes. Each benchmark first
// makes a Host, which boots a headless engine on its own data folder, then builds its objects and
// hands the engine to RunFrames, which does the timing. Objects are created without naming an
// engine, so the Host has to come first, and it must outlive the frames. Positions come from fixed
// seeds or plain arithmetic, so runs of the same build can be compared.
struct Host {
  Host() {
    Log::SetEcho(false);
    // A random number in the name keeps hosts, and benchmark processes running at once, out of
    // each other's data.
    dataDir = std::filesystem::temp_directory_path() / ("kiteplay-bench-" + std::to_string(std::random_device{}()));
    BootOptions o;
    o.isHeadless = true;
    o.dataDir = dataDir.string();
    // Picture names such as demo/knob.png in the benchmarks below are relative to this root.
    o.assetsRoot = std::string(KP_SOURCE_DIR) + "/assets";
    host = std::make_unique<EngineHost>(o);
  }
  ~Host() {
    // The engine goes first, because its data folder is deleted next; left to member destruction,
    // it would still be running during the removal.
    host.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  Engine& GetEngine() { return host->GetEngine(); }
  std::filesystem::path dataDir;
  std::unique_ptr<EngineHost> host;
};

// change(frame) alters the scene before each frame; frames alternate between two states.
template <typename Change>
void RunFrames(benchmark::State& state, Engine& engine, Change change) {
  engine.Step();  // first frame: pictures and text made
  int frame = 0;
  double redrawn = 0;
  for (auto _ : state) {
    change(frame++);
    engine.Step();
    redrawn += static_cast<double>(Screen::LastDrawnArea());
  }
  // The share of the screen's pixels a frame redrew, on average (0 for skipped frames).
  state.counters["redrawn_share"] =
      redrawn / static_cast<double>(frame) / (static_cast<double>(Screen::Width()) * Screen::Height());
}

// +1 on even frames, -1 on odd ones: a back-and-forth nudge.
float Nudge(int frame) { return frame % 2 ? -1.0f : 1.0f; }

void BM_DemoScene(benchmark::State& state) {
  Host h;
  std::ifstream file(std::string(KP_SOURCE_DIR) + "/assets/scenes/Demo.json");
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::string> errors;
  std::vector<SceneObject*> built;
  JsonDocument doc;
  std::string error;
  if (!doc.Parse(text.str(), "Demo.json", error)) errors.push_back(error);
  if (!errors.empty() ||
      !SceneFile::Build(h.GetEngine().Scenes().ActiveScene(), doc.Value(), "Demo.json", errors, &built)) {
    state.SkipWithError(errors.at(0).c_str());
    return;
  }
  SceneFile::Commit(built);
  Camera* camera = Camera::Current();
  const Color blue = camera->backgroundColor;
  RunFrames(state, h.GetEngine(), [&](int frame) {
    camera->backgroundColor = frame % 2 ? blue : Color{blue.r, blue.g, blue.b * 0.98f, 1};
  });
}
BENCHMARK(BM_DemoScene)->Unit(benchmark::kMillisecond);

// N sprites of a 48 x 48 picture at 150 pixels per unit (about 33 screen pixels) spread over the
// screen, in seven sorting orders; moving or still.
void Sprites(benchmark::State& state, bool isMoving) {
  Host h;
  Texture* picture = h.GetEngine().Assets().Load<Texture>("demo/knob.png");
  auto* camera = SceneObject::Create("Main Camera")->AddComponent<Camera>();
  camera->backgroundColor = {0, 0, 0, 1};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(-6.5f, 6.5f), y(-4.8f, 4.8f);
  std::vector<Transform*> moved;
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = SceneObject::Create("S")->AddComponent<SpriteRenderer>();
    s->sprite = picture;
    s->pixelsPerUnit = 150;
    s->sortingOrder = i % 7;
    s->GetTransform().SetPosition({x(random), y(random), 0});
    moved.push_back(&s->GetTransform());
  }
  const float pixel = 2 * camera->orthographicSize / 1024.0f;  // one screen pixel in world units
  RunFrames(state, h.GetEngine(), [&](int frame) {
    if (!isMoving) return;
    for (Transform* t : moved) t->SetPosition(t->Position() + Vec3{Nudge(frame) * pixel, 0, 0});
  });
}
void BM_Sprites(benchmark::State& state) { Sprites(state, true); }
void BM_StillSprites(benchmark::State& state) { Sprites(state, false); }
BENCHMARK(BM_Sprites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillSprites)->Arg(1000)->Unit(benchmark::kMillisecond);

// N image widgets of 64 x 64 design pixels (32 screen pixels) under groups of 100, one canvas.
void BM_Widgets(benchmark::State& state) {
  Host h;
  Texture* picture = h.GetEngine().Assets().Load<Texture>("demo/panel.png");
  SceneObject::Create("Main Camera")->AddComponent<Camera>();
  SceneObject* canvas = RectTransform::CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(0, 2732 - 64), y(0, 2048 - 64);
  SceneObject* group = nullptr;
  std::vector<RectTransform*> groups;
  for (int i = 0; i < state.range(0); ++i) {
    if (i % 100 == 0) {
      group = RectTransform::CreateObject("Group", &canvas->GetTransform());
      groups.push_back(static_cast<RectTransform*>(&group->GetTransform()));
      auto& g = static_cast<RectTransform&>(group->GetTransform());
      g.anchorMin = {0, 0};
      g.anchorMax = {1, 1};
      g.sizeDelta = {0, 0};
      group->AddComponent<UIGroup>()->alpha = 0.9f;
    }
    SceneObject* o = RectTransform::CreateObject("Image", &group->GetTransform());
    auto& rt = static_cast<RectTransform&>(o->GetTransform());
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.sizeDelta = {64, 64};
    rt.anchoredPosition = {x(random), y(random)};
    auto* image = o->AddComponent<Image>();
    image->sprite = picture;
    image->color = {1, 0.8f, 0.5f, 1};
  }
  RunFrames(state, h.GetEngine(), [&](int frame) {
    for (RectTransform* g : groups) g->anchoredPosition.x += 2 * Nudge(frame);  // 2 design px = 1 screen px
  });
}
BENCHMARK(BM_Widgets)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// N cards of 880 x 660 design pixels (440 x 330 on the screen) of the 96 px rounded panel picture,
// drawn sliced (smooth, 32 px borders) or stretched whole (nearest), side by side.
void Cards(benchmark::State& state, bool isSliced) {
  Host h;
  Texture* picture = h.GetEngine().Assets().Load<Texture>("demo/panel.png");
  SceneObject::Create("Main Camera")->AddComponent<Camera>();
  SceneObject* canvas = RectTransform::CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  std::vector<RectTransform*> cards;
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject* o = RectTransform::CreateObject("Card", &canvas->GetTransform());
    cards.push_back(static_cast<RectTransform*>(&o->GetTransform()));
    auto& rt = static_cast<RectTransform&>(o->GetTransform());
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 1};
    rt.sizeDelta = {880, 660};
    rt.anchoredPosition = {static_cast<float>(64 + (i % 3) * 900), -static_cast<float>(64 + (i / 3 % 3) * 680)};
    auto* image = o->AddComponent<Image>();
    image->sprite = picture;
    if (isSliced) image->sliceBorder = {32, 32, 32, 32};
  }
  RunFrames(state, h.GetEngine(), [&](int frame) {
    for (RectTransform* c : cards) c->anchoredPosition.x += 2 * Nudge(frame);
  });
}
void BM_SlicedCards(benchmark::State& state) { Cards(state, true); }
void BM_StretchedCards(benchmark::State& state) { Cards(state, false); }
BENCHMARK(BM_SlicedCards)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchedCards)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kp

BENCHMARK_MAIN();
