/*
 * Checks the timing of SoundSequencer, which plays a list of clips with pauses, and of
 * SoundPlayedEvent, which plays a sound through SoundManager and raises an event once it is over.
 * A per-frame watcher notes when clips start and when a sequence ends, and listeners note when
 * events are raised, so a test can compare whole schedules. Calls whose moment matters are made
 * inside a frame, which gives them the same clock reading as the frame and allows almost exact
 * comparisons. The event tests reuse the sequence fixture for its harness and clips.
 */
#include <gtest/gtest.h>

#include "app/audio/AudioTypes.h"
#include "app/audio/SoundManager.h"
#include "app/audio/SoundPlayedEvent.h"
#include "app/audio/SoundSequencer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/AudioTestUtil.h"

namespace kp::test {
namespace {

using app::SoundManager;
using app::SoundPlayedEvent;
using app::SoundSequencer;

constexpr double kFrame = 1.0 / 60.0;

class SoundSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override { app::RegisterAudioTypes(Registry::Get()); }

  // A sequencer of the 1 s, 2 s and 1 s clips with a pause of 0.5 s.
  SoundSequencer* ThreeClips() {
    auto* s = h.Add<SoundSequencer>("Sequence");
    s->sounds = {one.get(), two.get(), three.get()};
    s->delayBetweenSounds = 0.5f;
    return s;
  }
  // Records, at the end of every frame, when the sequencer's source starts a clip and when the
  // sequencer stops playing; times are from `start`.
  struct Timeline {
    // Clips are identified by pointer, so the first and the third stay distinct although they are
    // equally long.
    std::vector<std::pair<const AudioClip*, double>> starts;
    // Negative until the end has been seen once; later frames then leave it alone.
    double endedAt = -1;
  };
  // Returns the id that RemoveSystem needs. The watcher keeps references to `timeline` and
  // `start`, so it must be removed before either goes out of scope. In return `start` may be set
  // after the watcher is installed, because it is read anew in each frame.
  int Watch(SoundSequencer* s, Timeline& timeline, const double& start) {
    return h.GetEngine().AddSystem(FramePhase::Render, [this, s, &timeline, &start, last = 0.0]() mutable {
      AudioSource* source = s->GetComponent<AudioSource>();
      double position = source->GetTime();
      // A start shows in one of two ways: the source has a clip other than the last one recorded,
      // or its position went back, which reveals the same clip starting over.
      bool isNewClip = timeline.starts.empty() || timeline.starts.back().first != source->clip.Get();
      if (source->IsPlaying() && (isNewClip || position < last))
        timeline.starts.emplace_back(source->clip.Get(), h.Now() - start);
      last = position;
      // A sequencer that has not begun is not playing either, so an end counts only after at least
      // one start.
      if (!s->isPlaying && timeline.endedAt < 0 && !timeline.starts.empty()) timeline.endedAt = h.Now() - start;
    });
  }

