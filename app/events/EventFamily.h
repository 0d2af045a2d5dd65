// Registration of the channel and listener family (for the .cpp files holding registration blocks):
// a channel registers its Raise and its entry in the asset creation menu; a listener its Event,
// Response and OnEventRaised.
#pragma once
#include <string>

#include "app/events/EventChannel.h"
#include "engine/catalog/AssetReference.h"
#include "engine/core/AssetMenu.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

namespace events_detail {

template <class C, class L, class... A>
void RegisterRaise(TypeBuilder<C>& type, void (EventChannel<L, A...>::*raise)(const A&...)) {
  type.Operation("Raise", static_cast<void (C::*)(const A&...)>(raise),
                 "every listener registered with the channel answers, the last registered first");
}

template <class L, class Base, class S, class Ch, class Ev, class... A>
void RegisterListenerMembers(Registry& r, const char* name,
                             void (ChannelListener<S, Ch, Ev, A...>::*answer)(const A&...)) {
  using Family = ChannelListener<S, Ch, Ev, A...>;
  r.Add<L, Base>(name)
      .Field("Event", static_cast<Ref<Ch> L::*>(&Family::Event), "the channel listened to while enabled")
      .Field("Response", static_cast<Ev L::*>(&Family::Response), "invoked with each raised value")
      .Operation("OnEventRaised", static_cast<void (L::*)(const A&...)>(answer),
                 "invokes Response with the value (may also be wired directly)");
}

}  // namespace events_detail

// Registers channel type C under name, with its menu entry (the entry's type is filled in).
template <class C>
void RegisterChannel(Registry& r, const char* name, AssetMenuEntry menuEntry) {
  TypeBuilder<C> type = r.Add<C, DataAsset>(name);
  events_detail::RegisterRaise(type, &C::Raise);
  menuEntry.typeName = name;
  AssetMenu::Get().Add(std::move(menuEntry));
}

// Registers listener type L under name; its fields and answer operation belong to it.
template <class L>
void RegisterListener(Registry& r, const char* name) {
  events_detail::RegisterListenerMembers<L, Component>(r, name, &L::OnEventRaised);
}

}  // namespace kp::app
