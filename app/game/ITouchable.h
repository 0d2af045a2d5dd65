// The touch interface of scene elements: PlayerInput forwards a touch's start, movement and end
// to the element the touch began on.
#pragma once
#include "engine/core/Math.h"

namespace kp::app {

// ITouchable
//   position is the touch's screen position in pixels from the top left, z = 0 (never a world
//   position; an element that needs one converts it through the camera).
//   OnTouchStarted   a touch has begun on this element
//   OnTouching       that touch is moving or resting (forwarded only while dragging is on)
//   OnTouchFinished  that touch has ended or was cancelled
class ITouchable {
 public:
  virtual void OnTouchStarted(Vec3 position) = 0;
  virtual void OnTouching(Vec3 position) = 0;
  virtual void OnTouchFinished(Vec3 position) = 0;

 protected:
  ~ITouchable() = default;
};

}  // namespace kp::app
