// Registers the core's own types: Component, Transform, SceneObject, Asset, DataAsset, Prefab.
#pragma once

namespace kp {
class Registry;
void RegisterCoreTypes(Registry& registry);
}  // namespace kp