  Harness h;
  std::unique_ptr<AudioClip> one = MakeClip(1.0), two = MakeClip(2.0), three = MakeClip(1.0);
};

TEST_F(SoundSequenceTest, ClipsStartOnTheScheduleOfLengthsAndPausesInGameTime) {
  struct Case {
    float timeScale;
    double starts[3];
    double end;
  };
  // Clips and pauses are waited in game time; the clips themselves play in real time.
  const Case cases[] = {{1.0f, {0, 1.5, 4.0}, 5.0}, {0.5f, {0, 3.0, 8.0}, 10.0}};
  // At half speed every game second takes two real ones, so starts at 1.5 and 4 move to 3 and 8
  // and the end from 5 to 10. A clip itself still sounds for its real length and leaves a longer
  // silence behind it.
  for (const Case& c : cases) {
    SoundSequencer* s = ThreeClips();
    Time::SetTimeScale(c.timeScale);
    Timeline timeline;
    double start = 0;
    int watch = Watch(s, timeline, start);
    // Play and the clock reading happen in the same frame; a start between frames would shift the
    // results and break the 1e-9 tolerance.
    RunInFrame(h, [&] {
      start = h.Now();
      s->Play();
      EXPECT_TRUE(s->isPlaying);
      EXPECT_EQ(s->GetComponent<AudioSource>()->clip.Get(), one.get());  // playing when Play returns
    });
    h.StepSeconds(c.end + 1);
    h.GetEngine().RemoveSystem(watch);
    // The time scale is global, so it is put back before the first ASSERT, which would leave the
    // test on failure and pass the scale on to other tests.
    Time::SetTimeScale(1);
    ASSERT_EQ(timeline.starts.size(), 3u) << c.timeScale;
    const AudioClip* clips[] = {one.get(), two.get(), three.get()};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(timeline.starts[i].first, clips[i]);
      EXPECT_NEAR(timeline.starts[i].second, c.starts[i], 1e-9) << "clip " << i << " at time scale " << c.timeScale;
    }
    EXPECT_NEAR(timeline.endedAt, c.end, 1e-9);
    // Removes this case's sequencer before the next one is built under the same name.
    SceneObject::Destroy(&s->GetObject());
    h.Step();
  }
}

TEST_F(SoundSequenceTest, PlayWhilePlayingRestartsFromTheFirstClip) {
  SoundSequencer* s = ThreeClips();
  AudioSource* source = s->GetComponent<AudioSource>();
  s->Play();
  // The second clip runs from 1.5 to 3.5, so this is a quarter of a second into it.
  h.StepSeconds(1.75);  // in the second clip
  ASSERT_EQ(source->clip.Get(), two.get());
  // Watching begins only now, so the starts of the first run are not counted. Remains of that run
  // would appear as additional starts or shifted times.
  Timeline timeline;
  double start = 0;
  int watch = Watch(s, timeline, start);
  RunInFrame(h, [&] {
    start = h.Now();
    s->Play();
    EXPECT_EQ(source->clip.Get(), one.get());
    EXPECT_EQ(source->GetTime(), 0);
  });
  h.StepSeconds(6);
  h.GetEngine().RemoveSystem(watch);
  ASSERT_EQ(timeline.starts.size(), 3u);  // the old run is gone: nothing of it starts later
  EXPECT_NEAR(timeline.starts[1].second, 1.5, 1e-9);
  EXPECT_NEAR(timeline.endedAt, 5.0, 1e-9);
}

TEST_F(SoundSequenceTest, StopSilencesAtOnceAndNoFurtherClipStarts) {
  SoundSequencer* s = ThreeClips();
  AudioSource* source = s->GetComponent<AudioSource>();
  s->Play();
  h.StepSeconds(0.5);
  s->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(s->isPlaying);
  // Longer than the whole 5 second schedule, so any clip still due would have started. The source
  // also keeps the clip it was stopped in.
  h.StepSeconds(6);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->clip.Get(), one.get());
}

TEST_F(SoundSequenceTest, StopBeforeAnyPlaySilencesTheObjectsSource) {
  SoundSequencer* s = ThreeClips();
  AudioSource* source = s->GetComponent<AudioSource>();
  source->clip = one.get();
  // The sequencer has not played anything, yet its Stop acts on the source of its object, whoever
  // started it.
  source->Play();
  s->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SoundSequenceTest, AnEmptyListEndsAtOnce) {
  auto* s = h.Add<SoundSequencer>("Empty");
  s->Play();
  // Checked without stepping: with no clips the run is over before Play returns.
  EXPECT_FALSE(s->isPlaying);
  EXPECT_FALSE(s->GetComponent<AudioSource>()->IsPlaying());
}

