// The common base of the animation components: the animated transform, the completion event, the
// play-before-first-frame flag and the running tween, and the operations every animation answers.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"
#include "engine/tween/Tween.h"

namespace kp::app {

class InteractableObject;

// AnimationBase
//   onComplete    raised when the animation has finished (each member says when)
//   target        the animated transform; unset means the component's own transform
//   playOnStart   Init, then Play, before the first frame
//   currentTween  the tween the last Play built (move, rotate, turn-to, scale); kept after it ends
//   Init()                 sets target to the own transform when it is unset or destroyed
//   Play()                 builds and starts the member's tween (empty here)
//   Play(element)          target = the element's transform, then Play()   [registered PlayOnInteractable]
//   Play(transform)        target = transform, then Play()                 [registered PlayOnTransform]
//                          (a missing element or transform plays nothing)
//   Pause() / Continue()   pause / resume currentTween; Continue plays a never-played animation
//   When disabled the top-level tweens of target are killed without completing.
class AnimationBase : public Component {
 public:
  NoArgsEvent onComplete;
  Ref<Transform> target;
  bool playOnStart = false;

  void OnStart() override;
  virtual void Init();
  virtual void Play() {}
  virtual void Play(InteractableObject* interactableObject);
  void OnDisable() override;
  virtual void Pause();
  virtual void Continue();
  void Play(Transform* newTarget);

  const Tween& CurrentTween() const { return currentTween; }

  static void Register(Registry& r);

 protected:
  // target, made the own transform first when it is unset (Play may come before the first frame).
  Transform& AnimatedTransform();

  Tween currentTween;
};

}  // namespace kp::app
