// Registers every app component type and every app flag, folder by folder.
#pragma once

namespace kp {
class Registry;
class OptionRegistry;
namespace app {
void RegisterAppTypes(Registry& registry);
// The app folders' command-line flags (read back with Engine::Current().Options().flags).
void RegisterAppOptions(OptionRegistry& registry);
}
}  // namespace kp
