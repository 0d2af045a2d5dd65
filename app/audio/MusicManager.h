// Plays a scene's background music through an editor-set audio source, under the sound setting.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace kp {
class Registry;
}

namespace kp::app {

class MusicManager : public Component {
 public:
  // Fields: music (the source; its clip, volume and looping are set on it), playOnStart (start the
  // music before the first frame), musicEnabled (runtime: the stored sound setting, read when created).
  // Operations: Play() (only with the setting on and a live source), Pause(), StopMusic().
  Ref<AudioSource> music;
  bool playOnStart = true;
  bool musicEnabled = true;

  void OnCreate() override;
  void OnStart() override;

  void Play();
  void Pause();
  void StopMusic();

  static void Register(Registry& r);
};

}  // namespace kp::app
