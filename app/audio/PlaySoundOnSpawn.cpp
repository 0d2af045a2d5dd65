/*
 * Checks the sound setting and the clip once in OnStart, then plays the clip through a static call
 * that needs no audio source on this object.
 */
#include "app/audio/PlaySoundOnSpawn.h"

#include "app/settings/AppPrefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

void PlaySoundOnSpawn::OnStart() {
  // Tested first, so a missing clip is logged only while sound is on.
  if (!AppPrefs::IsSoundEnabled()) return;
  AudioClip* clip = sound.Get();
  if (!clip) {
    Log::Error("PlaySoundOnSpawn on '" + GetObject().name + "': sound is not set");
    return;
  }
  AudioSource::PlayClipAtPoint(clip, Vec3{0, 0, 0}, 1.0f);
}

void PlaySoundOnSpawn::Register(Registry& r) {
  r.Add<PlaySoundOnSpawn, Component>("PlaySoundOnSpawn").Field("sound", &PlaySoundOnSpawn::sound);
}

}  // namespace kp::app
