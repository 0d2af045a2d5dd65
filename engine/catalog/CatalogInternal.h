// Internal to the catalogue: its state, the shared bundle downloads and unpackings, and the
// operations in progress (each a small state machine advanced once per frame).
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalog/BackgroundTasks.h"
#include "engine/catalog/BundleCache.h"
#include "engine/catalog/CatalogFile.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/catalog/TransferWorker.h"
#include "engine/core/SceneObject.h"

namespace kp {

struct CatalogOperationAccess {
  static void Complete(AsyncOperation& op, AsyncOperationStatus status, OperationException::Ptr error);
  static void SetProgress(AsyncOperation& op, int64_t downloaded, int64_t total) {
    op.downloadedBytes = downloaded;
    op.totalBytes = total;
  }
  static void SetSize(DownloadSizeOperation& op, int64_t bytes) { op.result = bytes; }
  static void SetInstance(InstantiateOperation& op, SceneObject* object) { op.result = object; }
  static void SetAsset(AssetLoadOperation& op, Asset* asset, std::string path) {
    op.result = asset;
    op.assetPath = std::move(path);
    op.isHolding = asset != nullptr;
  }
  // Whether a load holds its asset; clears the hold flag (the caller releases it).
  static bool TakeHold(AssetLoadOperation& op) { return std::exchange(op.isHolding, false); }
  static void MarkReleased(AsyncOperation& op) { op.isReleased = true; }
  // Queues the operation's callbacks to run in the current catalogue's next callback pass.
  static void QueueCallbacks(AsyncOperation& op);
  static std::vector<std::function<void(AsyncOperation&)>> TakeCallbacks(AsyncOperation& op) {
    op.isCallbackQueued = false;
    return std::exchange(op.callbacks, {});
  }
};

enum class Readiness { Pending, Ready, Failed };

// Where a job stands: Running until it ends, once, as Ok, Damaged (the file it read failed its hash
// and is gone, so one repair is worth trying) or Failed. A background job's other fields are written
// before Finish and read after IsDone (release and acquire).
enum class JobState : uint8_t { Running, Ok, Damaged, Failed };

class JobStatus {
 public:
  JobState State() const { return state.load(std::memory_order_acquire); }
  bool IsDone() const { return State() != JobState::Running; }
  bool IsOk() const { return State() == JobState::Ok; }
  bool IsDamaged() const { return State() == JobState::Damaged; }
  // The one transition: Running to an outcome. A second Finish is ignored.
  void Finish(JobState outcome) {
    JobState running = JobState::Running;
    if (outcome != JobState::Running) state.compare_exchange_strong(running, outcome, std::memory_order_acq_rel);
  }
  void Finish(BundleCache::UnpackResult result) {
    Finish(result == BundleCache::UnpackResult::Ok        ? JobState::Ok
           : result == BundleCache::UnpackResult::Damaged ? JobState::Damaged
                                                          : JobState::Failed);
  }

 private:
  std::atomic<JobState> state{JobState::Running};
};

// A bundle being fetched into the cache, shared by every operation that needs it.
struct BundleJob : JobStatus {
  CatalogBundle bundle;
  std::string url;
  std::shared_ptr<Transfer> transfer;
  std::shared_ptr<AsyncOperation> operation;  // the bundle's own operation, for the global hook
  OperationException::Ptr error;
  int64_t finalReceived = 0;
  int64_t Received() const {
    return IsDone() || !transfer ? finalReceived : transfer->receivedBytes.load(std::memory_order_relaxed);
  }
};

// An unpacking of a cached bundle, on the background thread (Damaged: the cached file failed its
// hash and was removed).
struct UnpackJob : JobStatus {
  std::string error;
};

// A check of an unpacked bundle against the hashes recorded at unpacking, on the background thread
// (Damaged: a file changed since it was unpacked; the copy was removed).
struct CheckJob : JobStatus {
  std::vector<std::string> files;
  std::string error;
};

// A save of the catalogue's offline copy, on the background thread.
struct CopyWrite : JobStatus {
  std::string error;
};

// What an operation remembers of its wait for the catalogue file.
struct CatalogWait {
  bool isAsked = false;
  uint64_t generation = 0;
};

// What an address (a key, or an asset path inside a bundle) resolves to.
struct Address {
  std::string name;
  std::string assetPath;
  std::vector<CatalogBundle> bundles;
};

struct Task {
  virtual ~Task() = default;
  // Advances the operation by what has happened since; true once it is complete.
  virtual bool Advance(ContentCatalog::Impl& impl) = 0;
};

// Fetching and unpacking the bundles that a load needs.
struct BundlePreparation {
  std::vector<std::shared_ptr<BundleJob>> jobs;
  std::vector<std::pair<CatalogBundle, std::shared_ptr<UnpackJob>>> unpacks;
  std::vector<std::pair<CatalogBundle, std::shared_ptr<CheckJob>>> checks;
  // Fetch, unpack and check, each started and then waited for; a damaged cached file sends the
  // preparation back to fetching, a damaged unpacked copy back to unpacking, each repair once.
  // FetchFailed: the failure was a download's (logged when it failed).
  enum class Step : uint8_t { Fetch, Fetching, Unpack, Unpacking, Check, Checking, Ready, Failed, FetchFailed };
  Step step = Step::Fetch;
  bool isRefetched = false;      // the one repair by download is spent
  bool isUnpackedAgain = false;  // the one repair by unpacking is spent
  bool IsFetchFailed() const { return step == Step::FetchFailed; }
  Readiness Advance(ContentCatalog::Impl& impl, const Address& address, OperationException::Ptr& error);
};

struct ContentCatalog::Impl {
  Impl(Engine& engine, ContentCatalogOptions options);

