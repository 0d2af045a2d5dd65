// Reads the touches every frame, finds the touchable element under a new touch with a 2D circle
// cast, and forwards that touch's start, movement and end to it.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics2d/Physics2D.h"

namespace kp::app {

class ITouchable;

// PlayerInput (one per mini-game scene; touches only, no mouse path of its own)
//   touchAreaSize   radius in world units of the circle searched around a new touch; default 1
//   currentObject   the element the active touch started on, or none (a touch on empty space)
//   isEnabled       touches are processed only while true
//   isDragEnabled   forwards movement, and lets the first finger keep its hold over empty space
//   activeFingerID  finger of the active touch; -1 when none
//   SetInputEnabled(b)   false also drops the held element and finger without finishing them
//   EnableDrag()         switches dragging on (for good)
//   ResetCurrentObject() drops the held element and finger without notifying the element
//   Multi-touch is switched on before the first frame. Positions passed on are screen pixels, z = 0.
class PlayerInput : public Component {
 public:
  float touchAreaSize = 1;
  bool isEnabled = true;
  bool isDragEnabled = false;
  int activeFingerID = -1;

  void SetInputEnabled(bool enabled);
  void EnableDrag() { isDragEnabled = true; }
  void ResetCurrentObject();
  // The held element, when it still exists.
  ITouchable* CurrentObject() const;

  // The frame's steps (public for tests and benchmarks).
  void HandleInput();
  void HandleTouchStart(Vec3 position);
  void HandleTouching(Vec3 position);
  void HandleTouchFinish(Vec3 position);
  // The touchable element whose collider's contact point is nearest to the touch, or none.
  ITouchable* getTouchedObject(Vec3 touchPosition);

  void OnStart() override;
  void OnFrame() override { HandleInput(); }
  static void Register(Registry& r);

 private:
  // The held element as a handle to its component, so a destroyed element reads as none.
  Ref<Component> currentObject;
  std::vector<RaycastHit2D> hits;  // reused by every search
};

}  // namespace kp::app
