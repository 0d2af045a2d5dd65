// The full-screen cover behind which scenes change: fades a widget group drawn above everything
// up (the picture goes dark) or away, and switches whether it blocks input.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/InlineFunction.h"

namespace kp {
class Registry;
class UIGroup;
}  // namespace kp

namespace kp::app {

// ScreenFader
//   Fields: screenFadeInTime, screenFadeOutTime (seconds of the cover coming up and vanishing;
//   default 0.5), canvasGroup (the cover).
//   Operations: FadeScreenIn, FadeScreenOut (animated, optional completion callback from code),
//   FadeScreenInImmediate (opaque, blocking input), FadeScreenOutImmediate (transparent, input passes).
//   FadeScreenIn blocks input at once and tweens alpha 0 -> 1; FadeScreenOut lets input through at
//   once and tweens 1 -> 0. Neither stops a fade already running. Without a cover the callback runs
//   at once, so a scene change still happens.
class ScreenFader : public Component {
 public:
  using Callback = TweenCallback;

  float screenFadeInTime = 0.5f;
  float screenFadeOutTime = 0.5f;
  Ref<UIGroup> canvasGroup;

  void FadeScreenIn() { FadeScreenIn(nullptr); }
  void FadeScreenIn(Callback onComplete);
  void FadeScreenOut() { FadeScreenOut(nullptr); }
  void FadeScreenOut(Callback onComplete);
  void FadeScreenInImmediate();
  void FadeScreenOutImmediate();

  static void Register(Registry& r);

 private:
  void Fade(bool isComingUp, float duration, Callback onComplete);
  UIGroup* Cover(const char* operation) const;
};

}  // namespace kp::app
