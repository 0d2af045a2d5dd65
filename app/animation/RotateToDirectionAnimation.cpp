/*
 * Measures the direction from the animated transform to a target in the xy plane and tweens the z
 * rotation to that angle. The positions are read once per Play, so a target that moves afterwards
 * is not followed. RotateTo swaps the stored target and then goes through the same Play.
 */
#include "app/animation/RotateToDirectionAnimation.h"

#include <cmath>
#include <numbers>

#include "app/game/InteractableObject.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace kp::app {

void RotateToDirectionAnimation::Play() {
  Transform* facing = lookAtTarget.Get();
  if (!facing) return;
  Transform& turned = AnimatedTransform();
  const Vec3 lookAt = facing->Position();
  const Vec3 from = turned.Position();
  const double dy = static_cast<double>(lookAt.y + lookAtTargetOffset.y) - from.y;
  const double dx = static_cast<double>(lookAt.x + lookAtTargetOffset.x) - from.x;
  // atan2 takes dy first and gives -180 to 180 degrees: dx = 0, dy = -2 gives -90, which the next
  // step turns into 270. With both zero the angle is 0.
  double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  if (angle < 0) angle += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which becomes 0 here.
  if (angle >= 360.0) angle -= 360.0;
  currentTween = TweenRotation(turned, {0, 0, static_cast<float>(angle)}, duration);
  if (easeFunction != Ease::Unset) currentTween.SetEase(easeFunction);
  Ref<RotateToDirectionAnimation> self(this);
  currentTween.OnComplete([self] {
    if (RotateToDirectionAnimation* rotate = self.Get()) rotate->onComplete.Invoke();
  });
}

void RotateToDirectionAnimation::RotateTo(InteractableObject* interactableObject) {
  // A null element starts nothing and leaves the earlier target in place.
  if (!interactableObject) return;
  lookAtTarget = &interactableObject->GetTransform();
  Play();
}

void RotateToDirectionAnimation::Register(Registry& r) {
  r.Add<RotateToDirectionAnimation, AnimationBase>("RotateToDirectionAnimation")
      .Field("lookAtTarget", &RotateToDirectionAnimation::lookAtTarget, "the object to face; required")
      .Field("lookAtTargetOffset", &RotateToDirectionAnimation::lookAtTargetOffset,
             "added to its world position; only x and y count")
      .Field("duration", &RotateToDirectionAnimation::duration, "seconds; default 1")
      .Field("easeFunction", &RotateToDirectionAnimation::easeFunction, "ease; Unset: the tween engine's default")
      .Operation("RotateTo", &RotateToDirectionAnimation::RotateTo, "faces the element, for this and later plays");
}

}  // namespace kp::app
