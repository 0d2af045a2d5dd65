// Registers the input folder's types (the Key and TouchPhase enums, for scene fields, and
// the PointerRaycaster base, which the user interface and 2D physics raycasters derive from).
#pragma once

namespace kp {
class Registry;
void RegisterInputTypes(Registry& registry);
}  // namespace kp
