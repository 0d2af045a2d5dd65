/*
 * Has the audio clip and source types register themselves with the given registry.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"

namespace kp {

void RegisterAudioTypes(Registry& r) {
  AudioClip::Register(r);
  AudioSource::Register(r);
}

}  // namespace kp
