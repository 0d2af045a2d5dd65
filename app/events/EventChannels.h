// The channel and listener of each payload: none, bool, int, float, string (which may be missing),
// an interactable element, a component, and the lesson record. Channel assets are {"type": "BoolEventSO", "fields":
// {}}.
#pragma once
#include <optional>
#include <string>

#include "app/events/EventChannel.h"
#include "app/game/InteractableObject.h"
#include "app/game/LessonData.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

// Each pair follows EventChannel and ChannelListener (EventChannel.h):
//   channel             Raise(value)              listener                 Response
//   EventSO             Raise()                   EventListener            NoArgsEvent
//   BoolEventSO         Raise(bool)               BoolEventListener        BoolEvent
//   IntEventSO          Raise(int)                IntEventListener         IntEvent
//   FloatEventSO        Raise(float)              FloatEventListener       FloatEvent     (final)
//   StringEventSO       Raise(string or missing)  StringEventListener      StringEvent    (final)
//   InteractableObjectEventSO   Raise(element)    InteractableObjectEventListener   InteractableObjectEvent
//   ComponentEventSO    Raise(component)          ComponentEventListener   ComponentEvent
//   LessonDataEventSO   Raise(LessonData)         LessonDataEventListener  LessonDataEvent
// The final listeners keep their enable and disable handling fixed; the others may replace it.

class EventListener;
class EventSO : public EventChannel<EventListener> {
 public:
  static void Register(Registry& r);
};
class EventListener : public ChannelListener<EventListener, EventSO, NoArgsEvent> {
 public:
  static void Register(Registry& r);
};

class BoolEventListener;
class BoolEventSO : public EventChannel<BoolEventListener, bool> {
 public:
  static void Register(Registry& r);
};
class BoolEventListener : public ChannelListener<BoolEventListener, BoolEventSO, BoolEvent, bool> {
 public:
  static void Register(Registry& r);
};

class IntEventListener;
class IntEventSO : public EventChannel<IntEventListener, int> {
 public:
  static void Register(Registry& r);
};
class IntEventListener : public ChannelListener<IntEventListener, IntEventSO, IntEvent, int> {
 public:
  static void Register(Registry& r);
};

class FloatEventListener;
class FloatEventSO : public EventChannel<FloatEventListener, float> {
 public:
  static void Register(Registry& r);
};
class FloatEventListener final : public ChannelListener<FloatEventListener, FloatEventSO, FloatEvent, float> {
 public:
  static void Register(Registry& r);
};

class StringEventListener;
class StringEventSO : public EventChannel<StringEventListener, std::optional<std::string>> {
 public:
  static void Register(Registry& r);
};
class StringEventListener final
    : public ChannelListener<StringEventListener, StringEventSO, StringEvent, std::optional<std::string>> {
 public:
  static void Register(Registry& r);
};

class InteractableObjectEventListener;
class InteractableObjectEventSO : public EventChannel<InteractableObjectEventListener, InteractableObject*> {
 public:
  static void Register(Registry& r);
};
class InteractableObjectEventListener
    : public ChannelListener<InteractableObjectEventListener, InteractableObjectEventSO, InteractableObjectEvent,
                             InteractableObject*> {
 public:
  static void Register(Registry& r);
};

class ComponentEventListener;
class ComponentEventSO : public EventChannel<ComponentEventListener, Component*> {
 public:
  static void Register(Registry& r);
};
class ComponentEventListener
    : public ChannelListener<ComponentEventListener, ComponentEventSO, ComponentEvent, Component*> {
 public:
  static void Register(Registry& r);
};

class LessonDataEventListener;
class LessonDataEventSO : public EventChannel<LessonDataEventListener, LessonData> {
 public:
  static void Register(Registry& r);
};
class LessonDataEventListener
    : public ChannelListener<LessonDataEventListener, LessonDataEventSO, LessonDataEvent, LessonData> {
 public:
  static void Register(Registry& r);
};

}  // namespace kp::app