TEST_F(SoundSequenceTest, DeactivationEndsTheRunButLeavesIsPlayingSet) {
  SoundSequencer* s = ThreeClips();
  AudioSource* source = s->GetComponent<AudioSource>();
  s->Play();
  h.StepSeconds(0.5);
  s->GetObject().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  // After a deactivation the flag alone does not prove that anything sounds; ask the source for
  // that.
  EXPECT_TRUE(s->isPlaying);
  s->GetObject().SetActive(true);
  h.StepSeconds(3);
  EXPECT_FALSE(source->IsPlaying());  // no routine left to start the next clip
  // The flag left over from the ended run does not block a new one, which starts at the first
  // clip.
  s->Play();
  EXPECT_EQ(source->clip.Get(), one.get());
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SoundSequenceTest, TheSequencerKeepsTheSourceItsObjectHasOrAddsOne) {
  auto* s = h.Add<SoundSequencer>("Bare");
  EXPECT_EQ(s->GetObject().GetComponents<AudioSource>().size(), 1u);
  std::vector<std::string> errors;
  // The source stands before the sequencer in the component list, so it already exists when the
  // sequencer is created. The volume of 0.25 shows that this source was kept and not replaced.
  ASSERT_TRUE(h.BuildScene(R"({"name": "S", "objects": [{"name": "Voice", "components": [
      {"type": "AudioSource", "volume": 0.25}, {"type": "SoundSequencer", "delayBetweenSounds": 0.5}]}]})",
                           &errors))
      << (errors.empty() ? "" : errors[0]);
  SceneObject* voice = h.Find("Voice");
  ASSERT_EQ(voice->GetComponents<AudioSource>().size(), 1u);
  EXPECT_FLOAT_EQ(voice->GetComponent<AudioSource>()->volume, 0.25f);
  EXPECT_FLOAT_EQ(voice->GetComponent<SoundSequencer>()->delayBetweenSounds, 0.5f);
}

class SoundPlayedEventTest : public SoundSequenceTest {
 protected:
  // Creates the manager as well, so a test that wants the setting off has to store it before
  // calling this. The listener keeps a reference to `raisedAt`, which must live as long as events
  // can still be raised, and records absolute times that the tests subtract their start from.
  SoundPlayedEvent* NewEvent(AudioClip* clip, std::vector<double>& raisedAt) {
    manager = h.Add<SoundManager>("Sounds");
    sound = h.Add<AudioSource>("Sound");
    sound->clip = clip;
    auto* e = h.Add<SoundPlayedEvent>("Event");
    e->soundManager = manager;
    e->sound = sound;
    e->onSoundFinished.AddListener([this, &raisedAt] { raisedAt.push_back(h.Now()); });
    return e;
  }
  SoundManager* manager = nullptr;
  AudioSource* sound = nullptr;
};

TEST_F(SoundPlayedEventTest, RaisedInTheFirstFrameAfterTheClipEnded) {
  std::vector<double> raisedAt;
  SoundPlayedEvent* e = NewEvent(one.get(), raisedAt);
  double start = 0;
  RunInFrame(h, [&] {
    start = h.Now();
    e->Invoke();
  });
  EXPECT_TRUE(sound->IsPlaying());
  h.StepSeconds(2);
  ASSERT_EQ(raisedAt.size(), 1u);
  EXPECT_NEAR(raisedAt[0] - start, 1.0, 1e-9);
}

TEST_F(SoundPlayedEventTest, ACutShortSoundRaisesInTheNextFrame) {
  std::vector<double> raisedAt;
  SoundPlayedEvent* e = NewEvent(one.get(), raisedAt);
  AudioSource* other = h.Add<AudioSource>("Other");
  other->clip = two.get();
  e->Invoke();
  h.StepSeconds(0.5);
  double cutAt = 0;
  RunInFrame(h, [&] {
    cutAt = h.Now();
    // The same manager plays another sound, which stops the first one half way through its second.
    manager->PlaySound(other);
  });
  // Being cut short is noticed by the waiting event one frame later, not inside the call that did
  // it.
  EXPECT_TRUE(raisedAt.empty());
  h.Step();
  ASSERT_EQ(raisedAt.size(), 1u);
  EXPECT_NEAR(raisedAt[0] - cutAt, kFrame, 1e-9);
}

