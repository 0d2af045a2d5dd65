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

Sequence AnimationSequencer::Build() {
  Sequence sequence = Tweens().NewSequence();
  sequence.SetAutoKill(false);  // kept after completing, so it can run backwards
  currentSequence = sequence;
  Ref<AnimationSequencer> self(this);
  for (size_t i = 0; i < animationSettingsList.size(); ++i) {
    AnimationSettings& step = animationSettingsList[i];
    Transform* target = step.target.Get();
    if (!target) continue;
    Tween tween;
    switch (step.type) {
      case AnimationType::Scale:
        if (step.useStartValue) target->SetLocalScale(step.startValue);
        tween = TweenLocalScale(*target, step.targetValue, step.time).SetEase(step.ease);
        break;
      case AnimationType::Rotate:
        if (step.useStartValue) target->SetEulerAngles(step.startValue);
        tween = TweenRotation(*target, step.targetValue, step.time).SetEase(step.ease);
        break;
      case AnimationType::EnableDelayed: {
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
    if (step.onComplete.HasTargets()) tween.OnComplete(StepEvent{self, i, false});
    if (step.onRewind.HasTargets()) tween.OnRewind(StepEvent{self, i, true});
    if (step.method == SequenceMethod::Join) sequence.Join(tween);
    else sequence.Append(tween);
  }
  return sequence;
}

Routine AnimationSequencer::PlaySequenceRoutine() {
  // Another component may run this as its own nested routine, so this sequencer can be gone at
  // any wait; it is looked up again after each one.
  const Ref<AnimationSequencer> self(this);
  Sequence sequence = Build();
  co_await sequence.Wait();
  if (!sequence.IsActive()) co_return;  // killed (disabled): nothing more is raised
  AnimationSequencer* s = self.Get();
  if (s && s->rewindOnComplete) {
    if (s->delayBeforeRewind > 0) co_await WaitSeconds(s->delayBeforeRewind);
    if (!sequence.IsActive()) co_return;
    sequence.PlayBackwards();
    co_await sequence.WaitRewind();
    if (!sequence.IsActive()) co_return;
  }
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
      .Field("target", &AnimationSettings::target)
      .Field("type", &AnimationSettings::type)
      .Field("method", &AnimationSettings::method)
      .Field("targetValue", &AnimationSettings::targetValue)
      .Field("startValue", &AnimationSettings::startValue)
      .Field("useStartValue", &AnimationSettings::useStartValue)
      .Field("time", &AnimationSettings::time)
      .Field("delay", &AnimationSettings::delay)
      .Field("ease", &AnimationSettings::ease)
      .Field("onComplete", &AnimationSettings::onComplete)
      .Field("onRewind", &AnimationSettings::onRewind);
  r.Add<AnimationSequencer, Component>("AnimationSequencer")
      .Description("plays a timeline of move, scale, rotate and enable steps")
      .Field("animationSettingsList", &AnimationSequencer::animationSettingsList, "the steps, in timeline order")
      .Field("playOnStart", &AnimationSequencer::playOnStart, "play before the first frame")
      .Field("rewindOnComplete", &AnimationSequencer::rewindOnComplete,
             "after completing (and delayBeforeRewind), play back to the start")
      .Field("delayBeforeRewind", &AnimationSequencer::delayBeforeRewind, "seconds before the rewind")
      .Operation("PlaySequence", static_cast<void (AnimationSequencer::*)()>(&AnimationSequencer::PlaySequence))
      .Operation("PlaySequenceOnTransform",
                 static_cast<void (AnimationSequencer::*)(Transform*)>(&AnimationSequencer::PlaySequence))
      .Operation("PlaySequenceOnInteractable",
                 static_cast<void (AnimationSequencer::*)(InteractableObject*)>(&AnimationSequencer::PlaySequence))
      .Operation("Pause", &AnimationSequencer::Pause)
      .Operation("Continue", &AnimationSequencer::Continue);
}

}  // namespace kp::app
