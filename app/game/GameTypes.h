// Registers the mini-game folder's types.
#pragma once

namespace kp {
class Registry;
namespace app {
void RegisterGameTypes(Registry& registry);
}
}  // namespace kp
