#include <cstdlib>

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
