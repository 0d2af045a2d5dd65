// Plays one sound effect or one sound sequence at a time under the user's sound setting, stopping
// whatever it started before.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace kp {
class Registry;
}

namespace kp::app {

class SoundSequencer;

class SoundManager : public Component {
 public:
  // Fields (none editor-set): soundEnabled (the stored sound setting, read when created),
  // currentAudio and currentSequence (the last source and sequence started; never cleared).
  // Operations: PlaySound(source), StopCurrentSound(), PlaySoundSequence(sequence).
  // Queries: isSoundEnabled(), getSoundLength(clip).
  bool soundEnabled = true;
  Ref<AudioSource> currentAudio;
  Ref<SoundSequencer> currentSequence;

  void OnCreate() override;

  void PlaySound(AudioSource* audio);
  void StopCurrentSound();
  void PlaySoundSequence(SoundSequencer* sequence);
  bool isSoundEnabled() const { return soundEnabled; }
  // The clip's playing time in seconds: samples per channel / frequency.
  float getSoundLength(const AudioClip* sound) const;

  static void Register(Registry& r);

 private:
  void StopPrevious();
};

}  // namespace kp::app
