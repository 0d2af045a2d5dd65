#include "app/video/VideoPlayerController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/media/MediaPlayer.h"
#include "engine/mediaui/MediaControlOverlay.h"
#include "engine/mediaui/MediaDisplay.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

bool VideoPlayerController::HasRequired(const char* operation) {
  if (mediaPlayer && playerUIGroup) return true;
  // Names one missing reference per call, mediaPlayer first; playerUIGroup is reported only once
  // mediaPlayer is set.
  Log::Error(std::string("VideoPlayerController.") + operation + ": " +
             (mediaPlayer ? "playerUIGroup" : "mediaPlayer") + " is not set");
  return false;
}

void VideoPlayerController::Play(const std::string& url) {
  currentUrl = url;
  StartRoutine(ShowAndPlay(url), "ShowAndPlay");
}

Routine VideoPlayerController::ShowAndPlay(std::string url) {
  if (!HasRequired("Play")) co_return;
  MediaPlayer* player = mediaPlayer.Get();
  UIGroup* group = playerUIGroup.Get();
  player->SetAudioVolume(1);
  player->SetAudioMuted(false);
  onSeekStarted.Invoke();
  if (MediaDisplay* d = display.Get()) {
    d->SetSource(player);
  } else {
    Log::Error("VideoPlayerController.Play: display is not set, the episode plays unseen");
  }
  player->OpenMedia(url, false);
  StartTracking();
  Log::Info("READY!");
  group->SetAlpha(0);
  group->SetBlockingInput(false);
  uint64_t closesBefore = closeCount;
  Tween fade = TweenAlpha(*group, 1, ShowFadeDuration);
  co_await fade.Wait();
  // Close killed the fade: the screen is closed and stays so, without playing or blocking input.
  if (closeCount != closesBefore) co_return;
  player = mediaPlayer.Get();
  group = playerUIGroup.Get();
  if (!player || !group) co_return;
  group->SetBlockingInput(true);
  if (MediaControlOverlay* overlay = ui.Get()) overlay->Reset();
  player->Control().Play();
}

void VideoPlayerController::PlayLogo() {
  if (!HasRequired("PlayLogo")) return;
  currentUrl.clear();
  onSeekStarted.Invoke();
  StartTracking();
  mediaPlayer->Play();
  Log::Info("READY!");
  playerUIGroup->SetAlpha(1);
  playerUIGroup->SetBlockingInput(true);
}

void VideoPlayerController::Close() {
  if (!HasRequired("Close")) return;
  // Counted before the tweens are killed, so the waiting routine finds the change whenever the
  // kill lets it resume.
  ++closeCount;
  UIGroup* group = playerUIGroup.Get();
  // Must come before the fade-out below: it stops a fade-in that would compete for the same alpha,
  // and placed later it would kill the fade-out too.
  if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(group);
  mediaPlayer->Stop();
  mediaPlayer->CloseMedia();
  if (MediaDisplay* d = display.Get()) d->ClearSource();
  TweenAlpha(*group, 0, ShowFadeDuration);
  // Input is released at once, while the screen is still fading, and onPlayerClosed is also raised
  // without waiting for the fade.
  group->SetBlockingInput(false);
  onPlayerClosed.Invoke();
}

// Unlike Close, this leaves the media open and the display source attached, and does not raise
// onPlayerClosed.
void VideoPlayerController::CloseImmediate() {
  if (!HasRequired("CloseImmediate")) return;
  // During the fade-in the routine would go on to show the screen and play; end it as Close does.
  ++closeCount;
  if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(playerUIGroup.Get());
  mediaPlayer->Stop();
  playerUIGroup->SetAlpha(0);
  playerUIGroup->SetBlockingInput(false);
}

void VideoPlayerController::StartTracking() {
  playedSeconds = 0;
  lastMediaTime = -1;
  hasPlaybackError = false;
}

// The media time only moves forward by about a frame while a video plays; a bigger step is a seek
// (a user dragging the bar to the end has not watched what lies between), a step back is a seek or
// a stop. Bounded by the frame's real length, so a slow frame still counts what it played.
void VideoPlayerController::TrackPlayedTime(bool isAtEnd) {
  MediaPlayer* player = mediaPlayer.Get();
  if (!player || !player->CanPlay()) return;
  const double time = player->CurrentTime();
  if (lastMediaTime >= 0 && (player->IsPlaying() || isAtEnd)) {
    const double step = time - lastMediaTime;
    const double longestStep = 2.0 * Engine::Current().unscaledDeltaTime + 0.1;
    if (step > 0 && step <= longestStep) playedSeconds += step;
  }
  lastMediaTime = time;
}

bool VideoPlayerController::IsWatched() const {
  if (hasPlaybackError || playedSeconds < kShortestWatch) return false;
  const MediaPlayer* player = mediaPlayer.Get();
  const double duration = player ? player->Duration() : 0;
  return duration <= 0 || playedSeconds >= kWatchedShare * duration;
}

// A finished seek is a user moving the control panel's bar: counting it as the end of playback
// would skip episodes and count unwatched ones, so only the end of the media raises the event.
void VideoPlayerController::OnVideoPlayerEventRaised(MediaPlayer*, MediaEventType eventType, MediaErrorCode) {
  if (eventType == MediaEventType::Error) hasPlaybackError = true;
  if (eventType != MediaEventType::FinishedPlaying) return;
  // The media reached its end in this frame's asynchronous step, after this frame's reading.
  TrackPlayedTime(true);
  onSeekCompleted.Invoke();
  if (IsWatched()) onEpisodeWatched.Invoke();
}

void VideoPlayerController::Register(Registry& r) {
  r.Add<VideoPlayerController, Component>("VideoPlayerController")
      .Field("onSeekStarted", &VideoPlayerController::onSeekStarted, "raised when a video is about to start")
      .Field("onSeekCompleted", &VideoPlayerController::onSeekCompleted,
             "raised when the player finished playing (a user's seek is not an end)")
      .Field("onPlayerClosed", &VideoPlayerController::onPlayerClosed, "raised at the end of Close")
      .Field("onEpisodeWatched", &VideoPlayerController::onEpisodeWatched,
             "after onSeekCompleted, when the video played to its end: no error, 2 s and 90 % of it played")
      .Field("mediaPlayer", &VideoPlayerController::mediaPlayer, "the streaming player; required")
      .Field("ui", &VideoPlayerController::ui, "the control overlay, reset before an episode plays; optional")
      .Field("display", &VideoPlayerController::display, "shows the picture; required for episodes")
      .Field("playerUIGroup", &VideoPlayerController::playerUIGroup, "the player screen's group; required")
      .Field("ShowFadeDuration", &VideoPlayerController::ShowFadeDuration,
             "seconds of the episode fade-in and of the fade-out")
      .Operation("Play", &VideoPlayerController::Play, "fades the screen in and plays the episode URL")
      .Operation("PlayLogo", &VideoPlayerController::PlayLogo, "shows the screen at once and plays the launch logo")
      .Operation("Close", &VideoPlayerController::Close, "stops playback and fades the screen out, then onPlayerClosed")
      .Operation("CloseImmediate", &VideoPlayerController::CloseImmediate,
                 "stops playback and hides the screen at once")
      .Operation("OnVideoPlayerEventRaised", &VideoPlayerController::OnVideoPlayerEventRaised,
                 "answers the media player's events (player, event type, error code)");
}

}  // namespace kp::app
