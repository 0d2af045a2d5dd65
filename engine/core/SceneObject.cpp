/*
 * Creates scene objects, attaches components and carries changes of active state down the
 * hierarchy. An object owns its components through unique pointers, while the transforms hold the
 * tree as plain pointers in parent, child and root lists. An object counts as active when its own
 * flag and those of all its ancestors are on. SetActive compares that result before and after the
 * change, and PropagateActive then tells the engine which components go live or leave.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace kp {

SceneObject* SceneObject::Create(std::string name, Transform* parent, const TypeInfo* transformType) {
  auto& engine = Engine::Current();
  SceneObject* o = engine.NewObject();
  o->name = std::move(name);
  o->scene = parent ? parent->GetObject().scene : &engine.Scenes().ActiveScene();
  std::unique_ptr<Component> t;
  if (transformType) t = transformType->Create<Component>();
  // The cast also fails on a null pointer, so a call without a transform type ends up here and
  // gets a plain Transform.
  if (!dynamic_cast<Transform*>(t.get())) t = std::make_unique<Transform>();
  t->SetType(transformType ? transformType : Registry::Get().Of<Transform>());
  o->transform = static_cast<Transform*>(t.get());
  o->transform->owner = o;
  o->components.push_back(std::move(t));
  o->transform->parent = parent;
  if (parent)
    parent->children.push_back(o->transform);
  else
    o->scene->roots.push_back(o->transform);
  o->transform->Advance(Component::Stage::Created);
  return o;
}

SceneObject::~SceneObject() = default;

void SceneObject::Destroy(SceneObject* object) {
  if (object && !object->isDestroyQueued) Engine::Current().QueueDestroy(object);
}

void SceneObject::Destroy(Component* component) {
  if (component && !component->isDestroyQueued) Engine::Current().QueueDestroy(component);
}

bool SceneObject::IsActiveInHierarchy() const {
  for (const Transform* t = transform; t; t = t->Parent())
    if (!t->GetObject().isActiveSelf) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (isActiveSelf == active) return;
  // Under an inactive parent the result is false both before and after, so flipping the flag then
  // only records it and no component is told.
  bool wasActive = IsActiveInHierarchy();
  isActiveSelf = active;
  bool isActive = IsActiveInHierarchy();
  if (wasActive != isActive) PropagateActive(isActive);
}

void SceneObject::PropagateActive(bool becameActive) {
  if (isBuilding) return;
  auto& engine = Engine::Current();
  // Subtree objects whose own flag is off were inactive before and stay so.
  VisitDepthFirst(true, [&](const SceneObject& so) {
    // Inactive objects are included because on deactivation this object is itself already inactive
    // and the walk would end at once. Returning true for a switched-off child skips its components
    // but still descends; the IsActiveInHierarchy test below then keeps its children from going
    // live.
    auto& o = const_cast<SceneObject&>(so);
    if (&o != this && !o.isActiveSelf) return true;
    for (size_t i = 0; i < o.components.size(); ++i) {
      Component* c = o.components[i].get();
      if (!c->IsCreated()) continue;
      if (becameActive) {
        if (c->isEnabled && !c->isLive && !c->isDestroyQueued && o.IsActiveInHierarchy()) engine.ComponentBecameLive(c);
      } else {
        if (c->isLive) engine.ComponentLeftLive(c);
        c->StopAllRoutines();
      }
    }
    return true;
  });
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  auto c = type.Create<Component>();
  if (!c) return nullptr;
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner = this;
  if (!c->Type()) c->SetType(Registry::Get().Find(typeid(*c)));
  components.push_back(std::move(component));
  if (isBuilding) return;  // the scene builder runs the lifecycle once everything is in place
  c->Advance(Component::Stage::Created);
  c->OnCreate();
  // Tested after OnCreate, so a component that disables itself there does not go live.
  if (c->isEnabled && IsActiveInHierarchy() && !c->isLive) Engine::Current().ComponentBecameLive(c);
}

SceneObject* Scene::Find(std::string_view objectPath) const {
  while (objectPath.starts_with('/')) objectPath.remove_prefix(1);
  size_t slash = objectPath.find('/');
  std::string_view first = objectPath.substr(0, slash);
  for (Transform* r : roots) {
    if (r->GetObject().name != first) continue;
    if (slash == std::string_view::npos) return &r->GetObject();
    // Roots may share a name: when the rest of the path is not under this one, the next match is
    // tried.
    if (Transform* t = r->Find(objectPath.substr(slash + 1))) return &t->GetObject();
  }
  return nullptr;
}

std::string PathOf(const SceneObject& object) {
  std::string path = object.name;
  // Prepends names on the way up: Button in Panel in Canvas gives "Canvas/Panel/Button".
  for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) path = t->GetObject().name + "/" + path;
  return path;
}

}  // namespace kp
