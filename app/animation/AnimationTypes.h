// The animation folder's type list.
#pragma once

namespace kp {
class Registry;
namespace app {
// AnimationBase, FadeAnimation, MoveToPointAnimation, RotateAnimation, RotateToDirectionAnimation,
// ScaleAnimation, ShakeAnimation, AnimationSequencer, BounceAnimationController.
void RegisterAnimationTypes(Registry& registry);
}  // namespace app
}  // namespace kp
