/*
 * Starts and ends the load that an AssetReference holds. The first LoadAssetAsync stores its
 * operation, and later calls return that same one. ReleaseAsset clears it, after which a new load
 * can start.
 */
#include "engine/catalog/AssetReference.h"

#include "engine/catalog/CatalogInternal.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/core/RegistryBuilder.h"

namespace kp {

std::shared_ptr<AssetLoadOperation> AssetReference::LoadAssetAsync() {
  if (op) return op;
  ContentCatalog* catalog = ContentCatalog::Current();
  if (catalog && !key.empty()) {
    op = catalog->LoadAssetAsync(key);
    return op;
  }
  // The failed operation is stored too, so the caller gets a completed handle with an error
  // instead of null.
  op = std::make_shared<AssetLoadOperation>("load of '" + key + "'");
  CatalogOperationAccess::Complete(
      *op, AsyncOperationStatus::Failed,
      std::make_shared<InvalidKeyException>(key.empty() ? "The asset reference has no key"
                                                        : "No content catalogue is installed"));
  return op;
}

void AssetReference::ReleaseAsset() {
  if (!op) return;
  // With no catalogue installed, the reference only drops its own share.
  if (ContentCatalog* catalog = ContentCatalog::Current()) catalog->Release(op);
  op = nullptr;
}

void AssetReference::Register(Registry& r) {
  r.AddRecord<AssetReference>("AssetReference")
      .Field("key", &AssetReference::key, "a catalogue key (its asset) or an asset's path inside a bundle");
}

}  // namespace kp