  Engine& engine;
  ContentCatalogOptions options;
  int systemId = 0;
  BundleCache cache;
  bool isCacheReady = false;
  std::string cacheError;
  ExceptionHandler handler;
  std::shared_ptr<bool> aliveToken = std::make_shared<bool>(true);

  std::optional<CatalogData> catalog;
  bool isCatalogFresh = false;
  std::shared_ptr<Transfer> catalogTransfer;
  std::shared_ptr<AsyncOperation> catalogOperation;
  OperationException::Ptr catalogError;
  uint64_t catalogGeneration = 0;
  bool isFetchDue = true;
  TransferLimits limits;  // false once a fetch has ended, until RetryCatalogFetch
  std::string lastCatalogProblem;

  std::map<std::string, std::shared_ptr<BundleJob>> jobs;     // by sha256, while running
  std::map<std::string, std::shared_ptr<UnpackJob>> unpacks;  // by sha256, while running
  std::map<std::string, std::string> mounts;                  // bundle name -> mounted folder
  // Bundles checked in this run (by sha256): empty when usable, else why they are refused.
  std::map<std::string, std::string> checked;
  struct Held {
    Ref<Asset> asset;
    int count = 0;
  };
  std::map<std::string, Held> held;  // by asset path
  struct Tracked {
    Ref<SceneObject> object;
    std::string assetPath;
  };
  std::vector<Tracked> instances;
  std::vector<std::unique_ptr<Task>> tasks;
  std::vector<std::shared_ptr<AsyncOperation>> callbackQueue;
  std::vector<std::shared_ptr<CopyWrite>> copyWrites;

  // Last, so that their threads stop before anything they report into goes.
  std::unique_ptr<BackgroundTasks> background;
  std::unique_ptr<TransferWorker> transfers;

  std::string CatalogUrl() const;
  Readiness NeedCatalog(CatalogWait& wait, bool wantsFresh, OperationException::Ptr& error);
  void StartCatalogLoad();
  void FinishCatalogLoad();
  bool Resolve(const std::string& address, Address& out, OperationException::Ptr& error) const;
  std::shared_ptr<BundleJob> FetchBundle(const CatalogBundle& bundle);
  void FinishJobs();
  std::shared_ptr<UnpackJob> UnpackBundle(const CatalogBundle& bundle);
  std::shared_ptr<CheckJob> CheckBundle(const CatalogBundle& bundle);
  // Why an unpacked bundle may not be used (it carries a file the app ships), or empty.
  std::string VetBundle(const CatalogBundle& bundle, const std::vector<std::string>& files) const;
  void MountBundle(const CatalogBundle& bundle);
  Asset* Hold(const std::string& path, OperationException::Ptr& error);
  void Unhold(const std::string& path);
  void Succeed(AsyncOperation& op);
  // Completes op as failed and calls the global hook; logs the error when shouldLog.
  void Fail(AsyncOperation& op, const OperationException::Ptr& error, bool shouldLog);
  void CallHook(const AsyncOperation& op, const OperationException& error);
  void AddTask(std::unique_ptr<Task> task);
  void PruneInstances();
  void RunCallbacks();
};

// The operations (CatalogTasks.cpp).
std::unique_ptr<Task> MakeSizeTask(std::shared_ptr<DownloadSizeOperation> op, std::vector<std::string> keys);
std::unique_ptr<Task> MakeDownloadTask(std::shared_ptr<DownloadOperation> op, std::vector<std::string> keys,
                                       MergeMode mode);
std::unique_ptr<Task> MakeLoadTask(std::shared_ptr<AssetLoadOperation> op, std::string address);
std::unique_ptr<Task> MakeInstantiateTask(std::shared_ptr<InstantiateOperation> op, std::string key, Transform* parent,
                                          bool isTracked);
// "[A, B]" for messages.
std::string KeyList(const std::vector<std::string>& keys);

}  // namespace kp
