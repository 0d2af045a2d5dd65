/*
 * Runs one video from preparation to closing as a routine spread over frames. The routine and
 * ClosePlayer share closeCount: closing raises it, and the routine compares it after each wait
 * with the value taken at its start. The end of the video reaches ClosePlayer through a listener
 * that is attached in OnEnable and dropped in OnDisable, so a player assigned while the component
 * is already enabled is not listened to until the next enable.
 */
#include "app/video/VideoPlayerControllerOld.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/media/VideoPlayer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

void VideoPlayerControllerOld::OnEnable() {
  if (VideoPlayer* p = player.Get()) {
    listenedPlayer = p;
    endListener = p->onLoopPointReached.AddListener([this](VideoPlayer* vp) { OnVideoEnded(vp); });
  }
}

void VideoPlayerControllerOld::OnDisable() {
  // Uses the player remembered in OnEnable, since the id belongs to that player's event and the
  // player field may have been reassigned meanwhile.
  if (VideoPlayer* p = listenedPlayer.Get()) p->onLoopPointReached.RemoveListener(endListener);
  listenedPlayer = nullptr;
  endListener = 0;
}

void VideoPlayerControllerOld::Play(const LessonData& data) {
  StartRoutine(PrepareAndPlay(data.contentSource), "PrepareAndPlay");
}

// The URL is taken by value so that the routine's frame owns it across the waits.
Routine VideoPlayerControllerOld::PrepareAndPlay(std::string videoURL) {
  if (!player || !videoPlayerUI) {
    // With both references missing, only player is named; no event has been raised yet.
    Log::Error(std::string("VideoPlayerControllerOld.Play: ") + (player ? "videoPlayerUI" : "player") + " is not set");
    co_return;
  }
  // For example, started at 3, the routine ends after its next wait if one ClosePlayer call has
  // made the count 4.
  uint64_t closesBefore = closeCount;
  onPrepareStarted.Invoke();
  videoPlayerUI->SetAlpha(0);
  videoPlayerUI->SetBlockingInput(false);
  player->url = videoURL;
  player->Prepare();
  // Read, then wait a frame; go on after the wait that followed the first prepared reading.
  for (;;) {
    bool isPrepared = player && player->IsPrepared();
    co_await NextFrame();
    // Other code runs during the wait, so the references are checked again before use.
    if (closeCount != closesBefore || !player || !videoPlayerUI) co_return;
    if (isPrepared) break;
  }
  Tween fade = TweenAlpha(*videoPlayerUI.Get(), 1, ShowFadeDuration);
  co_await fade.Wait();
  if (closeCount != closesBefore || !player || !videoPlayerUI) co_return;
  // Input blocking comes on only once the screen is fully faded in.
  videoPlayerUI->SetBlockingInput(true);
  player->Play();
  onSeekStarted.Invoke();
}

int64_t VideoPlayerControllerOld::SkipTarget(uint64_t frameCount, float percentage) {
  // 101 frames at 0.5 give 50.5, hence frame 50; a percentage of 1 gives the frame count itself,
  // one past the last zero-based index.
  return static_cast<int64_t>(static_cast<float>(frameCount) * percentage);
}

void VideoPlayerControllerOld::SkipVideo(float percentage) {
  if (VideoPlayer* p = player.Get()) p->SetFrame(SkipTarget(p->FrameCount(), percentage));
}

void VideoPlayerControllerOld::SetPaused(bool isPaused) {
  VideoPlayer* p = player.Get();
  if (!p) return;
  if (isPaused) {
    p->Pause();
  } else {
    p->Play();
  }
}

void VideoPlayerControllerOld::ClosePlayer() {
  ++closeCount;
  if (VideoPlayer* p = player.Get()) p->Stop();
  if (UIGroup* group = videoPlayerUI.Get()) {
    // A fade-in still running would fight the fade-out; its routine ends without playing.
    if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(group);
    // Started after KillAll, which would otherwise end this fade too; nothing waits for it.
    TweenAlpha(*group, 0, ShowFadeDuration);
    group->SetBlockingInput(false);
  }
  // Raised on every call, while the fade-out is still running, even if nothing was playing.
  onSeekCompleted.Invoke();
}

void VideoPlayerControllerOld::OnVideoEnded(VideoPlayer*) { ClosePlayer(); }

void VideoPlayerControllerOld::Register(Registry& r) {
  r.Add<VideoPlayerControllerOld, Component>("VideoPlayerControllerOld")
      .Field("onPrepareStarted", &VideoPlayerControllerOld::onPrepareStarted,
             "raised when preparation of a video begins")
      .Field("onSeekStarted", &VideoPlayerControllerOld::onSeekStarted,
             "raised when playback begins, after the fade-in")
      .Field("onSeekCompleted", &VideoPlayerControllerOld::onSeekCompleted,
             "raised when the screen closes: end of the video or ClosePlayer")
      .Field("player", &VideoPlayerControllerOld::player, "the video player; required")
      .Field("controlPanel", &VideoPlayerControllerOld::controlPanel,
             "the control panel's object (the operations do not use it)")
      .Field("videoPlayerUI", &VideoPlayerControllerOld::videoPlayerUI, "the screen's group; required")
      .Field("ShowFadeDuration", &VideoPlayerControllerOld::ShowFadeDuration, "seconds of the fades")
      .Operation("Play", &VideoPlayerControllerOld::Play,
                 "prepares the lesson's video while hidden, fades in and plays")
      .Operation("SkipVideo", &VideoPlayerControllerOld::SkipVideo, "jumps to the fraction of the video, 0..1")
      .Operation("SetPaused", &VideoPlayerControllerOld::SetPaused, "pauses (true) or resumes (false) the video")
      .Operation("ClosePlayer", &VideoPlayerControllerOld::ClosePlayer, "stops the video and fades the screen out");
}

}  // namespace kp::app
