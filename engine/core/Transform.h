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
  void SetLocalPosition(Vec3 p) {
    localPosition = p;
    Changed();
  }
  Quat LocalRotation() const { return localRotation; }
  void SetLocalRotation(Quat r) {
    localRotation = r;
    Changed();
  }
  Vec3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
  Vec3 LocalScale() const { return localScale; }
  void SetLocalScale(Vec3 s) {
    localScale = s;
    Changed();
  }

  Vec3 Position() const;
  void SetPosition(Vec3 world);  // inline below, as are Rotation, SetRotation, InverseTransformPoint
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
  // Starts loading what the setters read and write, for code that writes many transforms in a
  // row. Takes an address only, which may name a transform that is gone (a load is all it starts).
  static void PrefetchForWrite(const void* transform) {
    __builtin_prefetch(static_cast<const char*>(transform) + kSetterLine, 1);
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
  // One level of InverseTransformPoint: from the parent's space into this transform's.
  Vec3 FromParentSpace(Vec3 p) const;
  // The same formulas out of line, for hierarchies deeper than the inline ones take.
  Quat RotationOutOfLine() const;
  Vec3 InverseTransformPointOutOfLine(Vec3 world) const;
  std::vector<Transform*> children;
  static constexpr size_t kSetterLine = 64;  // the cache line that holds the fields below
  // What the setters read and write, side by side and (after the 48 bytes of the bases and the
  // children) filling the object's second cache line: a write touches one line.
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};
  uint64_t stamp = 0;
  Transform* parent = nullptr;
};

// Inline for the two levels most objects have below a root (tweens and renderers run these for
// every object, every frame); deeper ones go on out of line, with the same arithmetic throughout.
inline Quat Transform::Rotation() const {
  if (!parent) return localRotation;
  return (parent->parent ? parent->RotationOutOfLine() : parent->localRotation) * localRotation;
}

inline void Transform::SetRotation(Quat world) {
  SetLocalRotation(parent ? (parent->Rotation().Inverse() * world).Normalized() : world);
}

inline Vec3 Transform::FromParentSpace(Vec3 p) const {
  p = localRotation.Inverse() * (p - localPosition);
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(p.x, localScale.x), safeDiv(p.y, localScale.y), safeDiv(p.z, localScale.z)};
}

inline Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  if (parent) world = parent->parent ? parent->InverseTransformPointOutOfLine(world) : parent->FromParentSpace(world);
  return FromParentSpace(world);
}

inline void Transform::SetPosition(Vec3 world) {
  SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

}  // namespace kp
