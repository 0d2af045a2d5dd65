/*
 * Checks how sound playback obeys the stored "sound" setting and how SoundManager hands over from
 * one sound or sequence to the next. The managers take the setting when they are created, while
 * PlaySoundOnSpawn takes it when it starts, so the order of storing a value and creating a
 * component decides each result. Sources, sequences and managers are put into a simulated scene,
 * calls are made on them directly, and the state of the sources is read at once or after stepping
 * time. Bad arguments are checked through the log.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/audio/AudioTypes.h"
#include "app/audio/MusicManager.h"
#include "app/audio/PlaySoundOnSpawn.h"
#include "app/audio/SoundManager.h"
#include "app/audio/SoundSequencer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/AudioTestUtil.h"
#include "tests/support/TempDir.h"

namespace kp::test {
namespace {

using app::MusicManager;
using app::PlaySoundOnSpawn;
using app::SoundManager;
using app::SoundSequencer;

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { app::RegisterAudioTypes(Registry::Get()); }
  // A source on its own object with the shared one second clip, which the fixture keeps alive.
  AudioSource* Source(const std::string& name) {
    auto* source = h.Add<AudioSource>(name);
    source->clip = clip.get();
    return source;
  }
  // Two clips, so that a run which was not really stopped would betray itself by starting the
  // second. The sequencer plays through an AudioSource on its own object.
  SoundSequencer* Sequence(const std::string& name) {
    auto* sequence = h.Add<SoundSequencer>(name);
    sequence->sounds = {clip.get(), clip.get()};
    return sequence;
  }
  // Affects only components that read the setting afterwards, so call it before adding a manager
  // that should see the value.
  void StoreSound(int value) { SettingsStore::Current()->SetInt("sound", value); }

  Harness h;
  std::unique_ptr<AudioClip> clip = MakeClip(1.0);
};

TEST_F(SoundManagerTest, EachPlayStopsTheLastSoundAndTheLastSequence) {
  auto* manager = h.Add<SoundManager>("Sounds");
  EXPECT_TRUE(manager->isSoundEnabled());  // nothing stored: on
  AudioSource* a = Source("A");
  AudioSource* b = Source("B");
  SoundSequencer* s = Sequence("S");
  AudioSource* sequenceSource = s->GetComponent<AudioSource>();
  ASSERT_TRUE(sequenceSource);

  manager->PlaySound(a);
  manager->PlaySound(b);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(b->IsPlaying());

  // Lets b get past its beginning; otherwise a time of 0 after the second PlaySound would prove
  // nothing.
  h.Step(10);
  manager->PlaySound(b);  // the same source starts again from the beginning
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_EQ(b->GetTime(), 0);

  // Sounds and sequences replace each other in both directions: here a sequence silences a sound,
  // and further down a sound ends the sequence.
  manager->PlaySoundSequence(s);
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_TRUE(s->isPlaying);
  EXPECT_TRUE(sequenceSource->IsPlaying());

  manager->PlaySound(a);
  EXPECT_FALSE(s->isPlaying);
  EXPECT_FALSE(sequenceSource->IsPlaying());
  EXPECT_TRUE(a->IsPlaying());
  // The first clip would have ended after one second, so three are enough for the second one to
  // show up.
  h.StepSeconds(3);  // the stopped sequence's routine is gone: no second clip starts
  EXPECT_FALSE(sequenceSource->IsPlaying());

  manager->PlaySound(a);
  manager->PlaySoundSequence(s);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(s->isPlaying);
  // A set reference therefore tells what was played last through the manager, not that it is still
  // playing.
  EXPECT_EQ(manager->currentAudio.Get(), a);  // references are kept, never cleared
  EXPECT_EQ(manager->currentSequence.Get(), s);
}

TEST_F(SoundManagerTest, StopCurrentSoundLeavesARunningSequenceAlone) {
  auto* manager = h.Add<SoundManager>("Sounds");
  AudioSource* a = Source("A");
  SoundSequencer* s = Sequence("S");
  manager->PlaySound(a);
  s->Play();  // started elsewhere, as a SceneEvent might
  // The sequence was not started through the manager, and this call concerns the current sound
  // alone.
  manager->StopCurrentSound();
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(s->isPlaying);
  EXPECT_TRUE(s->GetComponent<AudioSource>()->IsPlaying());
}

TEST_F(SoundManagerTest, WithTheSettingOffNoOperationHasAnEffect) {
  // A stored 2 counts as off just like 0, so the setting is not a plain test for nonzero. With 1,
  // or with nothing stored, sound is on.
  for (int stored : {0, 2}) {
    StoreSound(stored);
    auto* manager = h.Add<SoundManager>("Sounds");
    EXPECT_FALSE(manager->isSoundEnabled()) << stored;
    AudioSource* a = Source("A");
    SoundSequencer* s = Sequence("S");
    manager->PlaySound(a);
    manager->PlaySoundSequence(s);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(s->isPlaying);
    // Started directly on the source, past the manager. Stopping must then leave it alone, and
    // currentAudio shows that the refused PlaySound did not even record its source.
    a->Play();
    manager->StopCurrentSound();
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(manager->currentAudio);
  }
}

TEST_F(SoundManagerTest, TheSettingIsReadWhenTheManagerIsCreated) {
  auto* early = h.Add<SoundManager>("Early");
  auto* earlyMusic = h.Add<MusicManager>("EarlyMusic");
  // The change comes between the two managers, so only the later one sees it. The early manager
  // still plays.
  StoreSound(0);
  auto* late = h.Add<SoundManager>("Late");
  EXPECT_TRUE(early->isSoundEnabled());
  EXPECT_TRUE(earlyMusic->musicEnabled);
  EXPECT_FALSE(late->isSoundEnabled());
  AudioSource* a = Source("A");
  early->PlaySound(a);
  EXPECT_TRUE(a->IsPlaying());
}

TEST_F(SoundManagerTest, SoundLengthIsSamplesPerChannelOverFrequency) {
  auto* manager = h.Add<SoundManager>("Sounds");
  struct Case {
    size_t frames;
    int channels;
    int rate;
    float expected;
  };
  // Samples are counted per channel: a stereo clip is as long as a mono clip of as many samples.
  const Case cases[] = {{88200, 1, 44100, 2.0f}, {88200, 2, 44100, 2.0f}, {24000, 1, 48000, 0.5f}};
  for (const Case& c : cases) {
    // The buffer interleaves the channels, so it holds frames times channels values although the
    // length depends on the frames alone.
    std::vector<float> samples(c.frames * static_cast<size_t>(c.channels), 0.0f);
    std::string error;
    auto sound = AudioClip::FromSamples(samples.data(), c.frames, c.channels, c.rate, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_FLOAT_EQ(manager->getSoundLength(sound.get()), c.expected) << c.channels << " channels";
  }
  // Decoded files too: a stereo WAV is as long as its mono twin, not half as long.
  TempDir temp;
  for (int channels : {1, 2}) {
    const std::string file = temp.File(std::to_string(channels) + ".wav");
    // One sample value is given per channel; rate and frame count stay the same, so both files
    // last 88200 / 44100 = 2 seconds.
    WriteWav(file, 44100, channels, 88200, std::vector<int16_t>(static_cast<size_t>(channels), 1000));
    std::string error;
    auto sound = AudioClip::Load(file, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_FLOAT_EQ(manager->getSoundLength(sound.get()), 2.0f) << channels << " channels from a file";
  }
  // A missing clip gives a length of 0 and a log entry that names the object, rather than a crash.
  EXPECT_EQ(manager->getSoundLength(nullptr), 0.0f);
  EXPECT_TRUE(h.Log().Contains("SoundManager on 'Sounds': getSoundLength was given no clip"));
}

TEST_F(SoundManagerTest, MissingSourcesAndSequencesAreReported) {
  auto* manager = h.Add<SoundManager>("Sounds");
  // Null arguments are tolerated, and each call leaves a message with its own name and that of the
  // manager's object.
  manager->PlaySound(nullptr);
  manager->PlaySoundSequence(nullptr);
  EXPECT_TRUE(h.Log().Contains("SoundManager on 'Sounds': PlaySound was given no audio source"));
  EXPECT_TRUE(h.Log().Contains("SoundManager on 'Sounds': PlaySoundSequence was given no sound sequence"));
}

// An inactive object's sources are silent whoever asks them to play, and hiding one stops it.
TEST_F(SoundManagerTest, SourcesOnInactiveObjectsStaySilentAndHidingStopsThem) {
  auto* sounds = h.Add<SoundManager>("Sounds");
  auto* musicManager = h.Add<MusicManager>("Manager");
  // Keeps the music manager from starting anything by itself, so that every start below comes from
  // one of the listed players.
  musicManager->playOnStart = false;
  h.Step();
  struct Case {
    const char* how;
    void (*hide)(AudioSource&);
  };
  // Three ways to make a source unable to play: its own object, an ancestor, or the component.
  // None captures anything, so they convert to the plain function pointer in Case.
  const Case hiders[] = {
      {"object inactive", [](AudioSource& s) { s.GetObject().SetActive(false); }},
      {"parent inactive", [](AudioSource& s) { s.GetTransform().Parent()->GetObject().SetActive(false); }},
      {"source disabled", [](AudioSource& s) { s.SetEnabled(false); }},
  };
  for (const Case& c : hiders) {
    SCOPED_TRACE(c.how);
    SceneObject* parent = h.Create(std::string("Parent ") + c.how);
    AudioSource* source = Source(std::string("Source ") + c.how);
    // Sits below a parent so that an inactive ancestor can be tried while the source's own object
    // remains active.
    source->GetTransform().SetParent(&parent->GetTransform());
    musicManager->music = source;
    // These need the current source and the managers, hence std::function and captures by
    // reference; they must not outlive this round of the loop.
    const std::pair<const char*, std::function<void()>> players[] = {
        {"PlaySound", [&] { sounds->PlaySound(source); }},
        {"MusicManager.Play", [&] { musicManager->Play(); }},
        {"AudioSource.Play", [&] { source->Play(); }},
    };
    for (const auto& [name, play] : players) {
      SCOPED_TRACE(name);
      // Hidden first and played second: the request itself has to be ignored, not merely cut off.
      c.hide(*source);
      play();
      h.Step();
      EXPECT_FALSE(source->IsPlaying()) << "silent while hidden";
      // Undoes all three ways of hiding whichever one was used, so that the same steps serve every
      // case.
      parent->SetActive(true);
      source->GetObject().SetActive(true);
      source->SetEnabled(true);
      // The same call now succeeds, which shows that the earlier silence came from hiding.
      play();
      h.Step();
      EXPECT_TRUE(source->IsPlaying());
      c.hide(*source);
      EXPECT_FALSE(source->IsPlaying()) << "hiding stops it";
      parent->SetActive(true);
      source->GetObject().SetActive(true);
      source->SetEnabled(true);
      h.Step();
      // Becoming audible again takes a new play call; neither the old request nor the interrupted
      // playback is resumed.
      EXPECT_FALSE(source->IsPlaying()) << "showing it again does not restart it";
    }
  }
}

TEST(MusicManagerTest, MusicStartsBeforeTheFirstFrameOnlyWhenAllowed) {
  // Registered here as well, because this test does not use the fixture that does it.
  app::RegisterAudioTypes(Registry::Get());
  // Made outside the loop so that the clip outlives the harness of each case.
  auto clip = MakeClip(1.0);
  struct Case {
    int stored;  // -1: nothing stored
    bool playOnStart;
    bool isPlaying;
  };
  // Music needs both permissions: playOnStart must be set and the setting must not be off. The
  // last case has playOnStart set and is still silent.
  const Case cases[] = {{-1, true, true}, {1, true, true}, {-1, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    Harness h;  // a fresh store per case
    // Stored before the manager is added, which is when it reads the setting.
    if (c.stored >= 0) SettingsStore::Current()->SetInt("sound", c.stored);
    auto* music = h.Add<AudioSource>("Music");
    music->clip = clip.get();
    auto* manager = h.Add<MusicManager>("Manager");
    manager->music = music;
    manager->playOnStart = c.playOnStart;
    h.Step();
    EXPECT_EQ(music->IsPlaying(), c.isPlaying) << c.stored << " " << c.playOnStart;
  }
}

TEST_F(SoundManagerTest, PauseAndStopActOnTheMusicWhateverTheSetting) {
  // With sound off the manager refuses to start music, by itself or through Play, yet it can still
  // pause and stop it.
  StoreSound(0);
  AudioSource* music = Source("Music");
  auto* manager = h.Add<MusicManager>("Manager");
  manager->music = music;
  h.Step();
  EXPECT_FALSE(music->IsPlaying());
  manager->Play();
  EXPECT_FALSE(music->IsPlaying());
  // Starts the source directly, as the manager will not, to give Pause and StopMusic something to
  // act on.
  music->Play();
  manager->Pause();
  EXPECT_TRUE(music->IsPaused());
  manager->StopMusic();
  EXPECT_FALSE(music->IsPlaying());
  // Stopping also clears the paused state, so the source does not count as paused afterwards.
  EXPECT_FALSE(music->IsPaused());

  auto* unset = h.Add<MusicManager>("Unset");
  unset->Play();
  unset->Pause();
  unset->StopMusic();  // nothing to act on, nothing happens
}

TEST_F(SoundManagerTest, PlaySoundOnSpawnReadsTheSettingWhenItStarts) {
  auto* manager = h.Add<SoundManager>("Sounds");
  SceneObject* spawned = h.Create("Spawned");
  // The component is told nothing of the manager; it consults the stored setting itself.
  spawned->AddComponent<PlaySoundOnSpawn>()->sound = clip.get();
  h.Step();
  // Playback happens on a separate object found under this name, not on the spawned one.
  SceneObject* oneShot = h.Find("One shot audio");
  ASSERT_TRUE(oneShot);
  // Held as a Ref because the object goes away during the test. The Ref then tests false, where a
  // raw pointer would dangle.
  Ref<AudioSource> source = oneShot->GetComponent<AudioSource>();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(oneShot->GetTransform().Position(), (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(source->volume, 1.0f);
  h.StepSeconds(1.0);
  EXPECT_FALSE(source);  // removed once the clip ended

  StoreSound(0);  // the manager keeps its value; a spawn that starts now reads the new one
  h.Create("Later")->AddComponent<PlaySoundOnSpawn>()->sound = clip.get();
  h.Step();
  // Also confirms that the first one-shot object is gone, since this search would find it by the
  // same name.
  EXPECT_FALSE(h.Find("One shot audio"));
  EXPECT_TRUE(manager->isSoundEnabled());
}

}  // namespace
}  // namespace kp::test
