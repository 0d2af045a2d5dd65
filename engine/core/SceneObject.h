// An entity of a scene: a name, an active flag, a transform and components.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace kp {

class Scene;
struct TypeInfo;

class SceneObject : public Object {
 public:
  // Creates an object in the active scene (at the root, or under parent). With a transform type
  // such as a rectangle transform, that type replaces the plain Transform.
  static SceneObject* Create(std::string name, Transform* parent = nullptr, const TypeInfo* transformType = nullptr);
  // Deferred to the end of the frame, children included. Safe to call twice.
  static void Destroy(SceneObject* object);
  static void Destroy(Component* component);
  // Destroy(this): the operation scene wiring calls as "Destroy" (a spawned copy that is done, say).
  void DestroySelf() { Destroy(this); }

  std::string name;

  Transform& GetTransform() const { return *transform; }
  Scene* GetScene() const { return scene; }

  bool IsActiveSelf() const { return isActiveSelf; }
  bool IsActiveInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyQueued() const { return isDestroyQueued; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds a registered component type by its type info (as scene files do).
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first: this object, then its children in order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      for (auto& c : o.components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform; t; t = t->Parent())
      if (auto* found = t->GetObject().template GetComponent<T>()) return found;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  // Visits this object and its descendants; the visitor returns false to stop.
  template <class F>
  bool VisitDepthFirst(bool includeInactive, F&& visit) const {
    if (!includeInactive && !IsActiveInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (Transform* child : transform->Children())
      if (!child->GetObject().VisitDepthFirst(includeInactive, visit)) return false;
    return true;
  }

  ~SceneObject() override;

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend struct SceneBuildAccess;
  SceneObject() = default;
  void Attach(std::unique_ptr<Component> component);
  void PropagateActive(bool becameActive);

  std::vector<std::unique_ptr<Component>> components;  // components[0] is the transform
  Transform* transform = nullptr;
  Scene* scene = nullptr;
  bool isActiveSelf = true;
  bool isDestroyQueued = false;
  bool isBuilding = false;  // being built from a file: lifecycle calls wait until it is committed
  size_t storeIndex = 0;    // slot in the engine's object list
};

// "Parent/Child" from the scene's top: how scene files and messages name an object.
std::string PathOf(const SceneObject& object);

template <class T>
T* Component::GetComponent() const {
  return owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return owner->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace kp
