// Typed event channels and their listeners, one template for the whole family. A channel is a
// DataAsset shared by every scene that names it; a listener component registers with it while
// enabled and answers each raise through its Response, the listener registered last first.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kp::app {

// EventChannel<Listener, Args...> (a DataAsset; the listener list is run-time state only, empty
// whenever the asset is loaded)
//   RegisterListener(l)    appends l; duplicates are kept, each answers
//   UnregisterListener(l)  removes the earliest entry of l (searched from the start), if any
//   Raise(args...)         walks the live list by position, from the last entry down to the first;
//                          entries added meanwhile wait for the next raise. When a response removes
//                          entries below the one answering, the walk's position moves down with
//                          them, so it never passes the end and every remaining entry still answers
//                          once. Raises may nest (a response raising this channel again).
template <class Listener, class... Args>
class EventChannel : public DataAsset {
 public:
  void RegisterListener(Listener* listener) { listeners.emplace_back(listener); }

  void UnregisterListener(Listener* listener) {
    const Ref<Listener> wanted(listener);
    auto it = std::find(listeners.begin(), listeners.end(), wanted);
    if (it == listeners.end()) return;
    const size_t removed = static_cast<size_t>(it - listeners.begin());
    listeners.erase(it);
    for (Walk* w = walks; w; w = w->outer)
      if (removed < w->position) --w->position;
  }

  void Raise(const Args&... args) {
    Walk walk(*this);
    while (walk.position > 0) {
      walk.position = std::min(walk.position, listeners.size()) - 1;
      if (walk.position >= listeners.size()) break;  // the list emptied under the walk
      if (Listener* l = listeners[walk.position].Get()) l->OnEventRaised(args...);
    }
  }

  size_t ListenerCount() const { return listeners.size(); }
  Listener* ListenerAt(size_t index) const { return index < listeners.size() ? listeners[index].Get() : nullptr; }
  // Sets the list's capacity ahead of many registrations.
  void ReserveListeners(size_t count) { listeners.reserve(count); }

 private:
  // The position of one raise in progress; nested raises chain on the stack, so a raise allocates nothing.
  // GCC cannot see that the destructor takes the walk off the channel again before it goes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
  struct Walk {
    explicit Walk(EventChannel& c) : channel(c), position(c.listeners.size()), outer(c.walks) { c.walks = this; }
    ~Walk() { channel.walks = outer; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    EventChannel& channel;
    size_t position;  // the entry answering now; the next one is below it
    Walk* outer;
  };
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  std::vector<Ref<Listener>> listeners;
  Walk* walks = nullptr;
};

// ChannelListener<Self, Channel, ResponseEvent, Args...> (a component)
//   Event           the channel to listen to (set in the scene)
//   Response        the named SceneEvent invoked with the raised value
//   OnEventRaised   invokes Response with the value; public, so it may also be wired directly
//   enabling registers with Event, disabling unregisters (both overridable; the float and string
//   listeners are final). Without an Event both do nothing, and loading the scene warns once.
template <class Self, class Channel, class ResponseEvent, class... Args>
class ChannelListener : public Component {
 public:
  Ref<Channel> Event;
  ResponseEvent Response;

  void OnEventRaised(const Args&... args) { Response.Invoke(args...); }

  void OnEnable() override {
    if (Channel* channel = Event.Get()) channel->RegisterListener(static_cast<Self*>(this));
  }
  void OnDisable() override {
    if (Channel* channel = Event.Get()) channel->UnregisterListener(static_cast<Self*>(this));
  }
  std::string LoadWarning() const override {
    return Event.Get() ? std::string() : "no Event is set; this listener answers no raise";
  }
};

}  // namespace kp::app
