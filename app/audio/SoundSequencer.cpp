#include "app/audio/SoundSequencer.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StdBitCast.h"

namespace kp::app {
namespace {
constexpr const char* kPlayRoutine = "PlayRoutine";

// Game time reaches `due` (a millionth of a second early counts: frame times are sums of steps).
RoutineWaitAwaiter WaitForGameTime(double due) {
  return WaitUntil(
      [](const void*, uint64_t data) { return Engine::Current().gameTime + 1e-6 >= BitCast<double>(data); }, nullptr,
      BitCast<uint64_t>(due));
}
}  // namespace

void SoundSequencer::OnCreate() {
  if (!GetComponent<AudioSource>()) GetObject().AddComponent<AudioSource>();
}

void SoundSequencer::Play() {
  if (isPlaying) StopRoutine(kPlayRoutine);
  StartRoutine(PlayRoutine(), kPlayRoutine);
}

Routine SoundSequencer::PlayRoutine() {
  audioSource = GetComponent<AudioSource>();
  isPlaying = true;
  // Each wait ends at a time on the sequence's own schedule (start + lengths + pauses) rather than
  // a wait's length after the frame in which the previous wait happened to end, so that frame
  // boundaries do not add up along the list.
  double due = Engine::Current().gameTime;
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (i > 0 && delayBetweenSounds > 0) {
      due += delayBetweenSounds;
      co_await WaitForGameTime(due);
    }
    AudioSource* source = audioSource.Get();
    AudioClip* clip = i < sounds.size() ? sounds[i].Get() : nullptr;
    if (source) {
      source->clip = clip;
      source->Play();
    }
    due += clip ? clip->Length() : 0.0f;
    co_await WaitForGameTime(due);
  }
  isPlaying = false;
}

void SoundSequencer::Stop() {
  StopRoutine(kPlayRoutine);
  // Before any Play the source has not been looked up yet; the object's own source is the one.
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  if (AudioSource* source = audioSource.Get()) source->Stop();
  isPlaying = false;
}

void SoundSequencer::Register(Registry& r) {
  r.Add<SoundSequencer, Component>("SoundSequencer")
      .Field("sounds", &SoundSequencer::sounds,
             "the clips, played one after another through the object's own audio source")
      .Field("delayBetweenSounds", &SoundSequencer::delayBetweenSounds,
             "game seconds of silence between two clips; 0: none")
      .Operation("Play", &SoundSequencer::Play, "plays the list from its start, restarting a sequence that still plays")
      .Operation("Stop", &SoundSequencer::Stop, "stops the sequence and its source");
}

}  // namespace kp::app
