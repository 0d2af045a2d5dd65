/*
 * Builds or realigns a scene hierarchy from imported layers, and copies registered fields between
 * components. MakeSceneFromPSB creates a new root and matches layers to the sprites list by sprite
 * name; Initialize works on the existing rootTarget and matches its children to layers by object
 * name. Both look only at direct children of rootReference. GetCopyOf is separate from them and
 * relies on the field descriptions in the Registry.
 */
#include "app/game/SceneScaffolding.h"

#include <typeinfo>

#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace kp::app {

// Drops spaces only; case and other characters still count, so "Left Arm" matches "LeftArm" but
// not "leftarm".
std::string GraphicsLayoutInitializer::getCleanName(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// Prefers the part after the last '#', taken whole, and otherwise uses the file name without its
// last extension: "art/cat.psb#Left Arm" gives "Left Arm", and "art/cat.v2.png" gives "cat.v2".
std::string GraphicsLayoutInitializer::SpriteName(const Texture& sprite) {
  std::string_view p = sprite.path;
  if (size_t hash = p.rfind('#'); hash != std::string_view::npos) return std::string(p.substr(hash + 1));
  if (size_t slash = p.find_last_of('/'); slash != std::string_view::npos) p = p.substr(slash + 1);
  // A dot in first place is not taken as the start of an extension, so ".png" stays as it is and
  // does not become an empty name.
  if (size_t dot = p.rfind('.'); dot != std::string_view::npos && dot > 0) p = p.substr(0, dot);
  return std::string(p);
}

Transform& GraphicsLayoutInitializer::CreateEmptyChild(Transform& root, const std::string& childName) {
  SceneObject* child = SceneObject::Create(childName, &root);
  child->GetTransform().SetLocalPosition({0, 0, 0});
  return child->GetTransform();
}

// Each call creates another root and leaves earlier ones alone. The root takes the reference's
// name and world position, but not its rotation or scale.
void GraphicsLayoutInitializer::MakeSceneFromPSB() {
  Transform* reference = rootReference.Get();
  if (!reference) return;  // nothing to build from
  SceneObject* root = SceneObject::Create(reference->GetObject().name);
  root->GetTransform().SetPosition(reference->Position());
  Transform& graphics = CreateEmptyChild(root->GetTransform(), "Graphics");
  for (int i = 0; i < reference->ChildCount(); ++i) {
    Transform* layer = reference->GetChild(i);
    auto* layerRenderer = layer->GetObject().GetComponent<SpriteRenderer>();
    // Layers without a sprite, such as plain groups, are passed over, and their own children are
    // not searched.
    if (!layerRenderer || !layerRenderer->sprite.Get()) continue;
    const std::string layerName = getCleanName(SpriteName(*layerRenderer->sprite.Get()));
    // The loop goes on after a match, so two listed sprites with the same clean name give two
    // objects at the same place with the same sorting order.
    for (const auto& listed : sprites) {
      Texture* sprite = listed.Get();
      if (!sprite || getCleanName(SpriteName(*sprite)) != layerName) continue;
      SceneObject* object = SceneObject::Create(layer->GetObject().name);
      object->GetTransform().SetPosition(layer->Position());
      object->GetTransform().SetParent(&graphics, true);
      auto* renderer = object->AddComponent<SpriteRenderer>();
      renderer->sprite = sprite;
      renderer->SetSortingOrder(layerRenderer->sortingOrder);
    }
  }
  // Made even when no layer matched, so that each root built here has the same four children,
  // Graphics included.
  for (const char* name : {"Objects", "Animations", "Sounds"}) CreateEmptyChild(root->GetTransform(), name);
}

void GraphicsLayoutInitializer::Initialize() {
  Transform* reference = rootReference.Get();
  Transform* target = rootTarget.Get();
  if (!reference || !target) return;
  // The wrapper takes over the target's name, parent and position, and the target moves inside it:
  // "Room" with childRootName "View" becomes Room/View. rootTarget still refers to the inner
  // object, so the loop below finds the original children. Each call with createChildRoot set adds
  // one more level.
  if (createChildRoot) {
    SceneObject* wrapper = SceneObject::Create(target->GetObject().name, target->Parent());
    wrapper->GetTransform().SetPosition(target->Position());
    target->SetParent(&wrapper->GetTransform(), true);
    target->SetLocalPosition({0, 0, 0});
    target->GetObject().name = childRootName;
  }
  for (int i = 0; i < reference->ChildCount(); ++i) {
    Transform* from = reference->GetChild(i);
    for (int j = 0; j < target->ChildCount(); ++j) {
      Transform* to = target->GetChild(j);
      // Object names must be equal here, spaces included, unlike in MakeSceneFromPSB. All target
      // children with the name are moved; if two layers share a name, the later one decides.
      if (to->GetObject().name != from->GetObject().name) continue;
      to->SetPosition(from->Position());
      if (!copySortingLayers) continue;
      auto* fromRenderer = from->GetObject().GetComponent<SpriteRenderer>();
      auto* toRenderer = to->GetObject().GetComponent<SpriteRenderer>();
      if (fromRenderer && toRenderer) toRenderer->SetSortingOrder(fromRenderer->sortingOrder);
    }
  }
}

void GraphicsLayoutInitializer::Register(Registry& r) {
  r.Add<GraphicsLayoutInitializer, Component>("GraphicsLayoutInitializer")
      .Field("sprites", &GraphicsLayoutInitializer::sprites,
             "pictures for the layers, matched by name with spaces removed")
      .Field("rootReference", &GraphicsLayoutInitializer::rootReference,
             "root of the imported layers (one child per layer with a sprite renderer)")
      .Field("rootTarget", &GraphicsLayoutInitializer::rootTarget,
             "root of an existing hierarchy that Initialize realigns")
      .Field("createChildRoot", &GraphicsLayoutInitializer::createChildRoot,
             "Initialize first wraps rootTarget in a new parent of its name")
      .Field("childRootName", &GraphicsLayoutInitializer::childRootName,
             "the wrapped rootTarget's new name (may be empty)")
      .Field("copySortingLayers", &GraphicsLayoutInitializer::copySortingLayers,
             "Initialize also copies each matched layer's sorting order")
      .Operation("MakeSceneFromPSB", &GraphicsLayoutInitializer::MakeSceneFromPSB,
                 "builds a root with Graphics (a sprite per matched layer), Objects, Animations, Sounds")
      .Operation("Initialize", &GraphicsLayoutInitializer::Initialize,
                 "moves each same-named child of rootTarget to its reference layer's world position");
}

// Copies field values from other into comp and returns comp, or null when their run-time types
// differ; a derived type is not accepted in place of its base. For an unregistered type comp comes
// back unchanged, so a non-null result does not prove that something was copied.
Component* ComponentExtensions::GetCopyOf(Component& comp, const Component& other) {
  if (typeid(comp) != typeid(other)) return nullptr;
  const TypeInfo* type = Registry::Get().Find(typeid(other));
  if (!type || !type->fromObject) return &comp;  // an unregistered type has no fields to copy
  // The field copiers take untyped addresses, so both components go through the same fromObject
  // first. The const_cast only fits its parameter; the source is held as const again straight
  // away.
  void* destination = type->fromObject(&comp);
  const void* source = type->fromObject(const_cast<Component*>(&other));
  // Only fields declared by the type itself are copied, not inherited ones: for two
  // DraggableElements dragSortingBoost is copied, while defaultSortingIndex, registered by
  // InteractableObject, is left as it was.
  for (const FieldInfo& field : type->fields)
    if (field.declaredBy == type && field.copy) field.copy(destination, source);
  return &comp;
}

}  // namespace kp::app
