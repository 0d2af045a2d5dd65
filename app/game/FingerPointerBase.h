// A pointing-finger hint: placed over a target, shown and hidden only through wired operations.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Transform.h"

namespace kp::app {

// FingerPointerBase
//   onFingerPointerHide   raised each time the finger is hidden
//   isVisible             whether it counts as shown; true from creation, whatever its object's state
//   target                what Init last placed it over
//   Init(target)          remembers target and moves this object to its world position (position
//                         only; it does not follow, and is not shown). Without a target: nothing.
//   Show()                activates this object; isVisible true
//   Hide()                when shown, OnHide(); otherwise nothing
//   OnHide()              (overridable) deactivates this object, isVisible false, raises onFingerPointerHide
class FingerPointerBase : public Component {
 public:
  NoArgsEvent onFingerPointerHide;

  void Init(Transform* newTarget);
  void Show();
  void Hide();
  bool IsVisible() const { return isVisible; }
  Transform* Target() const { return target.Get(); }

  static void Register(Registry& r);

 protected:
  virtual void OnHide();
  bool isVisible = true;
  Ref<Transform> target;
};

}  // namespace kp::app
