/*
 * Keeps a step counter and raises the list entry at that index, either while advancing or on a
 * separate request that leaves the counter alone.
 */
#include "app/events/ProgressEventController.h"

#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void ProgressEventController::UpdateProgress() {
  // Counting comes first, so the first update raises entry 1, not entry 0.
  ++progress;
  if (callEventOnProgressUpdate) InvokeCurrent();
}

void ProgressEventController::InvokeCurrent() {
  // With 3 entries, step 2 raises the last one and step 3 raises nothing.
  if (progress >= 0 && static_cast<size_t>(progress) < events.size()) events[static_cast<size_t>(progress)].Invoke();
}

void ProgressEventController::Register(Registry& r) {
  r.Add<ProgressEventController, Component>("ProgressEventController")
      .Field("events", &ProgressEventController::events)
      .Field("callEventOnProgressUpdate", &ProgressEventController::callEventOnProgressUpdate)
      .Operation("UpdateProgress", &ProgressEventController::UpdateProgress)
      .Operation("InvokeCurrent", &ProgressEventController::InvokeCurrent);
}

}  // namespace kp::app
