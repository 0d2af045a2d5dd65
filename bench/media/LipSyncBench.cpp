// Lip sync against what an audio device wrote: SDL's "disk" audio driver writes the device's
// output to a file (at the device's pace), and a 60 s clip flashes a white picture and beeps at
// the start of every second. Each flash is taken at the moment its frame was presented; each beep
// at the moment the device put it out (the file's growth, watched every millisecond, places every
// buffer in time). The clip plays 25 s, seeks to 35.5 s and plays to its end; once with the
// picture following the sound the device has taken (before) and once following the sound coming
// out when the frame is presented (now), side by side in one run. Offsets: picture minus sound.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/media/BenchMedia.h"
#include "engine/Boot.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/MediaModule.h"
#include "engine/media/MediaPlayback.h"

namespace {

using Clock = std::chrono::steady_clock;
double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

constexpr int kRate = 48000;
constexpr size_t kFrameBytes = 8;  // stereo float

// 60 s at 30 fps, 320x180: black with one white picture at the start of each second; a 20 ms
// 1 kHz beep at the same instants. PCM sound in Matroska, so no encoder delay blurs the beeps.
std::string MakeSyncClip() {
  std::string file = kp::bench::BenchMediaDir() + "/lipsync-60s.mkv";
  if (!std::filesystem::exists(file))
    kp::bench::Run(
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
        "\"color=c=black:s=320x180:r=30:d=60,drawbox=c=white:t=fill:enable='lt(mod(n,30),1)'\" "
        "-f lavfi -i \"aevalsrc='if(lt(mod(t,1),0.02),0.8*sin(2*PI*1000*t),0)':s=48000:d=60\" "
        "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 30 -c:a pcm_s16le -shortest " +
        file + ".tmp.mkv && mv " + file + ".tmp.mkv " + file);
  return file;
}

// When the device file reached each size, sampled every millisecond on its own thread.
class FileWatch {
 public:
  explicit FileWatch(std::string file) : path(std::move(file)), thread([this] { Run(); }) {}
  ~FileWatch() {
    isDone = true;
    thread.join();
  }
  // The time the file first held `bytes` bytes, or -1.
  double TimeOfSize(uint64_t bytes) {
    std::lock_guard lock(mutex);
    auto it = std::lower_bound(samples.begin(), samples.end(), bytes,
                               [](const std::pair<uint64_t, double>& s, uint64_t b) { return s.first < b; });
    return it == samples.end() ? -1 : it->second;
  }

