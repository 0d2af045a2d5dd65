// Registers the media folder's types for scene files: the events and the players (the display
// and the control panel register with engine/mediaui).
#pragma once

namespace kp {
class Registry;
void RegisterMediaTypes(Registry& registry);
}  // namespace kp
