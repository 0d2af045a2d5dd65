// Playback figures: time from opening a URL served by nginx on loopback to its first picture on
// the main thread, and the CPU use of playing a 720p30 or 1080p30 episode in real time on the headless
// screen (1366 x 1024): decoding only, against drawing it full screen (the decoder's floor, and what
// showing the pictures adds to it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/media/BenchMedia.h"
#include "engine/Boot.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/media/MediaPlayback.h"
#include "engine/media/MediaPlayer.h"
#include "engine/mediaui/MediaDisplay.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FirstPicture : kp::PlaybackListener {
  bool isShown = false, hasFailed = false;
  void OnPlaybackEvent(kp::MediaPlayback&, kp::MediaEventType type, kp::MediaErrorCode) override {
    if (type == kp::MediaEventType::FirstFrameReady) isShown = true;
    if (type == kp::MediaEventType::Error) hasFailed = true;
  }
};

// Open to first picture, polling the playback as a frame loop would (without frame pacing, so the
// figure is the pipeline's, not the frame rate's).
void BM_FirstFrameOverHttp(benchmark::State& state) {
  std::string file = kp::bench::Make720p30();
  std::string folder = std::filesystem::path(file).parent_path().string();
  kp::test::LocalHttpServer server(folder);
  if (!server.IsRunning()) {
    state.SkipWithError(server.Error().c_str());
    return;
  }
  std::string url = server.Url(std::filesystem::path(file).filename().string());
  double total = 0;
  for (auto _ : state) {
    FirstPicture events;
    kp::MediaPlayback playback(&events);
    auto start = Clock::now();
    playback.Open(url, true);
    while (!events.isShown && !events.hasFailed) {
      playback.Update(0, false, 0);
      std::this_thread::yield();
    }
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (events.hasFailed) {
      state.SkipWithError(playback.LastError().c_str());
      return;
    }
    state.SetIterationTime(s);
    total += s;
  }
  state.counters["ms"] = 1000 * total / static_cast<double>(state.iterations());
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
}

// Plays 10 s of the episode with the engine paced to real time (one 1/60 s frame per 1/60 s of
// wall time); state.range(0) = 1 draws it full screen through a MediaDisplay, 0 only decodes;
// state.range(1) is the picture format (0 I420, 2 BGRA); state.range(2) the size (720 or 1080).
void BM_RealtimeHeadless(benchmark::State& state) {
  std::string file = state.range(2) == 1080 ? kp::bench::Make1080p30() : kp::bench::Make720p30();
  bool isDrawn = state.range(0) == 1;
  for (auto _ : state) {
    kp::BootOptions options;
    options.isHeadless = true;
    options.dataDir = kp::bench::BenchMediaDir() + "/data";
    kp::EngineHost host(options);
    kp::Engine& engine = host.GetEngine();
    kp::SceneObject* root = kp::RectTransform::CreateObject("Canvas");
    auto* canvas = root->AddComponent<kp::Canvas>();
    canvas->referenceResolution = {static_cast<float>(kp::Screen::Width()), static_cast<float>(kp::Screen::Height())};
    auto* player = kp::SceneObject::Create("Player")->AddComponent<kp::MediaPlayer>();
    player->Playback().Options().format = static_cast<kp::PictureFormat>(state.range(1));
    if (isDrawn) {
      kp::SceneObject* o = kp::RectTransform::CreateObject("Display", &root->GetTransform());
      auto* rect = o->GetComponent<kp::RectTransform>();
      rect->anchorMin = {0, 0};
      rect->anchorMax = {1, 1};
      rect->sizeDelta = {0, 0};
      o->AddComponent<kp::MediaDisplay>()->SetSource(player);
    }
    player->OpenMedia(file, true);
    double cpuStart = CpuSeconds();
    auto start = Clock::now();
    const int frames = 600;
    for (int i = 0; i < frames; ++i) {
      engine.Step();
      std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>((i + 1) * 1e6 / 60)));
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = CpuSeconds() - cpuStart;
    state.SetIterationTime(wall);
    state.counters["cpu%"] = 100 * cpu / wall;
    state.counters["mediaSeconds"] = player->CurrentTime();
  }
  state.counters["nproc"] = std::thread::hardware_concurrency();
}

}  // namespace

BENCHMARK(BM_FirstFrameOverHttp)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealtimeHeadless)
    ->Args({0, 0, 720})
    ->Args({1, 0, 720})
    ->Args({0, 2, 720})
    ->Args({1, 2, 720})
    ->Args({0, 0, 1080})
    ->Args({1, 0, 1080})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
