/*
 * Tweens the animated transform's local scale to the same value on all three axes. Play may first
 * set a start scale, then keeps the tween in currentTween and hooks up the completion event.
 */
#include "app/animation/ScaleAnimation.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace kp::app {

void ScaleAnimation::Play() {
  Transform& scaled = AnimatedTransform();
  // Applied before the tween is made, so that the scaling runs from startScale and not from the
  // current size.
  if (useStartScale) scaled.SetLocalScale({startScale, startScale, startScale});
  currentTween = TweenLocalScale(scaled, {targetScale, targetScale, targetScale}, duration);
  if (easeFunction != Ease::Unset) currentTween.SetEase(easeFunction);
  // Checked at Play: if the event has no targets by then, one added while the tween runs is not
  // called for this run.
  if (onComplete.HasTargets()) {
    Ref<ScaleAnimation> self(this);
    currentTween.OnComplete([self] {
      if (ScaleAnimation* scale = self.Get()) scale->onComplete.Invoke();
    });
  }
}

void ScaleAnimation::Register(Registry& r) {
  r.Add<ScaleAnimation, AnimationBase>("ScaleAnimation")
      .Description("scales the target uniformly to a size, optionally from a start size")
      .Field("targetScale", &ScaleAnimation::targetScale, "uniform local scale to reach")
      .Field("startScale", &ScaleAnimation::startScale, "uniform local scale set at once first, when useStartScale")
      .Field("useStartScale", &ScaleAnimation::useStartScale, "start from startScale")
      .Field("duration", &ScaleAnimation::duration, "seconds")
      .Field("easeFunction", &ScaleAnimation::easeFunction, "Unset leaves the tween engine's default");
}

}  // namespace kp::app
