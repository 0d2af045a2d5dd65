/*
 * Runs the Register function of each animation component on the registry it is given.
 */
#include "app/animation/AnimationTypes.h"

#include "app/animation/AnimationBase.h"
#include "app/animation/AnimationSequencer.h"
#include "app/animation/BounceAnimationController.h"
#include "app/animation/FadeAnimation.h"
#include "app/animation/MoveToPointAnimation.h"
#include "app/animation/RotateAnimation.h"
#include "app/animation/RotateToDirectionAnimation.h"
#include "app/animation/ScaleAnimation.h"
#include "app/animation/ShakeAnimation.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterAnimationTypes(Registry& registry) {
  // The base before the members.
  AnimationBase::Register(registry);
  // This class, MoveToPointAnimation and RotateAnimation name AnimationBase as their parent when
  // they register, which is why the base goes in ahead of them.
  FadeAnimation::Register(registry);
  MoveToPointAnimation::Register(registry);
  RotateAnimation::Register(registry);
  RotateToDirectionAnimation::Register(registry);
  ScaleAnimation::Register(registry);
  ShakeAnimation::Register(registry);
  // Registers with Component as its parent, as does the one below, so neither relies on
  // AnimationBase.
  AnimationSequencer::Register(registry);
  BounceAnimationController::Register(registry);
}

}  // namespace kp::app
