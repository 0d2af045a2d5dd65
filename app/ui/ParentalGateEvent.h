// Puts a scene-wired action behind the parental gate: a button calls Request, and onPassed is
// raised only once the gate's check has passed (the exit button uses it).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Registry;
}

namespace kp::app {

class ParentalGateScreen;

// ParentalGateEvent
//   Fields: parentalGateScreen (the gate), onPassed (raised after a passed check).
//   Operations: Request (shows the gate with onPassed as the action waiting behind it; without a
//   gate it logs an error and raises nothing).
class ParentalGateEvent : public Component {
 public:
  Ref<ParentalGateScreen> parentalGateScreen;
  NoArgsEvent onPassed;

  void Request();
  static void Register(Registry& r);
};

}  // namespace kp::app
