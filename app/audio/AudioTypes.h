// Registers the app's sound components for scene files.
#pragma once

namespace kp {
class Registry;
namespace app {
void RegisterAudioTypes(Registry& r);
}
}  // namespace kp
