// Registers the audio module's component and asset types for scene files.
#pragma once

namespace kp {
class Registry;
void RegisterAudioTypes(Registry& r);
}  // namespace kp
