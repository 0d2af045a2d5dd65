// The ui folder's type list.
#pragma once

namespace kp {
class Registry;
namespace app {
// BaseMenu, PopupBase.
void RegisterUiTypes(Registry& registry);
}  // namespace app
}  // namespace kp
