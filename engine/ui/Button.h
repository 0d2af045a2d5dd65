// A pressable widget: raises onClick when clicked while interactable, and tints its graphic while
// pressed or disabled. A non-interactable button is still hit (it hides what lies under it).
#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneEvent.h"
#include "engine/input/PointerEvents.h"

namespace kp {

class Graphic;
class Registry;

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  // Fields: isInteractable, onClick (raised on a click), targetGraphic (tinted; default the Graphic
  // on the same object), normalColor, pressedColor, disabledColor (tints).
  // Operations: SetInteractable, Click (acts as a click when interactable).
  bool isInteractable = true;
  NoArgsEvent onClick;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void SetInteractable(bool isOn) { isInteractable = isOn; }
  // Own flag and every UIGroup above it.
  bool IsInteractable() const;
  bool IsPressed() const { return isPressed; }
  void Click();

  // Every button's taps, for feedback the whole app gives (the click sound): each listener hears the
  // button and whether the tap made it act (false: a tap on a button its own flag switched off).
  using TapListener = std::function<void(Button* button, bool isAccepted)>;
  static int AddTapListener(TapListener listener);
  static void RemoveTapListener(int id);

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  static void Register(Registry& r);

 private:
  Graphic* Target() const;
  void ApplyTint();
  bool isPressed = false;
};

}  // namespace kp
