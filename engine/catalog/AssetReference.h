// A reference to an asset of the remote content catalogue, set in scene files as a record:
//   "contentPrefsReference": {"key": "Settings"}
// key is a catalogue key (its asset) or the path of an asset inside a bundle. The reference loads
// its asset asynchronously and holds it until ReleaseAsset. AssetReferenceT<T> is the typed form:
// its load yields the asset as T, or none when the asset is of another type.
#pragma once
#include <memory>
#include <string>

#include "engine/catalog/AsyncOperation.h"
#include "engine/core/Registry.h"

namespace kp {

struct AssetReference {
  using IsRecord = void;
  // Fields: key (catalogue key or asset path). Operations: LoadAssetAsync, ReleaseAsset.
  std::string key;

  AssetReference() = default;
  explicit AssetReference(std::string k) : key(std::move(k)) {}
  // Copies take the key only: a load belongs to the reference that made it.
  AssetReference(const AssetReference& other) : key(other.key) {}
  AssetReference& operator=(const AssetReference& other) {
    if (this != &other) key = other.key;
    return *this;
  }

  bool RuntimeKeyIsValid() const { return !key.empty(); }
  // Starts loading (or returns the load already held by this reference). Without a catalogue,
  // or with an empty key, the operation has already failed.
  std::shared_ptr<AssetLoadOperation> LoadAssetAsync();
  template <class T>
  AssetHandle<T> LoadAssetAsync() {
    return AssetHandle<T>(LoadAssetAsync());
  }
  // Releases the load; the reference can load again afterwards.
  void ReleaseAsset();
  // The loaded asset, or null (not loaded, still loading, failed, released).
  Asset* GetAsset() const { return op ? op->Result() : nullptr; }
  template <class T>
  T* GetAsset() const {
    return dynamic_cast<T*>(GetAsset());
  }
  bool IsValid() const { return op != nullptr; }
  bool IsDone() const { return op && op->IsDone(); }
  const std::shared_ptr<AssetLoadOperation>& OperationHandle() const { return op; }

  static void Register(Registry& r);

 private:
  std::shared_ptr<AssetLoadOperation> op;
};

template <class T>
struct AssetReferenceT : AssetReference {
  using AssetReference::AssetReference;
  AssetHandle<T> LoadAssetAsync() { return AssetReference::LoadAssetAsync<T>(); }
  T* GetAsset() const { return AssetReference::GetAsset<T>(); }
};

// Registers the typed reference record under name (for fields of type AssetReferenceT<T>).
template <class T>
void RegisterAssetReference(Registry& r, std::string name) {
  r.AddRecord<AssetReferenceT<T>>(std::move(name))
      .Field("key", static_cast<std::string AssetReferenceT<T>::*>(&AssetReference::key),
             "a catalogue key (its asset) or an asset's path inside a bundle");
}

}  // namespace kp
