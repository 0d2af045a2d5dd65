#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStream.h"
#include "tests/audio/AudioTestUtil.h"

namespace kp::test {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name(name) {
    if (const char* old = std::getenv(name)) previous = old, hadValue = true;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (hadValue) setenv(name, previous.c_str(), 1);
    else unsetenv(name);
  }

 private:
  const char* name;
  std::string previous;
  bool hadValue = false;
};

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

}  // namespace
}  // namespace kp::test
