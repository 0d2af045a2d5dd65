// Registers the 2D physics folder's types: Collider2D, BoxCollider2D, CircleCollider2D and
// Physics2DRaycaster (after the input folder's PointerRaycaster).
#pragma once

namespace kp {
class Registry;
void RegisterPhysics2DTypes(Registry& registry);
}  // namespace kp
