/*
 * Passes one registry to the Register function of each component type in the list, in a fixed
 * order that matters wherever one type builds on another.
 */
#include "app/ui/UiTypes.h"

#include "app/ui/BaseMenu.h"
#include "app/ui/ExternalLinksController.h"
#include "app/ui/GatedPopup.h"
#include "app/ui/InAppReviewController.h"
#include "app/ui/ParentalGateEvent.h"
#include "app/ui/ParentalGateScreen.h"
#include "app/ui/PopupBase.h"
#include "app/ui/ScreenMaker.h"
#include "app/ui/SetImageNativeSize.h"
#include "app/ui/VKBanner.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterUiTypes(Registry& registry) {
  // Bases before the types that derive from them.
  BaseMenu::Register(registry);
  PopupBase::Register(registry);
  ParentalGateScreen::Register(registry);
  GatedPopup::Register(registry);
  ParentalGateEvent::Register(registry);
  ExternalLinksController::Register(registry);
  VKBanner::Register(registry);
  InAppReviewController::Register(registry);
  // Names Component as its base and has no fields, so it needs none of the calls above it.
  SetImageNativeSize::Register(registry);
  ScreenMaker::Register(registry);
}

}  // namespace kp::app
