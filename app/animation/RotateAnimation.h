// Turns the target about the z axis to an angle, optionally from a start angle, back and forth
// when looped.
#pragma once
#include "app/animation/AnimationBase.h"

namespace kp::app {

// RotateAnimation (an AnimationBase)
//   targetAngle    world z angle to turn to, degrees (the shortest way)
//   startAngle     world z angle set at once first, when useStartAngle
//   useStartAngle  see startAngle
//   resetOnFinish  after onComplete, set the world rotation to zero at once
//   duration       seconds; default 1
//   loops          loops, always yoyo (out, back, out...); 0 none, -1 endless
//   easeFunction   ease; Unset leaves the tween engine's default
class RotateAnimation : public AnimationBase {
 public:
  float targetAngle = 0;
  float startAngle = 0;
  bool useStartAngle = false;
  bool resetOnFinish = false;
  float duration = 1;
  int loops = 0;
  Ease easeFunction = Ease::Unset;

  using AnimationBase::Play;
  void Play() override;
  static void Register(Registry& r);
};

}  // namespace kp::app
