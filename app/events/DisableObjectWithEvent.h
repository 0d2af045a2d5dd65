// Raises an event, then deactivates a scene object: its own, or the one of a given transform.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

// DisableObjectWithEvent
//   onDisable                  raised while the object is still active, just before it is deactivated
//   Invoke()                   raises onDisable, then deactivates this component's object
//   InvokeOnTransform(target)  raises onDisable, then deactivates target's object; without a
//                              target it logs an error and does neither
class DisableObjectWithEvent : public Component {
 public:
  NoArgsEvent onDisable;

  void Invoke();
  void Invoke(Transform* target);

  static void Register(Registry& r);
};

}  // namespace kp::app
