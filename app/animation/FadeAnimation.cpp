/*
 * Builds a sequence of one or two alpha tweens on the target's sprite and raises onComplete at its
 * end. The timeline is kept in sequence, not in currentTween.
 */
#include "app/animation/FadeAnimation.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"

namespace kp::app {

void FadeAnimation::Play() {
  auto* sprite = AnimatedTransform().GetObject().GetComponent<SpriteRenderer>();
  if (!sprite || sequence.IsActive()) return;
  // Taken before the fade starts. The IsActive test above matters here, as a second Play in
  // mid-fade would otherwise record a half-faded alpha as the value to return to.
  const float oldValue = sprite->GetAlpha();
  sequence = Tweens().NewSequence();
  sequence.Append(TweenAlpha(*sprite, toValue, fadeTime));
  if (fadeToOldValue) sequence.Append(TweenAlpha(*sprite, oldValue, fadeTime));
  sequence.SetDelay(delay);
  // With fadeTime 0.5, fadeToOldValue set and three loops, the fades last 3 seconds.
  sequence.SetLoops(loopsCount, LoopType::Restart);
  Ref<FadeAnimation> self(this);
  sequence.OnComplete([self] {
    if (FadeAnimation* fade = self.Get()) fade->onComplete.Invoke();
  });
}

void FadeAnimation::Register(Registry& r) {
  r.Add<FadeAnimation, AnimationBase>("FadeAnimation")
      .Field("toValue", &FadeAnimation::toValue)
      .Field("fadeTime", &FadeAnimation::fadeTime)
      .Field("delay", &FadeAnimation::delay)
      .Field("loopsCount", &FadeAnimation::loopsCount)
      .Field("fadeToOldValue", &FadeAnimation::fadeToOldValue);
}

}  // namespace kp::app
