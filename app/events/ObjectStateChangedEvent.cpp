/*
 * Registers the two events by name; raising them is left to the class's OnEnable and OnDisable
 * overrides, which invoke them directly and keep no state between calls.
 */
#include "app/events/ObjectStateChangedEvent.h"

#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void ObjectStateChangedEvent::Register(Registry& r) {
  r.Add<ObjectStateChangedEvent, Component>("ObjectStateChangedEvent")
      .Field("onEnableEvent", &ObjectStateChangedEvent::onEnableEvent,
             "raised each time the component is enabled (the scene's start included)")
      .Field("onDisableEvent", &ObjectStateChangedEvent::onDisableEvent,
             "raised each time it is disabled (deactivation, switching off, destruction)");
}

}  // namespace kp::app
