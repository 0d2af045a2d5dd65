// Costs of the audio module: mixing playing sources and resampled streams per second of output,
// and decoding a ten-second clip of each file kind.
#include <benchmark/benchmark.h>

#include "bench/support/BenchHost.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Boot.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace {

constexpr size_t kBlock = 1024;  // the real device's callback size

// One second of output (48,000 frames in device-sized blocks) with N looping sources playing.
void MixSources(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  const int n = static_cast<int>(state.range(0));
  std::vector<float> samples(2 * 48000, 0.1f);
  std::string error;
  auto clip = kp::AudioClip::FromSamples(samples.data(), 48000, 2, 48000, error);
  for (int i = 0; i < n; ++i) {
    auto* source = kp::SceneObject::Create("s")->AddComponent<kp::AudioSource>();
    source->clip = clip.get();
    source->isLoop = true;
    source->volume = 0.5f;
    source->Play();
  }
  kp::AudioMixer& mixer = kp::AudioMixer::Current();
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    for (size_t done = 0; done < 48000; done += kBlock) mixer.Mix(out.data(), std::min(kBlock, 48000 - done));
    benchmark::DoNotOptimize(out.data());
  }
  // items: source-seconds mixed; the reported time per item is the cost of one source for one second.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(MixSources)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// One second of output with N streams at 44.1 kHz stereo, resampled as they play.
void MixStreams(benchmark::State& state) {
  auto host = kp::bench::BootHeadless();
  const int n = static_cast<int>(state.range(0));
  kp::AudioMixer& mixer = kp::AudioMixer::Current();
  std::vector<std::shared_ptr<kp::AudioStream>> streams;
  std::vector<float> second(2 * 44100, 0.1f);
  for (int i = 0; i < n; ++i) streams.push_back(mixer.CreateStream(44100, 2));
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& s : streams) s->Write(second.data(), 44100 - s->QueuedFrames());
    state.ResumeTiming();
    for (size_t done = 0; done < 48000; done += kBlock) mixer.Mix(out.data(), std::min(kBlock, 48000 - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(MixStreams)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Decoding (and resampling to the mixer) a 10 s, 44.1 kHz stereo tone.
void DecodeClip(benchmark::State& state, const char* extension) {
  std::string dir = (std::filesystem::temp_directory_path() / "kiteplay-audio-bench").string();
  std::filesystem::create_directories(dir);
  std::string file = dir + "/tone10s" + extension;
  if (!std::filesystem::exists(file)) {
    std::string command =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=10"
        " -ac 2 '" +
        file + "'";
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ffmpeg could not make the test file");
      return;
    }
  }
  for (auto _ : state) {
    std::string error;
    auto clip = kp::AudioClip::Load(file, error);
    if (!clip) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(clip->MixFrames());
  }
  state.SetLabel("10 s of audio per iteration");
}
BENCHMARK_CAPTURE(DecodeClip, wav, ".wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeClip, ogg, ".ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeClip, mp3, ".mp3")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
