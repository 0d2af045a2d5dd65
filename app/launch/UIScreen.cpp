/*
 * Registers the screen's event and click operation by name, so that a scene can wire the home
 * button to them.
 */
#include "app/launch/UIScreen.h"

#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void UIScreen::Register(Registry& r) {
  r.Add<UIScreen, Component>("UIScreen")
      .Field("homeButtonClicked", &UIScreen::homeButtonClicked)
      .Operation("HomeButtonClickEvent", &UIScreen::HomeButtonClickEvent);
}

}  // namespace kp::app
