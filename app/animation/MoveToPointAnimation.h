// Moves the target to a point (plus an offset) after an optional wait, optionally waits again and
// puts it back where it started; the social banner's label and many mini-game moves use it.
#pragma once
#include "app/animation/AnimationBase.h"
#include "engine/core/Math.h"

namespace kp::app {

// MoveToPointAnimation (an AnimationBase)
//   point          where to move (required; Play does nothing without it)
//   offset         added to point's position
//   moveTime       seconds of the move; default 1
//   delayBefore    wait before the move (only > 0 counts); the start position is taken after it
//   delayAfter     wait after the move, before the reset and onComplete (only > 0 counts)
//   resetOnFinish  put target back at its world position from the start of the move
//   loops          loops of the move (0: none, -1: endless, then it never completes)
//   loopType       Restart, Yoyo or Incremental; default Restart
//   easeFunction   ease of the move; Unset leaves the tween engine's default
//   moveLocal      move the local position to point's local position (+ offset) instead of the
//                  world position to point's world position (+ offset)
//   Play() starts the routine PlayRoutine; MoveTo(element) sets point to the element first.
//   Continue() resumes currentTween and does nothing without one. Both before the first frame and
//   on every enable it runs Init and, with playOnStart, Play (so the first activation plays twice);
//   disabling also stops its routines.
class MoveToPointAnimation : public AnimationBase {
 public:
  Ref<Transform> point;
  Vec3 offset;
  float moveTime = 1;
  float delayBefore = 0;
  float delayAfter = 0;
  bool resetOnFinish = false;
  int loops = 0;
  LoopType loopType = LoopType::Restart;
  Ease easeFunction = Ease::Unset;
  bool moveLocal = false;

  using AnimationBase::Play;
  void Play() override;
  void Continue() override { currentTween.Play(); }
  void MoveTo(InteractableObject* interactableObject);
  Routine PlayRoutine();

  void OnEnable() override;
  void OnDisable() override;
  static void Register(Registry& r);
};

}  // namespace kp::app
