// Decode throughput of the players' decoder core on a 1080p30 H.264 file (300 pictures), pictures
// handed over in the texture formats (I420 for the YUV texture, BGRA for the screen's own packed
// format), against `ffmpeg -i FILE -f null -` on the same file in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/media/BenchMedia.h"
#include "engine/media/MediaDecoder.h"

namespace {

using kp::bench::Clock;
using kp::bench::FfmpegSeconds;
using kp::bench::SecondsSince;

// The decoder core: every picture taken as fast as it comes and read the way a texture upload
// reads it (one pass over its bytes). Returns seconds, or -1 on failure; counts the pictures.
double DecoderSeconds(const std::string& file, kp::PictureFormat format, int& pictures) {
  static std::vector<uint8_t> staging;
  auto start = Clock::now();
  kp::DecoderOptions options;
  options.format = format;
  options.isAudioWanted = false;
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
    const kp::VideoFrame& p = item.picture;
    int planes = p.format == kp::PictureFormat::I420 ? 3 : 1;
    for (int i = 0; i < planes; ++i) {
      int rows = i == 0 ? p.height : (p.height + 1) / 2;
      size_t bytes = static_cast<size_t>(p.pitches[i]) * rows;
      if (staging.size() < bytes) staging.resize(bytes);
      std::memcpy(staging.data(), p.planes[i], bytes);
    }
    benchmark::DoNotOptimize(staging.data());
    ++pictures;
    decoder.PopFront();
  }
  return SecondsSince(start);
}

// Rounds of the ffmpeg command and the decoder, alternating so that both see the same machine
// load; the figures are the best round of each. Counters: fps of each and ratio = decoder / ffmpeg.
void DecoderVsFfmpeg(benchmark::State& state, kp::PictureFormat format) {
  std::string file = kp::bench::Make1080p30();
  for (auto _ : state) {
    double bestFfmpeg = 1e9, bestDecoder = 1e9;
    int pictures = 0;
    for (int round = 0; round < 5; ++round) {
      double f = FfmpegSeconds(file);
      double d = DecoderSeconds(file, format, pictures);
      if (f < 0 || d < 0 || pictures != 300) {
        state.SkipWithError(("cannot decode " + file).c_str());
        return;
      }
      bestFfmpeg = std::min(bestFfmpeg, f);
      bestDecoder = std::min(bestDecoder, d);
    }
    state.SetIterationTime(bestDecoder);
    state.counters["ffmpegFps"] = 300 / bestFfmpeg;
    state.counters["decoderFps"] = 300 / bestDecoder;
    state.counters["ratio"] = bestFfmpeg / bestDecoder;
    state.counters["nproc"] = std::thread::hardware_concurrency();
  }
}

void BM_DecoderI420VsFfmpeg(benchmark::State& state) { DecoderVsFfmpeg(state, kp::PictureFormat::I420); }
void BM_DecoderBgraVsFfmpeg(benchmark::State& state) { DecoderVsFfmpeg(state, kp::PictureFormat::Bgra); }

}  // namespace

BENCHMARK(BM_DecoderI420VsFfmpeg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoderBgraVsFfmpeg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
