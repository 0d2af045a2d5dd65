/*
 * Builds the ready-made tweens and shakes for transforms and alphas. Each factory wraps its object
 * in a getter and setter that check a weak handle and return false once the object is gone, hands
 * them to the engine, and sets the object as the tween's target. It then marks the new record so
 * that the update can use the handle at the start of the setter directly. That marking depends on
 * the setters' memory layout, which static asserts check.
 */
#include "engine/tween/TransformTweens.h"

#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenRecord.h"

namespace kp {

namespace tween_detail {
// Marks a transform tween's (or shake's) record for the update's direct write.
struct TransformTweenAccess {
  // The record exists only after the engine has created the tween, so the mark is added through
  // the handle; if the lookup fails, nothing is marked.
  static void SetWrite(Tween tween, TransformWrite write) {
    if (Hot* h = Tweens().Find(tween)) h->write = write;
  }
  // Declares that the setter's leading bytes hold a target head with a real slot and generation.
  // Set it only on tweens whose setter was built that way.
  static void MarkTargetHead(Tween tween) {
    if (Hot* h = Tweens().Find(tween)) h->flags |= kTargetHead;
  }
};
}  // namespace tween_detail

namespace {

using tween_detail::TransformHandle;
using tween_detail::TransformWrite;

// Getters and setters that read the transform through its weak handle each time. The setter
// begins with its handle, which is what lets the update write the transform itself.
template <class V, V (Transform::*Read)() const>
struct Getter {
  TransformHandle handle;
  // On false, out is left untouched, so the caller must not use it.
  bool operator()(V& out) const {
    Transform* t = handle.Get();
    if (!t) return false;
    out = (t->*Read)();
    return true;
  }
};
template <class V, void (Transform::*Write)(V)>
struct Setter {
  // Must stay the first member: the update reads it from the start of the stored setter.
  TransformHandle handle;
  bool operator()(const V& v) const {
    Transform* t = handle.Get();
    if (!t) return false;
    (t->*Write)(v);
    return true;
  }
};

// The accessors are template arguments rather than stored pointers, so the setter holds nothing
// but its handle. The write value must name the same property as Write, or the direct write would
// change a different one from the property the getter reads.
template <class V, V (Transform::*Read)() const, void (Transform::*Write)(V)>
Tween Make(Transform& transform, V end, float duration, TransformWrite write) {
  using S = Setter<V, Write>;
  static_assert(std::is_standard_layout_v<S> && offsetof(S, handle) == 0, "the setter must start with its handle");
  TransformHandle handle(transform);
  Tween tween = Tweens().To(Getter<V, Read>{handle}, S{handle}, end, duration).SetTarget(&transform);
  tween_detail::TransformTweenAccess::SetWrite(tween, write);
  return tween;
}

}  // namespace

Tween TweenPosition(Transform& transform, Vec3 end, float duration) {
  return Make<Vec3, &Transform::Position, &Transform::SetPosition>(transform, end, duration, TransformWrite::Position);
}

Tween TweenLocalPosition(Transform& transform, Vec3 end, float duration) {
  return Make<Vec3, &Transform::LocalPosition, &Transform::SetLocalPosition>(transform, end, duration,
                                                                             TransformWrite::LocalPosition);
}

Tween TweenRotation(Transform& transform, Vec3 eulerDegrees, float duration) {
  // The angles become a quaternion once, here, so whole turns are lost: 450 degrees ends in the
  // same orientation as 90 and adds no extra spin.
  return Make<Quat, &Transform::Rotation, &Transform::SetRotation>(transform, Quat::Euler(eulerDegrees), duration,
                                                                   TransformWrite::Rotation);
}

Tween TweenLocalRotation(Transform& transform, Vec3 eulerDegrees, float duration) {
  return Make<Quat, &Transform::LocalRotation, &Transform::SetLocalRotation>(transform, Quat::Euler(eulerDegrees),
                                                                             duration, TransformWrite::LocalRotation);
}

Tween TweenLocalScale(Transform& transform, Vec3 end, float duration) {
  return Make<Vec3, &Transform::LocalScale, &Transform::SetLocalScale>(transform, end, duration,
                                                                       TransformWrite::LocalScale);
}

namespace {

// TweenAlpha's setter: it begins with a TargetHead, so the lanes can load the alpha ahead.
struct AlphaSetter {
  // The order of raw, index and generation is a contract with TargetHead; the asserts in
  // TweenAlpha check raw and index.
  HasAlpha* raw;
  uint32_t index;  // the owning object's slot and generation (a weak handle)
  uint32_t generation;
  bool isGuarded;
  bool operator()(const float& v) const {
    // Without a guard there is no liveness check, so a HasAlpha that is not an Object must outlive
    // its tween.
    if (isGuarded && !ObjectTable::IsAlive(index, generation)) return false;
    raw->SetAlpha(v);
    return true;
  }
};

}  // namespace

Tween TweenAlpha(HasAlpha& alpha, float end, float duration) {
  // The weak handle guards the alpha; a HasAlpha that is not an Object cannot be guarded.
  static_assert(std::is_standard_layout_v<AlphaSetter> && offsetof(AlphaSetter, raw) == 0 &&
                    offsetof(AlphaSetter, index) == offsetof(tween_detail::TargetHead, index),
                "the setter must start with its target head");
  // HasAlpha is separate from Object, so this casts across the object's bases at run time and
  // gives null when it has no Object base.
  const Object* owner = dynamic_cast<const Object*>(&alpha);
  Ref<Object> ref(owner);
  HasAlpha* raw = &alpha;
  const bool isGuarded = owner != nullptr;
  // The zeros only fill the fields for an unguarded alpha; isGuarded keeps the setter from looking
  // them up.
  const AlphaSetter setter{raw, isGuarded ? owner->HandleIndex() : 0, isGuarded ? owner->HandleGeneration() : 0,
                           isGuarded};
  Tween tween = Tweens()
                    .To(
                        [ref, raw, isGuarded](float& out) {
                          // The getter can hold a Ref because only the setter has a fixed layout,
                          // which is why the setter carries the plain slot and generation instead.
                          if (isGuarded && !ref) return false;
                          out = raw->GetAlpha();
                          return true;
                        },
                        setter, end, duration)
                    .SetTarget(&alpha);
  // An unguarded setter holds zeros instead of a real handle, so marking it would let the update
  // check an unrelated slot.
  if (isGuarded) tween_detail::TransformTweenAccess::MarkTargetHead(tween);
  return tween;
}

Tween ShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  TransformHandle handle(transform);
  // Shakes start from a different engine call and so bypass Make, but their setter is the same
  // type that TweenPosition instantiates, so Make's layout assert covers it as well.
  Tween tween =
      Tweens()
          .ShakeVector(Getter<Vec3, &Transform::Position>{handle}, Setter<Vec3, &Transform::SetPosition>{handle},
                       duration, strength, vibrato, randomness, fadeOut)
          .SetTarget(&transform);
  tween_detail::TransformTweenAccess::SetWrite(tween, TransformWrite::Position);
  return tween;
}

Tween ShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  TransformHandle handle(transform);
  Tween tween =
      Tweens()
          .ShakeRotation(Getter<Quat, &Transform::Rotation>{handle}, Setter<Quat, &Transform::SetRotation>{handle},
                         duration, strength, vibrato, randomness, fadeOut)
          .SetTarget(&transform);
  // Must match the SetRotation setter above, as the direct write replaces that call.
  tween_detail::TransformTweenAccess::SetWrite(tween, TransformWrite::Rotation);
  return tween;
}

}  // namespace kp
