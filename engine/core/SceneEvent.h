// SceneEvent: a multicast list of callbacks, set from code (listeners) or from scene data (a target
// object or component and one of its registered operations, with the event's argument passed through
// or a fixed argument). Raising an event with no targets does nothing; raising allocates nothing.
#pragma once
#include <any>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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
  // Reads a list of targets from scene data; binding is checked once every object exists.
  bool ReadTargets(const nlohmann::json& value, LoadContext& context);
  // Wires a registered operation of target, as scene data does. False (and nothing added) when the
  // operation does not exist or does not fit this event's arguments.
  bool AddSceneTarget(Object& target, std::string_view operationName, std::string* error = nullptr);
  size_t SceneTargetCount() const { return sceneTargets.size(); }
  void ClearSceneTargets() { sceneTargets.clear(); }

  virtual int Arity() const = 0;
  virtual const void* ArgKey(int index) const = 0;

 protected:
  ~SceneEventBase() = default;
  // Binds into the given slot of the target list (scene data keeps its listed order), or appends.
  bool Bind(Object& target, const OperationInfo& operation, const nlohmann::json* argument, LoadContext* context,
            std::string& error, size_t slot = static_cast<size_t>(-1));
  void InvokeSceneTargets(const void* const* args) const;
  std::vector<SceneTarget> sceneTargets;
};

template <class... Args>
class SceneEvent : public SceneEventBase {
 public:
  using Listener = std::function<void(const Args&...)>;

  int AddListener(Listener listener) {
    listeners.push_back({nextId, std::move(listener)});
    return nextId++;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners)
      if (l.id == id) { l.callback = nullptr; isDirty = true; }
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners) l.callback = nullptr;
    isDirty = true;
    Compact();
  }
  bool HasTargets() const { return !listeners.empty() || !sceneTargets.empty(); }

  void Invoke(const Args&... args) const {
    ++depth;
    size_t count = listeners.size();  // listeners added while raising wait for the next raise
    for (size_t i = 0; i < count; ++i)
      if (listeners[i].callback) listeners[i].callback(args...);
    if (!sceneTargets.empty()) {
      if constexpr (sizeof...(Args) > 0) {
        const void* pointers[] = {static_cast<const void*>(&args)...};
        InvokeSceneTargets(pointers);
      } else {
        InvokeSceneTargets(nullptr);
      }
    }
    --depth;
    Compact();
  }

  int Arity() const override { return static_cast<int>(sizeof...(Args)); }
  const void* ArgKey(int index) const override {
    const void* keys[] = {TypeKey<std::decay_t<Args>>()..., nullptr};
    return index >= 0 && index < static_cast<int>(sizeof...(Args)) ? keys[index] : nullptr;
  }

 private:
  struct Entry {
    int id;
    Listener callback;
  };
  void Compact() const {
    if (depth > 0 || !isDirty) return;
    isDirty = false;
    std::erase_if(listeners, [](const Entry& e) { return !e.callback; });
  }
  mutable std::vector<Entry> listeners;
  mutable int depth = 0;
  mutable bool isDirty = false;
  int nextId = 1;
};

class InteractableObject;
class LessonData;
class Component;

// The named event classes scene files store in fields.
class NoArgsEvent : public SceneEvent<> {};
class BoolEvent : public SceneEvent<bool> {};
class IntEvent : public SceneEvent<int> {};
class FloatEvent : public SceneEvent<float> {};
// A string that may be missing: a missing one is passed on as missing (and reaches an operation that
// takes a plain string as the empty string).
class StringEvent : public SceneEvent<std::optional<std::string>> {};
class ComponentEvent : public SceneEvent<Component*> {};

}  // namespace kp
