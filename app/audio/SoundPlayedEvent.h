// Plays one sound through a SoundManager and raises onSoundFinished in the first frame in which
// that sound no longer plays, so that designers can chain what follows to the end of a sound.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Registry;
}

namespace kp::app {

class SoundManager;

class SoundPlayedEvent : public Component {
 public:
  // Fields: soundManager (plays the sound), sound (the source to play), onSoundFinished (raised once
  // the sound has stopped, whether it ended or was cut short). Operation: Invoke() (nothing at all
  // with the manager's sound setting off). Routine: RaiseEventAfterSoundPlayed, one run per Invoke.
  Ref<SoundManager> soundManager;
  Ref<AudioSource> sound;
  NoArgsEvent onSoundFinished;

  void Invoke();
  Routine RaiseEventAfterSoundPlayed();

  static void Register(Registry& r);
};

}  // namespace kp::app
