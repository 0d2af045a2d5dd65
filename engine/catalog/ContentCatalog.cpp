/*
 * Runs the content catalogue on the engine's frame loop: a public call creates an operation and a
 * task that carries it, and Step moves the waiting tasks forward. Step takes in finished transfers
 * before it advances tasks and runs callbacks last, so a result can travel from transfer to
 * callback within one frame. Loaded assets are shared through a count per path, raised by Hold and
 * lowered by Unhold, with the release put off to the end of the frame. A catalogue that was
 * fetched is also copied to the cache, and the copy stands in when the location fails.
 */
#include "engine/catalog/ContentCatalog.h"

#include "engine/catalog/CatalogInternal.h"
#include "engine/catalog/ContentLocation.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Options.h"
#include "engine/core/SceneObject.h"

namespace kp {

namespace {
// The catalogue constructed last, or null. QueueCallbacks needs it because an operation has no
// link to its catalogue.
ContentCatalog* current = nullptr;
}

// ---- operation access

void CatalogOperationAccess::Complete(AsyncOperation& op, AsyncOperationStatus status, OperationException::Ptr error) {
  // Status, exception and byte counts are all set before the callbacks are queued, since
  // QueueCallbacks may run them on the spot.
  op.status = status;
  op.exception = std::move(error);
  if (status == AsyncOperationStatus::Succeeded) op.downloadedBytes = op.totalBytes;
  QueueCallbacks(op);
}

void CatalogOperationAccess::QueueCallbacks(AsyncOperation& op) {
  // The flag keeps an operation from standing in the queue twice.
  if (op.callbacks.empty() || op.isCallbackQueued) return;
  ContentCatalog* catalog = ContentCatalog::Current();
  std::shared_ptr<AsyncOperation> self = op.weak_from_this().lock();
  // Without a catalogue no Step will come to empty the queue, and an operation not owned by a
  // shared_ptr cannot be kept alive in it; in both cases the callbacks run right here.
  if (!catalog || !self) {
    for (auto& callback : TakeCallbacks(op)) callback(op);
    return;
  }
  op.isCallbackQueued = true;
  catalog->impl->callbackQueue.push_back(std::move(self));
}

// ---- state

ContentCatalog::Impl::Impl(Engine& e, ContentCatalogOptions o)
    : engine(e), options(std::move(o)), cache(options.cacheDir) {
  // A cache folder that cannot be prepared does not stop the engine. The error is logged, and
  // isCacheReady keeps FinishCatalogLoad from trying to save a copy there.
  isCacheReady = cache.Prepare(cacheError);
  if (!isCacheReady) Log::Error("Content catalogue: " + cacheError + "; downloads will fail");
  background = std::make_unique<BackgroundTasks>();
  transfers = std::make_unique<TransferWorker>();
}

std::string ContentCatalog::Impl::CatalogUrl() const { return JoinUrl(options.location, "catalog.json"); }

// Decides for one operation whether the catalogue can be used, is still coming or cannot be had.
// Ready may mean a cached copy, even with wantsFresh, once a fetch has been tried and has failed.
// The first caller that needs a fetch starts it; others join the running transfer.
Readiness ContentCatalog::Impl::NeedCatalog(CatalogWait& wait, bool wantsFresh, OperationException::Ptr& error) {
  if (catalog && (isCatalogFresh || !wantsFresh || !isFetchDue)) return Readiness::Ready;
  auto waitForFetch = [&] {
    // The generation is noted once, on the first wait. A fetch that ends raises catalogGeneration,
    // so a difference tells this operation that its fetch is over, even if a retry has been made
    // due since.
    if (!wait.isAsked) {
      wait.isAsked = true;
      wait.generation = catalogGeneration;
    }
    return Readiness::Pending;
  };
  if (catalogTransfer) return waitForFetch();
  // A fetch this operation waited for has ended, or the last one failed and no retry is due.
  if ((wait.isAsked && catalogGeneration != wait.generation) || !isFetchDue) {
    if (catalog) return Readiness::Ready;  // the location failed; the cached copy stands in
    error = catalogError;
    return Readiness::Failed;
  }
  StartCatalogLoad();
  return waitForFetch();
}

void ContentCatalog::Impl::StartCatalogLoad() {
  TransferRequest request;
  request.url = CatalogUrl();
  request.isToMemory = true;
  // The catalogue is received into memory, so its size is limited: 32 << 20 is 33,554,432 bytes.
  request.maxMemoryBytes = 32 << 20;
  request.limits = limits;
  catalogTransfer = transfers->Start(std::move(request));
  // Nobody asked for this operation; it exists so that the exception hook has one to receive when
  // the fetch itself fails.
  catalogOperation = std::make_shared<AsyncOperation>("content catalogue " + CatalogUrl());
}

void ContentCatalog::Impl::FinishCatalogLoad() {
  // The members are emptied before anything else, so that a hook called from here which starts a
  // new operation does not find a finished transfer and wait for it.
  std::shared_ptr<Transfer> transfer = std::move(catalogTransfer);
  std::shared_ptr<AsyncOperation> op = std::move(catalogOperation);
  catalogTransfer = nullptr;
  catalogOperation = nullptr;
  const TransferResult& r = transfer->Result();
  const std::string url = CatalogUrl();
  OperationException::Ptr error;
  CatalogData parsed;
  std::string problem;
  if (r.kind != TransferResult::Kind::Ok) {
    WebRequestResult web{url, "GET", r.responseCode, r.error, r.totalBytes};
    error = std::make_shared<RemoteProviderException>("Unable to load the content catalogue " + url + ": " + r.error +
                                                          (r.detail.empty() ? "" : " (" + r.detail + ")"),
                                                      web);
  } else if (!ParseCatalog(r.body, url, parsed, problem)) {
    error = std::make_shared<CatalogFileException>(problem);
  }
  // Counted for failures as well as successes, so that operations waiting in NeedCatalog move on
  // either way. With isFetchDue cleared, a failed fetch is not repeated until RetryCatalogFetch is
  // called.
  ++catalogGeneration;
  isFetchDue = false;
  const std::string copyPath = cache.CatalogPath(options.location);
  if (!error) {
    catalog = std::move(parsed);
    isCatalogFresh = true;
    catalogError = nullptr;
    lastCatalogProblem.clear();
    if (isCacheReady) {
      // Kept for starts without network; written off the main thread.
      auto write = std::make_shared<CopyWrite>();
      copyWrites.push_back(write);
      // The worker gets copies of the root, location and text and opens a BundleCache of its own,
      // so it does not touch the catalogue's state. Step reads the outcome through the shared
      // CopyWrite.
      background->Post([write, root = cache.Root(), location = options.location, text = r.body] {
        write->Finish(BundleCache(root).WriteCatalogCopy(location, text, write->error) ? JobState::Ok
                                                                                       : JobState::Failed);
      });
    }
    Succeed(*op);
    return;
  }
  catalogError = error;
  // Retries against a dead location tend to give the same message; only a changed one is logged
  // again. A successful load clears the memory, so the same failure later counts as new.
  bool isNewProblem = error->Message() != lastCatalogProblem;
  lastCatalogProblem = error->Message();
  // Read from disk only when there is no catalogue yet; one already in memory stays in use. A copy
  // that is missing or does not parse is passed over, and the fetch error is what gets reported.
  if (!catalog) {
    std::string text, readError, parseError;
    CatalogData copy;
    if (ReadTextFile(copyPath, text, readError) && ParseCatalog(text, copyPath, copy, parseError)) {
      catalog = std::move(copy);
      isCatalogFresh = false;
    }
  }
  if (catalog) {
    if (isNewProblem)
      Log::Info("Content catalogue: " + error->Message() + "; using the copy cached in " + cache.Root());
    // Completed directly instead of through Fail, because content is still available: the
    // exception hook is not called.
    CatalogOperationAccess::Complete(*op, AsyncOperationStatus::Failed, error);
    return;
  }
  Fail(*op, error, isNewProblem);
}

// Tries key names, then the asset paths of keys, then the files listed in bundles, and the first
// match wins. An address equal to a key name therefore never means a path. A match in a bundle's
// own list brings only that bundle. The catalogue must be loaded, so NeedCatalog has to return
// Ready first.
bool ContentCatalog::Impl::Resolve(const std::string& address, Address& out, OperationException::Ptr& error) const {
  out = Address{};
  out.name = address;
  auto bundlesOf = [&](const std::vector<std::string>& names) {
    for (const std::string& n : names)
      if (const CatalogBundle* b = catalog->FindBundle(n)) out.bundles.push_back(*b);
  };
  if (const CatalogKey* key = catalog->FindKey(address)) {
    out.assetPath = key->asset;
    bundlesOf(key->bundles);
    return true;
  }
  for (const auto& [name, key] : catalog->keys)
    if (!key.asset.empty() && key.asset == address) {
      out.assetPath = key.asset;
      bundlesOf(key.bundles);
      return true;
    }
  for (const auto& [name, bundle] : catalog->bundles)
    for (const std::string& asset : bundle.assets)
      if (asset == address) {
        out.assetPath = asset;
        out.bundles.push_back(bundle);
        return true;
      }
  error = std::make_shared<InvalidKeyException>("No key or asset '" + address + "' in the content catalogue " +
                                                CatalogUrl());
  return false;
}

// Returns the asset with one more count on its path, loading it on first use. Each success has to
// be matched by one Unhold with the same path. An entry whose count has dropped to 0 but which
// still awaits the end of the frame is simply taken up again.
Asset* ContentCatalog::Impl::Hold(const std::string& path, OperationException::Ptr& error) {
  auto it = held.find(path);
  if (it != held.end() && it->second.asset) {
    ++it->second.count;
    return it->second.asset.Get();
  }
  std::string problem;
  Asset* asset = engine.Assets().LoadReleasable(path, nullptr, problem);
  if (!asset) {
    error = std::make_shared<OperationException>("Asset '" + path + "' cannot be loaded: " + problem);
    return nullptr;
  }
  Held& h = held[path];
  h.asset = asset;
  h.count = 1;
  return asset;
}

void ContentCatalog::Impl::Unhold(const std::string& path) {
  auto it = held.find(path);
  if (it == held.end() || --it->second.count > 0) return;
  // At the end of the frame, so that nothing that is using the asset right now loses it.
  engine.AtEndOfFrame([this, path, alive = std::weak_ptr<bool>(aliveToken)] {
    if (alive.expired()) return;
    auto found = held.find(path);
    if (found == held.end() || found->second.count > 0) return;
    // What a scene or asset file also loaded by its path stays, so that it stays one object.
    if (found->second.asset) engine.Assets().ReleaseUnlessKept(path);
    held.erase(found);
  });
}

void ContentCatalog::Impl::Succeed(AsyncOperation& op) {
  CatalogOperationAccess::Complete(op, AsyncOperationStatus::Succeeded, nullptr);
}

// The hook is called whether or not the error is logged, so shouldLog concerns the log alone. The
// operation is already complete when the hook sees it.
void ContentCatalog::Impl::Fail(AsyncOperation& op, const OperationException::Ptr& error, bool shouldLog) {
  CatalogOperationAccess::Complete(op, AsyncOperationStatus::Failed, error);
  if (shouldLog) Log::Error("Content catalogue: " + error->Message());
  CallHook(op, *error);
}

void ContentCatalog::Impl::CallHook(const AsyncOperation& op, const OperationException& error) {
  if (!handler) return;
  ExceptionHandler copy = handler;  // the hook may replace itself
  copy(op, error);
}

void ContentCatalog::Impl::AddTask(std::unique_ptr<Task> task) {
  // The first Advance happens right away, so an operation that need not wait can be finished, and
  // its failure hook called, before the public method has returned it.
  if (!task->Advance(*this)) tasks.push_back(std::move(task));
}

void ContentCatalog::Impl::PruneInstances() {
  for (size_t i = 0; i < instances.size();) {
    SceneObject* object = instances[i].object.Get();
    // An object queued for destruction counts as gone already, so its hold is returned without
    // waiting for the object to disappear.
    if (object && !object->IsDestroyQueued()) {
      ++i;
      continue;
    }
    // Destroyed without ReleaseInstance (a scene change): its hold goes with it.
    std::string path = instances[i].assetPath;
    // Erasing moves the next entry to position i, so i is not raised on this path.
    instances.erase(instances.begin() + static_cast<long>(i));
    Unhold(path);
  }
}

void ContentCatalog::Impl::RunCallbacks() {
  std::vector<std::shared_ptr<AsyncOperation>> queue;
  // Swapped out first, because a callback may start an operation that completes at once and queues
  // another. That one runs in the next Step, which keeps the loop finite and its list unchanged.
  queue.swap(callbackQueue);
  for (auto& op : queue)
    for (auto& callback : CatalogOperationAccess::TakeCallbacks(*op)) callback(*op);
}

// ---- public face

ContentCatalog::ContentCatalog(Engine& engine, ContentCatalogOptions options)
    : impl(std::make_unique<Impl>(engine, std::move(options))) {
  current = this;
  impl->systemId = engine.AddSystem(FramePhase::Async, [this] { Step(); });
}

ContentCatalog::~ContentCatalog() {
  // Removed first, so that Step cannot run on a catalogue that is being taken down.
  impl->engine.RemoveSystem(impl->systemId);
  // A catalogue constructed later may have taken the place already; it is then left alone.
  if (current == this) current = nullptr;
  // Callbacks hold their operations; drop them so nothing outlives the catalogue in a cycle.
  for (auto& op : impl->callbackQueue) CatalogOperationAccess::TakeCallbacks(*op);
  impl->tasks.clear();
}

ContentCatalog* ContentCatalog::Current() { return current; }
const std::string& ContentCatalog::Location() const { return impl->options.location; }
const CatalogData* ContentCatalog::Catalog() const { return impl->catalog ? &*impl->catalog : nullptr; }
bool ContentCatalog::IsCatalogFromLocation() const { return impl->catalog && impl->isCatalogFresh; }
void ContentCatalog::SetTransferLimits(const TransferLimits& limits) { impl->limits = limits; }
// Takes effect when an operation next needs a fresh catalogue and there is only a cached copy or
// none. A catalogue that came from the location is not fetched again.
void ContentCatalog::RetryCatalogFetch() { impl->isFetchDue = true; }
std::string ContentCatalog::LastCatalogError() const {
  return impl->catalogError ? impl->catalogError->Message() : std::string();
}
size_t ContentCatalog::PendingCount() const { return impl->tasks.size(); }
size_t ContentCatalog::RunningTransferCount() const {
  size_t count = impl->catalogTransfer && !impl->catalogTransfer->IsFinished() ? 1 : 0;
  for (const auto& [hash, job] : impl->jobs) count += job->transfer && !job->transfer->IsFinished() ? 1 : 0;
  return count;
}
void ContentCatalog::SetExceptionHandler(ExceptionHandler handler) { impl->handler = std::move(handler); }

bool ContentCatalog::IsBundleCached(const std::string& bundleName) {
  const CatalogBundle* b = impl->catalog ? impl->catalog->FindBundle(bundleName) : nullptr;
  return b && impl->cache.HasBundle(b->sha256, b->size);
}

std::shared_ptr<DownloadSizeOperation> ContentCatalog::GetDownloadSizeAsync(std::vector<std::string> keys) {
  auto op = std::make_shared<DownloadSizeOperation>("download size of " + KeyList(keys));
  impl->AddTask(MakeSizeTask(op, std::move(keys)));
  return op;
}

std::shared_ptr<DownloadOperation> ContentCatalog::DownloadDependenciesAsync(std::vector<std::string> keys,
                                                                             MergeMode mode) {
  auto op = std::make_shared<DownloadOperation>("download of " + KeyList(keys));
  impl->AddTask(MakeDownloadTask(op, std::move(keys), mode));
  return op;
}

std::shared_ptr<InstantiateOperation> ContentCatalog::InstantiateAsync(const std::string& key, Transform* parent,
                                                                       bool isTracked) {
  auto op = std::make_shared<InstantiateOperation>("instance of '" + key + "'");
  impl->AddTask(MakeInstantiateTask(op, key, parent, isTracked));
  return op;
}

std::shared_ptr<AssetLoadOperation> ContentCatalog::LoadAssetAsync(const std::string& address) {
  auto op = std::make_shared<AssetLoadOperation>("load of '" + address + "'");
  impl->AddTask(MakeLoadTask(op, address));
  return op;
}

// Destroys a tracked instance and returns its hold. The pointer must be null or a live object,
// since its name is read when it is not in the list.
bool ContentCatalog::ReleaseInstance(SceneObject* instance) {
  if (!instance) return false;
  auto& list = impl->instances;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].object.Get() != instance) continue;
    std::string path = list[i].assetPath;
    // Taken off the list before it is destroyed, so PruneInstances cannot find the entry and
    // return the same hold a second time.
    list.erase(list.begin() + static_cast<long>(i));
    SceneObject::Destroy(instance);
    impl->Unhold(path);
    return true;
  }
  Log::Info("ReleaseInstance: '" + instance->name + "' was not made by the content catalogue; nothing was released");
  return false;
}

