// Registers the scroll folder's types.
#pragma once

namespace kp {
class Registry;
void RegisterScrollTypes(Registry& registry);
}  // namespace kp
