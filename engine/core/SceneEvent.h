// SceneEvent: a multicast list of callbacks, set from code (listeners) or from scene data (a target
// object or component and one of its registered operations, with the event's argument passed through
// or a fixed argument). Raising an event with no targets does nothing; raising allocates nothing.
#pragma once
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace kp {

struct LoadContext;
struct OperationInfo;

struct SceneTarget {
  Ref<Object> target;
  const OperationInfo* operation = nullptr;
  std::any fixedArgument;
  bool hasFixedArgument = false;
  bool isMissingAsEmpty = false;  // a string operation fed by an event whose string may be missing
};

class SceneEventBase {
 public:
  SceneEventBase() = default;
  // A copy takes the wired targets as they stand between raises.
  SceneEventBase(const SceneEventBase& other) : sceneTargets(other.sceneTargets) {}
  SceneEventBase& operator=(const SceneEventBase& other) {
    if (this != &other) sceneTargets = other.sceneTargets, pendingTargets.clear(), isTargetClearPending = false;
    return *this;
  }
  SceneEventBase(SceneEventBase&&) = default;
  SceneEventBase& operator=(SceneEventBase&&) = default;

  // Reads a list of targets from scene data; binding is checked once every object exists.
  bool ReadTargets(const nlohmann::json& value, LoadContext& context);
  // Wires a registered operation of target, as scene data does. False (and nothing added) when the
  // operation does not exist or does not fit this event's arguments.
  bool AddSceneTarget(Object& target, std::string_view operationName, std::string* error = nullptr);
  // Targets wired or cleared while the event is being raised take effect after the raise.
  size_t SceneTargetCount() const;
  void ClearSceneTargets();
  // The targets wired from scene data, as scene data (without fixed arguments' values).
  void WriteTargets(nlohmann::json& out) const;
  // Points targets (and fixed reference arguments) at their copies in remap, for a cloned subtree.
  void RemapTargets(const ObjectRemap& remap);

  virtual int Arity() const = 0;
  virtual const void* ArgKey(int index) const = 0;

 protected:
  ~SceneEventBase() = default;
  // Binds into the given slot of the target list (scene data keeps its listed order), or appends.
  bool Bind(Object& target, const OperationInfo& operation, const nlohmann::json* argument, LoadContext* context,
            std::string& error, size_t slot = static_cast<size_t>(-1));
  void InvokeSceneTargets(const void* const* args) const;
  void SettleSceneTargets() const;
  mutable std::vector<SceneTarget> sceneTargets;
  mutable std::vector<SceneTarget> pendingTargets;  // wired during a raise
  mutable int targetDepth = 0;
  mutable bool isTargetClearPending = false;
};

template <class... Args>
class SceneEvent : public SceneEventBase {
 public:
  using Listener = std::function<void(const Args&...)>;

  SceneEvent() = default;
  // A copy (the field of a cloned component) takes the targets scene data wired, not the listeners
  // code added: those belong to whoever added them, and act on what they captured. Assigning keeps
  // the listeners the destination has of its own.
  SceneEvent(const SceneEvent& other) : SceneEventBase(other) {}
  SceneEvent& operator=(const SceneEvent& other) {
    SceneEventBase::operator=(other);
    return *this;
  }
  SceneEvent(SceneEvent&&) noexcept = default;
  SceneEvent& operator=(SceneEvent&&) noexcept = default;

  // A listener added while the event is being raised waits for the next raise; one removed while
  // raising is not called again (a running one finishes first).
  int AddListener(Listener listener) {
    listeners.Add(nextId, std::move(listener));
    return nextId++;
  }
  void RemoveListener(int id) { listeners.Remove(id); }
  void RemoveAllListeners() { listeners.RemoveAll(); }
  bool HasTargets() const { return listeners.Count() > 0 || SceneTargetCount() > 0; }

  void Invoke(const Args&... args) const {
    listeners.Invoke(args...);
    if (!sceneTargets.empty()) {
      if constexpr (sizeof...(Args) > 0) {
        const void* pointers[] = {static_cast<const void*>(&args)...};
        InvokeSceneTargets(pointers);
      } else {
        InvokeSceneTargets(nullptr);
      }
    }
  }

  int Arity() const override { return static_cast<int>(sizeof...(Args)); }
  const void* ArgKey(int index) const override {
    const void* keys[] = {TypeKey<std::decay_t<Args>>()..., nullptr};
    return index >= 0 && index < static_cast<int>(sizeof...(Args)) ? keys[index] : nullptr;
  }

 private:
  CallbackList<Listener> listeners;
  int nextId = 1;
};

class Component;

// The named event classes scene files store in fields (final: lists of them destroy them as what they are).
class NoArgsEvent final : public SceneEvent<> {};
class BoolEvent final : public SceneEvent<bool> {};
class IntEvent final : public SceneEvent<int> {};
class FloatEvent final : public SceneEvent<float> {};
// A string that may be missing: a missing one is passed on as missing. Operations and listeners
// that take a plain string hear a missing one as the empty string.
class StringEvent final : public SceneEvent<std::optional<std::string>> {
 public:
  using SceneEvent::AddListener;
  template <class F>
  requires(std::is_invocable_v<F&, const std::string&> &&
           !std::is_invocable_v<F&, const std::optional<std::string>&>) int AddListener(F listener) {
    return SceneEvent::AddListener([listener = std::move(listener)](const std::optional<std::string>& text) mutable {
      static const std::string kEmpty;
      listener(text ? *text : kEmpty);
    });
  }
};
class ComponentEvent final : public SceneEvent<Component*> {};

}  // namespace kp
