// The content folder's type list.
#pragma once

namespace kp {
class Registry;
namespace app {
// AssetBundleManager, DownloadLevelPopup (after the ui folder's PopupBase).
void RegisterContentTypes(Registry& registry);
}  // namespace app
}  // namespace kp
