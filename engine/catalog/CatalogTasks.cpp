// The catalogue's operations as small state machines: each waits for the catalogue file, resolves
// its keys, and then for the shared bundle downloads and unpackings it needs.
#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/catalog/CatalogInternal.h"
#include "engine/catalog/ContentPath.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"

namespace kp {

// Gives "[a, b]" for two keys and "[]" for none; used for operation names and error messages.
std::string KeyList(const std::vector<std::string>& keys) {
  std::string out = "[";
  for (size_t i = 0; i < keys.size(); ++i) out += (i ? ", " : "") + keys[i];
  return out + "]";
}

namespace {

// Puts the name of the failed operation in front of the reason and keeps the inner exception as a
// nested one, so a handler can still reach the original error. A null inner exception reads as
// "unknown error".
OperationException::Ptr Wrap(const std::string& what, const OperationException::Ptr& inner) {
  return std::make_shared<OperationException>(what + ": " + (inner ? inner->Message() : "unknown error"),
                                              std::vector<OperationException::Ptr>{inner});
}

// The bundles of every address, merged; false with the error of the first unknown address.
bool ResolveAll(ContentCatalog::Impl& impl, const std::vector<std::string>& keys, MergeMode mode,
                std::vector<CatalogBundle>& bundles, OperationException::Ptr& error) {
  // Cleared first and filled only after every key has resolved, so a failure leaves the list empty
  // rather than half merged.
  bundles.clear();
  std::vector<std::set<std::string>> perKey;
  std::vector<CatalogBundle> all;
  for (const std::string& key : keys) {
    Address address;
    if (!impl.Resolve(key, address, error)) return false;
    std::set<std::string> names;
    for (const CatalogBundle& b : address.bundles) {
      names.insert(b.name);
      // Bundles are merged by name in the order they are first met. With keys A = {x, y} and B =
      // {y, z}, all becomes x, y, z and y is kept once.
      if (std::none_of(all.begin(), all.end(), [&](const CatalogBundle& a) { return a.name == b.name; }))
        all.push_back(b);
    }
    perKey.push_back(std::move(names));
  }
  // Union keeps everything in all; otherwise a bundle must appear in the set of each key. For A =
  // {x, y} and B = {y, z} that leaves only y. With a single key both ways give the same list.
  for (const CatalogBundle& b : all) {
    bool isInAll =
        std::all_of(perKey.begin(), perKey.end(), [&](const std::set<std::string>& s) { return s.count(b.name) > 0; });
    if (mode == MergeMode::Union || isInAll) bundles.push_back(b);
  }
  return true;
}

// Adds up what a download of the keys would still have to fetch. It waits only for the catalogue
// and starts no bundle job, so once the catalogue is there it finishes within one Advance.
class SizeTask : public Task {
 public:
  SizeTask(std::shared_ptr<DownloadSizeOperation> o, std::vector<std::string> k)
      : op(std::move(o)), keys(std::move(k)) {}
  bool Advance(ContentCatalog::Impl& impl) override {
    OperationException::Ptr error;
    switch (impl.NeedCatalog(wait, true, error)) {
      case Readiness::Pending: return false;
      // Not logged here: FinishCatalogLoad reports a catalogue problem itself, and many operations
      // may be waiting on the same one. An unknown key, below, belongs to this operation alone and
      // is logged.
      case Readiness::Failed: impl.Fail(*op, Wrap("Download size of " + KeyList(keys), error), false); return true;
      case Readiness::Ready: break;
    }
    std::vector<CatalogBundle> bundles;
    if (!ResolveAll(impl, keys, MergeMode::Union, bundles, error)) {
      impl.Fail(*op, Wrap("Download size of " + KeyList(keys), error), true);
      return true;
    }
    int64_t missing = 0;
    // Bundles already in the cache count nothing, and a partly received one counts only its rest:
    // 10 MB with 4 MB on disk adds 6 MB.
    for (const CatalogBundle& b : bundles)
      if (!impl.cache.HasBundle(b.sha256, b.size)) missing += b.size - impl.cache.PartialBytes(b.sha256, b.size);
    CatalogOperationAccess::SetSize(*op, missing);
    impl.Succeed(*op);
    return true;
  }

