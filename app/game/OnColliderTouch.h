// Raises an event when a press begins on this object's own 2D collider.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

// OnColliderTouch
//   onTouch   raised when, in the frame the primary pointer button goes down, a point cast at the
//             pointer (through the main camera) first hits this object's first 2D collider. A
//             collider that the cast reports first keeps it quiet; a press that slides on does not
//             count. Without a main camera, or a collider of its own, it does nothing.
class OnColliderTouch : public Component {
 public:
  NoArgsEvent onTouch;

  void OnFrame() override;

  static void Register(Registry& r);
};

}  // namespace kp::app
