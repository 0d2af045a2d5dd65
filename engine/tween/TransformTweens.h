// Tweens of transforms and of anything with an alpha, on the installed tween engine. Each tween
// has its object as target (for KillAll) and dies when the object is destroyed, without touching
// freed memory. All end values are absolute.
#pragma once
#include "engine/core/Alpha.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace kp {

class Transform;

Tween TweenPosition(Transform& transform, Vec3 end, float duration);  // world position
Tween TweenLocalPosition(Transform& transform, Vec3 end, float duration);
// World rotation to the given Euler angles (degrees), the shortest way round.
Tween TweenRotation(Transform& transform, Vec3 eulerDegrees, float duration);
Tween TweenLocalRotation(Transform& transform, Vec3 eulerDegrees, float duration);
Tween TweenLocalScale(Transform& transform, Vec3 end, float duration);
// The alpha of a widget group, image, sprite or label. When the HasAlpha is an Object (as every
// component is) the tween is guarded like the others; the target is the most derived object.
Tween TweenAlpha(HasAlpha& alpha, float end, float duration);

// Shakes of world position (strength in world units per axis) and world rotation (strength in
// degrees per axis). See TweenEngine::ShakeVector for the parameters.
Tween ShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

}  // namespace kp
