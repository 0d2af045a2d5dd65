// Turns the enabling and disabling of its scene object into events.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

// ObjectStateChangedEvent
//   onEnableEvent    raised each time the component is enabled (the scene's start included)
//   onDisableEvent   raised each time it is disabled (deactivation, switching off, destruction)
class ObjectStateChangedEvent : public Component {
 public:
  NoArgsEvent onEnableEvent;
  NoArgsEvent onDisableEvent;

  void OnEnable() override { onEnableEvent.Invoke(); }
  void OnDisable() override { onDisableEvent.Invoke(); }

  static void Register(Registry& r);
};

}  // namespace kp::app
