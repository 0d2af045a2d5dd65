// Two small touchable elements for the touch playground scene: one that reports a touch, and one
// that follows the finger while dragged.
#pragma once
#include "app/game/InteractableObject.h"
#include "engine/core/Math.h"

namespace kp::app {

class PlayerInput;

// TappableElement (an InteractableObject; prepares itself with Init before its first frame)
//   onTouched   raised with the element when a touch starts on it
class TappableElement : public InteractableObject {
 public:
  InteractableObjectEvent onTouched;

  void OnStart() override { Init(); }
  void OnTouchStarted(Vec3 position) override;
  static void Register(Registry& r);
};

// DraggableElement (an InteractableObject; prepares itself with Init before its first frame)
//   playerInput     its dragging is switched on before the first frame
//   dragSortingBoost added to the sorting order while held, so it is drawn above the others
//   onPicked, onDropped  raised with the element when a drag starts and ends
//   The element keeps the offset between the finger and its centre at the start of the drag.
class DraggableElement : public InteractableObject {
 public:
  Ref<PlayerInput> playerInput;
  int dragSortingBoost = 20;
  InteractableObjectEvent onPicked;
  InteractableObjectEvent onDropped;

  void OnStart() override;
  void OnTouchStarted(Vec3 position) override;
  void OnTouching(Vec3 position) override;
  void OnTouchFinished(Vec3 position) override;
  static void Register(Registry& r);

 private:
  Vec3 grabOffset;
};

}  // namespace kp::app
