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
  static void SetWrite(Tween tween, TransformWrite write) {
    if (Hot* h = Tweens().Find(tween)) h->write = write;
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
  bool operator()(V& out) const {
    Transform* t = handle.Get();
    if (!t) return false;
    out = (t->*Read)();
    return true;
  }
};
template <class V, void (Transform::*Write)(V)>
struct Setter {
  TransformHandle handle;
  bool operator()(const V& v) const {
    Transform* t = handle.Get();
    if (!t) return false;
    (t->*Write)(v);
    return true;
  }
};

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
  return Make<Quat, &Transform::Rotation, &Transform::SetRotation>(transform, Quat::Euler(eulerDegrees), duration,
                                                                    TransformWrite::Rotation);
}

Tween TweenLocalRotation(Transform& transform, Vec3 eulerDegrees, float duration) {
  return Make<Quat, &Transform::LocalRotation, &Transform::SetLocalRotation>(transform, Quat::Euler(eulerDegrees),
                                                                              duration, TransformWrite::LocalRotation);
}

Tween TweenLocalScale(Transform& transform, Vec3 end, float duration) {
  return Make<Vec3, &Transform::LocalScale, &Transform::SetLocalScale>(transform, end, duration, TransformWrite::LocalScale);
}

Tween TweenAlpha(HasAlpha& alpha, float end, float duration) {
  // The weak handle guards the alpha; a HasAlpha that is not an Object cannot be guarded.
  const Object* owner = dynamic_cast<const Object*>(&alpha);
  Ref<Object> ref(owner);
  HasAlpha* raw = &alpha;
  bool isGuarded = owner != nullptr;
  return Tweens()
      .To(
          [ref, raw, isGuarded](float& out) {
            if (isGuarded && !ref) return false;
            out = raw->GetAlpha();
            return true;
          },
          [ref, raw, isGuarded](const float& v) {
            if (isGuarded && !ref) return false;
            raw->SetAlpha(v);
            return true;
          },
          end, duration)
      .SetTarget(&alpha);
}

Tween ShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  TransformHandle handle(transform);
  Tween tween = Tweens()
                    .ShakeVector(Getter<Vec3, &Transform::Position>{handle}, Setter<Vec3, &Transform::SetPosition>{handle},
                                 duration, strength, vibrato, randomness, fadeOut)
                    .SetTarget(&transform);
  tween_detail::TransformTweenAccess::SetWrite(tween, TransformWrite::Position);
  return tween;
}

Tween ShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  TransformHandle handle(transform);
  Tween tween = Tweens()
                    .ShakeRotation(Getter<Quat, &Transform::Rotation>{handle}, Setter<Quat, &Transform::SetRotation>{handle},
                                   duration, strength, vibrato, randomness, fadeOut)
                    .SetTarget(&transform);
  tween_detail::TransformTweenAccess::SetWrite(tween, TransformWrite::Rotation);
  return tween;
}

}  // namespace kp
