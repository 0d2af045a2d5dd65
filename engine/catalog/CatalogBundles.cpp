// The catalogue's bundles on their way in: downloaded into the cache (one transfer a bundle, shared
// by the operations that need it), unpacked and checked on the background worker, vetted against
// the app's own files and mounted into the asset store.
#include "engine/catalog/CatalogInternal.h"
#include "engine/catalog/ContentLocation.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"

namespace kp {

// Jobs are keyed by content hash, so two catalogue entries with the same SHA-256 share one
// transfer, under the name and URL of whichever asked first. A caller may get a job that has
// already failed, so it has to look at the job's state and not assume that a transfer is running.
std::shared_ptr<BundleJob> ContentCatalog::Impl::FetchBundle(const CatalogBundle& bundle) {
  if (auto it = jobs.find(bundle.sha256); it != jobs.end()) return it->second;
  auto job = std::make_shared<BundleJob>();
  job->bundle = bundle;
  job->url = JoinUrl(options.location, bundle.file);
  job->operation = std::make_shared<DownloadOperation>("bundle '" + bundle.name + "' " + job->url);
  TransferRequest request;
  request.url = job->url;
  request.partPath = cache.PartPath(bundle.sha256);
  request.finalPath = cache.BundlePath(bundle.sha256);
  request.expectedSize = bundle.size;
  request.expectedSha256 = bundle.sha256;
  request.limits = limits;
  // The job returned here has ended and has no transfer. It stays out of the jobs map because
  // FinishJobs calls into the transfer of every entry, and a null one would crash there. A later
  // call for the same bundle therefore builds a new job.
  if (!isCacheReady) {
    job->error =
        std::make_shared<OperationException>("Bundle '" + bundle.name + "' cannot be downloaded: " + cacheError);
    job->Finish(JobState::Failed);
    Fail(*job->operation, job->error, false);
    return job;
  }
  job->transfer = transfers->Start(std::move(request));
  jobs[bundle.sha256] = job;
  return job;
}

// Ends the jobs whose transfers are over, in two passes: first they leave the map, then their
// outcomes are reported. Operations that hold the shared pointer still see the result, while a new
// FetchBundle for the same hash starts a fresh transfer.
void ContentCatalog::Impl::FinishJobs() {
  std::vector<std::shared_ptr<BundleJob>> finished;
  for (auto it = jobs.begin(); it != jobs.end();) {
    if (it->second->transfer->IsFinished()) {
      finished.push_back(it->second);
      // erase gives the next valid iterator, so only the other branch steps forward.
      it = jobs.erase(it);
    } else {
      ++it;
    }
  }
  // Hooks may start new operations: the map is no longer walked while they run.
  for (auto& job : finished) {
    const TransferResult& r = job->transfer->Result();
    // Stored before Finish, because Received() switches from the transfer's live counter to this
    // field as soon as the job is done.
    job->finalReceived = job->transfer->receivedBytes.load(std::memory_order_relaxed);
    const CatalogBundle& b = job->bundle;
    if (r.kind == TransferResult::Kind::Ok) {
      job->Finish(JobState::Ok);
      cache.MarkCached(b.sha256);
      Succeed(*job->operation);
      continue;
    }
    std::string what = r.error + (r.detail.empty() ? "" : " (" + r.detail + ")");
    switch (r.kind) {
      case TransferResult::Kind::Network:
      case TransferResult::Kind::Http:
        job->error = std::make_shared<RemoteProviderException>(
            "Unable to download bundle '" + b.name + "' from " + job->url + ": " + what,
            WebRequestResult{job->url, "GET", r.responseCode, r.error, job->finalReceived});
        break;
      case TransferResult::Kind::Integrity:
        job->error = std::make_shared<BundleIntegrityException>("Bundle '" + b.name + "' from " + job->url +
                                                                " is not the one the catalogue describes: " + what +
                                                                "; it was not cached");
        break;
      case TransferResult::Kind::Refused:
        job->error =
            std::make_shared<OperationException>("Bundle '" + b.name + "' from " + job->url + " is refused: " + what);
        break;
      default:
        job->error = std::make_shared<OperationException>("Bundle '" + b.name + "' could not be cached: " + what);
        break;
    }
    // The error is set by now, so whoever sees the job as failed also finds the reason.
    job->Finish(JobState::Failed);
    Fail(*job->operation, job->error, true);
  }
}

// A second call for the same hash gets the stored job whatever its state, even one that has ended,
// so unpacking again needs the entry erased from the map first.
std::shared_ptr<UnpackJob> ContentCatalog::Impl::UnpackBundle(const CatalogBundle& bundle) {
  if (auto it = unpacks.find(bundle.sha256); it != unpacks.end()) return it->second;
  auto job = std::make_shared<UnpackJob>();
  unpacks[bundle.sha256] = job;
  // The task holds its own reference to the job and copies of the root and hash, and works through
  // a BundleCache of its own, so it doesn't touch the catalogue's cache object from the background
  // thread. Unpack returns before Finish is entered, so the error text is complete when the state
  // is published.
  background->Post(
      [job, root = cache.Root(), hash = bundle.sha256] { job->Finish(BundleCache(root).Unpack(hash, job->error)); });
  return job;
}

// Unlike unpackings, checks are not shared: each call posts a new one, with its own list of files.
std::shared_ptr<CheckJob> ContentCatalog::Impl::CheckBundle(const CatalogBundle& bundle) {
  auto job = std::make_shared<CheckJob>();
  background->Post([job, root = cache.Root(), hash = bundle.sha256] {
    job->Finish(BundleCache(root).CheckUnpacked(hash, job->files, job->error));
  });
  return job;
}

// An empty result means the bundle may be used. Otherwise the text names the first clashing file
// and counts the rest: three clashes give one path "(and 2 more)".
std::string ContentCatalog::Impl::VetBundle(const CatalogBundle& bundle, const std::vector<std::string>& files) const {
  std::vector<std::string> shipped;
  for (const std::string& file : files)
    if (engine.Assets().IsShipped(file)) shipped.push_back(file);
  if (shipped.empty()) return "";
  std::string message = "bundle '" + bundle.name + "' is refused: it carries '" + shipped.front() + "'";
  if (shipped.size() > 1) message += " (and " + std::to_string(shipped.size() - 1) + " more)";
  return message + ", a file the app ships; content may add files but never replace the app's own";
}

// The folder path contains the bundle's hash, so comparing folders tells whether the content under
// this name has changed. The same folder is left mounted; a different one is unmounted before its
// successor goes in, which keeps one mount for each bundle name.
void ContentCatalog::Impl::MountBundle(const CatalogBundle& bundle) {
  std::string folder = cache.UnpackedPath(bundle.sha256);
  auto it = mounts.find(bundle.name);
  if (it != mounts.end() && it->second == folder) return;
  if (it != mounts.end()) engine.Assets().Unmount(it->second);
  engine.Assets().Mount(folder);
  mounts[bundle.name] = folder;
}

}  // namespace kp
