/*
 * Tweens the local scale of the animated transform to one value on all three axes, and passes the
 * tween's completion on to onComplete.
 */
#include "app/animation/ScaleAnimation.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace kp::app {

void ScaleAnimation::Play() {
  Transform& scaled = AnimatedTransform();
  // Must come before the tween is made, so that it grows or shrinks from startScale; otherwise it
  // starts at the current scale.
  if (useStartScale) scaled.SetLocalScale({startScale, startScale, startScale});
  currentTween = TweenLocalScale(scaled, {targetScale, targetScale, targetScale}, duration);
  if (easeFunction != Ease::Unset) currentTween.SetEase(easeFunction);
  // Decided once per Play: a listener added to an empty onComplete while the tween runs is not
  // called for that run.
  if (onComplete.HasTargets()) {
    Ref<ScaleAnimation> self(this);
    currentTween.OnComplete([self] {
      if (ScaleAnimation* scale = self.Get()) scale->onComplete.Invoke();
    });
  }
}

void ScaleAnimation::Register(Registry& r) {
  r.Add<ScaleAnimation, AnimationBase>("ScaleAnimation")
      .Field("targetScale", &ScaleAnimation::targetScale)
      .Field("startScale", &ScaleAnimation::startScale)
      .Field("useStartScale", &ScaleAnimation::useStartScale)
      .Field("duration", &ScaleAnimation::duration)
      .Field("easeFunction", &ScaleAnimation::easeFunction);
}

}  // namespace kp::app
