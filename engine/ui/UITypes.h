// Registers the ui folder's types, and installs the user-interface pass of the renderer.
#pragma once

namespace kp {
class Registry;
class ModuleContext;
void RegisterUITypes(Registry& registry);
void InstallUI(ModuleContext& host);
}  // namespace kp
