// A popup for grown-ups only (the grown-ups panel): it opens only through the parental gate, and
// while it stays open it holds the gate's pass, so what it offers acts at once.
#pragma once
#include "app/ui/PopupBase.h"

namespace kp::app {

class ParentalGateScreen;

// GatedPopup (a PopupBase)
//   Fields: parentalGateScreen (the gate in front of it; required).
//   Show and ShowImmediate ask the gate: only a check passed by a tap opens the popup (at once when a
//   pass is held already), and the popup keeps the pass until it starts to hide (Hide,
//   HideImmediate) or goes. Unlike other popups it blocks touches from the first moment of its
//   opening, so a tap meant for the panel never lands on what lies under it.
class GatedPopup : public PopupBase {
 public:
  Ref<ParentalGateScreen> parentalGateScreen;

  void Show() override;
  void ShowImmediate() override;
  void HideImmediate() override;
  // Whether the popup is open for a grown-up now (holds the pass).
  bool IsOpen() const { return isOpen; }

  void OnDisable() override;
  static void Register(Registry& r);

 protected:
  void SetPopupVisibilitySmooth(bool isVisible) override;

 private:
  void OpenThroughGate(bool isImmediate);
  void GiveBackPass();
  bool isOpen = false;
};

}  // namespace kp::app
