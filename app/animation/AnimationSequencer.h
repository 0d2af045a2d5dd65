// Chains move, scale, rotate and switch-on steps into one timeline that plays as a single
// sequence, optionally back to its start after a pause, with an event as each step ends or rewinds.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace kp::app {

class InteractableObject;

// AnimationSequencer
//   animationSettingsList  the steps, in timeline order (steps without a target are skipped)
//   playOnStart            play before the first frame
//   rewindOnComplete       after completing, wait delayBeforeRewind (only > 0 counts), play the
//                          sequence backwards to its start, then kill it
//   currentSequence        the sequence of the latest play (Pause, Continue and the disable-time
//                          kill reach only this one)
//   PlaySequence()                     starts PlaySequenceRoutine, which builds the sequence at once
//   PlaySequence(transform)            every step's target = transform (kept), then PlaySequence()
//                                      [registered PlaySequenceOnTransform]
//   PlaySequence(element)              the same with the element's transform
//                                      [registered PlaySequenceOnInteractable]
//                                      (a missing transform or element plays nothing)
//   Timeline: a step starts at its placement plus its delay; Append places at the timeline's length
//   so far, Join at the start (delay included) of the step before. Start values are applied while
//   building, in list order. Move, Scale and Rotate steps always get their ease (Unset: the tween
//   engine's default curve). Killing never raises step events.
class AnimationSequencer : public Component {
 public:
  enum class AnimationType { Move = 0, Scale = 1, Rotate = 2, EnableDelayed = 3 };
  enum class SequenceMethod { Append = 0, Join = 1 };

  // One step: what it does to target, and where it sits on the timeline.
  //   targetValue  world position (Move), local scale (Scale), world Euler degrees (Rotate)
  //   startValue   set at build time when useStartValue
  //   time         tween duration; for EnableDelayed the wait before target's object is switched on
  //   delay        extra offset of the step's start (only > 0 counts)
  //   onComplete / onRewind  raised when the step's tween completes / is rewound to its start
  struct AnimationSettings {
    using IsRecord = void;
    Ref<Transform> target;
    AnimationType type = AnimationType::Move;
    SequenceMethod method = SequenceMethod::Append;
    Vec3 targetValue;
    Vec3 startValue;
    bool useStartValue = false;
    float time = 0;
    float delay = 0;
    Ease ease = Ease::Unset;
    NoArgsEvent onComplete;
    NoArgsEvent onRewind;
  };

  std::vector<AnimationSettings> animationSettingsList;
  bool playOnStart = false;
  bool rewindOnComplete = false;
  float delayBeforeRewind = 0;
  Sequence currentSequence;

  void PlaySequence();
  void PlaySequence(Transform* target);
  void PlaySequence(InteractableObject* interactableObject);
  Routine PlaySequenceRoutine();
  void Pause() { currentSequence.Pause(); }
  void Continue() { currentSequence.Play(); }
  // Points every step at target (kept for later plays).
  void SetTargets(Transform* target);

  void OnStart() override;
  void OnDisable() override { currentSequence.Kill(); }
  static void Register(Registry& r);

 private:
  Sequence Build();
};

}  // namespace kp::app