TEST_F(SoundPlayedEventTest, InvokingTwiceRestartsTheSoundAndRaisesTwiceAtItsEnd) {
  std::vector<double> raisedAt;
  SoundPlayedEvent* e = NewEvent(one.get(), raisedAt);
  e->Invoke();
  h.StepSeconds(0.25);
  double second = 0;
  RunInFrame(h, [&] {
    second = h.Now();
    // The first wait is neither cancelled nor satisfied by the restart. Both waits follow the same
    // source, so they finish together one second after this call, 1.25 seconds after the first.
    e->Invoke();
  });
  h.StepSeconds(2);
  ASSERT_EQ(raisedAt.size(), 2u);
  EXPECT_NEAR(raisedAt[0] - second, 1.0, 1e-9);
  EXPECT_NEAR(raisedAt[1] - second, 1.0, 1e-9);
}

TEST_F(SoundPlayedEventTest, ASourceWithoutAClipRaisesInsideInvoke) {
  std::vector<double> raisedAt;
  SoundPlayedEvent* e = NewEvent(nullptr, raisedAt);
  e->Invoke();
  // No frame has been stepped: with nothing to wait for the event comes before Invoke returns, so
  // a listener must be ready for it at that point.
  EXPECT_EQ(raisedAt.size(), 1u);
}

TEST_F(SoundPlayedEventTest, WithTheSettingOffNothingPlaysAndNothingIsRaised) {
  // Stored ahead of NewEvent, as the manager created there reads the setting at once.
  SettingsStore::Current()->SetInt("sound", 0);
  std::vector<double> raisedAt;
  // Silence here is not taken for a finished sound, in contrast to a source without a clip, which
  // does raise the event.
  SoundPlayedEvent* e = NewEvent(one.get(), raisedAt);
  e->Invoke();
  h.StepSeconds(2);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_TRUE(raisedAt.empty());
}

TEST_F(SoundPlayedEventTest, DeactivationEndsTheWaitWithoutRaising) {
  std::vector<double> raisedAt;
  SoundPlayedEvent* e = NewEvent(one.get(), raisedAt);
  e->Invoke();
  h.Step(5);
  // Deactivates the event's own object and not the one that sounds; the wait belongs to the former
  // and ends with it.
  e->GetObject().SetActive(false);
  h.StepSeconds(2);
  EXPECT_TRUE(raisedAt.empty());
}

TEST_F(SoundPlayedEventTest, SceneWiringChainsTheNextSoundToTheEndOfTheFirst) {
  // 24000 frames at 48000 per second make the first file half a second long, and the next one
  // lasts a full second.
  WriteWav(h.Temp().File("first.wav"), 48000, 1, 24000, {3000});
  WriteWav(h.Temp().File("next.wav"), 48000, 1, 48000, {3000});
  // The scene text is put together from pieces because the paths of the two files are known only
  // at run time.
  std::string scene = R"({"name": "S", "objects": [
      {"name": "Sounds", "components": [{"type": "SoundManager"}]},
      {"name": "First", "components": [{"type": "AudioSource", "clip": ")" +
                      h.Temp().File("first.wav") + R"("}]},
      {"name": "Next", "components": [{"type": "AudioSource", "clip": ")" +
                      h.Temp().File("next.wav") + R"("}]},
      {"name": "Event", "components": [{"type": "SoundPlayedEvent", "soundManager": "Sounds", "sound": "First",
          "onSoundFinished": [{"target": "Next", "component": "AudioSource", "operation": "Play"}]}]}]})";
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(scene, &errors)) << (errors.empty() ? "" : errors[0]);
  auto* first = h.Find("First")->GetComponent<AudioSource>();
  auto* next = h.Find("Next")->GetComponent<AudioSource>();
  h.Find("Event")->GetComponent<SoundPlayedEvent>()->Invoke();
  // At 0.25 the first sound is half over. The next check at 0.75 lies after its end and well
  // before 1.5, when the second would finish.
  h.StepSeconds(0.25);
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_FALSE(next->IsPlaying());
  h.StepSeconds(0.5);
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_TRUE(next->IsPlaying());
}

}  // namespace
}  // namespace kp::test
