// Pointer events delivered to components: the handler interfaces a component implements to get
// them (PointerEventData.h), and the raycaster interface through which widgets (user interface) and
// colliders (2D physics) offer hit targets to the event system.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEventData.h"

namespace kp {

// Offers the objects under a screen point, topmost first. The event system asks every active
// raycaster each time it needs a target.
class PointerRaycaster : public Component {
 public:
  virtual void Raycast(Vec2 screenPosition, std::vector<RaycastHit>& hits) = 0;
};

}  // namespace kp
