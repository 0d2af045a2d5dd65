// Offers the objects whose 2D colliders lie under a screen point to the event system, so pointer
// events reach sprites and other world objects. Put it on the camera object (it uses the camera
// there, else the main camera); switch it off with its enabled flag.
//
// Hits, topmost first: by the sorting layer, then sorting order, of the renderer on the collider's
// object (0 and 0 without one), higher first; then nearer the camera (smaller world z) first;
// then later in hierarchy order (drawn later) first. Priority 0, below the user interface.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/PointerEvents.h"
#include "engine/physics2d/Physics2D.h"

namespace kp {

class Registry;

class Physics2DRaycaster : public PointerRaycaster {
 public:
  // Fields: eventMask (layers whose colliders are hit; every layer but "Ignore Raycast" at first).
  int32_t eventMask = Physics2D::kDefaultRaycastLayers;
  static constexpr int kPriority = 0;

  void Raycast(Vec2 screenPosition, std::vector<RaycastHit>& hits) override;
  static void Register(Registry& r);
};

}  // namespace kp
