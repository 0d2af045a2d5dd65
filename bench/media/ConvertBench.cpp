// Decoding a 1080p30 H.264 file (300 pictures) into a streaming texture of the headless screen in
// its own Bgra32 layout, against `ffmpeg -i FILE -pix_fmt bgra -f null -` in the same run, three
// ways: converted on the decoder's threads and copied into the texture (before), the texture
// converting I420 itself (the display's former path), and converted straight into the texture's
// memory (the display's path now).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/media/BenchMedia.h"
#include "bench/support/BenchHost.h"
#include "engine/media/MediaDecoder.h"
#include "engine/media/PictureConverter.h"
#include "engine/render/Texture.h"

namespace {

using kp::bench::Clock;
using kp::bench::FfmpegSeconds;
using kp::bench::SecondsSince;

enum class Path { CopyConverted, TextureConvertsYuv, StraightIntoTexture };

// Seconds to decode every picture into the texture; -1 on failure.
double IntoTextureSeconds(const std::string& file, Path path) {
  auto start = Clock::now();
  kp::DecoderOptions options;
  options.isAudioWanted = false;
  options.format = path == Path::CopyConverted ? kp::PictureFormat::Bgra : kp::PictureFormat::I420;
  kp::MediaDecoder decoder(file, options);
  if (!decoder.WaitUntilOpened(30) || decoder.GetState() != kp::MediaDecoder::State::Open) return -1;
  const kp::MediaInfo& info = decoder.Info();
  auto texture = kp::Texture::CreateStreaming(
      info.width, info.height, path == Path::CopyConverted ? kp::PixelFormat::Bgra32 : kp::PixelFormat::Iyuv);
  kp::PictureConverter converter;
  int pictures = 0;
  kp::MediaDecoder::Item item;
  for (;;) {
    if (!decoder.Front(item)) {
      decoder.WaitForPictureAfter(-1, 30);
      continue;
    }
    if (item.kind != kp::MediaDecoder::Item::Kind::Picture) break;
    const kp::VideoFrame& p = item.picture;
    if (path == Path::CopyConverted) {
      texture->UpdateRgba(p.planes[0], p.pitches[0]);
    } else if (path == Path::TextureConvertsYuv) {
      texture->UpdateYuv(p.planes[0], p.pitches[0], p.planes[1], p.pitches[1], p.planes[2], p.pitches[2]);
    } else {
      int pitch = 0;
      uint8_t* pixels = texture->LockBgra(pitch);
      bool isOk = pixels && converter.ToBgra(p, pixels, pitch);
      texture->UnlockBgra();
      if (!isOk) return -1;
    }
    ++pictures;
    decoder.PopFront();
  }
  return pictures == 300 ? SecondsSince(start) : -1;
}

// Best of 5 alternating rounds of each; ratio = ffmpeg's time / ours (above 1: faster than ffmpeg).
void BM_Decode1080pIntoTextureVsFfmpegBgra(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  std::string file = kp::bench::Make1080p30();
  const std::pair<Path, const char*> paths[] = {{Path::CopyConverted, "copyConverted"},
                                                {Path::TextureConvertsYuv, "textureConvertsYuv"},
                                                {Path::StraightIntoTexture, "straightIntoTexture"}};
  for (auto _ : state) {
    double ffmpeg = 1e9, best[3] = {1e9, 1e9, 1e9};
    for (int round = 0; round < 5; ++round) {
      double f = FfmpegSeconds(file, "-pix_fmt bgra");
      if (f < 0) {
        state.SkipWithError(("ffmpeg cannot decode " + file).c_str());
        return;
      }
      ffmpeg = std::min(ffmpeg, f);
      for (int i = 0; i < 3; ++i) {
        double s = IntoTextureSeconds(file, paths[i].first);
        if (s < 0) {
          state.SkipWithError((std::string("cannot decode into the texture: ") + paths[i].second).c_str());
          return;
        }
        best[i] = std::min(best[i], s);
      }
    }
    state.SetIterationTime(best[2]);
    state.counters["ffmpegBgraFps"] = 300 / ffmpeg;
    for (int i = 0; i < 3; ++i) {
      state.counters[std::string(paths[i].second) + "Fps"] = 300 / best[i];
      state.counters[std::string(paths[i].second) + "Ratio"] = ffmpeg / best[i];
    }
    state.counters["nproc"] = std::thread::hardware_concurrency();
  }
}

}  // namespace

BENCHMARK(BM_Decode1080pIntoTextureVsFfmpegBgra)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
