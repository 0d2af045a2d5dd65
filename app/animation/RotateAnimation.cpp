/*
 * Turns the target about z with one tween, with optional start angle, loops and ease. The x and y
 * angles are given as 0 throughout, so a tilt on those axes is not kept.
 */
#include "app/animation/RotateAnimation.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace kp::app {

void RotateAnimation::Play() {
  Transform& turned = AnimatedTransform();
  if (useStartAngle) turned.SetEulerAngles({0, 0, startAngle});
  currentTween = TweenRotation(turned, {0, 0, targetAngle}, duration);
  // Yoyo reverses every other loop: with targetAngle 30, two loops turn to 30 and back again.
  if (loops != 0) currentTween.SetLoops(loops, LoopType::Yoyo);
  if (easeFunction != Ease::Unset) currentTween.SetEase(easeFunction);
  Ref<RotateAnimation> self(this);
  // Captured apart from self, since target may be changed before the tween ends. The reset sets
  // all angles to 0, not to startAngle.
  Ref<Transform> turnedRef(&turned);
  currentTween.OnComplete([self, turnedRef] {
    RotateAnimation* rotate = self.Get();
    if (!rotate) return;
    rotate->onComplete.Invoke();
    if (rotate->resetOnFinish)
      if (Transform* t = turnedRef.Get()) t->SetEulerAngles({0, 0, 0});
  });
}

void RotateAnimation::Register(Registry& r) {
  r.Add<RotateAnimation, AnimationBase>("RotateAnimation")
      .Field("targetAngle", &RotateAnimation::targetAngle)
      .Field("startAngle", &RotateAnimation::startAngle)
      .Field("useStartAngle", &RotateAnimation::useStartAngle)
      .Field("resetOnFinish", &RotateAnimation::resetOnFinish)
      .Field("duration", &RotateAnimation::duration)
      .Field("loops", &RotateAnimation::loops)
      .Field("easeFunction", &RotateAnimation::easeFunction);
}

}  // namespace kp::app
