// Registers the video folder's components for scene files.
#pragma once

namespace kp {
class Registry;
namespace app {
void RegisterVideoTypes(Registry& registry);
}  // namespace app
}  // namespace kp
