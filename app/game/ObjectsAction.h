// Actions on a designer-set list of scene objects: switch them on, or place copies of them.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class SceneObject;
class Transform;
}  // namespace kp

namespace kp::app {

// ObjectsAction (base; Invoke does nothing here)
//   objectsList   the objects acted on; empty or destroyed entries are skipped
//   SetObjects(l) replaces the list by l (a copy of the references; the objects are shared)
//   Invoke()      performs the action
class ObjectsAction : public Component {
 public:
  std::vector<Ref<SceneObject>> objectsList;

  void SetObjects(const std::vector<Ref<SceneObject>>& list) { objectsList = list; }
  virtual void Invoke() {}

  static void Register(Registry& r);
};

// EnableObjects: Invoke activates every listed object, in list order.
class EnableObjects : public ObjectsAction {
 public:
  void Invoke() override;
  static void Register(Registry& r);
};

// SpawnObjects: Invoke places a copy of each listed object at the scene root, at the spawner's world
// (x, y) plus offset (x, y) and the listed object's own world z plus offset.z, turned like it.
//   offset  default zero
class SpawnObjects : public ObjectsAction {
 public:
  Vec3 offset{0, 0, 0};
  void Invoke() override;
  static void Register(Registry& r);
};

// ReturnActiveTargetFromList
//   possibleTargets  candidates in order
//   onResult         raised with the first one active in the hierarchy; none active: not raised
//   Invoke()
class ReturnActiveTargetFromList : public Component {
 public:
  std::vector<Ref<Transform>> possibleTargets;
  SceneEvent<Transform*> onResult;

  void Invoke();
  static void Register(Registry& r);
};

}  // namespace kp::app
