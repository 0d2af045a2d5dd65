/*
 * Passes one registry to each folder's own registration function in turn. A type added inside a
 * folder already listed is registered by that folder's function, so this list changes when a whole
 * folder is added or removed.
 */
#include "app/AppTypes.h"

#include "app/animation/AnimationTypes.h"
#include "app/audio/AudioTypes.h"
#include "app/content/ContentTypes.h"
#include "app/events/EventsTypes.h"
#include "app/game/GameTypes.h"
#include "app/home/HomeTypes.h"
#include "app/launch/LaunchTypes.h"
#include "app/ui/UiTypes.h"
#include "app/video/VideoTypes.h"
#include "engine/core/Options.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterAppTypes(Registry& registry) {
  RegisterUiTypes(registry);
  RegisterContentTypes(registry);
  RegisterLaunchTypes(registry);
  RegisterGameTypes(registry);
  RegisterEventsTypes(registry);
  RegisterAnimationTypes(registry);
  RegisterAudioTypes(registry);
  RegisterHomeTypes(registry);
  RegisterVideoTypes(registry);
}

}  // namespace kp::app
