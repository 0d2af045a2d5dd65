// Turns the target about the z axis until its x axis points at another object (plus an offset).
#pragma once
#include "app/animation/AnimationBase.h"
#include "engine/core/Math.h"

namespace kp::app {

// RotateToDirectionAnimation (an AnimationBase)
//   lookAtTarget        the object to face (required; Play does nothing without it)
//   lookAtTargetOffset  added to its world position; only x and y are used
//   duration            seconds; default 1
//   easeFunction        ease; Unset leaves the tween engine's default
//   The end angle is atan2 of the direction in degrees, in [0, 360), reached the shortest way
//   (straight below ends at 270). RotateTo(element) faces the element, for this and later plays.
class RotateToDirectionAnimation : public AnimationBase {
 public:
  Ref<Transform> lookAtTarget;
  Vec3 lookAtTargetOffset;
  float duration = 1;
  Ease easeFunction = Ease::Unset;

  using AnimationBase::Play;
  void Play() override;
  void RotateTo(InteractableObject* interactableObject);
  static void Register(Registry& r);
};

}  // namespace kp::app
