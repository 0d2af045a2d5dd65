/*
 * Gathers the registration of the game folder's types into a single call, which hands the same
 * registry to the static Register of each type in turn.
 */
#include "app/game/GameTypes.h"

#include "app/game/CameraArea.h"
#include "app/game/FixCameraWidth.h"
#include "app/game/GameController.h"
#include "app/game/Hints.h"
#include "app/game/InteractableObject.h"
#include "app/game/LessonData.h"
#include "app/game/ObjectsAction.h"
#include "app/game/PlayerInput.h"
#include "app/game/PlaygroundElements.h"
#include "app/game/SceneScaffolding.h"
#include "app/game/ScreenShapeEvent.h"

namespace kp::app {

// Registration is explicit: a type is added by this function only if it has a line here, so a new
// component needs both its include above and its call below. No instance of a type is created for
// this.
void RegisterGameTypes(Registry& registry) {
  LessonData::Register(registry);
  InteractableObject::Register(registry);
  PlayerInput::Register(registry);
  BaseGameController::Register(registry);
  ObjectManager::Register(registry);
  ObjectsAction::Register(registry);
  EnableObjects::Register(registry);
  SpawnObjects::Register(registry);
  ReturnActiveTargetFromList::Register(registry);
  FingerPointerBase::Register(registry);
  GameIdleListener::Register(registry);
  OnColliderTouch::Register(registry);
  FixCameraWidth::Register(registry);
  FixCameraArea::Register(registry);
  ViewAnchor::Register(registry);
  ScreenShapeEvent::Register(registry);
  GraphicsLayoutInitializer::Register(registry);
  // The playground scene's touchable elements.
  TappableElement::Register(registry);
  DraggableElement::Register(registry);
}

}  // namespace kp::app
