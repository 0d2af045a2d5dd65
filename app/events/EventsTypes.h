// Registers the event channels folder's types.
#pragma once

namespace kp {
class Registry;
namespace app {
void RegisterEventsTypes(Registry& registry);
}
}  // namespace kp
