/*
 * Supplies the shared plumbing of the tween components: choosing the animated transform,
 * retargeting before a play, and pausing, resuming or killing what plays. The overloads that take
 * an element or a transform store the new target and then call the virtual Play(), so a subclass
 * overriding just Play() gets both. Pause and Continue act on currentTween; a subclass that keeps
 * its animation elsewhere has to override them, as FadeAnimation does.
 */
#include "app/animation/AnimationBase.h"

#include "app/game/InteractableObject.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenEngine.h"

namespace kp::app {

void AnimationBase::OnStart() {
  Init();
  if (playOnStart) Play();
}

void AnimationBase::Init() {
  if (!target.Get()) target = &GetTransform();
}

Transform& AnimationBase::AnimatedTransform() {
  // Init is virtual, and its result is dereferenced unchecked below, so an override must still
  // leave target set.
  if (!target.Get()) Init();
  return *target.Get();
}

// A missing element or transform (a destroyed one passed by an event) plays nothing rather than
// animating whatever was targeted before.
void AnimationBase::Play(InteractableObject* interactableObject) {
  if (!interactableObject) return;
  target = &interactableObject->GetTransform();
  Play();
}

void AnimationBase::Play(Transform* newTarget) {
  if (!newTarget) return;
  target = newTarget;
  Play();
}

void AnimationBase::OnDisable() {
  // KillAll goes by transform, not by currentTween, so tweens that other code started on the same
  // transform end too.
  if (Transform* t = target.Get())
    if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(t);
}

void AnimationBase::Pause() { currentTween.Pause(); }

void AnimationBase::Continue() {
  // An active tween resumes, an unset one means no tween was built yet, so Play starts one, and a
  // tween that is set but over is left alone rather than replayed.
  if (currentTween.IsActive())
    currentTween.Play();
  else if (!currentTween.IsSet())
    Play();
}

void AnimationBase::Register(Registry& r) {
  r.Add<AnimationBase, Component>("AnimationBase")
      .Description("the common base of the animation components")
      .Field("onComplete", &AnimationBase::onComplete, "raised when the animation has finished")
      .Field("target", &AnimationBase::target, "the animated transform; unset means the component's own")
      .Field("playOnStart", &AnimationBase::playOnStart, "Init, then Play, before the first frame")
      .Operation("Init", &AnimationBase::Init, "target becomes the own transform when it is unset or destroyed")
      .Operation("Play", static_cast<void (AnimationBase::*)()>(&AnimationBase::Play),
                 "builds and starts the animation's tween")
      .Operation("PlayOnInteractable", static_cast<void (AnimationBase::*)(InteractableObject*)>(&AnimationBase::Play),
                 "target becomes the element's transform, then Play; none: nothing")
      .Operation("PlayOnTransform", static_cast<void (AnimationBase::*)(Transform*)>(&AnimationBase::Play),
                 "target becomes the transform, then Play; none: nothing")
      .Operation("Pause", &AnimationBase::Pause, "pauses the running tween")
      .Operation("Continue", &AnimationBase::Continue, "resumes the tween; a never-played animation plays");
}

}  // namespace kp::app
