/*
 * Turns the list of steps into one Sequence and runs it from a coroutine. The PlaySequence
 * overloads lead to PlaySequenceRoutine, which calls Build, waits for the end, optionally plays
 * the sequence backwards and then kills it; BounceAnimationController awaits that same routine
 * directly. Each run holds its own handle to its sequence, while currentSequence is shared and is
 * overwritten by the newest Build.
 */
#include "app/animation/AnimationSequencer.h"

#include "app/game/InteractableObject.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"

namespace kp::app {

namespace {
// Raises one step's event, looked up when it fires: the list may have changed, or its owner gone.
struct StepEvent {
  Ref<AnimationSequencer> sequencer;
  size_t index;
  bool isRewind;
  void operator()() const {
    AnimationSequencer* s = sequencer.Get();
    // The index is checked against the list as it is now. After the list was shortened, a step
    // past its end raises nothing; after a reorder, the step now at this index raises its event.
    if (!s || index >= s->animationSettingsList.size()) return;
    auto& step = s->animationSettingsList[index];
    (isRewind ? step.onRewind : step.onComplete).Invoke();
  }
};
}  // namespace

void AnimationSequencer::OnStart() {
  if (playOnStart) StartRoutine(PlaySequenceRoutine(), "PlaySequenceRoutine");
}

void AnimationSequencer::PlaySequence() { StartRoutine(PlaySequenceRoutine(), "PlaySequenceRoutine"); }

void AnimationSequencer::SetTargets(Transform* target) {
  // Null is accepted here, unlike in PlaySequence, and makes Build skip every step.
  // BounceAnimationController passes null when an object was destroyed before its turn.
  for (auto& step : animationSettingsList) step.target = target;
}

// A missing transform or element (a destroyed one passed by an event) plays nothing and leaves
// the steps' targets as they were.
void AnimationSequencer::PlaySequence(Transform* target) {
  if (!target) return;
  SetTargets(target);
  PlaySequence();
}

void AnimationSequencer::PlaySequence(InteractableObject* interactableObject) {
  if (interactableObject) PlaySequence(&interactableObject->GetTransform());
}

// Walks the steps in list order, making one tween per step and placing it on the timeline. An
// earlier sequence is not killed when currentSequence is overwritten, so two plays can overlap.
Sequence AnimationSequencer::Build() {
  Sequence sequence = Tweens().NewSequence();
  sequence.SetAutoKill(false);  // kept after completing, so it can run backwards
  currentSequence = sequence;
  Ref<AnimationSequencer> self(this);
  for (size_t i = 0; i < animationSettingsList.size(); ++i) {
    AnimationSettings& step = animationSettingsList[i];
    Transform* target = step.target.Get();
    // A skipped step leaves no gap and takes no time. A Join after it lines up with the last step
    // that was really placed.
    if (!target) continue;
    Tween tween;
    switch (step.type) {
      case AnimationType::Scale:
        // The start value is written now, not when the step's turn comes. If two Scale steps on
        // one target both use start values, the target leaves Build with the later step's value.
        // Move and Rotate steps behave the same way.
        if (step.useStartValue) target->SetLocalScale(step.startValue);
        tween = TweenLocalScale(*target, step.targetValue, step.time).SetEase(step.ease);
        break;
      case AnimationType::Rotate:
        if (step.useStartValue) target->SetEulerAngles(step.startValue);
        tween = TweenRotation(*target, step.targetValue, step.time).SetEase(step.ease);
        break;
      case AnimationType::EnableDelayed: {
        // The object is held by Ref because it may be destroyed before the call is due. The
        // delayed call stands in as a tween lasting step.time, so it is placed like the other
        // steps; start value, target value and ease play no part in it.
        Ref<SceneObject> object(&target->GetObject());
        tween = Tweens().DelayedCall(step.time, [object] {
          if (SceneObject* o = object.Get()) o->SetActive(true);
        });
        break;
      }
      case AnimationType::Move:
        if (step.useStartValue) target->SetPosition(step.startValue);
        tween = TweenPosition(*target, step.targetValue, step.time).SetEase(step.ease);
        break;
    }
    tween.SetDelay(step.delay);
    // Whether an event has targets is decided while building. A listener added later to an event
    // that was empty is first heard in the next play.
    if (step.onComplete.HasTargets()) tween.OnComplete(StepEvent{self, i, false});
    if (step.onRewind.HasTargets()) tween.OnRewind(StepEvent{self, i, true});
    // Example: A is appended with time 1, B is appended with time 2 and delay 0.5, and C is joined
    // with no delay. A runs from 0 to 1, B from 1.5 to 3.5, and C starts with B at 1.5.
    if (step.method == SequenceMethod::Join)
      sequence.Join(tween);
    else
      sequence.Append(tween);
  }
  return sequence;
}

Routine AnimationSequencer::PlaySequenceRoutine() {
  // Another component may run this as its own nested routine, so this sequencer can be gone at
  // any wait; it is looked up again after each one.
  const Ref<AnimationSequencer> self(this);
  // Kept in a local because a newer play may replace currentSequence during a wait, and this run
  // must wait for and kill its own sequence.
  Sequence sequence = Build();
  co_await sequence.Wait();
  // With auto-kill off, a sequence that completed normally is still active here, which is what
  // tells it apart from a killed one.
  if (!sequence.IsActive()) co_return;  // killed (disabled): nothing more is raised
  AnimationSequencer* s = self.Get();
  // If the sequencer is gone the rewind is left out, but the sequence is still killed below. The
  // pointer s must not be used after the next wait, since the sequencer may be destroyed during
  // it.
  if (s && s->rewindOnComplete) {
    if (s->delayBeforeRewind > 0) co_await WaitSeconds(s->delayBeforeRewind);
    // Checked again because the sequence may have been killed during the pause.
    if (!sequence.IsActive()) co_return;
    sequence.PlayBackwards();
    co_await sequence.WaitRewind();
    if (!sequence.IsActive()) co_return;
  }
  // Auto-kill is off, so a finished sequence stays alive until this call. With 2 seconds of steps
  // and a 1 second pause before the rewind, it comes after about 5 seconds, and a caller awaiting
  // the routine waits that long.
  sequence.Kill();
}

void AnimationSequencer::Register(Registry& r) {
  r.AddEnum<AnimationType>("AnimationSequencer.AnimationType", {{"Move", AnimationType::Move},
                                                                {"Scale", AnimationType::Scale},
                                                                {"Rotate", AnimationType::Rotate},
                                                                {"EnableDelayed", AnimationType::EnableDelayed}});
  r.AddEnum<SequenceMethod>("AnimationSequencer.SequenceMethod",
                            {{"Append", SequenceMethod::Append}, {"Join", SequenceMethod::Join}});
  r.AddRecord<AnimationSettings>("AnimationSequencer.AnimationSettings")
      .Field("target", &AnimationSettings::target, "the transform the step animates; none: the step is skipped")
      .Field("type", &AnimationSettings::type, "Move, Scale, Rotate or EnableDelayed")
      .Field("method", &AnimationSettings::method, "Append: after the steps so far; Join: with the step before")
      .Field("targetValue", &AnimationSettings::targetValue, "the position, scale or angles (degrees) to reach")
      .Field("startValue", &AnimationSettings::startValue, "the value set while building, when useStartValue")
      .Field("useStartValue", &AnimationSettings::useStartValue, "see startValue")
      .Field("time", &AnimationSettings::time, "seconds of the step")
      .Field("delay", &AnimationSettings::delay, "seconds added before the step's start")
      .Field("ease", &AnimationSettings::ease, "the step's ease; Unset: the tween engine's default curve")
      .Field("onComplete", &AnimationSettings::onComplete, "raised when the step ends")
      .Field("onRewind", &AnimationSettings::onRewind, "raised when the rewind passes back over the step");
  // PlaySequence has three overloads, so each operation selects one with a cast and is registered
  // under a name of its own.
  r.Add<AnimationSequencer, Component>("AnimationSequencer")
      .Description("plays a timeline of move, scale, rotate and enable steps")
      .Field("animationSettingsList", &AnimationSequencer::animationSettingsList, "the steps, in timeline order")
      .Field("playOnStart", &AnimationSequencer::playOnStart, "play before the first frame")
      .Field("rewindOnComplete", &AnimationSequencer::rewindOnComplete,
             "after completing (and delayBeforeRewind), play back to the start")
      .Field("delayBeforeRewind", &AnimationSequencer::delayBeforeRewind, "seconds before the rewind")
      .Operation("PlaySequence", static_cast<void (AnimationSequencer::*)()>(&AnimationSequencer::PlaySequence),
                 "builds the timeline from the steps and plays it")
      .Operation("PlaySequenceOnTransform",
                 static_cast<void (AnimationSequencer::*)(Transform*)>(&AnimationSequencer::PlaySequence),
                 "every step's target becomes the transform (kept), then PlaySequence")
      .Operation("PlaySequenceOnInteractable",
                 static_cast<void (AnimationSequencer::*)(InteractableObject*)>(&AnimationSequencer::PlaySequence),
                 "every step's target becomes the element's transform, then PlaySequence")
      .Operation("Pause", &AnimationSequencer::Pause, "pauses the latest sequence")
      .Operation("Continue", &AnimationSequencer::Continue, "resumes the latest sequence");
}

}  // namespace kp::app
