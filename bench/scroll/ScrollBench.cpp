// The recycling scroll list with the home screen's shape (a horizontal list of 880 x 660 preview
// cards, each a picture, a number label and a highlight) on the headless 1366 x 1024 screen:
//   BM_BuildList/N       N single insertions at the end into a list on screen, as the home
//                        screen builds it (one data-list call per item); counters: live views,
//                        items in view.
//   BM_ScrollFrame/N     one Engine::Step() while the list moves 48 design units a frame (about
//                        1.5 cards a second); counters: p50 and p99 of the frames, live views.
//   BM_StillFrame/N      the same frame with the list at rest, side by side for the ratio.
//   BM_Rebuild/N         emptying the list and building it again, then one frame (a language switch).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/BenchHost.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scroll/ScrollDataList.h"
#include "engine/scroll/ScrollListAdapter.h"
#include "engine/ui/Canvas.h"

namespace kp {
namespace {

// Measures a scrolling list of picture cards on a headless engine, from filling it to moving it
// frame by frame. ListScene builds the camera, canvas, viewport and card prefab, then runs one
// engine step so that the adapter's data list exists before a benchmark touches it. The models are
// made once up front and go into the list only through Fill, so making them is never part of a
// timed insertion. The adapter then turns the models into card views by index, and the benchmarks
// read the live view count back from it.
struct CardModel {
  int id = 0;
  Texture* preview = nullptr;
  std::string url;
  bool isAvailable = true;
};

class CardHolder : public BaseItemViewsHolder {
 public:
  Image* preview = nullptr;
  Text* number = nullptr;
  // The picture is the Image on the card's root; Highlight and Badge have Images of their own that
  // must not be taken for it. The label sits two levels down (Badge, then Number) and is the
  // card's only Text, so a search through the children finds it.
  void CollectViews() override {
    BaseItemViewsHolder::CollectViews();
    preview = root->GetObject().GetComponent<Image>();
    number = root->GetObject().GetComponentInChildren<Text>();
  }
};

class CardListAdapter : public ScrollListAdapter {
 public:
  std::optional<ScrollDataList<CardModel>> data;
  void OnStart() override {
    // The optional is empty until the list starts, so data must not be dereferenced before the
    // engine step that ends ListScene's constructor.
    data.emplace(*this, true);
    ScrollListAdapter::OnStart();
  }

 protected:
  BaseItemViewsHolder* CreateViewsHolder(int itemIndex) override { return InstantiateHolder<CardHolder>(itemIndex); }
  void UpdateViewsHolder(BaseItemViewsHolder& holder) override {
    auto& h = static_cast<CardHolder&>(holder);
    // The holder's index is the position in the data list, while the label comes from the model's
    // own id, so id 0 shows as "1".
    const CardModel& m = (*data)[h.ItemIndex()];
    h.preview->SetSprite(m.preview);
    h.number->SetText(std::to_string(m.id + 1));
  }
};

std::unique_ptr<Texture> PreviewPicture() {
  const int w = 880, h = 660;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Opaque gradient that darkens downwards: red and green are 94 and 200 at y = 0, and 66 and
      // 143 at y = 460. Even at the last row, 659, they are 53 and 118, so the subtractions never
      // go below zero before the unsigned casts.
      uint32_t sky =
          0xff000000u | (static_cast<uint32_t>(94 - y / 16) << 16) | (static_cast<uint32_t>(200 - y / 8) << 8) | 242;
      pixels[static_cast<size_t>(y) * w + x] = y > 460 ? 0xff4cc38au : sky;
    }
  return Texture::CreateFromPixels(w, h, PixelFormat::Bgra32, pixels.data(), w * 4);
}

struct ListScene {
  explicit ListScene(int count) : host(bench::BootHeadless()) {
    preview = PreviewPicture();
    card = std::make_unique<Prefab>();
    card->path = "bench/Card.prefab.json";
    JsonDocument cardDocument;
    std::string error;
    if (!cardDocument.Parse(R"({"name": "Card",
      "transform": {"type": "RectTransform", "sizeDelta": [880, 660]},
      "components": [{"type": "Image"}, {"type": "Button"}],
      "children": [
        {"name": "Highlight", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
           "sizeDelta": [32, 32]}, "components": [{"type": "UIGroup", "alpha": 0}, {"type": "Image", "color": "#FFC93C"}]},
        {"name": "Badge", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
           "pivot": [0, 1], "sizeDelta": [120, 120], "anchoredPosition": [24, -24]},
         "components": [{"type": "Image", "color": "#FFC93C"}],
         "children": [{"name": "Number", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
           "sizeDelta": [0, 0]}, "components": [{"type": "Text", "fontSize": 64, "alignment": "MiddleCenter",
           "color": "#1F2A44", "isRaycastTarget": false}]}]}]})",
                            card->path, error))
      throw std::runtime_error(error);
    cardDocument.MoveTo(card->Root());
    SceneObject::Create("Main Camera")->AddComponent<Camera>();
    SceneObject* canvas = RectTransform::CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UIRaycaster>();
    SceneObject* viewport = RectTransform::CreateObject("List", &canvas->GetTransform());
    auto& vr = static_cast<RectTransform&>(viewport->GetTransform());
    vr.anchorMin = {0, 0.5f};
    vr.anchorMax = {1, 0.5f};
    vr.sizeDelta = {0, 800};
    viewport->AddComponent<Image>()->color = {1, 1, 1, 0};
    viewport->AddComponent<RectMask>();
    SceneObject* content = RectTransform::CreateObject("Content", &viewport->GetTransform());
    list = viewport->AddComponent<CardListAdapter>();
    // The parameters are set before the first Step, because the list starts with them.
    list->parameters.content = static_cast<RectTransform*>(&content->GetTransform());
    list->parameters.itemTemplate = card.get();
    list->parameters.orientation = ScrollOrientation::Horizontal;
    list->parameters.spacing = 64;
    // InView repeats the left padding of 160 and the spacing of 64 as plain numbers; change them
    // together.
    list->parameters.padding = {160, 160, 0, 0};
    Step();
    models.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      models.push_back({i, preview.get(), "http://127.0.0.1/video/" + std::to_string(i + 1) + ".mp4", i < count / 2});
  }
  void Step() { host->GetEngine().Step(); }
  void Fill() {
    for (const CardModel& m : models) list->data->InsertOneAtEnd(m);
  }
  // Items at least partly in the viewport.
  int InView() const {
    // With 880-unit cards the stride is 944. At scroll position 0 in a viewport 2732 units wide,
    // cards start at 160, 1104, 2048 and 2992, so three are in view. The loop walks from item 0,
    // so its cost grows with the scroll position; callers pause the timer around it.
    double stride = list->ItemSize() + 64.0;
    int n = 0;
    for (int i = 0; i < list->GetItemsCount(); ++i) {
      double start = 160 + i * stride - list->ScrollPosition();
      // Starts only grow with the index, so nothing after this item can be in view.
      if (start >= list->ViewportSize()) break;
      if (start + list->ItemSize() > 0) ++n;
    }
    return n;
  }

  // The host is declared first and so destroyed last, after the models, the prefab and the picture
  // made while it was running.
  std::unique_ptr<EngineHost> host;
  std::unique_ptr<Texture> preview;
  std::unique_ptr<Prefab> card;
  CardListAdapter* list = nullptr;
  std::vector<CardModel> models;
};

