// Hint pieces for mini-games: a pointing finger placed over a target, an idle timer, and a press
// detector on an object's own collider.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Transform;
}

namespace kp::app {

// FingerPointerBase (the finger's own object is moved, shown and hidden; works while inactive)
//   onFingerPointerHide  raised each time the finger is hidden
//   isVisible            (run-time) counts as shown from creation
//   target               (run-time) what Init last placed it over
//   Init(t)   remembers t and moves the finger to t's world position (no follow, not shown);
//             no target: nothing happens
//   Show()    activates the finger's object, isVisible true
//   Hide()    OnHide when shown, otherwise nothing
//   OnHide()  (overridable) deactivates the object, isVisible false, raises onFingerPointerHide
class FingerPointerBase : public Component {
 public:
  NoArgsEvent onFingerPointerHide;
  bool isVisible = true;
  Ref<Transform> target;

  void Init(Transform* newTarget);
  void Show();
  void Hide();

  static void Register(Registry& r);

 protected:
  virtual void OnHide();
};

// GameIdleListener (every frame while enabled; keeps its count while disabled)
//   onIdle                raised whenever idleTime reaches the threshold (then idleTime restarts)
//   idleTimeToRaiseEvent  the threshold in game seconds; 0: raised every frame
//   idleTime              (run-time) game time since the primary button was last held or onIdle
class GameIdleListener : public Component {
 public:
  NoArgsEvent onIdle;
  float idleTimeToRaiseEvent = 0;
  float idleTime = 0;

  void OnFrame() override;
  static void Register(Registry& r);
};

// OnColliderTouch (every frame while enabled)
//   onTouch  raised when a press begins on a point whose first cast hit is this object's first
//            2D collider; no main camera or no collider: nothing
class OnColliderTouch : public Component {
 public:
  NoArgsEvent onTouch;

  void OnFrame() override;
  static void Register(Registry& r);
};

}  // namespace kp::app
