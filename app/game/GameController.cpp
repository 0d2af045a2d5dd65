/*
 * Sets up a level when its controller starts and gives wired events a way to change touchable
 * elements. The controller looks up a raycaster in the active scene, prepares its targets and only
 * then raises the start event. SetInputEnabled later works on the raycaster found at that time.
 * ObjectManager holds no state and acts on the element it is handed.
 */
#include "app/game/GameController.h"

#include "engine/core/Engine.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DRaycaster.h"
#include "engine/platform/Application.h"

namespace kp::app {

namespace {

// Goes through the active scene's roots in order and returns null when there is no current engine
// or no raycaster that is active and enabled.
Physics2DRaycaster* FindActiveRaycaster() {
  if (!Engine::HasCurrent()) return nullptr;
  Physics2DRaycaster* found = nullptr;
  for (Transform* root : Engine::Current().Scenes().ActiveScene().Roots()) {
    root->GetObject().VisitDepthFirst(false, [&](const SceneObject& o) {
      // Objects still visited after a find are turned away here, so a later raycaster cannot
      // replace the first.
      if (found) return false;
      for (auto* r : o.GetComponents<Physics2DRaycaster>())
        if (r->IsActiveAndEnabled()) {
          found = r;
          return false;
        }
      return true;
    });
    if (found) break;
  }
  return found;
}

}  // namespace

void BaseGameController::OnStart() {
  Application::SetTargetFrameRate(60);
  // The reference is kept because the search skips disabled raycasters: once
  // SetInputEnabled(false) has run, a new search could not find this one to switch it on again.
  raycaster = FindActiveRaycaster();
  // This call is virtual, so a derived controller's own preparation also runs before
  // onLevelStarted reaches its listeners.
  InitTargetObjects();
  onLevelStarted.Invoke();
}

void BaseGameController::InitTargetObjects() {
  // Empty references are passed over, and an element listed twice gets Init twice.
  for (auto& target : targetObjects)
    if (InteractableObject* t = target.Get()) t->Init();
}

void BaseGameController::SetInputEnabled(bool isInputEnabled) {
  if (Physics2DRaycaster* r = raycaster.Get()) r->SetEnabled(isInputEnabled);
}

void BaseGameController::Register(Registry& r) {
  r.Add<BaseGameController, Component>("BaseGameController")
      .Description("a mini-game's level: its targets and its start")
      .Field("targetObjects", &BaseGameController::targetObjects, "the level's touchable targets, prepared in order")
      .Field("onLevelStarted", &BaseGameController::onLevelStarted,
             "raised before the first frame, once every target is prepared")
      .Field("onLevelComplete", &BaseGameController::onLevelComplete,
             "for specialised controllers (the base never raises it)")
      .Field("fingerPointer", &BaseGameController::fingerPointer, "for specialised controllers' hints")
      .Field("fingerPointerTargetID", &BaseGameController::fingerPointerTargetID, "for specialised controllers' hints")
      .Operation("InitTargetObjects", &BaseGameController::InitTargetObjects, "calls Init on each target, in order")
      .Operation("SetInputEnabled", &BaseGameController::SetInputEnabled,
                 "switches the 2D pointer raycaster; none: no effect");
}

void ObjectManager::ShowObject(InteractableObject* targetObject) {
  if (targetObject) targetObject->SetVisible(true);
}

void ObjectManager::HideObject(InteractableObject* targetObject) {
  if (targetObject) targetObject->SetVisible(false);
}

void ObjectManager::DeactivateObject(InteractableObject* targetObject) {
  if (!targetObject) return;
  // An element without a collider is left as it is.
  if (Collider2D* c = targetObject->_collider2D.Get()) c->SetEnabled(false);
}

void ObjectManager::Register(Registry& r) {
  r.Add<ObjectManager, Component>("ObjectManager")
      .Description("shows, hides and deactivates touchable elements (DeactivateObject turns off the collider only)")
      .Operation("ShowObject", &ObjectManager::ShowObject, "makes the element visible and touchable")
      .Operation("HideObject", &ObjectManager::HideObject, "hides the element and makes it untouchable")
      .Operation("DeactivateObject", &ObjectManager::DeactivateObject,
                 "disables only the element's collider: it stays drawn");
}

}  // namespace kp::app
