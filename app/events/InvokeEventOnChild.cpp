/*
 * Searches the direct children in order and sends eventName to the first whose name fits
 * childName. At most one child is called, and both ways of reaching nobody end in an error log.
 */
#include "app/events/InvokeEventOnChild.h"

#include "engine/core/Log.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

void InvokeEventOnChild::Invoke() {
  for (Transform* child : GetTransform().Children()) {
    const std::string& name = child->GetObject().name;
    // An empty childName is contained in every name, so with canBePartOfName set the first child
    // matches. "Door" finds "DoorFrame" in that mode but not in the exact one.
    bool isMatch = canBePartOfName ? name.find(childName) != std::string::npos : name == childName;
    if (!isMatch) continue;
    // A result of 0 is logged, yet the search still ends, so a later child that also matches is
    // not tried.
    if (Registry::Get().SendMessage(child->GetObject(), eventName) == 0)
      Log::Error("InvokeEventOnChild on '" + GetObject().name + "': no component of child '" + name +
                 "' has an operation '" + eventName + "' to call");
    return;
  }
  Log::Error("InvokeEventOnChild on '" + GetObject().name + "': no child " +
             (canBePartOfName ? "whose name contains '" : "named '") + childName + "'; '" + eventName + "' was not called");
}

void InvokeEventOnChild::Register(Registry& r) {
  r.Add<InvokeEventOnChild, Component>("InvokeEventOnChild")
      .Field("childName", &InvokeEventOnChild::childName)
      .Field("eventName", &InvokeEventOnChild::eventName)
      .Field("canBePartOfName", &InvokeEventOnChild::canBePartOfName)
      .Operation("Invoke", &InvokeEventOnChild::Invoke);
}

}  // namespace kp::app
