// Tap on an episode card to the episode's first picture on screen: the home scene's card template
// (LevelButton, its relay), the video controller and the player screen of the home scene, with the
// episode served by nginx on loopback, on the headless engine (simulated clock: the 0.5 s fade-in of
// the player screen passes as fast as the frames can be made). Counters: ms (wall time from the
// press to the frame that shows the episode's first picture), frames (frames stepped meanwhile).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/AppTypes.h"
#include "app/home/LevelButton.h"
#include "app/video/VideoPlayerController.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/media/MediaPlayer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/Harness.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kScene = R"({"name": "Bench", "objects": [
  {"name": "Canvas", "transform": {"type": "RectTransform"},
   "components": [{"type": "Canvas", "referenceResolution": [2732, 2048], "matchWidthOrHeight": 0.5}, {"type": "UIRaycaster"}],
   "children": [
     {"name": "Cards", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
     {"name": "VideoPlayer", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "UIGroup", "alpha": 0, "isBlockingInput": false}],
      "children": [
        {"name": "Player", "components": [{"type": "MediaPlayer", "isAutoOpen": false, "isAutoStart": false}]},
        {"name": "Display", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "MediaDisplay", "source": {"object": "Canvas/VideoPlayer/Player", "component": "MediaPlayer"},
                         "letterboxColor": "#000000ff"}]}]}]},
  {"name": "Video", "components": [{"type": "VideoPlayerController", "mediaPlayer": {"object": "Canvas/VideoPlayer/Player", "component": "MediaPlayer"},
                                    "display": "Canvas/VideoPlayer/Display", "playerUIGroup": "Canvas/VideoPlayer"}]}]})";

void BM_TapCardToFirstEpisodeFrame(benchmark::State& state) {
  const std::string demo = std::string(KP_BINARY_DIR) + "/demo";
  if (!std::filesystem::exists(demo + "/videos/English/1.mp4")) {
    state.SkipWithError("no demo videos (scripts/make-demo-content makes them)");
    return;
  }
  kp::test::LocalHttpServer server(demo + "/videos");
  if (!server.IsRunning()) {
    state.SkipWithError(server.Error().c_str());
    return;
  }
  kp::Log::SetEcho(false);
  kp::BootOptions options;
  options.assetsRoot = std::string(KP_SOURCE_DIR) + "/assets";
  kp::test::Harness h(options);
  kp::InstallTweens(h.GetEngine());
  kp::app::RegisterAppTypes(kp::Registry::Get());
  h.GetEngine().Assets().Mount(demo);
  std::vector<std::string> errors;
  if (!h.BuildScene(kScene, &errors)) {
    state.SkipWithError(errors.empty() ? "scene" : errors.front().c_str());
    return;
  }
  auto* prefab = h.GetEngine().Assets().Load<kp::Prefab>("home/EpisodeCard.prefab.json");
  kp::SceneObject* card =
      prefab ? kp::SceneFile::Instantiate(*prefab, &h.Find("Canvas/Cards")->GetTransform()) : nullptr;
  if (!card) {
    state.SkipWithError("the card template did not load");
    return;
  }
  card->GetComponent<kp::app::LevelButton>()->Init(0, server.Url("English/1.mp4"), nullptr, true);
  auto* player = h.Find("Canvas/VideoPlayer/Player")->GetComponent<kp::MediaPlayer>();
  auto* video = h.Find("Video")->GetComponent<kp::app::VideoPlayerController>();
  bool isShown = false, hasFailed = false;
  player->onMediaEvent.AddListener([&](kp::MediaPlayer*, kp::MediaEventType type, kp::MediaErrorCode) {
    if (type == kp::MediaEventType::FirstFrameReady) isShown = true;
    if (type == kp::MediaEventType::Error) hasFailed = true;
  });
  h.Step(2);
  kp::Rect r = dynamic_cast<kp::RectTransform&>(card->GetTransform()).ScreenRect();
  kp::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};

  double totalMs = 0, totalFrames = 0;
  for (auto _ : state) {
    video->Close();
    h.Step(40);  // the previous episode closed and its screen faded out
    isShown = hasFailed = false;
    auto start = Clock::now();
    kp::Input::SimulatePress(0, centre);
    h.Step();
    kp::Input::SimulateRelease(0, centre);
    int frames = 1;
    while (!isShown && !hasFailed && frames < 100000) {
      h.Step();
      ++frames;
      std::this_thread::yield();
    }
    h.Step();  // the frame that draws the first picture
    double ms = 1000 * std::chrono::duration<double>(Clock::now() - start).count();
    if (!isShown) {
      state.SkipWithError("the episode's first picture never came");
      return;
    }
    state.SetIterationTime(ms / 1000);
    totalMs += ms;
    totalFrames += frames + 1;
  }
  state.counters["ms"] = totalMs / static_cast<double>(state.iterations());
  state.counters["frames"] = totalFrames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TapCardToFirstEpisodeFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
