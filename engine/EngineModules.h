// The engine's folders as the host installs them: one explicit list of type registrations and
// one of module installers, in dependency order.
#pragma once

namespace kp {
class Registry;
class ModuleContext;
class OptionRegistry;
void RegisterEngineTypes(Registry& registry);
// Each module's command-line flags, declared by the module (see engine/core/Options.h).
void RegisterEngineOptions(OptionRegistry& registry);
void InstallEngineModules(ModuleContext& context);
}  // namespace kp
