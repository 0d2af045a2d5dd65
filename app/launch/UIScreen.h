// Base of full screens: turns a press of the screen's home button into a SceneEvent.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Registry;
}

namespace kp::app {

// UIScreen
//   Fields: homeButtonClicked (raised by HomeButtonClickEvent).
//   Operations: HomeButtonClickEvent (the home button's click calls it).
class UIScreen : public Component {
 public:
  NoArgsEvent homeButtonClicked;

  void HomeButtonClickEvent() { homeButtonClicked.Invoke(); }
  static void Register(Registry& r);
};

}  // namespace kp::app
