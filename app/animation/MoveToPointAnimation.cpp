/*
 * Moves a transform to a point from a coroutine that covers the waits, the move, the optional
 * reset and the completion event. Play and MoveTo start PlayRoutine, which publishes its tween as
 * currentTween so that Pause and Continue reach it. A MoveGuard in the routine's frame ties the
 * tween's life to the routine.
 */
#include "app/animation/MoveToPointAnimation.h"

#include "app/game/InteractableObject.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"

namespace kp::app {

namespace {
// Kills the routine's move when the routine ends early (stopped or its owner destroyed), so the
// move's completion can never reach the routine's frame after it is gone.
struct MoveGuard {
  Tween tween;
  bool isCompleted = false;
  // Runs on each way out of the routine. A copied guard would kill the tween when the copy dies,
  // so keep it a single local.
  ~MoveGuard() { tween.Kill(); }
};
}  // namespace

void MoveToPointAnimation::OnEnable() {
  Init();
  if (playOnStart) Play();
}

void MoveToPointAnimation::OnDisable() {
  // The base call kills the target's tweens; stopping the routines also ends a wait before or
  // after the move.
  AnimationBase::OnDisable();
  StopAllRoutines();
}

void MoveToPointAnimation::Play() {
  if (!point.Get()) return;
  StartRoutine(PlayRoutine(), "PlayRoutine");
}

void MoveToPointAnimation::MoveTo(InteractableObject* interactableObject) {
  if (!interactableObject) return;
  // The new point is kept for later plays, and a routine still in its first wait will head for it
  // too.
  point = &interactableObject->GetTransform();
  Play();
}

Routine MoveToPointAnimation::PlayRoutine() {
  if (delayBefore > 0) co_await WaitSeconds(delayBefore);
  Transform* destination = point.Get();
  if (!destination) co_return;  // the point went away during the wait
  Transform& moved = AnimatedTransform();
  // Another play may change target during the move, so the reset goes by this reference instead.
  const Ref<Transform> movedRef(&moved);
  const Vec3 oldPosition = moved.Position();
  MoveGuard guard;
  // The destination is read once, so a point that moves later is not followed. A point at (2, 0,
  // 0) with offset (0, 1, 0) gives (2, 1, 0).
  if (moveLocal)
    guard.tween = TweenLocalPosition(moved, destination->LocalPosition() + offset, moveTime);
  else
    guard.tween = TweenPosition(moved, destination->Position() + offset, moveTime);
  currentTween = guard.tween;
  if (loops != 0) currentTween.SetLoops(loops, loopType);
  if (easeFunction != Ease::Unset) currentTween.SetEase(easeFunction);
  // The wait also ends when the tween is killed, so this flag is what marks a real completion.
  bool* isCompleted = &guard.isCompleted;
  currentTween.OnComplete([isCompleted] { *isCompleted = true; });
  co_await guard.tween.Wait();
  if (!guard.isCompleted) co_return;  // killed: no completion follows
  if (delayAfter > 0) co_await WaitSeconds(delayAfter);
  // The reset writes a world position even after a local move, because oldPosition was read in
  // world space.
  if (resetOnFinish)
    if (Transform* t = movedRef.Get()) t->SetPosition(oldPosition);
  onComplete.Invoke();
}

void MoveToPointAnimation::Register(Registry& r) {
  r.Add<MoveToPointAnimation, AnimationBase>("MoveToPointAnimation")
      .Description("moves the target to a point (plus an offset), optionally back")
      .Field("point", &MoveToPointAnimation::point, "where to move (required)")
      .Field("offset", &MoveToPointAnimation::offset, "added to the point's position")
      .Field("moveTime", &MoveToPointAnimation::moveTime, "seconds of the move")
      .Field("delayBefore", &MoveToPointAnimation::delayBefore, "wait before the move")
      .Field("delayAfter", &MoveToPointAnimation::delayAfter, "wait after the move, before the reset and onComplete")
      .Field("resetOnFinish", &MoveToPointAnimation::resetOnFinish, "put the target back where the move started")
      .Field("loops", &MoveToPointAnimation::loops, "0: none, -1: endless (it then never completes)")
      .Field("loopType", &MoveToPointAnimation::loopType, "Restart, Yoyo or Incremental")
      .Field("easeFunction", &MoveToPointAnimation::easeFunction, "Unset leaves the tween engine's default")
      .Field("moveLocal", &MoveToPointAnimation::moveLocal,
             "move the local position to the point's local position instead of world to world")
      .Operation("MoveTo", &MoveToPointAnimation::MoveTo, "point becomes the element, then Play");
}

}  // namespace kp::app