 private:
  std::shared_ptr<DownloadSizeOperation> op;
  std::vector<std::string> keys;
  CatalogWait wait;
};

// Fetches the bundles of the keys into the cache without unpacking them. The first Advance that
// has a catalogue fixes the bundle list and the total; later ones only read the jobs' progress.
// Jobs are shared through impl.jobs, so another operation may already be running one of them.
class DownloadTask : public Task {
 public:
  DownloadTask(std::shared_ptr<DownloadOperation> o, std::vector<std::string> k, MergeMode m)
      : op(std::move(o)), keys(std::move(k)), mode(m) {}
  bool Advance(ContentCatalog::Impl& impl) override {
    if (!isStarted) {
      OperationException::Ptr error;
      switch (impl.NeedCatalog(wait, true, error)) {
        case Readiness::Pending: return false;
        case Readiness::Failed: impl.Fail(*op, Wrap("Download of " + KeyList(keys), error), false); return true;
        case Readiness::Ready: break;
      }
      std::vector<CatalogBundle> bundles;
      if (!ResolveAll(impl, keys, mode, bundles, error)) {
        impl.Fail(*op, Wrap("Download of " + KeyList(keys), error), true);
        return true;
      }
      for (const CatalogBundle& b : bundles) {
        if (impl.cache.HasBundle(b.sha256, b.size)) continue;
        // Measured before FetchBundle is called, because a transfer that starts at once would
        // change the number of partial bytes and with it the total.
        total += b.size - impl.cache.PartialBytes(b.sha256, b.size);
        // A job this download starts is all its own: its transfer may have received bytes by the
        // time FetchBundle returns, and those count. Only a job already running has a baseline.
        auto running = impl.jobs.find(b.sha256);
        const int64_t baseline = running != impl.jobs.end() ? running->second->Received() : 0;
        auto job = impl.FetchBundle(b);
        parts.push_back({job, baseline});
      }
      // Set only after the whole list has been asked for. From here on the catalogue is not
      // consulted again, so a newer catalogue cannot change a running download. With nothing
      // missing, parts stays empty and the code below succeeds in this same call.
      isStarted = true;
    }
    int64_t downloaded = 0;
    bool isAllDone = true;
    for (const Part& p : parts) {
      // Only bytes received since joining count: a job at 30 on joining and at 100 now gives 70.
      // The lower bound of 0 keeps a job whose count has dropped below its baseline from reducing
      // the sum of the others.
      downloaded += std::max<int64_t>(0, p.job->Received() - p.baseline);
      isAllDone = isAllDone && p.job->IsDone();
    }
    // Capped at total, so that the reported progress cannot pass 100 percent if jobs receive more
    // than was reckoned at the start.
    CatalogOperationAccess::SetProgress(*op, std::min(downloaded, total), total);
    if (!isAllDone) return false;
    // Errors are gathered only once no job is running, so one failed bundle does not cut the
    // others short; what they fetched stays useful for a later try.
    std::vector<OperationException::Ptr> errors;
    for (const Part& p : parts)
      if (!p.job->IsOk()) errors.push_back(p.job->error);
    if (errors.empty()) {
      impl.Succeed(*op);
    } else {
      std::string message = "Download of " + KeyList(keys) + " failed: " + errors.front()->Message();
      // With three failed bundles the message carries the first error and "(and 2 more bundles
      // failed)"; all three travel as nested exceptions.
      if (errors.size() > 1) message += " (and " + std::to_string(errors.size() - 1) + " more bundles failed)";
      impl.Fail(*op, std::make_shared<OperationException>(message, errors), false);
    }
    return true;
  }

