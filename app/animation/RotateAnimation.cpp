/*
 * Builds one tween per Play that turns the animated transform about z, starting from wherever it
 * stands or from startAngle. Loops and ease are put on the tween only when they differ from their
 * neutral values. The completion callback runs later, so it keeps Ref handles and looks up both
 * component and transform again when it fires.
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
  // Yoyo runs every second pass backwards: from 0 to a targetAngle of 90, loops = 2 ends back at
  // 0.
  if (loops != 0) currentTween.SetLoops(loops, LoopType::Yoyo);
  if (easeFunction != Ease::Unset) currentTween.SetEase(easeFunction);
  Ref<RotateAnimation> self(this);
  Ref<Transform> turnedRef(&turned);
  currentTween.OnComplete([self, turnedRef] {
    RotateAnimation* rotate = self.Get();
    if (!rotate) return;
    rotate->onComplete.Invoke();
    // Read when the tween completes, not at Play; listeners of onComplete still see the final
    // rotation.
    if (rotate->resetOnFinish)
      if (Transform* t = turnedRef.Get()) t->SetEulerAngles({0, 0, 0});
  });
}

void RotateAnimation::Register(Registry& r) {
  r.Add<RotateAnimation, AnimationBase>("RotateAnimation")
      .Field("targetAngle", &RotateAnimation::targetAngle, "world z angle to turn to, degrees (the shortest way)")
      .Field("startAngle", &RotateAnimation::startAngle, "world z angle set at once first, when useStartAngle")
      .Field("useStartAngle", &RotateAnimation::useStartAngle, "see startAngle")
      .Field("resetOnFinish", &RotateAnimation::resetOnFinish,
             "after onComplete, the world rotation becomes zero at once")
      .Field("duration", &RotateAnimation::duration, "seconds; default 1")
      .Field("loops", &RotateAnimation::loops, "loops, always out and back; 0 none, -1 endless")
      .Field("easeFunction", &RotateAnimation::easeFunction, "ease; Unset: the tween engine's default");
}

}  // namespace kp::app
