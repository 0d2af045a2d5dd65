/*
 * Describes the core's own types to the registry, so that they can be found by name and have their
 * fields and operations reached through text names. Each Add gives a type and its base, and the
 * chained calls attach member pointers to it. Component is added before Transform, and Asset
 * before DataAsset and Prefab, so these bases are there first.
 */
#include "engine/core/CoreTypes.h"

#include "engine/core/AssetStore.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp {

// The Engine constructor calls this before it builds its stores; NewObject later looks up the
// SceneObject entry to set each object's type.
void RegisterCoreTypes(Registry& r) {
  // Scene objects are event targets too ("SetActive"), so they are registered like components.
  r.Add<SceneObject, Object>("SceneObject")
      .Operation("SetActive", &SceneObject::SetActive, "activates or deactivates the object and so its children")
      .Operation("Destroy", &SceneObject::DestroySelf, "removes the object and its children at the end of the frame");
  r.Add<Component, Object>("Component")
      .Operation("SetEnabled", &Component::SetEnabled, "switches the component on or off");
  // Transform: position, rotation (Euler degrees) and scale, all local.
  r.Add<Transform, Component>("Transform")
      .Field("position", &Transform::localPosition,
             "local position (world units; for widgets canvas "
             "units on top of the anchors)")
      .Field("rotation", &Transform::localRotation, "local rotation, Euler degrees [x, y, z]")
      .Field("scale", &Transform::localScale, "local scale")
      .Operation("SetAsLastSibling", &Transform::SetAsLastSibling,
                 "moves the object last among its siblings (drawn on top)")
      .Operation("SetAsFirstSibling", &Transform::SetAsFirstSibling,
                 "moves the object first among its siblings (drawn below)");
  r.Add<Asset, Object>("Asset");
  r.Add<DataAsset, Asset>("DataAsset");
  r.Add<Prefab, Asset>("Prefab");
}

}  // namespace kp
