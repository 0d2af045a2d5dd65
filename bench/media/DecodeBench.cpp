// Decode throughput of the players' decoder core on a 1080p30 H.264 file, pictures handed over in
// the texture formats (I420 for the GPU path, BGRA for the software screen), against
// `ffmpeg -i FILE -f null -` on the same file in the same run. Counters: fps, and for the
// decoder runs ratio = decoder fps / ffmpeg fps (ffmpeg measured first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/media/BenchMedia.h"
#include "engine/media/MediaDecoder.h"

namespace {

double ffmpegFps = 0;

void BM_FfmpegCommandNull(benchmark::State& state) {
  std::string file = kp::bench::Make1080p30();
  double frames = 0, seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bool isOk = kp::bench::Run("ffmpeg -hide_banner -loglevel error -i " + file + " -f null - ");
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!isOk) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
    state.SetIterationTime(s);
    frames += 300;
    seconds += s;
  }
  ffmpegFps = frames / seconds;
  state.counters["fps"] = ffmpegFps;
}

// Pulls every picture as fast as the decoder gives them; each picture is touched the way a
// texture upload reads it (one pass over its bytes).
void DecodeAll(benchmark::State& state, kp::PictureFormat format) {
  std::string file = kp::bench::Make1080p30();
  double frames = 0, seconds = 0;
  std::vector<uint8_t> staging;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    kp::DecoderOptions options;
    options.format = format;
    options.isAudioWanted = false;
    kp::MediaDecoder decoder(file, options);
    if (!decoder.WaitUntilOpened(30) || decoder.GetState() != kp::MediaDecoder::State::Open) {
      state.SkipWithError(("cannot open " + file + ": " + decoder.Error()).c_str());
      return;
    }
    int count = 0;
    kp::MediaDecoder::Item item;
    for (;;) {
      if (!decoder.Front(item)) {
        decoder.WaitForPictureAfter(-1, 30);
        continue;
      }
      if (item.kind != kp::MediaDecoder::Item::Kind::Picture) break;
      const kp::VideoFrame& p = item.picture;
      int planes = p.format == kp::PictureFormat::I420 ? 3 : 1;
      for (int i = 0; i < planes; ++i) {
        int rows = i == 0 ? p.height : (p.height + 1) / 2;
        size_t bytes = static_cast<size_t>(p.pitches[i]) * rows;
        if (staging.size() < bytes) staging.resize(bytes);
        std::memcpy(staging.data(), p.planes[i], bytes);
      }
      benchmark::DoNotOptimize(staging.data());
      ++count;
      decoder.PopFront();
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    frames += count;
    seconds += s;
  }
  double fps = frames / seconds;
  state.counters["fps"] = fps;
  if (ffmpegFps > 0) state.counters["ratio"] = fps / ffmpegFps;
  state.counters["nproc"] = std::thread::hardware_concurrency();
}

void BM_DecoderI420(benchmark::State& state) { DecodeAll(state, kp::PictureFormat::I420); }
void BM_DecoderBgra(benchmark::State& state) { DecodeAll(state, kp::PictureFormat::Bgra); }

}  // namespace

BENCHMARK(BM_FfmpegCommandNull)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoderI420)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoderBgra)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
