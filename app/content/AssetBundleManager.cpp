#include "app/content/AssetBundleManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <typeinfo>

#include "engine/catalog/CatalogFile.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StdCharConv.h"

namespace kp::app {

namespace {

// Shortest decimal text that reads back as the same float, without an exponent.
std::string Decimal(float value) {
  char text[64];
  auto [end, ec] = ToCharsFixed(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::to_string(value);
}

ContentCatalog* Catalog(const Component& who) {
  ContentCatalog* catalog = ContentCatalog::Current();
  if (!catalog) Log::Error("AssetBundleManager on '" + who.GetObject().name + "': no content catalogue is installed");
  return catalog;
}

}  // namespace

void AssetBundleManager::OnCreate() { Instance = this; }

void AssetBundleManager::OnStart() {
  ContentCatalog* catalog = ContentCatalog::Current();
  if (!catalog) return;
  // The hook outlives this manager (it stays installed when the scene ends): it holds a weak handle.
  catalog->SetExceptionHandler(
      [self = Ref<AssetBundleManager>(this)](const AsyncOperation& handle, const OperationException& e) {
        if (AssetBundleManager* manager = self.Get()) manager->HandleExceptions(handle, e);
      });
}

void AssetBundleManager::UpdateBundlesIfNeeded() { StartRoutine(UpdateBundlesRoutine(), "UpdateBundlesRoutine"); }

void AssetBundleManager::LoadObject(std::string key, std::function<void(SceneObject*)> resultAction) {
  StartRoutine(LoadObjectRoutine(std::move(key), std::move(resultAction)), "LoadObjectRoutine");
}

void AssetBundleManager::ReleaseInstance(SceneObject* instance) {
  if (ContentCatalog* catalog = Catalog(*this)) catalog->ReleaseInstance(instance);
}

void AssetBundleManager::CancelOperations() {
  ++stopCount;
  StopAllRoutines();
}

Routine AssetBundleManager::UpdateBundlesRoutine() {
  const uint64_t stops = stopCount;
  const std::vector<std::string> keys = bundleNames;
  // One attempt at the location per update: a server that does not answer costs one timeout.
  if (ContentCatalog* catalog = ContentCatalog::Current()) catalog->RetryCatalogFetch();
  int64_t totalBytes = 0;
  std::vector<int64_t> totalBytesSteps;
  SizedKeys sized;
  for (size_t i = 0; i < keys.size(); ++i) {
    co_await GetBundleDownloadSizeRoutine(keys[i], sized, [&totalBytes, &totalBytesSteps, i](int64_t bytes) {
      totalBytesSteps.push_back(totalBytes);
      // Saturating: the catalogue bounds each bundle's size, so this only guards the sum.
      totalBytes = bytes > INT64_MAX - totalBytes ? INT64_MAX : totalBytes + bytes;
      Log::Info("TOTAL BYTES " + std::to_string(i) + ": " + std::to_string(totalBytes));
    });
  }
  // No catalogue at all, neither from the location nor cached: nothing could be sized, and an
  // update that completed now would open an empty home screen without a word.
  ContentCatalog* catalog = ContentCatalog::Current();
  if (!catalog || !catalog->Catalog()) {
    std::string why = catalog ? catalog->LastCatalogError() : "no content catalogue is installed";
    Log::Error("DOWNLOAD ERROR: the content catalogue cannot be read" + (why.empty() ? std::string() : ": " + why));
    OnBundlesUpdateFailed.Invoke();
    co_return;
  }
  if (totalBytes <= 0) {
    bool isUsable = false;
    co_await CheckContentRoutine(keys, isUsable);
    if (stops != stopCount || !isUsable) co_return;
    OnBundlesUpdateCompleted.Invoke();
    co_return;
  }
  OnBundlesUpdateStarted.Invoke();
  if (stops != stopCount) co_return;
  Log::Info("DOWNLOAD STARTED");
  loggedPercent = -1;
  const uint64_t failuresBefore = failedKeyCount;
  for (size_t i = 0; i < keys.size(); ++i) {
    co_await DownloadBundleRoutine(keys[i], totalBytesSteps[i], totalBytes);
    if (stops != stopCount) co_return;
  }
  // Without every key's content the home screen would open empty, with no way to try again: the
  // update ends failed (each failed key raised OnBundlesUpdateFailed) and the launch scene stays
  // on its failure popup until Retry or Quit.
  if (failedKeyCount != failuresBefore) {
    Log::Info("DOWNLOAD INCOMPLETE: " + std::to_string(failedKeyCount - failuresBefore) + " of " +
              std::to_string(keys.size()) + " keys failed; the update waits for a retry");
    co_return;
  }
  bool isUsable = false;
  co_await CheckContentRoutine(keys, isUsable);
  if (stops != stopCount || !isUsable) co_return;
  OnBundlesUpdateCompleted.Invoke();
  Log::Info("DOWNLOAD COMPLETED");
}

Routine AssetBundleManager::CheckContentRoutine(std::vector<std::string> keys, bool& isUsable) {
  isUsable = true;
  ContentCatalog* catalog = Catalog(*this);
  if (!catalog || !catalog->Catalog()) co_return;
  // Each key's asset is loaded once, from the cache (its bundles unpacked, checked and mounted),
  // and let go again: a bundle that is refused or does not unpack fails the update here, where
  // Retry is offered, instead of leaving the home screen empty.
  for (const std::string& key : keys) {
    const CatalogKey* entry = catalog->Catalog()->FindKey(key);
    if (!entry || entry->asset.empty()) continue;
    std::shared_ptr<AssetLoadOperation> load = catalog->LoadAssetAsync(key);
    while (!load->IsDone()) co_await NextFrame();
    const bool isLoaded = load->Status() == AsyncOperationStatus::Succeeded;
    std::string why = load->Exception() ? load->Exception()->Message() : std::string();
    catalog->Release(load);
    if (isLoaded) continue;
    isUsable = false;
    Log::Error("DOWNLOAD ERROR: the content of '" + key + "' cannot be used: " + why);
    OnBundlesUpdateFailed.Invoke();
    co_return;
  }
}

Routine AssetBundleManager::GetBundleDownloadSizeRoutine(std::string key, SizedKeys& sized,
                                                         std::function<void(int64_t)> resultAction) {
  ContentCatalog* catalog = Catalog(*this);
  if (!catalog) {
    if (resultAction) resultAction(0);
    co_return;
  }
  // Sized together with the keys before it, so that a bundle two keys share counts once, for the
  // first key (which downloads it); the download phase then finds it cached for the later one.
  std::vector<std::string> together = sized.keys;
  together.push_back(key);
  std::shared_ptr<DownloadSizeOperation> query = catalog->GetDownloadSizeAsync(together);
  while (!query->IsDone()) co_await NextFrame();
  int64_t bytes = 0;
  if (query->Status() == AsyncOperationStatus::Succeeded) {
    bytes = std::max<int64_t>(0, query->Result() - sized.bytes);
    sized.keys = std::move(together);
    sized.bytes = std::max(sized.bytes, query->Result());
  }
  if (resultAction) resultAction(bytes);
}

Routine AssetBundleManager::DownloadBundleRoutine(std::string key, int64_t startBytesCount, int64_t totalBytesCount) {
  ContentCatalog* catalog = Catalog(*this);
  if (!catalog) {
    Log::Info("DOWNLOAD STATUS: Failed");
    Log::Error("DOWNLOAD ERROR: no content catalogue is installed");
    ++failedKeyCount;
    OnBundlesUpdateFailed.Invoke();
    co_return;
  }
  // Union of the key's bundles; the handle is never released (it holds nothing once done).
  std::shared_ptr<DownloadOperation> download = catalog->DownloadDependenciesAsync({key}, MergeMode::Union);
  const float start = static_cast<float>(startBytesCount) / static_cast<float>(totalBytesCount);
  bool isFirstReport = true;
  while (!download->IsDone()) {
    DownloadStatus status = download->GetDownloadStatus();
    // Never past 1: a bundle an earlier key failed to fetch is fetched again here, beyond this
    // key's share.
    float progress =
        std::min(1.0f, start + static_cast<float>(status.downloadedBytes) / static_cast<float>(totalBytesCount));
    // Logged when the whole percent changes and at each key's first report, not every frame (a
    // slow server made millions of lines).
    const int percent = static_cast<int>(std::floor(progress * 100.0f));
    if (percent != loggedPercent || isFirstReport) Log::Info("DOWNLOAD PERCENTAGE: " + Decimal(progress));
    loggedPercent = percent;
    isFirstReport = false;
    onBundleDownloadProgressUpdated.Invoke(progress);
    co_await NextFrame();
  }
  Log::Info(std::string("DOWNLOAD STATUS: ") + StatusName(download->Status()));
  if (download->Status() == AsyncOperationStatus::Succeeded) co_return;
  Log::Error("DOWNLOAD ERROR: " + (download->Exception() ? download->Exception()->Message() : std::string()));
  ++failedKeyCount;
  OnBundlesUpdateFailed.Invoke();
}

Routine AssetBundleManager::LoadObjectRoutine(std::string key, std::function<void(SceneObject*)> resultAction) {
  ContentCatalog* catalog = Catalog(*this);
  if (!catalog) {
    if (resultAction) resultAction(nullptr);
    co_return;
  }
  std::shared_ptr<InstantiateOperation> instantiation = catalog->InstantiateAsync(key, nullptr, true);
  while (!instantiation->IsDone()) co_await NextFrame();
  if (resultAction)
    resultAction(instantiation->Status() == AsyncOperationStatus::Succeeded ? instantiation->Result() : nullptr);
}

std::optional<std::string> AssetBundleManager::GetDownloadError(const AsyncOperation& fromHandle) {
  if (fromHandle.Status() != AsyncOperationStatus::Failed || !fromHandle.Exception()) return std::nullopt;
  const auto* remote = fromHandle.Exception()->Find<RemoteProviderException>();
  if (!remote || !remote->WebRequest()) return std::nullopt;
  return remote->WebRequest()->error;
}

void AssetBundleManager::HandleExceptions(const AsyncOperation& handle, const OperationException& exception) {
  // Only the remote-provider type itself (not a derived one), and only an unresolvable host.
  if (typeid(exception) != typeid(RemoteProviderException)) return;
  if (GetDownloadError(handle) != std::optional<std::string>("Cannot resolve destination host")) return;
  CancelOperations();
  OnBundlesUpdateFailed.Invoke();
}

void AssetBundleManager::Register(Registry& r) {
  r.Add<AssetBundleManager, Component>("AssetBundleManager")
      .Field("OnBundlesUpdateStarted", &AssetBundleManager::OnBundlesUpdateStarted,
             "raised once per update when downloading begins (not when nothing is missing)")
      .Field("OnBundlesUpdateFailed", &AssetBundleManager::OnBundlesUpdateFailed,
             "raised per failed key, and when the content host cannot be resolved")
      .Field("OnBundlesUpdateCompleted", &AssetBundleManager::OnBundlesUpdateCompleted,
             "raised when the update has run to its end, also when nothing was missing")
      .Field("onBundleDownloadProgressUpdated", &AssetBundleManager::onBundleDownloadProgressUpdated,
             "overall progress 0 towards 1, raised once per frame while a key downloads")
      .Field("bundleNames", &AssetBundleManager::bundleNames, "the content keys kept up to date, in order")
      .Operation("UpdateBundlesIfNeeded", &AssetBundleManager::UpdateBundlesIfNeeded,
                 "sizes the missing bytes of bundleNames and downloads them, key by key")
      .Operation("CancelOperations", &AssetBundleManager::CancelOperations, "stops the running update and loads")
      .Operation("ReleaseInstance", &AssetBundleManager::ReleaseInstance,
                 "destroys an object made from the catalogue and releases its content");
}

}  // namespace kp::app
