// Video decoder threads chosen by picture size against one per core, side by side in one run, on
// a 1080p30 H.264 file: open to first picture over nginx on loopback, and decode throughput
// against `ffmpeg -i FILE -f null -` (which picks its own threads).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench/media/BenchMedia.h"
#include "bench/support/BenchHost.h"
#include "engine/media/MediaDecoder.h"
#include "engine/media/MediaPlayback.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using kp::bench::Clock;
using kp::bench::FfmpegSeconds;
using kp::bench::SecondsSince;

int OnePerCore() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

struct FirstPicture : kp::PlaybackListener {
  bool isShown = false, hasFailed = false;
  void OnPlaybackEvent(kp::MediaPlayback&, kp::MediaEventType type, kp::MediaErrorCode) override {
    if (type == kp::MediaEventType::FirstFrameReady) isShown = true;
    if (type == kp::MediaEventType::Error) hasFailed = true;
  }
};

// Open to first picture on the main thread (polled as a frame loop would, without frame pacing).
double FirstPictureSeconds(const std::string& url, int threads, std::string& error) {
  FirstPicture events;
  kp::MediaPlayback playback(&events);
  playback.Options().threadCount = threads;
  auto start = Clock::now();
  playback.Open(url, true);
  while (!events.isShown && !events.hasFailed) {
    playback.Update(0, false, 0);
    std::this_thread::yield();
  }
  if (events.hasFailed) error = playback.LastError();
  return SecondsSince(start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Rounds alternate between one thread per core (before) and threads by size (after).
void BM_FirstPicture1080pOverHttp(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  std::string file = kp::bench::Make1080p30();
  kp::test::LocalHttpServer server(std::filesystem::path(file).parent_path().string());
  if (!server.IsRunning()) {
    state.SkipWithError(server.Error().c_str());
    return;
  }
  std::string url = server.Url(std::filesystem::path(file).filename().string());
  for (auto _ : state) {
    std::vector<double> perCore, bySize;
    std::string error;
    for (int round = 0; round < 15 && error.empty(); ++round) {
      perCore.push_back(FirstPictureSeconds(url, OnePerCore(), error));
      bySize.push_back(FirstPictureSeconds(url, 0, error));
    }
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(Median(bySize));
    state.counters["perCoreMs"] = 1000 * Median(perCore);
    state.counters["bySizeMs"] = 1000 * Median(bySize);
    state.counters["perCoreBestMs"] = 1000 * *std::min_element(perCore.begin(), perCore.end());
    state.counters["bySizeBestMs"] = 1000 * *std::min_element(bySize.begin(), bySize.end());
    state.counters["threadsBySize"] = kp::DecoderThreadsFor(1920, 1080);
    state.counters["nproc"] = OnePerCore();
  }
}

// Every picture taken as it comes (I420, as the decoder hands it over); -1 on failure.
double DecoderSeconds(const std::string& file, int threads, int& pictures) {
  auto start = Clock::now();
  kp::DecoderOptions options;
  options.isAudioWanted = false;
  options.threadCount = threads;
  kp::MediaDecoder decoder(file, options);
  if (!decoder.WaitUntilOpened(30) || decoder.GetState() != kp::MediaDecoder::State::Open) return -1;
  pictures = 0;
  kp::MediaDecoder::Item item;
  for (;;) {
    if (!decoder.Front(item)) {
      decoder.WaitForPictureAfter(-1, 30);
      continue;
    }
    if (item.kind != kp::MediaDecoder::Item::Kind::Picture) break;
    benchmark::DoNotOptimize(item.picture.planes[0][0]);
    ++pictures;
    decoder.PopFront();
  }
  return SecondsSince(start);
}

// Best of 5 alternating rounds of ffmpeg, one thread per core, and threads by size.
void BM_Decode1080pThreadsVsFfmpeg(benchmark::State& state) {
  std::string file = kp::bench::Make1080p30();
  for (auto _ : state) {
    double ffmpeg = 1e9, perCore = 1e9, bySize = 1e9;
    for (int round = 0; round < 5; ++round) {
      int a = 0, b = 0;
      double f = FfmpegSeconds(file);
      double p = DecoderSeconds(file, OnePerCore(), a);
      double s = DecoderSeconds(file, 0, b);
      if (f < 0 || p < 0 || s < 0 || a != 300 || b != 300) {
        state.SkipWithError(("cannot decode " + file).c_str());
        return;
      }
      ffmpeg = std::min(ffmpeg, f);
      perCore = std::min(perCore, p);
      bySize = std::min(bySize, s);
    }
    state.SetIterationTime(bySize);
    state.counters["ffmpegFps"] = 300 / ffmpeg;
    state.counters["perCoreFps"] = 300 / perCore;
    state.counters["bySizeFps"] = 300 / bySize;
    state.counters["perCoreRatio"] = ffmpeg / perCore;
    state.counters["bySizeRatio"] = ffmpeg / bySize;
    state.counters["nproc"] = OnePerCore();
  }
}

}  // namespace

BENCHMARK(BM_FirstPicture1080pOverHttp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode1080pThreadsVsFfmpeg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
