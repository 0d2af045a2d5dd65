// Handles of the catalogue's asynchronous operations: whether they are done, their final status,
// bytes downloaded so far, the error when they failed, and their result. Main thread only; they
// complete in the frame's Async phase, and routines can wait for them:
//   auto op = ContentCatalog::Current()->GetDownloadSizeAsync({"Settings"});
//   co_await op->Wait();
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/catalog/CatalogErrors.h"
#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace kp {

class SceneObject;

enum class AsyncOperationStatus { None, Succeeded, Failed };
// "None", "Succeeded", "Failed"
const char* StatusName(AsyncOperationStatus status);

struct DownloadStatus {
  int64_t totalBytes = 0;       // bytes this operation has to download
  int64_t downloadedBytes = 0;  // of those, received so far
  bool isDone = false;
  float Percent() const;
};

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  explicit AsyncOperation(std::string debugName);
  virtual ~AsyncOperation();
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  bool IsDone() const { return status != AsyncOperationStatus::None; }
  AsyncOperationStatus Status() const { return status; }
  // The error of a failed operation (with its inner errors), or null.
  const OperationException::Ptr& Exception() const { return exception; }
  DownloadStatus GetDownloadStatus() const;
  int64_t DownloadedBytes() const { return downloadedBytes; }
  // 0..1: the downloaded share while downloading, 1 once done.
  float PercentComplete() const;
  const std::string& DebugName() const { return debugName; }
  bool IsReleased() const { return isReleased; }

  // Runs callback on the main thread in an Async phase once the operation is done: the phase in
  // which it completes, or the next one when it already is.
  void OnCompleted(std::function<void(AsyncOperation&)> callback);
  // For co_await in routines. The operation must stay alive while it is awaited.
  RoutineWaitAwaiter Wait() const;

 private:
  friend struct CatalogOperationAccess;
  std::string debugName;
  AsyncOperationStatus status = AsyncOperationStatus::None;
  OperationException::Ptr exception;
  int64_t totalBytes = 0;
  int64_t downloadedBytes = 0;
  bool isReleased = false;
  bool isCallbackQueued = false;
  std::vector<std::function<void(AsyncOperation&)>> callbacks;
};

// Result: bytes of the keys' bundles not yet in the local cache (0 when the query failed).
class DownloadSizeOperation : public AsyncOperation {
 public:
  using AsyncOperation::AsyncOperation;
  int64_t Result() const { return result; }

 private:
  friend struct CatalogOperationAccess;
  int64_t result = 0;
};

// Downloads the bundles of keys into the cache; no result beyond its status and byte counts.
class DownloadOperation : public AsyncOperation {
 public:
  using AsyncOperation::AsyncOperation;
};

// Result: the scene object made from a key's prefab (null when it failed or is gone).
class InstantiateOperation : public AsyncOperation {
 public:
  using AsyncOperation::AsyncOperation;
  SceneObject* Result() const;

 private:
  friend struct CatalogOperationAccess;
  Ref<SceneObject> result;
};

// Result: the asset loaded for a key or asset path, held until the operation is released.
class AssetLoadOperation : public AsyncOperation {
 public:
  using AsyncOperation::AsyncOperation;
  Asset* Result() const { return result.Get(); }
  // The result as T, or null when it is not a T (or not loaded).
  template <class T>
  T* ResultAs() const {
    return dynamic_cast<T*>(Result());
  }
  const std::string& AssetPath() const { return assetPath; }

 private:
  friend struct CatalogOperationAccess;
  Ref<Asset> result;
  std::string assetPath;
  bool isHolding = false;
};

// A typed view of an asset load: Result() is the asset as T, or null when the loaded asset is of
// another type (the load itself may still have succeeded).
template <class T>
class AssetHandle {
 public:
  AssetHandle() = default;
  explicit AssetHandle(std::shared_ptr<AssetLoadOperation> operation) : op(std::move(operation)) {}

  bool IsValid() const { return op != nullptr; }
  bool IsDone() const { return op && op->IsDone(); }
  AsyncOperationStatus Status() const { return op ? op->Status() : AsyncOperationStatus::None; }
  T* Result() const { return op ? op->template ResultAs<T>() : nullptr; }
  OperationException::Ptr Exception() const { return op ? op->Exception() : nullptr; }
  const std::shared_ptr<AssetLoadOperation>& Operation() const { return op; }
  void OnCompleted(std::function<void(const AssetHandle&)> callback) const {
    if (!op) return;
    // The operation keeps its callbacks until it completes: a handle held in one would keep the
    // operation alive for ever when it never completes (the app quits mid-load).
    op->OnCompleted([weak = std::weak_ptr<AssetLoadOperation>(op), cb = std::move(callback)](AsyncOperation&) {
      cb(AssetHandle(weak.lock()));
    });
  }
  RoutineWaitAwaiter Wait() const { return op->Wait(); }

 private:
  std::shared_ptr<AssetLoadOperation> op;
};

}  // namespace kp
