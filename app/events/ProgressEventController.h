// Counts progress steps and raises the event that belongs to the current step.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

// ProgressEventController
//   events                      the event of each step; position 0 belongs to step 0
//   callEventOnProgressUpdate   default true: UpdateProgress also raises the new step's event
//   progress                    the current step, from 0 for the component's lifetime (run-time)
//   UpdateProgress()            adds 1, then (when callEventOnProgressUpdate) InvokeCurrent()
//   InvokeCurrent()             raises the current step's event; past the list, nothing
class ProgressEventController : public Component {
 public:
  std::vector<NoArgsEvent> events;
  bool callEventOnProgressUpdate = true;

  void UpdateProgress();
  void InvokeCurrent();
  int Progress() const { return progress; }

  static void Register(Registry& r);

 protected:
  int progress = 0;
};

}  // namespace kp::app
