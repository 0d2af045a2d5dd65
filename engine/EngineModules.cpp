#include "engine/EngineModules.h"

#include "engine/Boot.h"
#include "engine/core/Registry.h"

namespace kp {

void RegisterEngineTypes(Registry& registry) {
  // One line per engine folder that has component or asset types.
  (void)registry;
}

void InstallEngineModules(EngineHost& host) {
  // One line per engine folder that runs in the frame, in dependency order.
  (void)host;
}

}  // namespace kp
