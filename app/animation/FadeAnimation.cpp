/*
 * Builds a sequence of one or two alpha tweens on the target's sprite and reports its end through
 * onComplete. The sequence lives in its own field rather than in currentTween, and an active one
 * makes a further Play return without effect.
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
  const float oldValue = sprite->GetAlpha();
  sequence = Tweens().NewSequence();
  sequence.Append(TweenAlpha(*sprite, toValue, fadeTime));
  // Example: from alpha 1 with toValue 0.2 and fadeTime 0.5, each loop goes 1 to 0.2 and back to 1
  // in 1 second.
  if (fadeToOldValue) sequence.Append(TweenAlpha(*sprite, oldValue, fadeTime));
  sequence.SetDelay(delay);
  sequence.SetLoops(loopsCount, LoopType::Restart);
  // Held by Ref because the component may be gone when the sequence completes.
  Ref<FadeAnimation> self(this);
  sequence.OnComplete([self] {
    if (FadeAnimation* fade = self.Get()) fade->onComplete.Invoke();
  });
}

void FadeAnimation::Register(Registry& r) {
  r.Add<FadeAnimation, AnimationBase>("FadeAnimation")
      .Field("toValue", &FadeAnimation::toValue, "alpha to fade to, 0..1")
      .Field("fadeTime", &FadeAnimation::fadeTime, "seconds per fade")
      .Field("delay", &FadeAnimation::delay, "seconds before the whole fade starts, once (only > 0 counts)")
      .Field("loopsCount", &FadeAnimation::loopsCount, "loops of the whole fade; 0 and 1 play once, -1 is endless")
      .Field("fadeToOldValue", &FadeAnimation::fadeToOldValue, "fade back to the alpha the sprite had when Play began");
}

}  // namespace kp::app
