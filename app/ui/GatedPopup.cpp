/*
 * Puts the parental gate in front of a popup and ties the gate's pass to the time the popup is
 * open. Both ways of showing go through OpenThroughGate, and hiding or disabling the popup hands
 * the pass back through GiveBackPass.
 */
#include "app/ui/GatedPopup.h"

#include "app/ui/ParentalGateScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

void GatedPopup::Show() { OpenThroughGate(false); }

void GatedPopup::ShowImmediate() { OpenThroughGate(true); }

void GatedPopup::OpenThroughGate(bool isImmediate) {
  ParentalGateScreen* gate = parentalGateScreen.Get();
  if (!gate) {
    Log::Error("GatedPopup on '" + GetObject().name + "': parentalGateScreen is not set; the popup stays closed");
    return;
  }
  Ref<GatedPopup> self(this);
  gate->Show([self, isImmediate] {
    GatedPopup* popup = self.Get();
    ParentalGateScreen* passed = popup ? popup->parentalGateScreen.Get() : nullptr;
    // Without a kept pass the popup stays closed, also when it or its gate is gone by now.
    if (!passed || !passed->KeepPass(*popup)) return;
    popup->isOpen = true;
    if (isImmediate) {
      // The qualified call bypasses the override, which would lead back to OpenThroughGate and ask
      // again.
      popup->BaseMenu::ShowImmediate();
    } else {
      popup->BaseMenu::Show();
    }
  });
}

void GatedPopup::SetPopupVisibilitySmooth(bool isVisible) {
  if (!isVisible) GiveBackPass();
  PopupBase::SetPopupVisibilitySmooth(isVisible);
}

void GatedPopup::HideImmediate() {
  GiveBackPass();
  PopupBase::HideImmediate();
}

void GatedPopup::OnDisable() { GiveBackPass(); }

// Also runs for a popup that is not open, for example when it is hidden and then disabled.
void GatedPopup::GiveBackPass() {
  isOpen = false;
  if (ParentalGateScreen* gate = parentalGateScreen.Get()) gate->EndPass(*this);
}

void GatedPopup::Register(Registry& r) {
  r.Add<GatedPopup, PopupBase>("GatedPopup")
      .Field("parentalGateScreen", &GatedPopup::parentalGateScreen, "the gate in front of the popup; required");
}

}  // namespace kp::app
