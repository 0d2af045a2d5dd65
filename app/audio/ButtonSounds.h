// The feedback every button of a scene gives: the soft click when a tap makes a button act, a
// gentle "not yet" when a tap lands on a button that is switched off (a locked episode card), both
// under the user's sound setting.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kp {
class AudioSource;
class Button;
class Registry;
}  // namespace kp

namespace kp::app {

// ButtonSounds (one per scene)
//   Fields: clickSound (the source that plays the click), notYetSound (the source for a tap on a
//   switched-off button; optional). While enabled it hears the taps of every button, those made at
//   run time (cards, popups, the rating dialog) included; with the sound setting off it plays nothing.
class ButtonSounds : public Component {
 public:
  Ref<AudioSource> clickSound;
  Ref<AudioSource> notYetSound;

  void OnEnable() override;
  void OnDisable() override;
  static void Register(Registry& r);

 private:
  void OnTap(bool isAccepted);
  int listener = 0;
};

}  // namespace kp::app
