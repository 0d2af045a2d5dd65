/*
 * Hands one registry to the Register function of six sound components in turn, so that a single
 * call makes them all known to it.
 */
#include "app/audio/AudioTypes.h"

#include "app/audio/ButtonSounds.h"
#include "app/audio/MusicManager.h"
#include "app/audio/PlaySoundOnSpawn.h"
#include "app/audio/SoundManager.h"
#include "app/audio/SoundPlayedEvent.h"
#include "app/audio/SoundSequencer.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterAudioTypes(Registry& r) {
  SoundManager::Register(r);
  MusicManager::Register(r);
  PlaySoundOnSpawn::Register(r);
  SoundSequencer::Register(r);
  SoundPlayedEvent::Register(r);
  ButtonSounds::Register(r);
}

}  // namespace kp::app
