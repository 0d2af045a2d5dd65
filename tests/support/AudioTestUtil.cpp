/*
 * Makes sound input for tests: a clip of constant samples held in memory, a WAV file written field
 * by field, or a sine tone from the ffmpeg command. A separate helper runs a piece of work inside
 * one engine step, through a system added just for that step.
 */
#include "tests/support/AudioTestUtil.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace kp::test {

std::unique_ptr<AudioClip> MakeClip(double seconds, int rate, int channels, float value) {
  // Adding 0.5 rounds to the nearest frame: 0.01 s at 48000 gives 480 even if the product falls
  // just short.
  size_t frames = static_cast<size_t>(seconds * rate + 0.5);
  std::vector<float> samples(frames * static_cast<size_t>(channels), value);
  std::string error;
  auto clip = AudioClip::FromSamples(samples.data(), frames, channels, rate, error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

namespace {
void Put32(std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }
void Put16(std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }
}  // namespace

void WriteWav(const std::string& file, int rate, int channels, size_t frames, const std::vector<int16_t>& values) {
  std::ofstream out(file, std::ios::binary);
  uint32_t dataBytes = static_cast<uint32_t>(frames * static_cast<size_t>(channels) * 2);
  out.write("RIFF", 4);
  // This size leaves out the 8 bytes written up to here: 100 mono frames give 200 data bytes and
  // 236.
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  // Every frame repeats the same values, so values needs at least one entry per channel.
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) Put16(out, static_cast<uint16_t>(values[static_cast<size_t>(c)]));
}

bool MakeTone(const std::string& file, int rate, int channels, double seconds) {
  std::string command =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(rate) +
      ":duration=" + std::to_string(seconds) + " -ac " + std::to_string(channels) + " '" + file + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

void RunInFrame(Harness& h, const std::function<void()>& work) {
  Engine& engine = h.GetEngine();
  bool isDone = false;
  int id = engine.AddSystem(FramePhase::Tweens, [&] {
    // Keeps work to a single run even if the system is called again before it is removed.
    if (isDone) return;
    isDone = true;
    work();
  });
  engine.Step();
  // The system holds references to this function's locals, so it must be gone before they are.
  engine.RemoveSystem(id);
}

}  // namespace kp::test
