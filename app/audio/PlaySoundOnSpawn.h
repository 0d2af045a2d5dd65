// Plays a clip once, under the sound setting, when its object starts.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace kp {
class Registry;
}

namespace kp::app {

class PlaySoundOnSpawn : public Component {
 public:
  // Field: sound (the clip). Before its first frame, with the stored sound setting on at that moment,
  // plays the clip once at the world origin at full volume through a temporary source.
  Ref<AudioClip> sound;

  void OnStart() override;

  static void Register(Registry& r);
};

}  // namespace kp::app
