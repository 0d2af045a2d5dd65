// 2D casts against the active, enabled colliders: circle casts, ray and point casts, with layer
// masks, and the screen-to-world conversion of the main camera.
//
// Result order (stable, documented): by the distance travelled along the cast before the hit,
// then by the distance from the cast's centre at the hit to the contact point, then by the
// colliders' creation order. For a cast with zero direction nothing travels, so hits come by
// their contact point's distance from the origin, then in creation order; a point cast's hits all
// touch at the point, so they come in creation order.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace kp {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  // Contact point: the point of the collider nearest to the cast's centre where it hit (for a
  // zero-direction cast, nearest to the origin), or that centre itself when inside the collider.
  Vec2 point;
  float distance = 0;  // travelled along the cast before the hit; 0 for zero-direction casts
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int32_t kAllLayers = -1;
  // Every layer but "Ignore Raycast".
  static constexpr int32_t kDefaultRaycastLayers = ~(int32_t{1} << kIgnoreRaycastLayer);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Every collider a circle touches at its origin or while moving along direction (any length;
  // zero tests the circle where it stands) for up to distance.
  static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                                 int32_t layerMask = kDefaultRaycastLayers);
  static void CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, int32_t layerMask,
                            std::vector<RaycastHit2D>& hits);
  // The first hit of a ray (zero direction: of the point itself); no collider when none.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                              int32_t layerMask = kDefaultRaycastLayers);
  // The first collider containing the point, or null; and all of them, in result order.
  static Collider2D* OverlapPoint(Vec2 point, int32_t layerMask = kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int32_t layerMask = kDefaultRaycastLayers);

  // Screen pixels (from the top left) to the world plane z = 0 through the main camera. False,
  // leaving world alone, when the scene has no main camera.
  static bool ScreenToWorldPoint(Vec2 screenPosition, Vec3& world);

 private:
  friend class Collider2D;
  static void List(Collider2D* collider);
  static void Unlist(Collider2D* collider);
};

}  // namespace kp
