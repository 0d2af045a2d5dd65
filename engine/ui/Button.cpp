/*
 * Turns pointer events into a pressed state, a graphic tint and a click. The tint is derived
 * afresh from the button's flag, its groups and the pressed state on press, on release and in
 * OnFrame, so a change in a group above shows without any notification. A tap reaches the app-wide
 * listeners first and then Click, which checks the state again before it raises onClick.
 */
#include "engine/ui/Button.h"
#include "engine/core/RegistryBuilder.h"

#include "engine/core/CallbackList.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIGroup.h"

namespace kp {

namespace {
CallbackList<Button::TapListener>& TapListeners() {
  static CallbackList<Button::TapListener> listeners;
  return listeners;
}
int nextTapListener = 0;
}  // namespace

int Button::AddTapListener(TapListener listener) {
  // Ids are incremented before use, so the first one handed out is 1.
  TapListeners().Add(++nextTapListener, std::move(listener));
  return nextTapListener;
}

void Button::RemoveTapListener(int id) { TapListeners().Remove(id); }

bool Button::IsInteractable() const { return isInteractable && UIGroup::IsInteractableAt(GetObject()); }

// A targetGraphic that is set is final: if its Get gives null, nothing is tinted, with no fallback
// to the object's own Graphic.
Graphic* Button::Target() const {
  if (!targetGraphic.IsUnset()) return targetGraphic.Get();
  return GetComponent<Graphic>();
}

void Button::ApplyTint() {
  Graphic* g = Target();
  if (!g) return;
  // Disabled wins over pressed, so a button switched off while held shows disabledColor.
  Color tint = !IsInteractable() ? disabledColor : isPressed ? pressedColor : normalColor;
  if (!(g->StateTint() == tint)) g->SetStateTint(tint);
}

void Button::Click() {
  if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  isPressed = true;
  ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
  isPressed = false;
  ApplyTint();
}

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.button != 0 || !IsActiveAndEnabled()) return;
  if (IsInteractable()) {
    TapListeners().Invoke(this, true);
    // Click tests the state again, so a listener that switches the button off also stops onClick.
    Click();
  } else if (!isInteractable && UIGroup::IsInteractableAt(GetObject())) {
    // Only a tap refused by the button's own flag is reported as false; one blocked by a group
    // above reaches no listener.
    TapListeners().Invoke(this, false);
  }
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
  isPressed = false;
  // Resets to plain white rather than normalColor, leaving no tint of this button on the graphic.
  if (Graphic* g = Target()) g->SetStateTint({1, 1, 1, 1});
}

void Button::OnFrame() { ApplyTint(); }

void Button::Register(Registry& r) {
  r.Add<Button, Component>("Button")
      .Description(
          "a pressable widget: raises onClick when clicked while interactable, and tints its "
          "graphic while pressed or disabled")
      .Field("isInteractable", &Button::isInteractable, "clicks raise onClick")
      .Field("onClick", &Button::onClick, "raised on a click")
      .Field("targetGraphic", &Button::targetGraphic, "the graphic tinted (default: the Graphic on the same object)")
      .Field("normalColor", &Button::normalColor, "tint at rest")
      .Field("pressedColor", &Button::pressedColor, "tint while pressed")
      .Field("disabledColor", &Button::disabledColor, "tint while not interactable")
      .Operation("SetInteractable", &Button::SetInteractable,
                 "switches whether taps make the button act (off: disabled tint)")
      .Operation("Click", &Button::Click, "acts as a tap: raises onClick when interactable");
}

}  // namespace kp
