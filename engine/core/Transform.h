// Position, rotation and scale of a scene object, relative to its parent; the hierarchy itself.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kp {

// Aligned to a cache line, with the setters' fields in its second half (see below).
class alignas(64) Transform : public Component {
 public:
  Vec3 LocalPosition() const { return localPosition; }
  void SetLocalPosition(Vec3 p) { localPosition = p; Changed(); }
  Quat LocalRotation() const { return localRotation; }
  void SetLocalRotation(Quat r) { localRotation = r; Changed(); }
  Vec3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
  Vec3 LocalScale() const { return localScale; }
  void SetLocalScale(Vec3 s) { localScale = s; Changed(); }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  Vec3 LossyScale() const;  // world scale, ignoring skew

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* Parent() const { return parent; }
  // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children.size()); }
  Transform* GetChild(int index) const { return children.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& Children() const { return children; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Finds a descendant by a slash-separated path of names ("Panel/Button").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;

  // Changes with every change of this transform or an ancestor (and re-parenting); lets renderers
  // cache. Costs a walk to the root; setting a transform costs the same whatever its subtree.
  uint64_t Version() const;
  // Starts loading what the setters read and write (a hint for code that writes many transforms
  // in a row).
  void PrefetchForWrite() const {
    __builtin_prefetch(&localPosition, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(&parent + 1) - 1, 1);  // the same line when laid out as meant
  }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;
  friend struct SceneBuildAccess;
  friend void RegisterCoreTypes(class Registry&);
  // Every change takes the next stamp; a transform's version is the newest stamp on its way to the
  // root, so a change reaches the whole subtree without visiting it.
  void Changed() { stamp = ++lastStamp; }
  static inline uint64_t lastStamp = 0;
  std::vector<Transform*>& SiblingList() const;
  std::vector<Transform*> children;
  // What the setters read and write, side by side and (after the 48 bytes of the bases and the
  // children) filling the object's second cache line: a write touches one line.
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};
  uint64_t stamp = 0;
  Transform* parent = nullptr;
};

}  // namespace kp
