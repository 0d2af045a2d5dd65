#include "engine/tween/TransformTweens.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenEngine.h"

namespace kp {
namespace {

// Getter and setter pairs that read the transform through its weak handle each time.
template <class V, V (Transform::*Read)() const, void (Transform::*Write)(V)>
struct Through {
  Ref<Transform> ref;
  bool Get(V& out) const {
    Transform* t = ref.Get();
    if (!t) return false;
    out = (t->*Read)();
    return true;
  }
  bool Set(const V& v) const {
    Transform* t = ref.Get();
    if (!t) return false;
    (t->*Write)(v);
    return true;
  }
};

template <class V, V (Transform::*Read)() const, void (Transform::*Write)(V)>
Tween Make(Transform& transform, V end, float duration) {
  Through<V, Read, Write> through{Ref<Transform>(&transform)};
  return Tweens()
      .To([through](V& out) { return through.Get(out); }, [through](const V& v) { return through.Set(v); }, end,
          duration)
      .SetTarget(&transform);
}

}  // namespace

Tween TweenPosition(Transform& transform, Vec3 end, float duration) {
  return Make<Vec3, &Transform::Position, &Transform::SetPosition>(transform, end, duration);
}

Tween TweenLocalPosition(Transform& transform, Vec3 end, float duration) {
  return Make<Vec3, &Transform::LocalPosition, &Transform::SetLocalPosition>(transform, end, duration);
}

Tween TweenRotation(Transform& transform, Vec3 eulerDegrees, float duration) {
  return Make<Quat, &Transform::Rotation, &Transform::SetRotation>(transform, Quat::Euler(eulerDegrees), duration);
}

Tween TweenLocalRotation(Transform& transform, Vec3 eulerDegrees, float duration) {
  return Make<Quat, &Transform::LocalRotation, &Transform::SetLocalRotation>(transform, Quat::Euler(eulerDegrees),
                                                                              duration);
}

Tween TweenLocalScale(Transform& transform, Vec3 end, float duration) {
  return Make<Vec3, &Transform::LocalScale, &Transform::SetLocalScale>(transform, end, duration);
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
  Through<Vec3, &Transform::Position, &Transform::SetPosition> through{Ref<Transform>(&transform)};
  return Tweens()
      .ShakeVector([through](Vec3& out) { return through.Get(out); },
                   [through](const Vec3& v) { return through.Set(v); }, duration, strength, vibrato, randomness,
                   fadeOut)
      .SetTarget(&transform);
}

Tween ShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  Through<Quat, &Transform::Rotation, &Transform::SetRotation> through{Ref<Transform>(&transform)};
  return Tweens()
      .ShakeRotation([through](Quat& out) { return through.Get(out); },
                     [through](const Quat& v) { return through.Set(v); }, duration, strength, vibrato, randomness,
                     fadeOut)
      .SetTarget(&transform);
}

}  // namespace kp
