// Registers the media widgets' types for scene files: the display and the control panel.
#pragma once

namespace kp {
class Registry;
void RegisterMediaUiTypes(Registry& registry);
}  // namespace kp
