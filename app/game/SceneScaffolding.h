// Scene scaffolding from layered artwork: builds the standard skeleton (Graphics, Objects,
// Animations, Sounds) from an imported layer hierarchy, realigns a scene to a re-imported one, and
// copies a component's registered state onto another of the same type.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace kp {
class Texture;
class Transform;
}  // namespace kp

namespace kp::app {

// GraphicsLayoutInitializer (does nothing on its own; designers trigger its operations)
//   sprites            pictures for the layers, matched by name with spaces removed
//   rootReference      root of the imported layers (one child per layer with a sprite renderer)
//   rootTarget         root of an existing hierarchy that Initialize realigns
//   createChildRoot    Initialize first wraps rootTarget in a new parent of its name
//   childRootName      the wrapped rootTarget's new name (may be empty)
//   copySortingLayers  Initialize also copies each matched layer's sorting order
//   MakeSceneFromPSB() a new root named like rootReference with "Graphics" (one sprite object per
//                      matched layer and listed sprite, in layer order), "Objects", "Animations", "Sounds"
//   Initialize()       every equal-named child of rootTarget takes its reference child's world
//                      position (and sorting order); names compared exactly
class GraphicsLayoutInitializer : public Component {
 public:
  std::vector<Ref<Texture>> sprites;
  Ref<Transform> rootReference;
  Ref<Transform> rootTarget;
  bool createChildRoot = false;
  std::string childRootName;
  bool copySortingLayers = false;

  void MakeSceneFromPSB();
  void Initialize();
  static Transform& CreateEmptyChild(Transform& root, const std::string& childName);
  static std::string getCleanName(std::string_view s);
  // A sprite's name: its file name without folder and extension ("games/Balloons/BigTree.png" ->
  // "BigTree"); a layer picture of a layered file ("art.ora#Big Tree") is named after the layer.
  static std::string SpriteName(const Texture& sprite);

  static void Register(Registry& r);
};

// Copies, from other into comp, every registered field declared by exactly other's run-time type
// (not its bases), in registration order. Only registered fields are copied, so a component's
// identity, owner and engine bookkeeping stay its own. Different run-time types: nothing is copied
// and the result is null.
namespace ComponentExtensions {
Component* GetCopyOf(Component& comp, const Component& other);
template <class T>
T* GetCopyOf(Component& comp, const T& other) {
  return dynamic_cast<T*>(GetCopyOf(comp, static_cast<const Component&>(other)));
}
}  // namespace ComponentExtensions

}  // namespace kp::app
