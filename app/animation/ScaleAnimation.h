// Scales the target uniformly to a size, optionally from a start size.
#pragma once
#include "app/animation/AnimationBase.h"

namespace kp::app {

// ScaleAnimation (an AnimationBase)
//   targetScale    uniform local scale to reach
//   startScale     uniform local scale set at once first, when useStartScale
//   useStartScale  see startScale
//   duration       seconds; default 1
//   easeFunction   ease; Unset leaves the tween engine's default
//   onComplete is raised on completion when it had targets at Play.
class ScaleAnimation : public AnimationBase {
 public:
  float targetScale = 0;
  float startScale = 0;
  bool useStartScale = false;
  float duration = 1;
  Ease easeFunction = Ease::Unset;

  using AnimationBase::Play;
  void Play() override;
  static void Register(Registry& r);
};

}  // namespace kp::app
