/*
 * Runs actions over lists of scene objects: activating each one, placing a copy of each, or
 * reporting the first candidate that is active. The first two share objectsList from ObjectsAction
 * and walk a copy of it; the third has its own list of transforms and stops at its first match.
 */
#include "app/game/ObjectsAction.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace kp::app {

void ObjectsAction::Register(Registry& r) {
  r.Add<ObjectsAction, Component>("ObjectsAction")
      .Field("objectsList", &ObjectsAction::objectsList, "the objects acted on; empty or destroyed entries are skipped")
      .Operation("Invoke", &ObjectsAction::Invoke, "performs the action");
}

void EnableObjects::Invoke() {
  // Activating an object may run scene code that edits the list; walk a snapshot.
  const auto snapshot = objectsList;
  // Each reference is resolved only when its turn comes, so an object destroyed by an earlier
  // activation is skipped.
  for (const auto& o : snapshot)
    if (SceneObject* object = o.Get()) object->SetActive(true);
}

void EnableObjects::Register(Registry& r) { r.Add<EnableObjects, ObjectsAction>("EnableObjects"); }

void SpawnObjects::Invoke() {
  // Read once, so the whole batch is placed from the same point even if the spawner moves during
  // the loop.
  const Vec3 spawner = GetTransform().Position();
  const auto snapshot = objectsList;
  for (const auto& o : snapshot) {
    SceneObject* original = o.Get();
    if (!original) continue;
    // The world pose is taken from the original because the copy is made without a parent and so
    // gets no placement from the original's ancestors.
    const Vec3 at = original->GetTransform().Position();
    const Quat turn = original->GetTransform().Rotation();
    SceneObject* copy = SceneFile::Clone(*original, nullptr);
    if (!copy) continue;
    // With the spawner at (2, 3), an offset of (1, 0, -1) and an original at z 5, the copy lands
    // at (3, 3, 4). Copies from one call share x and y and differ only in z.
    copy->GetTransform().SetPosition({spawner.x + offset.x, spawner.y + offset.y, at.z + offset.z});
    copy->GetTransform().SetRotation(turn);
  }
}

void SpawnObjects::Register(Registry& r) {
  r.Add<SpawnObjects, ObjectsAction>("SpawnObjects")
      .Field("offset", &SpawnObjects::offset,
             "added to each copy's place (x, y from the spawner, z from the object); default zero");
}

void ReturnActiveTargetFromList::Invoke() {
  for (const auto& t : possibleTargets) {
    Transform* target = t.Get();
    // An object that is itself switched on but sits under an inactive parent does not count.
    if (target && target->GetObject().IsActiveInHierarchy()) {
      onResult.Invoke(target);
      // Leaving right after the event means a listener may edit possibleTargets without disturbing
      // the loop.
      return;
    }
  }
}

void ReturnActiveTargetFromList::Register(Registry& r) {
  r.Add<ReturnActiveTargetFromList, Component>("ReturnActiveTargetFromList")
      .Description("finds the first candidate still active")
      .Field("possibleTargets", &ReturnActiveTargetFromList::possibleTargets, "candidates in order")
      .Field("onResult", &ReturnActiveTargetFromList::onResult,
             "raised with the first one active in the hierarchy (none active: not raised)")
      .Operation("Invoke", &ReturnActiveTargetFromList::Invoke,
                 "raises onResult with the first candidate active in the hierarchy");
}

}  // namespace kp::app
