/*
 * Passes one registry to each video component's own Register in turn, so a new component in this
 * folder needs its call added to the list here.
 */
#include "app/video/VideoTypes.h"

#include "app/video/PlayerControls.h"
#include "app/video/VideoControls.h"
#include "app/video/VideoPlayerController.h"
#include "app/video/VideoPlayerControllerOld.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterVideoTypes(Registry& r) {
  VideoPlayerController::Register(r);
  VideoPauseButton::Register(r);
  VideoProgressSlider::Register(r);
  VideoTimer::Register(r);
  VideoPlayerUI::Register(r);
  VideoPlayerControllerOld::Register(r);
  PlayerControls::Register(r);
}

}  // namespace kp::app
