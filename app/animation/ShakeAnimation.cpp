/*
 * Builds a sequence of equal-length shakes in a loop, then applies loops, ease and the completion
 * callback to the sequence as a whole. Pause and Continue therefore act on the entire chain.
 */
#include "app/animation/ShakeAnimation.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"

namespace kp::app {

void ShakeAnimation::Play() {
  Transform& shaken = AnimatedTransform();
  // Replaces the handle without stopping the earlier chain, which Pause and Continue can then no
  // longer reach.
  sequence = Tweens().NewSequence();
  for (int i = 0; i < uniqueShakesCount; ++i) {
    if (shakePosition) {
      sequence.Append(ShakePosition(shaken, duration, shakePositionStrength, 0, 0, true));
      // Join runs this beside the position shake just appended, so a pass lasts duration, not
      // twice that: 3 passes of 0.2 s take 0.6 s. Append here would play them in turn.
      if (shakeRotation) sequence.Join(ShakeRotation(shaken, duration, shakeRotationStrength, 10, 90, true));
    } else if (shakeRotation) {
      sequence.Append(ShakeRotation(shaken, duration, shakeRotationStrength, 0, 0, true));
    }
  }
  if (loops != 0) sequence.SetLoops(loops, LoopType::Restart);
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
      .Field("shakePosition", &ShakeAnimation::shakePosition)
      .Field("shakePositionStrength", &ShakeAnimation::shakePositionStrength)
      .Field("shakeRotation", &ShakeAnimation::shakeRotation)
      .Field("shakeRotationStrength", &ShakeAnimation::shakeRotationStrength)
      .Field("uniqueShakesCount", &ShakeAnimation::uniqueShakesCount)
      .Field("duration", &ShakeAnimation::duration)
      .Field("loops", &ShakeAnimation::loops)
      .Field("easeFunction", &ShakeAnimation::easeFunction);
}

}  // namespace kp::app
