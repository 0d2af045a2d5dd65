// Registers the media folder's types for scene files: the players, the display, the control panel.
#pragma once

namespace kp {
class Registry;
void RegisterMediaTypes(Registry& registry);
}  // namespace kp
