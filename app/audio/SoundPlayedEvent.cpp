/*
 * Invoke starts the sound through the manager, then a routine polls the source once per frame and
 * raises the event when it is no longer playing. Playback therefore has to be requested before the
 * routine starts.
 */
#include "app/audio/SoundPlayedEvent.h"

#include "app/audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

void SoundPlayedEvent::Invoke() {
  SoundManager* manager = soundManager.Get();
  if (!manager) {
    Log::Error("SoundPlayedEvent on '" + GetObject().name + "': soundManager is not set");
    return;
  }
  // PlaySound would do nothing with the setting off, and the routine would find a silent source
  // and raise the event at once.
  if (!manager->isSoundEnabled()) return;
  manager->PlaySound(sound.Get());
  StartRoutine(RaiseEventAfterSoundPlayed(), "RaiseEventAfterSoundPlayed");
}

Routine SoundPlayedEvent::RaiseEventAfterSoundPlayed() {
  for (;;) {
    AudioSource* source = sound.Get();
    // The handle is looked up anew each frame; a source that is unset or gone ends the wait too,
    // and the event is still raised.
    if (!source || !source->IsPlaying()) break;
    co_await NextFrame();
  }
  onSoundFinished.Invoke();
}

void SoundPlayedEvent::Register(Registry& r) {
  r.Add<SoundPlayedEvent, Component>("SoundPlayedEvent")
      .Field("soundManager", &SoundPlayedEvent::soundManager, "the manager that plays the sound; required")
      .Field("sound", &SoundPlayedEvent::sound, "the source to play")
      .Field("onSoundFinished", &SoundPlayedEvent::onSoundFinished,
             "raised in the first frame in which the sound no longer plays")
      .Operation("Invoke", &SoundPlayedEvent::Invoke,
                 "plays the sound and waits for its end; sound setting off: nothing, not raised");
}

}  // namespace kp::app
