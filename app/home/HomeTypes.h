// Registers the home folder's components, DataAssets and records for scene and asset files.
#pragma once

namespace kp {
class Registry;
namespace app {
void RegisterHomeTypes(Registry& r);
}
}  // namespace kp
