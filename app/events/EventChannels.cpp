/*
 * Registers the eight event channels and their eight plain listeners by name. Channels are assets,
 * so each passes a menu entry along with its type name; listeners are components and pass only the
 * name. The shared work sits in the two templates RegisterChannel and RegisterListener, which
 * leaves just the types and texts here.
 */
#include "app/events/EventChannels.h"

#include "app/events/EventFamily.h"

namespace kp::app {

// Each channel's menu entry stands beside its registration (the menu has no position 8).
void EventSO::Register(Registry& r) { RegisterChannel<EventSO>(r, "EventSO", {"Events/Event", "New Event", 1, ""}); }
// The type name and the menu texts are separate strings: "BoolEventSO" identifies the type, while
// "Bool Event" is what the menu path shows. The number is the entry's menu position.
void BoolEventSO::Register(Registry& r) {
  RegisterChannel<BoolEventSO>(r, "BoolEventSO", {"Events/Bool Event", "New Bool Event", 2, ""});
}
void IntEventSO::Register(Registry& r) {
  RegisterChannel<IntEventSO>(r, "IntEventSO", {"Events/Int Event", "New Int Event", 3, ""});
}
void FloatEventSO::Register(Registry& r) {
  RegisterChannel<FloatEventSO>(r, "FloatEventSO", {"Events/Float Event", "New Float Event", 4, ""});
}
void StringEventSO::Register(Registry& r) {
  RegisterChannel<StringEventSO>(r, "StringEventSO", {"Events/String Event", "New String Event", 5, ""});
}
void InteractableObjectEventSO::Register(Registry& r) {
  RegisterChannel<InteractableObjectEventSO>(
      r, "InteractableObjectEventSO", {"Events/InteractableObject Event", "New InteractableObject Event", 6, ""});
}
void ComponentEventSO::Register(Registry& r) {
  RegisterChannel<ComponentEventSO>(r, "ComponentEventSO", {"Events/Component Event", "New Component Event", 7, ""});
}
// Takes position 9, directly after the component channel's 7, because of the gap at 8.
void LessonDataEventSO::Register(Registry& r) {
  RegisterChannel<LessonDataEventSO>(r, "LessonDataEventSO",
                                     {"Events/LessonData Event", "New LessonData Event", 9, ""});
}

// The string is not derived from the template argument, so the compiler cannot notice when the two
// disagree. A listener copied from a neighbour needs both changed.
void EventListener::Register(Registry& r) { RegisterListener<EventListener>(r, "EventListener"); }
void BoolEventListener::Register(Registry& r) { RegisterListener<BoolEventListener>(r, "BoolEventListener"); }
void IntEventListener::Register(Registry& r) { RegisterListener<IntEventListener>(r, "IntEventListener"); }
void FloatEventListener::Register(Registry& r) { RegisterListener<FloatEventListener>(r, "FloatEventListener"); }
void StringEventListener::Register(Registry& r) { RegisterListener<StringEventListener>(r, "StringEventListener"); }
void InteractableObjectEventListener::Register(Registry& r) {
  RegisterListener<InteractableObjectEventListener>(r, "InteractableObjectEventListener");
}
void ComponentEventListener::Register(Registry& r) {
  RegisterListener<ComponentEventListener>(r, "ComponentEventListener");
}
// Its addressable variant names this listener class as its registry base, as the variants of the
// other plain listeners do, except for float and string, which have none.
void LessonDataEventListener::Register(Registry& r) {
  RegisterListener<LessonDataEventListener>(r, "LessonDataEventListener");
}

}  // namespace kp::app
