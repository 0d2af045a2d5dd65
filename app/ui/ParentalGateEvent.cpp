/*
 * Hands the gate a callback that raises the wired event, so the action waits inside the gate and
 * not here.
 */
#include "app/ui/ParentalGateEvent.h"

#include "app/ui/ParentalGateScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

void ParentalGateEvent::Request() {
  ParentalGateScreen* gate = parentalGateScreen.Get();
  if (!gate) {
    Log::Error("ParentalGateEvent on '" + GetObject().name + "': parentalGateScreen is not set; nothing raised");
    return;
  }
  // The callback may wait in the gate while digits are typed, and this component may be destroyed
  // meanwhile; the Ref then reads null and nothing is raised.
  Ref<ParentalGateEvent> self(this);
  // With a pass already held, the callback runs before Show returns.
  gate->Show([self] {
    if (ParentalGateEvent* event = self.Get()) event->onPassed.Invoke();
  });
}

void ParentalGateEvent::Register(Registry& r) {
  r.Add<ParentalGateEvent, Component>("ParentalGateEvent")
      .Field("parentalGateScreen", &ParentalGateEvent::parentalGateScreen, "the gate that guards onPassed")
      .Field("onPassed", &ParentalGateEvent::onPassed, "raised once the gate's check has passed")
      .Operation("Request", &ParentalGateEvent::Request,
                 "shows the gate with onPassed waiting behind it; no gate: logs an error");
}

}  // namespace kp::app
