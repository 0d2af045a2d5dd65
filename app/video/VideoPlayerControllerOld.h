// A video screen on the engine's own VideoPlayer, started with a lesson record: prepares the video
// while hidden, fades in, plays, and fades out when the video ends or on ClosePlayer. Pause and jump
// operations serve the controls of VideoControls.h.
#pragma once
#include <cstdint>
#include <string>

#include "app/game/LessonData.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Registry;
class SceneObject;
class UIGroup;
class VideoPlayer;
}  // namespace kp

namespace kp::app {

class VideoPlayerControllerOld : public Component {
 public:
  // Fields: onPrepareStarted (preparation of a video begins), onSeekStarted (playback began, after
  // the fade-in), onSeekCompleted (the screen closes: end of the video or ClosePlayer), player
  // (required), controlPanel (the control panel's object; not used by the operations),
  // videoPlayerUI (the screen, required), ShowFadeDuration (seconds of the fades).
  // Operations: Play(data), SkipVideo(percentage), SetPaused(isPaused), ClosePlayer.
  NoArgsEvent onPrepareStarted;
  NoArgsEvent onSeekStarted;
  NoArgsEvent onSeekCompleted;
  Ref<VideoPlayer> player;
  Ref<SceneObject> controlPanel;
  Ref<UIGroup> videoPlayerUI;
  float ShowFadeDuration = 0.5f;

  // Starts PrepareAndPlay(data.contentSource) and returns at once.
  void Play(const LessonData& data);
  // Jumps to the fraction of the video (0..1): frame count x percentage in single precision, cut
  // toward zero.
  void SkipVideo(float percentage);
  void SetPaused(bool isPaused);
  void ClosePlayer();
  // The frame SkipVideo jumps to.
  static int64_t SkipTarget(uint64_t frameCount, float percentage);

  void OnEnable() override;
  void OnDisable() override;
  static void Register(Registry& r);

 private:
  Routine PrepareAndPlay(std::string videoURL);
  void OnVideoEnded(VideoPlayer* vp);
  Ref<VideoPlayer> listenedPlayer;
  int endListener = 0;
  // Counts ClosePlayer calls: a routine still preparing or fading in then ends without playing.
  uint64_t closeCount = 0;
};

}  // namespace kp::app
