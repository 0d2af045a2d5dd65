#include "app/game/GameTypes.h"

#include "app/game/FingerPointerBase.h"
#include "app/game/GameIdleListener.h"
#include "app/game/InteractableObject.h"
#include "app/game/LessonData.h"
#include "app/game/OnColliderTouch.h"
#include "app/game/PlayerInput.h"
#include "app/game/PlaygroundElements.h"

namespace kp::app {

void RegisterGameTypes(Registry& registry) {
  LessonData::Register(registry);
  InteractableObject::Register(registry);
  PlayerInput::Register(registry);
  // Hints and idle detection.
  FingerPointerBase::Register(registry);
  GameIdleListener::Register(registry);
  OnColliderTouch::Register(registry);
  // The playground scene's touchable elements.
  TappableElement::Register(registry);
  DraggableElement::Register(registry);
}

}  // namespace kp::app