 private:
  struct Part {
    std::shared_ptr<BundleJob> job;
    int64_t baseline;  // bytes the job had already received when this download joined it
  };
  std::shared_ptr<DownloadOperation> op;
  std::vector<std::string> keys;
  MergeMode mode;
  CatalogWait wait;
  bool isStarted = false;
  int64_t total = 0;
  std::vector<Part> parts;
};

// Waits for the catalogue, resolves the address and prepares its bundles; then the subclass loads.
class AssetTask : public Task {
 public:
  explicit AssetTask(std::string a) : address(std::move(a)) {}
  // Called once a frame until it returns true. The resolved flag and the step inside preparation
  // let each call go on where the last one stopped, and a call that has nothing to wait for runs
  // through to Finish.
  bool Advance(ContentCatalog::Impl& impl) override {
    AsyncOperation& op = Operation();
    OperationException::Ptr error;
    if (!isResolved) {
      // Does not insist on a fresh catalogue: a cached copy that is already loaded is enough, so
      // loading need not wait for the network.
      switch (impl.NeedCatalog(wait, false, error)) {
        case Readiness::Pending: return false;
        case Readiness::Failed:
          // Leaving the switch here goes on with a local file. Its Address has no bundles, so
          // preparation has nothing to fetch, unpack or check and is ready at once.
          if (ResolveLocal(impl)) break;
          impl.Fail(op, Wrap(What(), error), false);
          return true;
        case Readiness::Ready:
          // The catalogue is asked first, so a known address wins over a file of the same path in
          // the assets folder.
          if (impl.Resolve(address, resolved, error) || ResolveLocal(impl)) break;
          impl.Fail(op, Wrap(What(), error), true);
          return true;
      }
      // A key may list bundles without an asset. Such a key can be downloaded, but there is
      // nothing to load or instantiate.
      if (resolved.assetPath.empty()) {
        impl.Fail(op, Wrap(What(), std::make_shared<InvalidKeyException>("the key names no asset")), true);
        return true;
      }
      isResolved = true;
    }
    switch (preparation.Advance(impl, resolved, error)) {
      case Readiness::Pending: return false;
      case Readiness::Failed: {
        // A bundle that failed to download was logged as it failed; one that cannot be unpacked
        // or is refused is logged here, with the reason.
        impl.Fail(op, Wrap(What(), error), !preparation.IsFetchFailed());
        return true;
      }
      case Readiness::Ready: break;
    }
    // Mounting waits for preparation to be ready, so a bundle that was refused is never mounted
    // here. The loop runs again on each frame spent waiting for the read-ahead below.
    for (const CatalogBundle& b : resolved.bundles) impl.MountBundle(b);
    // Looks for the asset in the unpacked folders, so that a catalogue naming the wrong bundles
    // gives an error that lists them. The error_code overload turns an unreadable path into "not
    // there" instead of an exception. Local files were already tested by ResolveLocal.
    bool isThere =
        isLocal || std::any_of(resolved.bundles.begin(), resolved.bundles.end(), [&](const CatalogBundle& b) {
          std::error_code ec;
          return std::filesystem::is_regular_file(
              std::filesystem::path(impl.cache.UnpackedPath(b.sha256)) / resolved.assetPath, ec);
        });
    if (!isThere) {
      std::vector<std::string> names;
      for (const CatalogBundle& b : resolved.bundles) names.push_back(b.name);
      impl.Fail(op,
                Wrap(What(), std::make_shared<InvalidKeyException>("its asset '" + resolved.assetPath +
                                                                   "' is in none of its bundles " + KeyList(names))),
                true);
      return true;
    }
    // Released while it loaded: nothing to hold.
    if (op.IsReleased()) {
      impl.Succeed(op);
      return true;
    }
    // The asset's file and the pictures it names are read and decoded by a worker while the frames
    // go on; the load then only makes them, instead of stalling a frame for the decoding.
    if (!isReadAheadDone && !impl.engine.Assets().IsLoaded(resolved.assetPath)) {
      if (!readAhead)
        readAhead = std::make_unique<AssetStore::BackgroundReadAhead>(impl.engine.Assets(), resolved.assetPath);
      if (!readAhead->IsReady()) return false;
      readAhead->Adopt();
    }
    isReadAheadDone = true;
    // Takes one count on the asset's path. From here Finish must either pass that count on, to the
    // operation or to an instance, or give it back with Unhold. The read-ahead is dropped only
    // after this load has had its use of it.
    Asset* asset = impl.Hold(resolved.assetPath, error);
    readAhead.reset();
    if (!asset) {
      impl.Fail(op, Wrap(What(), error), true);
      return true;
    }
    Finish(impl, *asset);
    return true;
  }

 protected:
  virtual AsyncOperation& Operation() = 0;
  virtual std::string What() const = 0;
  // With the asset held for the operation.
  virtual void Finish(ContentCatalog::Impl& impl, Asset& asset) = 0;
  std::string address;
  Address resolved;

 private:
  // An address the catalogue does not know (or cannot be read to know) that names a file of the
  // assets folder loads from there, as the scenes that name that path do.
  bool ResolveLocal(ContentCatalog::Impl& impl) {
    std::string normalized;
    // Only relative paths that pass this test are looked up on disk; other addresses, such as
    // plain key names without a matching file, end as the catalogue error.
    if (!IsSafeRelativePath(address, &normalized)) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(impl.engine.Assets().ResolvePath(normalized), ec)) return false;
    resolved = Address{};
    resolved.name = address;
    resolved.assetPath = normalized;
    isLocal = true;
    return true;
  }

  CatalogWait wait;
  bool isResolved = false;
  bool isLocal = false;
  bool isReadAheadDone = false;
  std::unique_ptr<AssetStore::BackgroundReadAhead> readAhead;
  BundlePreparation preparation;
};

// Loads an asset and leaves its hold with the operation. ContentCatalog::Release later gives it
// back by the path stored here, which therefore has to be the same path that Hold was called with.
class LoadTask : public AssetTask {
 public:
  LoadTask(std::shared_ptr<AssetLoadOperation> o, std::string a) : AssetTask(std::move(a)), op(std::move(o)) {}

