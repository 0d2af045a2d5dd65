/*
 * Runs one shared sequencer over a group of transforms. Play and PlayExcluding collect the active
 * targets into activeTargets, order them and start PlayRoutine, which points the sequencer at one
 * object after another and either awaits its routine or, with PlayAll, starts it and moves on. A
 * run started while another is under way refills the same activeTargets and retargets the same
 * steps.
 */
#include "app/animation/BounceAnimationController.h"

#include <algorithm>

#include "app/animation/AnimationSequencer.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

void BounceAnimationController::OnStart() {
  if (playOnStart) Play();
}

void BounceAnimationController::Play() {
  InitActiveTargets();
  ChangeOrder();
  StartRoutine(PlayRoutine(), "PlayRoutine");
}

void BounceAnimationController::PlayExcluding(InteractableObject* interactableObject) {
  InitActiveTargets();
  // A null element excludes nothing, so the call then acts like Play.
  if (interactableObject) {
    const Ref<Transform> excluded(&interactableObject->GetTransform());
    auto it = std::find(activeTargets.begin(), activeTargets.end(), excluded);
    if (it != activeTargets.end()) activeTargets.erase(it);
  }
  ChangeOrder();
  StartRoutine(PlayRoutine(), "PlayRoutine");
}

void BounceAnimationController::InitActiveTargets() {
  activeTargets.clear();
  // An object listed twice is kept twice and gets two turns.
  for (const Ref<Transform>& t : targets)
    if (Transform* transform = t.Get(); transform && transform->GetObject().IsActiveInHierarchy())
      activeTargets.push_back(t);
}

void BounceAnimationController::ChangeOrder() {
  if (order == Order::AsIs || order == Order::PlayAll) return;
  // Example: UpToBottom makes both flags false, so y is the key and larger comes first; objects at
  // y 1, 5 and 3 take their turns as 5, 3, 1.
  const bool isX = order == Order::LeftToRight || order == Order::RightToLeft;
  const bool isAscending = order == Order::LeftToRight || order == Order::BottomToUp;
  sortScratch.clear();
  for (const Ref<Transform>& t : activeTargets) {
    // The pointer needs no check because InitActiveTargets has just dropped unset and destroyed
    // entries. Keep the two calls together, with no wait between them.
    const Vec3 p = t.Get()->Position();
    sortScratch.push_back({isX ? p.x : p.y, t});
  }
  std::stable_sort(sortScratch.begin(), sortScratch.end(), [isAscending](const Keyed& a, const Keyed& b) {
    return isAscending ? a.key < b.key : a.key > b.key;
  });
  for (size_t i = 0; i < sortScratch.size(); ++i) activeTargets[i] = sortScratch[i].target;
}

Routine BounceAnimationController::PlayRoutine() {
  if (startDelay > 0) co_await WaitSeconds(startDelay);
  if (sequencer.Get()) {
    for (size_t i = 0; i < activeTargets.size(); ++i) {
      // Looked up again for each turn, since the sequencer may be destroyed during a wait. The
      // loop then ends early, but onComplete is still raised.
      AnimationSequencer* s = sequencer.Get();
      if (!s) break;
      // An object destroyed since the run started gives null, and the sequencer then builds a
      // sequence without steps.
      Transform* turn = activeTargets[i].Get();
      s->SetTargets(turn);
      // Awaiting makes the turn last through the steps and any rewind. With PlayAll the routine is
      // started on the sequencer itself and builds its sequence at once, before the next turn
      // changes the steps' targets.
      if (order != Order::PlayAll)
        co_await s->PlaySequenceRoutine();
      else
        s->StartRoutine(s->PlaySequenceRoutine(), "PlaySequenceRoutine");
      // With PlayAll this is raised when the object's sequence has just started, not when it has
      // ended.
      onCompletePart.Invoke(static_cast<int>(i));
      // The i-th object now: an overlapping run may have replaced the list meanwhile.
      Transform* finished = i < activeTargets.size() ? activeTargets[i].Get() : nullptr;
      if (finished && onCompletePartInteractableObject.HasTargets())
        if (auto* element = finished->GetObject().GetComponent<InteractableObject>())
          onCompletePartInteractableObject.Invoke(element);
      // No wait follows the last object: three objects with a delay of 0.5 wait twice, 1 second in
      // all. The delay applies to PlayAll too and staggers its starts.
      if (i + 1 < activeTargets.size() && delayBeforeNext > 0) co_await WaitSeconds(delayBeforeNext);
    }
  }
  onComplete.Invoke();
}

void BounceAnimationController::Register(Registry& r) {
  // A new order needs an entry here and a case in ChangeOrder, which would otherwise sort it like
  // UpToBottom.
  r.AddEnum<Order>("BounceAnimationController.Order", {{"AsIs", Order::AsIs},
                                                       {"LeftToRight", Order::LeftToRight},
                                                       {"RightToLeft", Order::RightToLeft},
                                                       {"UpToBottom", Order::UpToBottom},
                                                       {"BottomToUp", Order::BottomToUp},
                                                       {"PlayAll", Order::PlayAll}});
  r.Add<BounceAnimationController, Component>("BounceAnimationController")
      .Description("plays a sequencer on each object of a group in turn")
      .Field("onComplete", &BounceAnimationController::onComplete, "after the last object's turn")
      .Field("onCompletePart", &BounceAnimationController::onCompletePart, "after each turn, with the object's index")
      .Field("onCompletePartInteractableObject", &BounceAnimationController::onCompletePartInteractableObject,
             "after each turn, with the object's element")
      .Field("targets", &BounceAnimationController::targets, "the group")
      .Field("sequencer", &BounceAnimationController::sequencer, "the steps played on each object")
      .Field("order", &BounceAnimationController::order, "the turn order (by world x or y, as listed, or all at once)")
      .Field("startDelay", &BounceAnimationController::startDelay, "wait before the first turn")
      .Field("delayBeforeNext", &BounceAnimationController::delayBeforeNext, "wait between turns")
      .Field("playOnStart", &BounceAnimationController::playOnStart, "Play before the first frame")
      .Operation("Play", &BounceAnimationController::Play,
                 "plays the sequencer on each active target in turn, in the chosen order")
      .Operation("PlayExcluding", &BounceAnimationController::PlayExcluding, "Play, leaving out the given element");
}

}  // namespace kp::app
