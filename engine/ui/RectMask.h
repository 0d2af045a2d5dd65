// Clips the drawing and the pointer hits of everything below it to its own rectangle (scroll
// views). Axis-aligned: a rotated mask clips to its bounds on the screen.
#pragma once
#include "engine/core/Component.h"

namespace kp {

class Registry;

class RectMask : public Component {
 public:
  static void Register(Registry& r);
};

}  // namespace kp
