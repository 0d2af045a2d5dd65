// Plays a list of clips one after another through the audio source on its own object, with an
// optional pause between them.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace kp {
class Registry;
}

namespace kp::app {

class SoundSequencer : public Component {
 public:
  // Fields: sounds (clips in play order), delayBetweenSounds (seconds of game time between the end
  // of one clip and the next; 0 or less: none), audioSource (runtime: the object's own source, looked
  // up when the routine starts), isPlaying (runtime: from the routine's start until it ends or Stop).
  // Operations: Play() (restarts from the first clip), Stop(). Routine: "PlayRoutine".
  // The object gets an AudioSource when the sequencer is created without one.
  std::vector<Ref<AudioClip>> sounds;
  float delayBetweenSounds = 0;
  Ref<AudioSource> audioSource;
  bool isPlaying = false;

  void OnCreate() override;

  void Play();
  void Stop();
  Routine PlayRoutine();

  static void Register(Registry& r);
};

}  // namespace kp::app
