#include "app/video/VideoTypes.h"

#include "app/video/VideoControls.h"
#include "app/video/VideoPlayerController.h"
#if __has_include("app/game/LessonData.h")
#include "app/video/VideoPlayerControllerOld.h"
#define KP_HAS_LESSON_DATA 1
#endif
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterVideoTypes(Registry& r) {
  VideoPlayerController::Register(r);
  VideoPauseButton::Register(r);
  VideoProgressSlider::Register(r);
  VideoTimer::Register(r);
  VideoPlayerUI::Register(r);
#ifdef KP_HAS_LESSON_DATA
  VideoPlayerControllerOld::Register(r);
#endif
}

}  // namespace kp::app
