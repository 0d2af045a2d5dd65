// The engine's folders as the host installs them: one explicit list of type registrations and
// one of module installers, in dependency order.
#pragma once

namespace kp {
class Registry;
class EngineHost;
void RegisterEngineTypes(Registry& registry);
void InstallEngineModules(EngineHost& host);
}  // namespace kp