void BM_BuildList(benchmark::State& state) {
  ListScene scene(static_cast<int>(state.range(0)));
  int live = 0, inView = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Emptied off the clock, so each iteration times insertions into an empty list.
    scene.list->data->ResetItems({});
    state.ResumeTiming();
    scene.Fill();
    state.PauseTiming();
    live = std::max(live, scene.list->VisibleItemsCount());
    inView = scene.InView();
    state.ResumeTiming();
  }
  state.counters["live_views"] = live;
  state.counters["in_view"] = inView;
}
BENCHMARK(BM_BuildList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Takes a copy because it sorts. For 200 frames, p = 0.5 picks index 100; p = 1 would give 200 and
// is held to the last element.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void Frames(benchmark::State& state, bool isScrolling) {
  ListScene scene(static_cast<int>(state.range(0)));
  scene.Fill();
  // Starts a third of the way in, at item 3333 of 10,000, so there are cards on both sides of the
  // view.
  scene.list->ScrollTo(static_cast<int>(state.range(0)) / 3);
  for (int i = 0; i < 30; ++i) scene.Step();  // pictures and labels made
  std::vector<double> frames;
  int live = 0, maxAllowed = 0;
  double step = isScrolling ? 48 : 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (step != 0) {
      double p = scene.list->ScrollPosition() + step;
      // At either end the direction turns for the next frame; this frame still uses the position
      // just computed.
      if (p >= scene.list->MaxScrollPosition() || p <= 0) step = -step;
      scene.list->SetScrollPosition(p);
    }
    scene.Step();
    // The frame's time is taken before push_back runs, so growth of the vector stays out of the
    // percentiles.
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    state.PauseTiming();
    live = std::max(live, scene.list->VisibleItemsCount());
    // The largest in-view count plus two, reported beside live_views for comparison.
    maxAllowed = std::max(maxAllowed, scene.InView() + 2);
    state.ResumeTiming();
  }
  state.counters["p50_ms"] = Percentile(frames, 0.5);
  state.counters["p99_ms"] = Percentile(frames, 0.99);
  state.counters["live_views"] = live;
  state.counters["in_view_plus_2"] = maxAllowed;
}

void BM_ScrollFrame(benchmark::State& state) { Frames(state, true); }
void BM_StillFrame(benchmark::State& state) { Frames(state, false); }
void BM_Rebuild(benchmark::State& state) {
  ListScene scene(static_cast<int>(state.range(0)));
  scene.Fill();
  scene.Step();
  for (auto _ : state) {
    // Removal is timed here, unlike the reset in BM_BuildList.
    scene.list->data->RemoveItems(0, scene.list->data->Count());
    scene.Fill();
    scene.Step();
  }
  state.counters["live_views"] = scene.list->VisibleItemsCount();
}
BENCHMARK(BM_Rebuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Two seconds at least, so that the p99 rests on many frames.
BENCHMARK(BM_ScrollFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StillFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace kp

BENCHMARK_MAIN();
