/*
 * Adds the content folder's types to the registry by calling each type's own static Register.
 */
#include "app/content/ContentTypes.h"

#include "app/content/AssetBundleManager.h"
#include "app/content/DownloadLevelPopup.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterContentTypes(Registry& registry) {
  AssetBundleManager::Register(registry);
  DownloadLevelPopup::Register(registry);
}

}  // namespace kp::app
