/*
 * Publishes both events to the registry under their member names; raising them is left to the
 * enable and disable overrides.
 */
#include "app/events/ObjectStateChangedEvent.h"

#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void ObjectStateChangedEvent::Register(Registry& r) {
  r.Add<ObjectStateChangedEvent, Component>("ObjectStateChangedEvent")
      .Field("onEnableEvent", &ObjectStateChangedEvent::onEnableEvent)
      .Field("onDisableEvent", &ObjectStateChangedEvent::onDisableEvent);
}

}  // namespace kp::app
