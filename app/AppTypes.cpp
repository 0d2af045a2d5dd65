#include "app/AppTypes.h"

#include "engine/core/Registry.h"

namespace kp::app {

void RegisterAppTypes(Registry& registry) {
  (void)registry;
}

}  // namespace kp::app
