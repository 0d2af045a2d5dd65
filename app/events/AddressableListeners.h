// The listeners of six channels bound through asset references (the float and string channels
// have none): each loads its channel as that channel's class.
#pragma once
#include "app/events/AddressableListener.h"
#include "app/events/EventChannels.h"

namespace kp::app {

// Each is AddressableListener<plain listener, channel> (AddressableListener.h); in scene files:
//   {"type": "BoolEventListenerAddressable", "assetReference": {"key": "events/Done.json"},
//    "Response": [...]}
class EventListenerAddressable : public AddressableListener<EventListener, EventSO> {
 public:
  static void Register(Registry& r);
};
class BoolEventListenerAddressable : public AddressableListener<BoolEventListener, BoolEventSO> {
 public:
  static void Register(Registry& r);
};
class IntEventListenerAddressable : public AddressableListener<IntEventListener, IntEventSO> {
 public:
  static void Register(Registry& r);
};
class InteractableObjectEventListenerAddressable
    : public AddressableListener<InteractableObjectEventListener, InteractableObjectEventSO> {
 public:
  static void Register(Registry& r);
};
class ComponentEventListenerAddressable : public AddressableListener<ComponentEventListener, ComponentEventSO> {
 public:
  static void Register(Registry& r);
};
class LessonDataEventListenerAddressable : public AddressableListener<LessonDataEventListener, LessonDataEventSO> {
 public:
  static void Register(Registry& r);
};

}  // namespace kp::app
