/*
 * Drives one audio source, reading the sound setting once in OnCreate, before OnStart may begin
 * the music. A later change of the setting does not reach musicEnabled by itself.
 */
#include "app/audio/MusicManager.h"

#include "app/settings/AppPrefs.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void MusicManager::OnCreate() { musicEnabled = AppPrefs::IsSoundEnabled(); }

void MusicManager::OnStart() {
  if (playOnStart) Play();
}

void MusicManager::Play() {
  // Only starting depends on the setting; Pause and StopMusic act on the source either way.
  if (!musicEnabled) return;
  if (AudioSource* source = music.Get()) source->Play();
}

void MusicManager::Pause() {
  if (AudioSource* source = music.Get()) source->Pause();
}

void MusicManager::StopMusic() {
  if (AudioSource* source = music.Get()) source->Stop();
}

void MusicManager::Register(Registry& r) {
  r.Add<MusicManager, Component>("MusicManager")
      .Field("music", &MusicManager::music)
      .Field("playOnStart", &MusicManager::playOnStart)
      .Operation("Play", &MusicManager::Play)
      .Operation("Pause", &MusicManager::Pause)
      .Operation("StopMusic", &MusicManager::StopMusic);
}

}  // namespace kp::app