void ContentCatalog::Release(const std::shared_ptr<AsyncOperation>& operation) {
  if (!operation) return;
  if (operation->IsReleased()) {
    Log::Error("Content catalogue: the " + operation->DebugName() + " was released twice");
    return;
  }
  // Marked even while the operation is still running. AssetTask::Advance looks at this mark before
  // it takes a hold, so a load released early ends without one.
  CatalogOperationAccess::MarkReleased(*operation);
  if (auto* load = dynamic_cast<AssetLoadOperation*>(operation.get())) {
    if (CatalogOperationAccess::TakeHold(*load)) impl->Unhold(load->AssetPath());
  } else if (auto* instance = dynamic_cast<InstantiateOperation*>(operation.get())) {
    if (SceneObject* object = instance->Result()) ReleaseInstance(object);
  }
}

void ContentCatalog::Step() {
  Impl& s = *impl;
  if (s.catalogTransfer && s.catalogTransfer->IsFinished()) s.FinishCatalogLoad();
  s.FinishJobs();
  std::erase_if(s.copyWrites, [](const std::shared_ptr<CopyWrite>& w) {
    if (!w->IsDone()) return false;
    if (!w->IsOk())
      Log::Error("Content catalogue: the offline copy of the catalogue could not be saved: " + w->error +
                 "; the previous copy is kept");
    return true;
  });
  // Finished unpackings leave the shared table, so a later request does not meet an old result.
  // Preparations keep their own list of the ones they wait for.
  for (auto it = s.unpacks.begin(); it != s.unpacks.end();)
    it = it->second->IsDone() ? s.unpacks.erase(it) : std::next(it);
  // Goes by index rather than iterator, because a failure hook called inside Advance may start an
  // operation and so append to tasks. A task added that way gets its turn in this same loop.
  for (size_t i = 0; i < s.tasks.size();) {
    if (s.tasks[i]->Advance(s))
      s.tasks.erase(s.tasks.begin() + static_cast<long>(i));
    else
      ++i;
  }
  s.PruneInstances();
  s.RunCallbacks();
}

