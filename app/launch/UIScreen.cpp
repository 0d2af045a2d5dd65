/*
 * Publishes the home button's event and the operation that raises it under fixed names, so
 * renaming either string changes what the registry offers.
 */
#include "app/launch/UIScreen.h"

#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void UIScreen::Register(Registry& r) {
  r.Add<UIScreen, Component>("UIScreen")
      .Field("homeButtonClicked", &UIScreen::homeButtonClicked, "raised when the screen's home button is pressed")
      .Operation("HomeButtonClickEvent", &UIScreen::HomeButtonClickEvent,
                 "raises homeButtonClicked (the home button's click calls it)");
}

}  // namespace kp::app
