/*
 * Keeps at most one source or sequence of its own playing by stopping both remembered ones before
 * it starts another. The sound setting is copied in OnCreate and gates the play and stop
 * operations from then on.
 */
#include "app/audio/SoundManager.h"

#include "app/audio/SoundSequencer.h"
#include "app/settings/AppPrefs.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

void SoundManager::OnCreate() { soundEnabled = AppPrefs::IsSoundEnabled(); }

// Both are stopped because a sound may follow a sequence and the other way round; the handles are
// never cleared, so either may be long finished.
void SoundManager::StopPrevious() {
  if (AudioSource* audio = currentAudio.Get()) audio->Stop();
  if (SoundSequencer* sequence = currentSequence.Get()) sequence->Stop();
}

void SoundManager::PlaySound(AudioSource* audio) {
  if (!soundEnabled) return;
  // A null source is logged and returns before StopPrevious, so what is playing goes on.
  if (!audio) {
    Log::Error("SoundManager on '" + GetObject().name + "': PlaySound was given no audio source");
    return;
  }
  // Must come before the new source is stored, or the old one would be forgotten while still
  // playing.
  StopPrevious();
  currentAudio = audio;
  audio->Play();
}

void SoundManager::StopCurrentSound() {
  if (!soundEnabled) return;
  // Reaches only the single source; a sequence that is running plays on.
  if (AudioSource* audio = currentAudio.Get()) audio->Stop();
}

void SoundManager::PlaySoundSequence(SoundSequencer* sequence) {
  if (!soundEnabled) return;
  if (!sequence) {
    Log::Error("SoundManager on '" + GetObject().name + "': PlaySoundSequence was given no sound sequence");
    return;
  }
  StopPrevious();
  currentSequence = sequence;
  sequence->Play();
}

float SoundManager::getSoundLength(const AudioClip* sound) const {
  if (!sound) {
    Log::Error("SoundManager on '" + GetObject().name + "': getSoundLength was given no clip");
    return 0;
  }
  // Samples are counted per channel, so the channel count plays no part in the length.
  if (sound->frequency <= 0) return 0;
  // Both are converted before dividing, which keeps the fraction: 66150 samples at 44100 per
  // second give 1.5 seconds, not 1.
  return static_cast<float>(sound->samples) / static_cast<float>(sound->frequency);
}

void SoundManager::Register(Registry& r) {
  r.Add<SoundManager, Component>("SoundManager")
      .Operation("PlaySound", &SoundManager::PlaySound,
                 "stops what it started before, then plays the source; sound setting off: nothing")
      .Operation("StopCurrentSound", &SoundManager::StopCurrentSound, "stops the source PlaySound last started")
      .Operation("PlaySoundSequence", &SoundManager::PlaySoundSequence,
                 "stops what it started before, then plays the sequence; sound setting off: nothing");
}

}  // namespace kp::app