void RegisterCatalogOptions(OptionRegistry& r) {
  r.Add({"--content", "URL", "the content location (http://, https:// or file://; default: the packed demo content)",
         [](std::string_view value, std::string& error) {
           // The normalized form is thrown away here: this only rejects a bad value while options
           // are read. InstallCatalog normalizes the text again for use.
           std::string location;
           return NormalizeContentLocation(std::string(value), location, error);
         }});
  r.Add({"--cache-dir", "DIR", "the downloaded-content cache (default $XDG_CACHE_HOME/kiteplay)", nullptr});
}

void InstallCatalog(ModuleContext& host) {
  const Options& o = host.GetOptions();
  std::string location, error;
  std::string url = o.Text("--content");
  // The default location passes through the same normalization as a given one. If it fails, the
  // host is told and no catalogue is added, so ContentCatalog::Current() is not set by this call.
  if (!NormalizeContentLocation(url.empty() ? DefaultContentLocation() : url, location, error)) {
    host.Fail("--content: " + error);
    return;
  }
  std::string cacheDir = o.Text("--cache-dir");
  if (cacheDir.empty()) cacheDir = DefaultCacheDir();
  host.AddModule(std::make_unique<ContentCatalog>(host.GetEngine(), ContentCatalogOptions{location, cacheDir}));
}

}  // namespace kp
