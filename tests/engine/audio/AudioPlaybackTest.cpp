/*
 * Checks how audio sources behave as the engine steps through frames: timing, pausing, looping,
 * teardown and the samples the mixer puts out. Timing tests mostly start a clip through
 * RunInFrame, so that frame's own mix already counts, then step the harness and compare times in
 * sixtieths of a second. Mixing tests skip the frames, call Mix directly and read its interleaved
 * stereo output. The tests hold their clips in locals and hand the sources raw pointers to them.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "tests/support/AudioTestUtil.h"

namespace kp::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class AudioPlaybackTest : public ::testing::Test {
 protected:
  AudioSource* NewSource(AudioClip* clip, const std::string& name = "Speaker") {
    auto* source = h.Add<AudioSource>(name);
    source->clip = clip;
    return source;
  }
  // Declared before mixer because members are initialised in this order: the harness exists by the
  // time AudioMixer::Current() is called.
  Harness h;
  AudioMixer& mixer = AudioMixer::Current();
};

TEST_F(AudioPlaybackTest, HeadlessRunsUseTheSilentDevice) { EXPECT_TRUE(mixer.IsSilent()); }

TEST_F(AudioPlaybackTest, AClipPlaysUntilTheFrameAtItsStartPlusItsLength) {
  auto clip = MakeClip(1.0);
  AudioSource* source = NewSource(clip.get());
  double startedAt = 0;
  RunInFrame(h, [&] {
    source->Play();
    startedAt = h.Now();
  });
  // Probe before the mixer's phase of each frame, as components and routines see the source.
  double lastPlaying = -1, firstStopped = -1;
  // The probe captures locals by reference, so it is removed before the test returns. It last sees
  // the one-second clip playing at 59/60 s and first sees it stopped at 60/60 s, once 60 frames
  // have been mixed.
  int probe = h.GetEngine().AddSystem(FramePhase::Tweens, [&] {
    if (source->IsPlaying())
      lastPlaying = h.Now();
    else if (firstStopped < 0)
      firstStopped = h.Now();
  });
  h.StepSeconds(1.5);
  h.GetEngine().RemoveSystem(probe);
  EXPECT_NEAR(lastPlaying - startedAt, 1.0 - kFrame, 1e-9);
  EXPECT_NEAR(firstStopped - startedAt, 1.0, 1e-9);
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

TEST_F(AudioPlaybackTest, PauseHoldsThePositionAndStopRewinds) {
  auto clip = MakeClip(1.0);
  AudioSource* source = NewSource(clip.get());
  RunInFrame(h, [&] { source->Play(); });
  // The frame that ran Play was mixed too, so 11 more steps make 12 frames.
  h.Step(11);
  EXPECT_NEAR(source->GetTime(), 12 * kFrame, 1e-9);
  source->Pause();
  h.Step(30);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(source->IsPaused());
  EXPECT_NEAR(source->GetTime(), 12 * kFrame, 1e-9);
  source->UnPause();
  // The 30 paused frames added nothing, so these six lead from 12 to 18.
  h.Step(6);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->GetTime(), 18 * kFrame, 1e-9);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(source->IsPaused());
  EXPECT_EQ(source->GetTime(), 0);
  source->Play();
  h.Step();
  EXPECT_NEAR(source->GetTime(), kFrame, 1e-9);  // from the start again
}

TEST_F(AudioPlaybackTest, PlayWithoutAClipPlaysNothing) {
  AudioSource* source = NewSource(nullptr);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  // Nothing is playing, so Pause has nothing to hold and the source does not become paused.
  source->Pause();
  EXPECT_FALSE(source->IsPaused());
}

TEST_F(AudioPlaybackTest, LoopingRepeatsUntilLoopingIsSwitchedOff) {
  auto clip = MakeClip(0.1);
  AudioSource* source = NewSource(clip.get());
  source->isLoop = true;
  RunInFrame(h, [&] { source->Play(); });
  h.StepSeconds(1.0);
  EXPECT_TRUE(source->IsPlaying());
  source->isLoop = false;  // reaches the playing clip in the next frame
  // One pass lasts 0.1 s, so 0.2 s is enough for the pass under way to end without another
  // starting.
  h.StepSeconds(0.2);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioPlaybackTest, DeactivatingTheObjectStopsItsSource) {
  auto clip = MakeClip(1.0);
  AudioSource* source = NewSource(clip.get());
  source->Play();
  h.Step();
  source->GetObject().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  // Activating the object again does not resume the clip that deactivation stopped.
  source->GetObject().SetActive(true);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioPlaybackTest, DestroyingAPlayingSourceTakesItOutOfTheMix) {
  auto clip = MakeClip(1.0);
  AudioSource* source = NewSource(clip.get());
  source->Play();
  EXPECT_EQ(mixer.ActiveVoiceCount(), 1u);
  SceneObject::Destroy(&source->GetObject());
  h.Step();
  EXPECT_EQ(mixer.ActiveVoiceCount(), 0u);
}

TEST_F(AudioPlaybackTest, MixingAppliesVolumeMuteAndMasterVolumeAndClamps) {
  auto loud = MakeClip(1.0, 48000, 1, 0.75f);
  auto stereo = MakeClip(1.0, 48000, 2, 0.0f);
  struct Case {
    float volumeA, volumeB;
    bool isMuteB;
    float master;
    float expected;
  };
  // Both sources play 0.75, so at full volume they sum to 1.5. Master volume 0.5 turns that into
  // 0.75; clamping first would give 1.0 * 0.5 = 0.5, so the last case proves the order.
  const Case cases[] = {
      {1.0f, 0.0f, false, 1.0f, 0.75f},   // one source as it is
      {0.5f, 0.0f, false, 1.0f, 0.375f},  // volume
      {1.0f, 1.0f, false, 1.0f, 1.0f},    // 1.5 clamps
      {1.0f, 1.0f, true, 1.0f, 0.75f},    // a muted source adds nothing
      {1.0f, 1.0f, false, 0.5f, 0.75f},   // master volume before the clamp
  };
  AudioSource* a = NewSource(loud.get(), "A");
  AudioSource* b = NewSource(loud.get(), "B");
  std::vector<float> out(2 * 480);
  for (const Case& c : cases) {
    a->volume = c.volumeA;
    b->volume = c.volumeB;
    b->isMute = c.isMuteB;
    mixer.SetMasterVolume(c.master);
    // Play on a source that is still playing starts it from zero again, which is why each case
    // ends at 480 / 48000 = 0.01 s and not at a growing time.
    a->Play();
    b->Play();
    mixer.Mix(out.data(), 480);
    EXPECT_FLOAT_EQ(out[0], c.expected) << c.volumeA << " " << c.volumeB << " " << c.isMuteB << " " << c.master;
    // The right sample of the last frame: the mono clip reaches both sides, up to the end of the
    // buffer.
    EXPECT_FLOAT_EQ(out[2 * 479 + 1], c.expected);
    EXPECT_NEAR(b->GetTime(), 0.01, 1e-9);  // muted sources move on too
  }
  mixer.SetMasterVolume(1);
}

TEST_F(AudioPlaybackTest, StereoClipsKeepTheirSides) {
  std::vector<float> lr = {0.25f, -0.5f, 0.25f, -0.5f};
  std::string error;
  auto clip = AudioClip::FromSamples(lr.data(), 2, 2, 48000, error);
  ASSERT_TRUE(clip) << error;
  AudioSource* source = NewSource(clip.get());
  source->Play();
  float out[4] = {};
  // The clip has only two frames, so this one mix returns all its samples and also ends playback.
  mixer.Mix(out, 2);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], -0.5f);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioPlaybackTest, PlayClipAtPointPlaysOnceFromATemporaryObject) {
  auto clip = MakeClip(0.5);
  AudioSource* source = nullptr;
  RunInFrame(h, [&] { source = AudioSource::PlayClipAtPoint(clip.get(), Vec3{1, 2, 3}, 0.5f); });
  ASSERT_TRUE(source);
  // A Ref turns false once its object is destroyed, so it can still be tested when the raw pointer
  // may no longer be used.
  Ref<AudioSource> handle = source;
  EXPECT_EQ(source->GetObject().name, "One shot audio");
  EXPECT_EQ(source->GetTransform().Position(), (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(source->volume, 0.5f);
  EXPECT_TRUE(source->IsPlaying());
  // 0.5 s is 30 frames: one ran with the call itself, these make 29, and the next step mixes the
  // last.
  h.Step(28);
  EXPECT_TRUE(handle);
  h.Step();  // the clip ends in this frame's mix; its object goes at the end of the frame
  EXPECT_FALSE(handle);

  EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, Vec3{}, 1), nullptr);
  EXPECT_TRUE(h.Log().Contains("PlayClipAtPoint: no audio clip given"));
}

TEST_F(AudioPlaybackTest, SetTimeMovesAPlayingClip) {
  auto clip = MakeClip(1.0);
  AudioSource* source = NewSource(clip.get());
  source->SetTime(0.5);  // not playing: nothing to move
  EXPECT_EQ(source->GetTime(), 0);
  source->Play();
  source->SetTime(0.75);
  EXPECT_DOUBLE_EQ(source->GetTime(), 0.75);
  // Five seconds lies past the end of the one-second clip, so the next frame's mix ends it.
  source->SetTime(5);
  h.Step();
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace kp::test
