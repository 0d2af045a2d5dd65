/*
 * Searches the direct children by name on each call and sends a by-name message to the first
 * match, keeping nothing between calls, so a child renamed or added since is taken into account.
 */
#include "app/events/InvokeEventOnChild.h"

#include "engine/core/Log.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

void InvokeEventOnChild::Invoke() {
  for (Transform* child : GetTransform().Children()) {
    const std::string& name = child->GetObject().name;
    // The comparison is exact as to case: with canBePartOfName set, "Arm" matches "LeftArm" but
    // not "Alarm". An empty childName is contained in every name and so selects the first child.
    bool isMatch = canBePartOfName ? name.find(childName) != std::string::npos : name == childName;
    if (!isMatch) continue;
    if (Registry::Get().SendMessage(child->GetObject(), eventName) == 0)
      Log::Error("InvokeEventOnChild on '" + GetObject().name + "': no component of child '" + name +
                 "' has an operation '" + eventName + "' to call");
    // The search ends at the first match even when nothing on it answered, so a later child with a
    // fitting name is not tried.
    return;
  }
  Log::Error("InvokeEventOnChild on '" + GetObject().name + "': no child " +
             (canBePartOfName ? "whose name contains '" : "named '") + childName + "'; '" + eventName +
             "' was not called");
}

void InvokeEventOnChild::Register(Registry& r) {
  r.Add<InvokeEventOnChild, Component>("InvokeEventOnChild")
      .Field("childName", &InvokeEventOnChild::childName,
             "the name, or part of the name, of the direct child (case counts)")
      .Field("eventName", &InvokeEventOnChild::eventName, "the operation to call, without an argument")
      .Field("canBePartOfName", &InvokeEventOnChild::canBePartOfName,
             "true: the child's name contains childName; false: equals it")
      .Operation("Invoke", &InvokeEventOnChild::Invoke,
                 "calls eventName on every component of the first matching child; none: logs an error");
}

}  // namespace kp::app
