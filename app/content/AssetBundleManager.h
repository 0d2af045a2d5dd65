// The launch scene's content updater: sizes the missing bytes of a fixed list of content keys,
// downloads them one key after another while it reports the overall progress, and raises events
// when the update starts, fails or completes. It also makes scene objects from the catalogue by
// key, and stops everything when the content host cannot be resolved at all.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class AsyncOperation;
class OperationException;
class Registry;
class SceneObject;
}  // namespace kp

namespace kp::app {

// AssetBundleManager
//   Fields: OnBundlesUpdateStarted (once per update, when downloading begins; not when nothing is
//   missing), OnBundlesUpdateFailed (per failed key, and when the content host cannot be resolved),
//   OnBundlesUpdateCompleted (when the update has run to its end, also when nothing was missing),
//   onBundleDownloadProgressUpdated (overall progress 0 towards 1, once per frame while a key
//   downloads), bundleNames (the keys kept up to date, in order; "ContentPreviews", "Settings").
//   Instance: the last manager created.
//   Operations: UpdateBundlesIfNeeded, CancelOperations, ReleaseInstance(object);
//   LoadObject(key, resultAction) from code.
//   A bundle that several keys need counts once, for the first of them. An update that finds no
//   catalogue at all (neither from the location nor cached) raises OnBundlesUpdateFailed and no
//   completion; the location is asked once per update. An update completes only with usable
//   content: after a failed key, or when a key's asset does not load from the cache (a refused or
//   damaged bundle), it ends with OnBundlesUpdateFailed and no completion, so the launch waits
//   for Retry or Quit.
//   Log lines: "TOTAL BYTES i: n", "DOWNLOAD STARTED", "DOWNLOAD PERCENTAGE: p" (at each key's
//   first report and when the whole percent changes), "DOWNLOAD STATUS: Succeeded|Failed",
//   "DOWNLOAD ERROR: message", "DOWNLOAD INCOMPLETE: ...", "DOWNLOAD COMPLETED".
class AssetBundleManager : public Component {
 public:
  NoArgsEvent OnBundlesUpdateStarted;
  NoArgsEvent OnBundlesUpdateFailed;
  NoArgsEvent OnBundlesUpdateCompleted;
  FloatEvent onBundleDownloadProgressUpdated;
  static inline Ref<AssetBundleManager> Instance;

  void OnCreate() override;
  void OnStart() override;

  void UpdateBundlesIfNeeded();
  void LoadObject(std::string key, std::function<void(SceneObject*)> resultAction);
  void ReleaseInstance(SceneObject* instance);
  void CancelOperations();
  const std::vector<std::string>& BundleNames() const { return bundleNames; }

  // The error text of the first remote-provider error in a failed operation's error chain.
  static std::optional<std::string> GetDownloadError(const AsyncOperation& fromHandle);

  static void Register(Registry& r);

 private:
  // The keys sized so far in an update (those whose query succeeded) and their missing bytes.
  struct SizedKeys {
    std::vector<std::string> keys;
    int64_t bytes = 0;
  };
  Routine UpdateBundlesRoutine();
  // Reports the missing bytes of key's bundles that none of sized's keys needs.
  Routine GetBundleDownloadSizeRoutine(std::string key, SizedKeys& sized, std::function<void(int64_t)> resultAction);
  Routine DownloadBundleRoutine(std::string key, int64_t startBytesCount, int64_t totalBytesCount);
  Routine LoadObjectRoutine(std::string key, std::function<void(SceneObject*)> resultAction);
  // Loads each key's asset once from the cache and lets it go; isUsable false (with the error
  // logged and OnBundlesUpdateFailed raised) when one does not load.
  Routine CheckContentRoutine(std::vector<std::string> keys, bool& isUsable);
  void HandleExceptions(const AsyncOperation& handle, const OperationException& exception);

  std::vector<std::string> bundleNames = {"ContentPreviews", "Settings"};
  // Counts stops: a routine that raised an event checks it, so that a stop requested by a
  // listener of that event ends the update there and then.
  uint64_t stopCount = 0;
  uint64_t failedKeyCount = 0;
  int loggedPercent = -1;  // the whole percent last logged
};

}  // namespace kp::app