 protected:
  AsyncOperation& Operation() override { return *op; }
  std::string What() const override { return "Loading '" + address + "'"; }
  void Finish(ContentCatalog::Impl& impl, Asset& asset) override {
    CatalogOperationAccess::SetAsset(*op, &asset, resolved.assetPath);
    impl.Succeed(*op);
  }

 private:
  std::shared_ptr<AssetLoadOperation> op;
};

// Builds a prefab once its asset is loaded. A tracked instance keeps the hold until
// ReleaseInstance or PruneInstances gives it back; an untracked one keeps none, and
// ReleaseInstance will not find it.
class InstantiateTask : public AssetTask {
 public:
  InstantiateTask(std::shared_ptr<InstantiateOperation> o, std::string key, Transform* p, bool tracked)
      : AssetTask(std::move(key)), op(std::move(o)), parent(p), hasParent(p != nullptr), isTracked(tracked) {}

 protected:
  AsyncOperation& Operation() override { return *op; }
  std::string What() const override { return "Instantiating '" + address + "'"; }
  void Finish(ContentCatalog::Impl& impl, Asset& asset) override {
    const std::string& path = resolved.assetPath;
    // The tests below run in order and the first that fails names the problem. Only when all pass
    // is instance set, so a null instance stands for any of the failures.
    auto* prefab = dynamic_cast<Prefab*>(&asset);
    std::string problem;
    SceneObject* instance = nullptr;
    if (!prefab)
      problem = "its asset '" + path + "' is not a prefab (*.prefab.json)";
    else if (hasParent && !parent)
      problem = "the parent it was to be made under is gone";
    else if (!(instance = SceneFile::Instantiate(*prefab, parent.Get())))
      problem = "the prefab '" + path + "' could not be built (see the errors above)";
    if (!instance) {
      // No instance will carry the hold taken in AssetTask::Advance, so it is returned here before
      // the failure is reported.
      impl.Unhold(path);
      impl.Fail(*op, Wrap(What(), std::make_shared<OperationException>(problem)), true);
      return;
    }
    if (isTracked)
      impl.instances.push_back({instance, path});
    else
      impl.Unhold(path);
    CatalogOperationAccess::SetInstance(*op, instance);
    impl.Succeed(*op);
  }

 private:
  std::shared_ptr<InstantiateOperation> op;
  // The parent may be destroyed while the bundles load, and the reference then reads as null.
  // hasParent remembers that one was asked for, so that the instance is not built without a parent
  // by mistake.
  Ref<Transform> parent;
  bool hasParent;
  bool isTracked;
};

}  // namespace

