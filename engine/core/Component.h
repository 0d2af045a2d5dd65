// Base of every behaviour attached to a scene object: enabled flag, lifecycle calls, routines,
// and component lookups.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace kp {

class SceneObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& GetObject() const { return *owner; }
  Transform& GetTransform() const;

  bool IsEnabled() const { return isEnabled; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in hierarchy: the state in which it gets frame calls.
  bool IsActiveAndEnabled() const { return isLive; }

  // Lifecycle, called by the engine on the main thread.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // A problem worth one warning once a scene or prefab file has set this component's fields
  // (empty: none). The scene loader logs it with the file and the object's path.
  virtual std::string LoadWarning() const { return {}; }

  // Starts a routine owned by this component; it runs at once up to its first wait.
  RoutineId StartRoutine(Routine routine, std::string_view name = {});
  void StopRoutine(RoutineId id);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class RoutineScheduler;
  friend struct SceneBuildAccess;
  // A component's life, each step once and only forward: Building (its fields being read), Created
  // (OnCreate called), Started (OnStart called), Destroyed (OnDestroy called, from Created or Started).
  enum class Stage : uint8_t { Building, Created, Started, Destroyed };
  bool IsCreated() const { return stage == Stage::Created || stage == Stage::Started; }
  void Advance(Stage next) {
    if (next > stage) stage = next;
  }

  SceneObject* owner = nullptr;
  Stage stage = Stage::Building;
  bool isEnabled = true;
  bool isLive = false;           // OnEnable called, OnDisable not yet (while created: it comes and goes)
  bool isStartQueued = false;    // in the engine's start queue
  bool isDestroyQueued = false;  // in the engine's destroy queue
  int frameIndex = -1;           // slot in the engine's frame list
  int routineCount = 0;
};

}  // namespace kp
