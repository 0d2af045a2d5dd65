/*
 * Keeps a step counter and uses it as an index into the event list, either on each step or on
 * request.
 */
#include "app/events/ProgressEventController.h"

#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void ProgressEventController::UpdateProgress() {
  // The counter moves before the event is raised, so from progress 0 the first call raises
  // events[1]; events[0] is reached by calling InvokeCurrent before any update.
  ++progress;
  if (callEventOnProgressUpdate) InvokeCurrent();
}

void ProgressEventController::InvokeCurrent() {
  // The sign is tested before the cast, since a negative int would become a huge size_t.
  if (progress >= 0 && static_cast<size_t>(progress) < events.size()) events[static_cast<size_t>(progress)].Invoke();
}

void ProgressEventController::Register(Registry& r) {
  r.Add<ProgressEventController, Component>("ProgressEventController")
      .Description("counts steps and raises the event of each")
      .Field("events", &ProgressEventController::events, "the event of each step, from step 0")
      .Field("callEventOnProgressUpdate", &ProgressEventController::callEventOnProgressUpdate,
             "UpdateProgress also raises the new step's event")
      .Operation("UpdateProgress", &ProgressEventController::UpdateProgress)
      .Operation("InvokeCurrent", &ProgressEventController::InvokeCurrent);
}

}  // namespace kp::app
