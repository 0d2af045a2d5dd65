#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStream.h"
#include "tests/support/AudioTestUtil.h"
#include "tests/support/ScopedEnv.h"

namespace kp::test {
namespace {

TEST(AudioDeviceTest, WithoutADeviceTheMixerStaysSilentAndSaysWhy) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  AudioMixer mixer;
  std::string error;
  EXPECT_FALSE(mixer.OpenDevice(error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(mixer.IsSilent());
  std::vector<float> out(16, 1.0f);
  mixer.Mix(out.data(), 8);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(mixer.PlayedFrames(), 8u);
}

// Everything written to the process's standard error while the object lives.
class StderrCapture {
 public:
  StderrCapture() : file(std::tmpfile()) {
    std::fflush(stderr);
    saved = dup(2);
    dup2(fileno(file), 2);
  }
  ~StderrCapture() {
    Restore();
    std::fclose(file);
  }
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file);
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
  }

 private:
  void Restore() {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    saved = -1;
  }
  std::FILE* file;
  int saved = -1;
};

TEST(AudioDeviceTest, ProbingForASoundCardWritesNothingToTheTerminal) {
  // With ALSA and no sound card (as on build machines) ALSA reports each failed step on stderr.
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  std::string written;
  {
    StderrCapture capture;
    AudioMixer mixer;
    std::string error;
    mixer.OpenDevice(error);
    written = capture.Text();
  }
  EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
}

TEST(AudioDeviceTest, ARealDeviceMixesOnItsOwnThreadAndClosesCleanly) {
  // SDL's dummy driver consumes audio on a thread as a sound card would, without one.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  Harness h;
  {
    AudioMixer device;  // the newest mixer is the current one while it lives
    std::string error;
    if (!device.OpenDevice(error)) GTEST_SKIP() << "SDL has no dummy audio driver: " << error;
    EXPECT_FALSE(device.IsSilent());
    auto clip = MakeClip(0.5);
    auto* source = h.Add<AudioSource>("Speaker");
    source->clip = clip.get();
    source->isLoop = true;
    for (int i = 0; i < 200; ++i) {
      source->Play();
      source->volume = static_cast<float>(i % 10) / 10;
      h.Step();
      (void)source->IsPlaying();
    }
    auto stream = device.CreateStream(44100, 2);
    std::vector<float> audio(2 * 4410, 0.1f);
    stream->Write(audio.data(), 4410);
    SceneObject::Destroy(&source->GetObject());
    h.Step();
  }  // closing stops the device thread before the mixer's state goes
}

// A device takes a buffer at a time and puts it out over the buffer's length: what has come out
// (HeardSeconds) trails what it took (PlayedSeconds) by at most a buffer and moves between takes.
// Pictures follow the heard position, not the taken one. The disk driver puts each buffer out as
// it takes it (no sound card holding one more).
TEST(AudioDeviceTest, TheHeardPositionTrailsWhatTheDeviceTookByUpToABuffer) {
  TempDir temp;
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", temp.File("device-output.raw").c_str());
  AudioMixer device;
  std::string error;
  if (!device.OpenDevice(error)) GTEST_SKIP() << "SDL has no disk audio driver: " << error;
  auto stream = device.CreateStream(48000, 2);
  std::vector<float> audio(2 * 48000, 0.1f);
  ASSERT_EQ(stream->Write(audio.data(), 24000), 24000u);
  const double buffer = 1024.0 / 48000;
  bool sawBetween = false;
  double lastHeard = 0;
  for (int i = 0; i < 200000 && stream->PlayedSeconds() < 0.3; ++i) {
    double played = stream->PlayedSeconds();
    double heard = stream->HeardSeconds();
    double playedAfter = stream->PlayedSeconds();
    if (played == playedAfter && played > 0) {
      EXPECT_LE(heard, played + 1e-9);
      EXPECT_GE(heard, played - buffer - 1e-9);
      if (heard > played - buffer + 1e-4 && heard < played - 1e-4) sawBetween = true;
    }
    EXPECT_GE(heard, lastHeard - 1e-9) << "never moves back";
    lastHeard = heard;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_GE(stream->PlayedSeconds(), 0.3);
  EXPECT_TRUE(sawBetween) << "the heard position moves between the device's takes";
}

TEST(AudioDeviceTest, WithTheSilentDeviceHeardIsWhatWasPlayed) {
  Harness h;
  auto stream = AudioMixer::Current().CreateStream(48000, 2);
  std::vector<float> audio(2 * 4800, 0.1f);
  stream->Write(audio.data(), 4800);
  h.Step(3);
  EXPECT_GT(stream->PlayedSeconds(), 0);
  EXPECT_DOUBLE_EQ(stream->HeardSeconds(), stream->PlayedSeconds());
}

}  // namespace
}  // namespace kp::test