 private:
  void Run() {
    uint64_t last = 0;
    while (!isDone) {
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) != last) {
        last = static_cast<uint64_t>(st.st_size);
        std::lock_guard lock(mutex);
        samples.emplace_back(last, Now());
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  std::string path;
  std::mutex mutex;
  std::vector<std::pair<uint64_t, double>> samples;
  std::atomic<bool> isDone{false};
  std::thread thread;
};

struct Offsets {
  double meanAbs = 0, worstAbs = 0, meanSigned = 0, afterSeekMeanAbs = 0;
  int count = 0;
};

// Plays the clip once; returns picture-minus-sound offsets in seconds.
bool PlayOnce(kp::Engine& engine, const std::string& clip, const std::string& deviceFile, bool isFollowingOutput,
              Offsets& out, std::string& error) {
  std::vector<double> presented;  // wall time of each presented flash
  double seekWall = 0;
  {
    FileWatch watch(deviceFile);
    uint64_t startBytes = std::filesystem::exists(deviceFile) ? std::filesystem::file_size(deviceFile) : 0;
    kp::MediaPlayback playback;
    playback.SetFollowsOutput(isFollowingOutput);
    playback.Open(clip, true);
    uint64_t lastSerial = 0;
    bool isSeekDone = false;
    double start = Now();
    for (int frame = 0;; ++frame) {
      engine.Step();
      double presentedAt = Now();  // the headless screen has drawn: this frame is presented
      if (playback.HasFailed()) {
        error = playback.LastError();
        return false;
      }
      const kp::VideoFrame& p = playback.Picture();
      if (p && p.serial != lastSerial) {
        lastSerial = p.serial;
        double fraction = p.time - std::floor(p.time + 1e-6);
        if (fraction < 0.5 / 30) presented.push_back(presentedAt);
      }
      if (!isSeekDone && playback.Time() >= 25) {
        playback.Seek(35.5);
        isSeekDone = true;
        seekWall = Now();
      }
      if (playback.IsFinished() || Now() - start > 90) break;
      std::this_thread::sleep_until(
          Clock::now() + std::chrono::microseconds(0) +
          std::chrono::microseconds(static_cast<int64_t>(std::max(0.0, start + (frame + 1) / 60.0 - Now()) * 1e6)));
    }
    // Let the last beeps reach the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Beep onsets in the device's output since this run began.
    std::ifstream in(deviceFile, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(startBytes));
    std::vector<float> pcm((std::filesystem::file_size(deviceFile) - startBytes) / sizeof(float));
    in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * sizeof(float)));
    std::vector<double> heard;
    size_t quietSince = 0;
    for (size_t frameIndex = 0; frameIndex < pcm.size() / 2; ++frameIndex) {
      if (std::fabs(pcm[2 * frameIndex]) > 0.2f) {
        if (frameIndex - quietSince > static_cast<size_t>(kRate / 2)) {
          // The buffer holding this frame came out when the file grew past it; its frames play
          // one after another from then on.
          uint64_t byte = startBytes + frameIndex * kFrameBytes;
          constexpr uint64_t kBuffer = 1024 * kFrameBytes;
          uint64_t bufferEnd = ((byte - startBytes) / kBuffer + 1) * kBuffer + startBytes;
          double written = watch.TimeOfSize(bufferEnd);
          if (written > 0)
            heard.push_back(written + static_cast<double>((byte - (bufferEnd - kBuffer)) / kFrameBytes) / kRate);
        }
        quietSince = frameIndex;
      }
    }
    // Pair flashes and beeps in order; a pair further apart than half a second is not a pair.
    std::vector<double> offsets, afterSeek;
    size_t j = 0;
    for (double p : presented) {
      while (j < heard.size() && heard[j] < p - 0.5) ++j;
      if (j == heard.size()) break;
      if (std::fabs(p - heard[j]) > 0.5) continue;
      offsets.push_back(p - heard[j]);
      if (p > seekWall) afterSeek.push_back(p - heard[j]);
      ++j;
    }
    if (offsets.size() < 40) {
      error = "only " + std::to_string(offsets.size()) + " flash and beep pairs (" + std::to_string(presented.size()) +
              " flashes, " + std::to_string(heard.size()) + " beeps)";
      return false;
    }
    for (double d : offsets) {
      out.meanAbs += std::fabs(d);
      out.meanSigned += d;
      out.worstAbs = std::max(out.worstAbs, std::fabs(d));
    }
    for (double d : afterSeek) out.afterSeekMeanAbs += std::fabs(d) / static_cast<double>(afterSeek.size());
    out.count = static_cast<int>(offsets.size());
    out.meanAbs /= out.count;
    out.meanSigned /= out.count;
  }
  return true;
}

void BM_LipSyncAgainstTheDeviceOutput(benchmark::State& state) {
  std::string clip = MakeSyncClip();
  std::string deviceFile = kp::bench::BenchMediaDir() + "/lipsync-device-output.f32";
  std::filesystem::remove(deviceFile);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", deviceFile.c_str(), 1);
  kp::Log::SetEcho(false);
  kp::BootOptions options;
  options.isHeadless = true;
  options.isSimulatedClock = false;
  options.dataDir = "/tmp/kiteplay-bench-data";
  kp::EngineHost host(options);
  kp::Engine& engine = host.GetEngine();
  engine.targetFrameRate = 0;  // paced by this loop, so the time after a step is its presentation
  std::string error;
  if (!kp::AudioMixer::Current().OpenDevice(error)) {
    state.SkipWithError(("no disk audio device: " + error).c_str());
    return;
  }
  kp::MediaModule::Current()->SetLockstep(false);
  for (auto _ : state) {
    Offsets before, now;
    if (!PlayOnce(engine, clip, deviceFile, false, before, error) ||
        !PlayOnce(engine, clip, deviceFile, true, now, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(1);
    state.counters["beforeMeanMs"] = 1000 * before.meanAbs;
    state.counters["beforeWorstMs"] = 1000 * before.worstAbs;
    state.counters["beforeSignedMs"] = 1000 * before.meanSigned;
    state.counters["beforeAfterSeekMs"] = 1000 * before.afterSeekMeanAbs;
    state.counters["nowMeanMs"] = 1000 * now.meanAbs;
    state.counters["nowWorstMs"] = 1000 * now.worstAbs;
    state.counters["nowSignedMs"] = 1000 * now.meanSigned;
    state.counters["nowAfterSeekMs"] = 1000 * now.afterSeekMeanAbs;
    state.counters["pairs"] = now.count;
  }
}

}  // namespace

BENCHMARK(BM_LipSyncAgainstTheDeviceOutput)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