// Brings an address's bundles from catalogue entries to checked folders, one step after another.
// Steps fall through, so bundles that are cached, unpacked and already checked reach Ready in a
// single call, while a wait returns Pending and resumes at the same step. After a failure the step
// stays final: further calls return Failed but do not set error again.
Readiness BundlePreparation::Advance(ContentCatalog::Impl& impl, const Address& address,
                                     OperationException::Ptr& error) {
  auto fail = [&](Step final, OperationException::Ptr why) {
    // The final step separates a failed fetch from other failures; AssetTask asks for this through
    // IsFetchFailed to decide whether to log.
    step = final;
    error = std::move(why);
    return Readiness::Failed;
  };
  switch (step) {
    case Step::Fetch:
      for (const CatalogBundle& b : address.bundles)
        if (!impl.cache.HasBundle(b.sha256, b.size)) jobs.push_back(impl.FetchBundle(b));
      step = Step::Fetching;
      [[fallthrough]];
    case Step::Fetching:
      // All jobs are waited for before any error is looked at, and then the first failed one in
      // bundle order is reported.
      for (const auto& job : jobs)
        if (!job->IsDone()) return Readiness::Pending;
      for (const auto& job : jobs)
        if (!job->IsOk()) return fail(Step::FetchFailed, job->error);
      step = Step::Unpack;
      [[fallthrough]];
    case Step::Unpack:
      for (const CatalogBundle& b : address.bundles)
        if (!impl.cache.IsUnpacked(b.sha256)) unpacks.emplace_back(b, impl.UnpackBundle(b));
      step = Step::Unpacking;
      [[fallthrough]];
    case Step::Unpacking:
      for (const auto& [bundle, unpack] : unpacks)
        if (!unpack->IsDone()) return Readiness::Pending;
      // A cached file damaged in place: it is gone now; download it again, once, and unpack afresh.
      if (!isRefetched &&
          std::any_of(unpacks.begin(), unpacks.end(), [](const auto& u) { return u.second->IsDamaged(); })) {
        // Allows a single refetch for each preparation. If the new file turns out damaged as well,
        // this branch is skipped and the test below ends the operation instead of downloading
        // forever.
        isRefetched = true;
        jobs.clear();
        for (const auto& [bundle, unpack] : unpacks) {
          if (!unpack->IsDamaged()) continue;
          Log::Error("Content catalogue: bundle '" + bundle.name + "': " + unpack->error + "; downloading it again");
          impl.cache.Forget(bundle.sha256);
          jobs.push_back(impl.FetchBundle(bundle));
        }
        // Forces the Unpack step to ask the cache again after the fetch. Bundles that were
        // unpacked well are then skipped by IsUnpacked, and only the rest are redone.
        unpacks.clear();
        step = Step::Fetching;
        return Readiness::Pending;
      }
      for (const auto& [bundle, unpack] : unpacks)
        if (!unpack->IsOk())
          return fail(Step::Failed, std::make_shared<OperationException>("bundle '" + bundle.name +
                                                                         "' cannot be unpacked: " + unpack->error));
      step = Step::Check;
      [[fallthrough]];
    case Step::Check:
      // Once per run, each unpacked bundle is checked against the hashes recorded when it was
      // unpacked, and against the app's own files, which content may never replace.
      for (const CatalogBundle& b : address.bundles)
        if (!impl.checked.count(b.sha256)) checks.emplace_back(b, impl.CheckBundle(b));
      step = Step::Checking;
      [[fallthrough]];
    case Step::Checking:
      for (const auto& [bundle, check] : checks)
        if (!check->IsDone()) return Readiness::Pending;
      // A copy damaged since it was unpacked is gone now: unpack it again from the cached bundle, once.
      if (!isUnpackedAgain &&
          std::any_of(checks.begin(), checks.end(), [](const auto& c) { return c.second->IsDamaged(); })) {
        isUnpackedAgain = true;
        for (const auto& [bundle, check] : checks)
          if (check->IsDamaged())
            Log::Error("Content catalogue: bundle '" + bundle.name + "': " + check->error + "; unpacking it again");
        checks.clear();
        unpacks.clear();
        // Goes back to unpacking, not to fetching. If the cached bundle proves damaged too, the
        // refetch above is still available, since the two repairs have separate flags. Checks that
        // passed in this round were not recorded yet, so they are asked for again.
        step = Step::Unpack;
        return Readiness::Pending;
      }
      for (const auto& [bundle, check] : checks) {
        if (!check->IsOk())
          return fail(Step::Failed, std::make_shared<OperationException>("bundle '" + bundle.name +
                                                                         "' cannot be used: " + check->error));
        // An empty text means the bundle may be used; any other text is the reason it was refused.
        // Either result is kept under the bundle's hash, so later operations do not check it
        // again.
        impl.checked[bundle.sha256] = impl.VetBundle(bundle, check->files);
      }
      checks.clear();
      // Goes over all bundles of the address, not just those checked now: one refused during an
      // earlier operation is not in checks but must still fail this one.
      for (const CatalogBundle& b : address.bundles)
        if (auto it = impl.checked.find(b.sha256); it != impl.checked.end() && !it->second.empty())
          return fail(Step::Failed, std::make_shared<OperationException>(it->second));
      step = Step::Ready;
      [[fallthrough]];
    case Step::Ready: return Readiness::Ready;
    case Step::Failed:
    case Step::FetchFailed: return Readiness::Failed;
  }
  return Readiness::Failed;
}

// The task classes are private to this unit; these functions are how ContentCatalog gets them.
// Each task shares ownership of its operation, so the operation lives on even if the caller drops
// it.
std::unique_ptr<Task> MakeSizeTask(std::shared_ptr<DownloadSizeOperation> op, std::vector<std::string> keys) {
  return std::make_unique<SizeTask>(std::move(op), std::move(keys));
}
std::unique_ptr<Task> MakeDownloadTask(std::shared_ptr<DownloadOperation> op, std::vector<std::string> keys,
                                       MergeMode mode) {
  return std::make_unique<DownloadTask>(std::move(op), std::move(keys), mode);
}
std::unique_ptr<Task> MakeLoadTask(std::shared_ptr<AssetLoadOperation> op, std::string address) {
  return std::make_unique<LoadTask>(std::move(op), std::move(address));
}
std::unique_ptr<Task> MakeInstantiateTask(std::shared_ptr<InstantiateOperation> op, std::string key, Transform* parent,
                                          bool isTracked) {
  return std::make_unique<InstantiateTask>(std::move(op), std::move(key), parent, isTracked);
}

}  // namespace kp
