// A group of widgets (an object and everything below it) with one alpha and one input switch, as
// screens, popups and the screen fader use: alpha multiplies down the hierarchy; with
// isBlockingInput off no widget of the group is hit by pointer events (even where it is drawn);
// with it on they are, even at alpha 0. isInteractable off makes buttons and sliders below inert.
#pragma once
#include "engine/core/Alpha.h"
#include "engine/core/Component.h"

namespace kp {

class Registry;
class SceneObject;

class UIGroup : public Component, public HasAlpha {
 public:
  // Fields: alpha (0..1), isBlockingInput, isInteractable, isIgnoringParentGroups (this group's
  // values do not combine with the groups above). Operations: SetAlpha, SetBlockingInput, SetInteractable.
  float alpha = 1;
  bool isBlockingInput = true;
  bool isInteractable = true;
  bool isIgnoringParentGroups = false;

  float GetAlpha() const override { return alpha; }
  void SetAlpha(float value) override { alpha = value; }
  void SetBlockingInput(bool isOn) { isBlockingInput = isOn; }
  void SetInteractable(bool isOn) { isInteractable = isOn; }

  // Combined values of the enabled groups on the object and its parents.
  static float AlphaAt(const SceneObject& object);
  static bool IsBlockingInputAt(const SceneObject& object);
  static bool IsInteractableAt(const SceneObject& object);

  static void Register(Registry& r);
};

}  // namespace kp
