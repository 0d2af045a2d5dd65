// Shakes the target: a chain of position shakes (with rotation shakes alongside) or of rotation
// shakes alone, each with its own random direction.
#pragma once
#include "app/animation/AnimationBase.h"
#include "engine/core/Math.h"

namespace kp::app {

// ShakeAnimation (an AnimationBase)
//   shakePosition          shake the world position; default true
//   shakePositionStrength  largest offset per axis, world units
//   shakeRotation          shake the rotation (alongside the position shakes, or alone); default true
//   shakeRotationStrength  largest offset per axis, degrees
//   uniqueShakesCount      shakes in the chain, one after another; default 5
//   duration               seconds per shake
//   loops                  loops of the chain (restart); 0 none, -1 endless
//   easeFunction           ease of the chain's timeline; Unset leaves it linear
//   sequence               the chain built by the last Play (runtime); an older one runs out
//   Position shakes: vibrato 0, randomness 0; rotation shakes beside them: vibrato 10, randomness 90;
//   rotation shakes alone: vibrato 0, randomness 0; all fade out. With both flags off the chain is
//   empty and completes at once. onComplete is raised when it had targets at Play.
//   Pause/Continue act on sequence (Continue does nothing before the first Play).
class ShakeAnimation : public AnimationBase {
 public:
  bool shakePosition = true;
  Vec3 shakePositionStrength;
  bool shakeRotation = true;
  Vec3 shakeRotationStrength;
  int uniqueShakesCount = 5;
  float duration = 0;
  int loops = 0;
  Ease easeFunction = Ease::Unset;
  Sequence sequence;

  using AnimationBase::Play;
  void Play() override;
  void Pause() override { sequence.Pause(); }
  void Continue() override { sequence.Play(); }
  static void Register(Registry& r);
};

}  // namespace kp::app
