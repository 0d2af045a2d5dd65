// Offers the widgets of its canvas under a screen point to the event system, topmost first. Put it
// on the canvas object. Hits are widgets with isRaycastTarget on, enabled, active, inside every
// RectMask above them and not in a group whose isBlockingInput is off.
#pragma once
#include <vector>

#include "engine/input/PointerEvents.h"

namespace kp {

class Canvas;
class Registry;

class UIRaycaster : public PointerRaycaster {
 public:
  // Above colliders and sprites (priority 0).
  static constexpr int kPriority = 100;
  void Raycast(Vec2 screenPosition, std::vector<RaycastHit>& hits) override;
  static void Register(Registry& r);
};

}  // namespace kp
