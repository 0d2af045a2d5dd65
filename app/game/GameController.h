// Starts a mini-game level (prepares its touchable targets, then announces the start) and shows,
// hides or deactivates touchable elements on cue.
#pragma once
#include <vector>

#include "app/game/InteractableObject.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Transform;
class Physics2DRaycaster;
}  // namespace kp

namespace kp::app {

// BaseGameController
//   targetObjects          the level's touchable targets; InitTargetObjects calls Init on each in order
//   onLevelStarted         raised before the first frame, once every target is prepared
//   onLevelComplete        held for specialised controllers; the base never raises it
//   fingerPointer, fingerPointerTargetID  held for specialised controllers' hints; unused here
//   raycaster              (run-time) the first active 2D pointer raycaster, found before the first frame
//   SetInputEnabled(b)     switches that raycaster (pointer events on 2D colliders); none: no effect
//   Before the first frame: target frame rate 60, find the raycaster, InitTargetObjects, onLevelStarted.
class BaseGameController : public Component {
 public:
  std::vector<Ref<InteractableObject>> targetObjects;
  NoArgsEvent onLevelStarted;
  NoArgsEvent onLevelComplete;
  Ref<Transform> fingerPointer;
  int fingerPointerTargetID = 0;
  Ref<Physics2DRaycaster> raycaster;

  void OnStart() override;
  virtual void InitTargetObjects();
  void SetInputEnabled(bool isEnabled);

  static void Register(Registry& r);
};

// ObjectManager (no fields)
//   ShowObject(e) / HideObject(e)  SetVisible(true / false) on the element
//   DeactivateObject(e)            disables only the element's collider: it stays drawn
//   A missing element is skipped.
class ObjectManager : public Component {
 public:
  void ShowObject(InteractableObject* targetObject);
  void HideObject(InteractableObject* targetObject);
  void DeactivateObject(InteractableObject* targetObject);

  static void Register(Registry& r);
};

}  // namespace kp::app
