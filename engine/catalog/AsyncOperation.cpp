/*
 * Reports an operation's progress and completion to those waiting for it. Until the status leaves
 * None, progress comes from the byte counts. Completion reaches others through queued callbacks or
 * through a routine that polls IsDone.
 */
#include "engine/catalog/AsyncOperation.h"

#include "engine/catalog/CatalogInternal.h"
#include "engine/core/SceneObject.h"

namespace kp {

const char* StatusName(AsyncOperationStatus status) {
  switch (status) {
    case AsyncOperationStatus::Succeeded: return "Succeeded";
    case AsyncOperationStatus::Failed: return "Failed";
    default: return "None";
  }
}

float DownloadStatus::Percent() const {
  // With 50 of 200 bytes received this is 0.25. Without a total there is nothing to divide by, so
  // only isDone decides between 0 and 1.
  if (totalBytes > 0) return static_cast<float>(downloadedBytes) / static_cast<float>(totalBytes);
  return isDone ? 1.0f : 0.0f;
}

AsyncOperation::AsyncOperation(std::string name) : debugName(std::move(name)) {}
AsyncOperation::~AsyncOperation() = default;

DownloadStatus AsyncOperation::GetDownloadStatus() const { return {totalBytes, downloadedBytes, IsDone()}; }

float AsyncOperation::PercentComplete() const {
  if (IsDone()) return 1.0f;
  return GetDownloadStatus().Percent();
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (!callback) return;
  callbacks.push_back(std::move(callback));
  // An operation that is already done needs its callbacks queued here; they are not run inside
  // this call.
  if (IsDone()) CatalogOperationAccess::QueueCallbacks(*this);
}

namespace {
bool PollDone(const void* context, uint64_t) { return static_cast<const AsyncOperation*>(context)->IsDone(); }
}  // namespace

RoutineWaitAwaiter AsyncOperation::Wait() const { return WaitUntil(&PollDone, this); }

SceneObject* InstantiateOperation::Result() const { return result.Get(); }

}  // namespace kp
