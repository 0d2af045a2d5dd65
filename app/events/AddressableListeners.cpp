/*
 * Registers the six listeners that load their channel through an asset reference. Every Register
 * passes its listener, plain listener and channel types to one helper, which adds the typed
 * reference first and then the listener with its assetReference field.
 */
#include "app/events/AddressableListeners.h"

#include "app/events/EventFamily.h"

namespace kp::app {

namespace {

// The typed reference record (AssetReference<Channel>) and the listener deriving from its plain one.
template <class L, class Plain, class Channel>
void RegisterAddressable(Registry& r, const char* name, const char* referenceName) {
  // Each channel type gets a reference type of its own, under referenceName, so the field below is
  // typed to that channel.
  RegisterAssetReference<Channel>(r, referenceName);
  // The registry is given Plain as the base, although the direct C++ base of L is
  // AddressableListener<Plain, Channel>. The cast turns a pointer to that template's member into a
  // pointer to a member of L. It also checks the type arguments: a Plain and Channel pair that L
  // does not derive from fails to compile.
  r.Add<L, Plain>(name).Field(
      "assetReference",
      static_cast<AssetReferenceT<Channel> L::*>(&AddressableListener<Plain, Channel>::assetReference),
      "the channel asset, loaded while the listener is enabled");
}

}  // namespace

// The first string is the "type" that scene files write, so renaming it breaks scenes that use it.
// The second names the reference type.
void EventListenerAddressable::Register(Registry& r) {
  RegisterAddressable<EventListenerAddressable, EventListener, EventSO>(r, "EventListenerAddressable",
                                                                        "AssetReferenceEventSO");
}
void BoolEventListenerAddressable::Register(Registry& r) {
  RegisterAddressable<BoolEventListenerAddressable, BoolEventListener, BoolEventSO>(r, "BoolEventListenerAddressable",
                                                                                    "AssetReferenceBoolEventSO");
}
void IntEventListenerAddressable::Register(Registry& r) {
  RegisterAddressable<IntEventListenerAddressable, IntEventListener, IntEventSO>(r, "IntEventListenerAddressable",
                                                                                 "AssetReferenceIntEventSO");
}
void InteractableObjectEventListenerAddressable::Register(Registry& r) {
  RegisterAddressable<InteractableObjectEventListenerAddressable, InteractableObjectEventListener,
                      InteractableObjectEventSO>(r, "InteractableObjectEventListenerAddressable",
                                                 "AssetReferenceInteractableObjectEventSO");
}
// AddressableListener overrides OnEnable and OnDisable, so a plain listener used here must leave
// both overridable.
void ComponentEventListenerAddressable::Register(Registry& r) {
  RegisterAddressable<ComponentEventListenerAddressable, ComponentEventListener, ComponentEventSO>(
      r, "ComponentEventListenerAddressable", "AssetReferenceComponentEventSO");
}
void LessonDataEventListenerAddressable::Register(Registry& r) {
  RegisterAddressable<LessonDataEventListenerAddressable, LessonDataEventListener, LessonDataEventSO>(
      r, "LessonDataEventListenerAddressable", "AssetReferenceLessonDataEventSO");
}

}  // namespace kp::app
