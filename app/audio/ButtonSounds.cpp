/*
 * Listens to the taps of all buttons between OnEnable and OnDisable and answers each with one of
 * two sources. The listener id ties the two calls together, with 0 meaning that none is
 * registered.
 */
#include "app/audio/ButtonSounds.h"

#include "app/settings/AppPrefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/ui/Button.h"

namespace kp::app {

void ButtonSounds::OnEnable() {
  // Keeps a second enable from adding another listener, which would play each sound twice.
  if (listener) return;
  Ref<ButtonSounds> self(this);
  listener = Button::AddTapListener([self](Button*, bool isAccepted) {
    if (ButtonSounds* sounds = self.Get()) sounds->OnTap(isAccepted);
  });
}

void ButtonSounds::OnDisable() {
  if (listener) Button::RemoveTapListener(listener);
  listener = 0;
}

void ButtonSounds::OnTap(bool isAccepted) {
  AudioSource* source = (isAccepted ? clickSound : notYetSound).Get();
  // The setting is read at each tap, so a change takes effect at once.
  if (!source || !AppPrefs::IsSoundEnabled()) return;
  source->Play();
}

void ButtonSounds::Register(Registry& r) {
  r.Add<ButtonSounds, Component>("ButtonSounds")
      .Field("clickSound", &ButtonSounds::clickSound, "the source that plays the click when a tap makes a button act")
      .Field("notYetSound", &ButtonSounds::notYetSound,
             "the source played for a tap on a switched-off button; optional");
}

}  // namespace kp::app
