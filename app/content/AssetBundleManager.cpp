#include "app/content/AssetBundleManager.h"

#include <charconv>
#include <typeinfo>

#include "engine/catalog/ContentCatalog.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

namespace {

// Shortest decimal text that reads back as the same float, without an exponent.
std::string Decimal(float value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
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
  catalog->SetExceptionHandler([self = Ref<AssetBundleManager>(this)](const AsyncOperation& handle, const OperationException& e) {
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
  int64_t totalBytes = 0;
  std::vector<int64_t> totalBytesSteps;
  for (size_t i = 0; i < keys.size(); ++i) {
    co_await GetBundleDownloadSizeRoutine(keys[i], [&totalBytes, &totalBytesSteps, i](int64_t bytes) {
      totalBytesSteps.push_back(totalBytes);
      totalBytes += bytes;
      Log::Info("TOTAL BYTES " + std::to_string(i) + ": " + std::to_string(totalBytes));
    });
  }
  if (totalBytes <= 0) {
    OnBundlesUpdateCompleted.Invoke();
    co_return;
  }
  OnBundlesUpdateStarted.Invoke();
  if (stops != stopCount) co_return;
  Log::Info("DOWNLOAD STARTED");
  for (size_t i = 0; i < keys.size(); ++i) {
    co_await DownloadBundleRoutine(keys[i], totalBytesSteps[i], totalBytes);
    if (stops != stopCount) co_return;
  }
  OnBundlesUpdateCompleted.Invoke();
  Log::Info("DOWNLOAD COMPLETED");
}

Routine AssetBundleManager::GetBundleDownloadSizeRoutine(std::string key, std::function<void(int64_t)> resultAction) {
  ContentCatalog* catalog = Catalog(*this);
  if (!catalog) {
    if (resultAction) resultAction(0);
    co_return;
  }
  std::shared_ptr<DownloadSizeOperation> query = catalog->GetDownloadSizeAsync({key});
  while (!query->IsDone()) co_await NextFrame();
  if (resultAction) resultAction(query->Result());
}

Routine AssetBundleManager::DownloadBundleRoutine(std::string key, int64_t startBytesCount, int64_t totalBytesCount) {
  ContentCatalog* catalog = Catalog(*this);
  if (!catalog) {
    Log::Info("DOWNLOAD STATUS: Failed");
    Log::Error("DOWNLOAD ERROR: no content catalogue is installed");
    OnBundlesUpdateFailed.Invoke();
    co_return;
  }
  // Union of the key's bundles; the handle is never released (it holds nothing once done).
  std::shared_ptr<DownloadOperation> download = catalog->DownloadDependenciesAsync({key}, MergeMode::Union);
  const float start = static_cast<float>(startBytesCount) / static_cast<float>(totalBytesCount);
  while (!download->IsDone()) {
    DownloadStatus status = download->GetDownloadStatus();
    float progress = start + static_cast<float>(status.downloadedBytes) / static_cast<float>(totalBytesCount);
    Log::Info("DOWNLOAD PERCENTAGE: " + Decimal(progress));
    onBundleDownloadProgressUpdated.Invoke(progress);
    co_await NextFrame();
  }
  Log::Info(std::string("DOWNLOAD STATUS: ") + StatusName(download->Status()));
  if (download->Status() == AsyncOperationStatus::Succeeded) co_return;
  Log::Error("DOWNLOAD ERROR: " + (download->Exception() ? download->Exception()->Message() : std::string()));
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
      .Field("OnBundlesUpdateStarted", &AssetBundleManager::OnBundlesUpdateStarted)
      .Field("OnBundlesUpdateFailed", &AssetBundleManager::OnBundlesUpdateFailed)
      .Field("OnBundlesUpdateCompleted", &AssetBundleManager::OnBundlesUpdateCompleted)
      .Field("onBundleDownloadProgressUpdated", &AssetBundleManager::onBundleDownloadProgressUpdated)
      .Field("bundleNames", &AssetBundleManager::bundleNames)
      .Operation("UpdateBundlesIfNeeded", &AssetBundleManager::UpdateBundlesIfNeeded)
      .Operation("CancelOperations", &AssetBundleManager::CancelOperations)
      .Operation("ReleaseInstance", &AssetBundleManager::ReleaseInstance);
}

}  // namespace kp::app
