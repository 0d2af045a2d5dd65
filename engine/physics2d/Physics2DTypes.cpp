/*
 * Adds the folder's types to the registry, Collider2D before the two shapes derived from it.
 */
#include "engine/physics2d/Physics2DTypes.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DRaycaster.h"

namespace kp {

void RegisterPhysics2DTypes(Registry& r) {
  Collider2D::Register(r);
  BoxCollider2D::Register(r);
  CircleCollider2D::Register(r);
  Physics2DRaycaster::Register(r);
}

}  // namespace kp
