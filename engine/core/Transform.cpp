/*
 * Computes world values by climbing parent pointers and edits the sibling lists that make up the
 * hierarchy. Only local values are stored, so moving a parent needs no update of its children. A
 * transform is listed either in its parent's children or in its scene's roots, and SiblingList
 * picks which. Edits end in Changed, whose new stamp shows up in Version for the whole subtree.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace kp {

// The layout holds for 64-bit pointers; with 32-bit ones (WebAssembly, which has no prefetch) the
// bases are smaller and the setters' fields start in the first line.
constexpr bool kIsLayoutChecked = sizeof(void*) == 8;
static_assert(!kIsLayoutChecked || sizeof(Transform) == 128,
              "the setters' fields are meant to fill the transform's second cache line");

uint64_t Transform::Version() const {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  // Checked inside a member function, where the private fields can be named and the class is
  // complete.
  static_assert(
      !kIsLayoutChecked || (offsetof(Transform, localPosition) >= kSetterLine &&
                            // NOLINTNEXTLINE(bugprone-sizeof-expression): the field is a pointer; its size is meant
                            offsetof(Transform, parent) + sizeof(parent) <= kSetterLine + 64),
      "PrefetchForWrite loads the one line that holds the setters' fields");
#pragma GCC diagnostic pop
  // With stamp 5 here and 9 on the parent the version is 9. Stamps come from one shared counter,
  // so re-parenting under older ancestors still yields a newer version.
  uint64_t newest = stamp;
  for (const Transform* t = parent; t; t = t->parent) newest = std::max(newest, t->stamp);
  return newest;
}

Vec3 Transform::Position() const {
  if (!parent) return localPosition;
  return parent->TransformPoint(localPosition);
}

Quat Transform::RotationOutOfLine() const { return Rotation(); }

Vec3 Transform::LossyScale() const { return parent ? parent->LossyScale().Scaled(localScale) : localScale; }

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Scale, then rotation, then translation; FromParentSpace undoes them in reverse, so the two
  // must change together.
  Vec3 p = localRotation * local.Scaled(localScale) + localPosition;
  return parent ? parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPointOutOfLine(Vec3 world) const { return InverseTransformPoint(world); }

std::vector<Transform*>& Transform::SiblingList() const {
  if (parent) return parent->children;
  return GetObject().GetScene()->roots;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent || newParent == this) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  // Active state and world values have to be read while the old parent is still set, and so does
  // the old list, since SiblingList goes by parent.
  bool wasActive = GetObject().IsActiveInHierarchy();
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();
  auto& oldList = SiblingList();
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent = newParent;
  if (newParent) {
    newParent->children.push_back(this);
  } else {
    GetObject().GetScene()->roots.push_back(this);
  }
  if (worldPositionStays) {
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3{1, 1, 1};
    // A parent scale of 0 on an axis gives a local scale of 0 instead of a division by zero.
    // Otherwise world scale 2 under a parent of scale 4 becomes 0.5.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localScale = {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y), safeDiv(scale.z, parentScale.z)};
    localRotation = parent ? (parent->Rotation().Inverse() * rot).Normalized() : rot;
    localPosition = parent ? parent->InverseTransformPoint(pos) : pos;
  }
  Changed();
  bool isActive = GetObject().IsActiveInHierarchy();
  if (wasActive != isActive) GetObject().PropagateActive(isActive);
}

int Transform::SiblingIndex() const {
  auto& list = SiblingList();
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped after the removal, so the index counts positions among the other siblings: moving A to
  // 2 in A, B, C gives B, C, A. SetAsLastSibling passes 3 there, which is clamped to 2.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  Changed();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size())); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "A//B" equals "A/B" and an empty path returns this transform.
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : at->children)
      if (c->GetObject().name == part) {
        // The first child of that name is taken for good; a later sibling with the same name is
        // not tried if the rest of the path fails.
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent)
    if (t == ancestor) return true;
  return false;
}

}  // namespace kp
