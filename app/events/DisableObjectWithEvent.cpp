/*
 * Raises an event and then deactivates an object, with both entry points ending in the overload
 * that takes a transform.
 */
#include "app/events/DisableObjectWithEvent.h"

#include "engine/core/Log.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

// Passes a reference's address, so the missing-target branch is never taken from here.
void DisableObjectWithEvent::Invoke() { Invoke(&GetTransform()); }

void DisableObjectWithEvent::Invoke(Transform* target) {
  if (!target) {
    Log::Error("DisableObjectWithEvent on '" + GetObject().name +
               "': InvokeOnTransform has no target; nothing was deactivated");
    return;
  }
  Ref<Transform> kept(target);  // the event's targets may destroy it
  onDisable.Invoke();
  // Null when a response destroyed the target; there is then nothing left to deactivate. No member
  // of this component is read after the raise.
  if (Transform* t = kept.Get()) t->GetObject().SetActive(false);
}

void DisableObjectWithEvent::Register(Registry& r) {
  // The casts pick one overload each. As both share a C++ name, the registry tells them apart as
  // Invoke and InvokeOnTransform.
  r.Add<DisableObjectWithEvent, Component>("DisableObjectWithEvent")
      .Field("onDisable", &DisableObjectWithEvent::onDisable,
             "raised while the object is still active, just before it is deactivated")
      .Operation("Invoke", static_cast<void (DisableObjectWithEvent::*)()>(&DisableObjectWithEvent::Invoke),
                 "raises onDisable, then deactivates this component's object")
      .Operation("InvokeOnTransform",
                 static_cast<void (DisableObjectWithEvent::*)(Transform*)>(&DisableObjectWithEvent::Invoke),
                 "raises onDisable, then deactivates the target's object; no target: logs an error");
}

}  // namespace kp::app
