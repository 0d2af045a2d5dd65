/*
 * Registers the folder's types by handing one registry to each type's static Register. The calls
 * run from the types others refer to down to those that build on them, so a new type belongs after
 * its base and after the types its fields use. The channel calls also fill the asset creation
 * menu.
 */
#include "app/events/EventsTypes.h"

#include "app/events/AddressableListeners.h"
#include "app/events/DelayedEvent.h"
#include "app/events/DisableObjectWithEvent.h"
#include "app/events/EventChannels.h"
#include "app/events/InvokeEventOnChild.h"
#include "app/events/ObjectStateChangedEvent.h"
#include "app/events/ProgressEventController.h"
#include "app/events/RandomEventChooser.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterEventsTypes(Registry& registry) {
  // Channels, then plain listeners, then the listeners deriving from them (the game folder's
  // LessonData record, a payload, is registered by that folder).
  EventSO::Register(registry);
  BoolEventSO::Register(registry);
  IntEventSO::Register(registry);
  FloatEventSO::Register(registry);
  StringEventSO::Register(registry);
  InteractableObjectEventSO::Register(registry);
  ComponentEventSO::Register(registry);
  LessonDataEventSO::Register(registry);

  // Each listener's Event field refers to a channel type, and those are all registered by this
  // point.
  EventListener::Register(registry);
  BoolEventListener::Register(registry);
  IntEventListener::Register(registry);
  FloatEventListener::Register(registry);
  StringEventListener::Register(registry);
  InteractableObjectEventListener::Register(registry);
  ComponentEventListener::Register(registry);
  LessonDataEventListener::Register(registry);

  // Each of these names one of the plain listeners above as its registry base, and also adds the
  // asset reference record for its channel.
  EventListenerAddressable::Register(registry);
  BoolEventListenerAddressable::Register(registry);
  IntEventListenerAddressable::Register(registry);
  InteractableObjectEventListenerAddressable::Register(registry);
  ComponentEventListenerAddressable::Register(registry);
  LessonDataEventListenerAddressable::Register(registry);

  // DelayedEvent, DisableObjectWithEvent and InvokeEventOnChild have Component as their base, so
  // they do not depend on the channel and listener calls above.
  DelayedEvent::Register(registry);
  DisableObjectWithEvent::Register(registry);
  ObjectStateChangedEvent::Register(registry);
  InvokeEventOnChild::Register(registry);
  ProgressEventController::Register(registry);
  RandomEventChooser::Register(registry);
}

}  // namespace kp::app
