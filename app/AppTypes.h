// Registers every app component type, folder by folder.
#pragma once

namespace kp {
class Registry;
namespace app {
void RegisterAppTypes(Registry& registry);
}
}  // namespace kp
