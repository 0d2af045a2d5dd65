// Plays one sequencer's steps on each active object of a group in turn (as listed, by position, or
// all at once), optionally leaving out the element just touched.
#pragma once
#include <vector>

#include "app/game/InteractableObject.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

class AnimationSequencer;

// BounceAnimationController
//   onComplete        after the last object's turn (with PlayAll: right after the last one started)
//   onCompletePart    after each turn, with the object's index in the turn order
//   onCompletePartInteractableObject  after each turn, with the object's InteractableObject (if any)
//   targets           the group
//   sequencer         the step template played on each object (its steps keep the last target);
//                     without one no turn is played and onComplete follows the start delay
//   order             AsIs, LeftToRight (ascending world x), RightToLeft, UpToBottom (descending
//                     world y), BottomToUp, PlayAll (as listed, all started without waiting); the
//                     sort is stable and reads positions when the run starts
//   startDelay, delayBeforeNext  waits before the first turn and between turns (only > 0 counts)
//   playOnStart       Play before the first frame
//   activeTargets     this run's objects (active in hierarchy when it started), in turn order
//   Play(), PlayExcluding(element) (leaves out the element's transform, first occurrence).
//   Disabling stops its routines (and the sequencer routines nested in them); built sequences run on.
class BounceAnimationController : public Component {
 public:
  enum class Order { AsIs = 0, LeftToRight = 1, RightToLeft = 2, UpToBottom = 3, BottomToUp = 4, PlayAll = 5 };

  NoArgsEvent onComplete;
  IntEvent onCompletePart;
  InteractableObjectEvent onCompletePartInteractableObject;
  std::vector<Ref<Transform>> targets;
  Ref<AnimationSequencer> sequencer;
  Order order = Order::AsIs;
  float startDelay = 0;
  float delayBeforeNext = 0;
  bool playOnStart = false;
  std::vector<Ref<Transform>> activeTargets;

  void Play();
  void PlayExcluding(InteractableObject* interactableObject);
  void InitActiveTargets();
  void ChangeOrder();
  Routine PlayRoutine();

  void OnStart() override;
  void OnDisable() override { StopAllRoutines(); }
  static void Register(Registry& r);

 private:
  struct Keyed {
    float key;
    Ref<Transform> target;
  };
  std::vector<Keyed> sortScratch;  // reused by every ordering
};

}  // namespace kp::app
