// The remote content catalogue: content bundles at a content location (http, https or file URL)
// described by its catalog.json, downloaded into a local cache keyed by hash, and loaded from there
// by key. Every operation is asynchronous: it returns a handle at once and completes on the main
// thread in the frame's Async phase; downloads run on a worker thread (see docs/content.md).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/catalog/AsyncOperation.h"
#include "engine/catalog/TransferLimits.h"
#include "engine/core/EngineModule.h"

namespace kp {

class Engine;
class ModuleContext;
class OptionRegistry;
class Transform;
struct CatalogData;

struct ContentCatalogOptions {
  std::string location;  // base URL (see NormalizeContentLocation)
  std::string cacheDir;
};

enum class MergeMode { Union, Intersection };

class ContentCatalog : public EngineModule {
 public:
  ContentCatalog(Engine& engine, ContentCatalogOptions options);
  ~ContentCatalog() override;

  // The installed catalogue, or null.
  static ContentCatalog* Current();
  const std::string& Location() const;

  // Bytes of the keys' bundles (their dependencies) that are not yet in the cache. A failed query
  // reports 0. Keys may also be asset addresses (see LoadAssetAsync).
  std::shared_ptr<DownloadSizeOperation> GetDownloadSizeAsync(std::vector<std::string> keys);
  // Downloads the keys' missing bundles into the cache (the union or intersection of their
  // bundles). The handle stays valid until dropped; Release has nothing to free for it.
  std::shared_ptr<DownloadOperation> DownloadDependenciesAsync(std::vector<std::string> keys,
                                                               MergeMode mode = MergeMode::Union);
  // Makes a scene object from the prefab of key (downloading what it needs), under parent or at
  // the root of the active scene. A tracked instance is released by ReleaseInstance(object) alone.
  std::shared_ptr<InstantiateOperation> InstantiateAsync(const std::string& key, Transform* parent = nullptr,
                                                         bool isTracked = true);
  // Destroys a tracked instance and drops its hold on its prefab. False (nothing destroyed) for
  // an object that InstantiateAsync did not make.
  bool ReleaseInstance(SceneObject* instance);
  // Loads the asset of an address: a key (its asset), or the path of an asset inside a bundle.
  // The asset is held until the operation is released.
  std::shared_ptr<AssetLoadOperation> LoadAssetAsync(const std::string& address);
  // Releases a load (the asset is unloaded at the end of the frame once nothing holds it) or an
  // instantiation (destroys the instance). Releasing twice is an error that is logged.
  void Release(const std::shared_ptr<AsyncOperation>& operation);

  // The global hook, called on the main thread with (operation, error) whenever an operation
  // fails, inner operations (the catalogue file, each bundle) included.
  using ExceptionHandler = std::function<void(const AsyncOperation& operation, const OperationException& exception)>;
  void SetExceptionHandler(ExceptionHandler handler);

  // The catalogue in use (null before one was loaded) and whether it came from the location now
  // (false: from the cache, because the location could not be read).
  const CatalogData* Catalog() const;
  bool IsCatalogFromLocation() const;
  // After a failed fetch of catalog.json, operations go on with what there is (the cached copy, or
  // they fail with the location's error) instead of each asking the location again: a silent
  // server costs one timeout, not one per operation. This lets the next operation that needs the
  // catalogue try the location once more (a new content update calls it).
  void RetryCatalogFetch();
  // The message of the last failed fetch of catalog.json; empty while none has failed since the
  // last good one.
  std::string LastCatalogError() const;
  bool IsBundleCached(const std::string& bundleName);
  // The limits of requests started from now on (by default a 15 s stall limit, at least 16 KB in
  // every 30 s, a deadline of 60 s plus the bytes' time at 64 KB/s, bundles of at most 4 GiB and
  // no more than the cache's free space).
  void SetTransferLimits(const TransferLimits& limits);
  // Operations still running.
  size_t PendingCount() const;
  // Transfers (catalog.json, bundles) the worker has not finished yet. Read between frames, it
  // changes without a frame being stepped: it shows when a download's last byte is in and checked.
  size_t RunningTransferCount() const;

  // One frame's work (the module's Async system): collects finished transfers, advances
  // operations, runs completion callbacks.
  void Step();

  struct Impl;

 private:
  friend struct CatalogOperationAccess;
  std::unique_ptr<Impl> impl;
};

// Declares --content and --cache-dir.
void RegisterCatalogOptions(OptionRegistry& registry);
void InstallCatalog(ModuleContext& host);

}  // namespace kp
