/*
 * Builds a new sequence on each Play, with one step per unique shake, then sets loops, ease and
 * completion on the sequence as a whole. The handle is stored in the sequence member, which Pause
 * and Continue act on, so after another Play they reach only the newer chain.
 */
#include "app/animation/ShakeAnimation.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"

namespace kp::app {

void ShakeAnimation::Play() {
  Transform& shaken = AnimatedTransform();
  sequence = Tweens().NewSequence();
  // Steps run one after another: 5 shakes of 0.2 seconds make a pass of 1 second. A count of 0 or
  // less adds no steps.
  for (int i = 0; i < uniqueShakesCount; ++i) {
    if (shakePosition) {
      sequence.Append(ShakePosition(shaken, duration, shakePositionStrength, 0, 0, true));
      // Join starts this shake together with the step appended last, so it must follow the
      // position Append; the step still takes one duration, not two.
      if (shakeRotation) sequence.Join(ShakeRotation(shaken, duration, shakeRotationStrength, 10, 90, true));
    } else if (shakeRotation) {
      // With no position shake to join, the rotation shake has to be appended as a step of its
      // own.
      sequence.Append(ShakeRotation(shaken, duration, shakeRotationStrength, 0, 0, true));
    }
  }
  if (loops != 0) sequence.SetLoops(loops, LoopType::Restart);
  // The ease bends the time of the whole chain, not of each shake.
  if (easeFunction != Ease::Unset) sequence.SetEase(easeFunction);
  if (onComplete.HasTargets()) {
    Ref<ShakeAnimation> self(this);
    sequence.OnComplete([self] {
      if (ShakeAnimation* shake = self.Get()) shake->onComplete.Invoke();
    });
  }
}

void ShakeAnimation::Register(Registry& r) {
  r.Add<ShakeAnimation, AnimationBase>("ShakeAnimation")
      .Field("shakePosition", &ShakeAnimation::shakePosition, "shake the world position; default true")
      .Field("shakePositionStrength", &ShakeAnimation::shakePositionStrength, "largest offset per axis, world units")
      .Field("shakeRotation", &ShakeAnimation::shakeRotation,
             "shake the rotation (beside the position shakes, or alone); default true")
      .Field("shakeRotationStrength", &ShakeAnimation::shakeRotationStrength, "largest offset per axis, degrees")
      .Field("uniqueShakesCount", &ShakeAnimation::uniqueShakesCount,
             "shakes in the chain, one after another, each its own direction; default 5")
      .Field("duration", &ShakeAnimation::duration, "seconds per shake")
      .Field("loops", &ShakeAnimation::loops, "loops of the chain (restart); 0 none, -1 endless")
      .Field("easeFunction", &ShakeAnimation::easeFunction, "ease of the chain's timeline; Unset: linear");
}

}  // namespace kp::app
