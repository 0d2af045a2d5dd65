// The full-screen streaming video screen: fades the player in and plays an episode URL, or shows
// the launch logo at once; reports the start and the end of playback and closes with a fade.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "engine/media/MediaEvents.h"

namespace kp {
class MediaControlOverlay;
class MediaDisplay;
class MediaPlayer;
class Registry;
class UIGroup;
}  // namespace kp

namespace kp::app {

class VideoPlayerController : public Component {
 public:
  // Instance: the controller of the current scene, set before its first frame (reads as missing
  // once that controller is destroyed). Fields: onSeekStarted (a video is about to start),
  // onSeekCompleted (the player finished playing; a user's seek is not an end), onEpisodeWatched
  // (right after onSeekCompleted when the video was watched: played to its end without an error, at
  // least kShortestWatch seconds and kWatchedShare of its length actually played, not jumped over by
  // seeks), onPlayerClosed (end of Close),
  // mediaPlayer (required), ui (control overlay, optional: reset before an episode plays), display
  // (required for episodes), playerUIGroup (the player screen, required), ShowFadeDuration (seconds
  // of the episode fade-in and of the fade-out). Operations: Play(url), PlayLogo, Close,
  // CloseImmediate, OnVideoPlayerEventRaised(player, eventType, errorCode).
  static inline Ref<VideoPlayerController> Instance;

  NoArgsEvent onSeekStarted;
  NoArgsEvent onSeekCompleted;
  NoArgsEvent onPlayerClosed;
  NoArgsEvent onEpisodeWatched;
  Ref<MediaPlayer> mediaPlayer;
  Ref<MediaControlOverlay> ui;
  Ref<MediaDisplay> display;
  Ref<UIGroup> playerUIGroup;
  float ShowFadeDuration = 0.5f;

  // Starts ShowAndPlay(url) and returns at once.
  void Play(const std::string& url);
  void PlayLogo();
  void Close();
  void CloseImmediate();
  void OnVideoPlayerEventRaised(MediaPlayer* player, MediaEventType eventType, MediaErrorCode errorCode);

  // Seconds of the current video played so far (time the media moved forward while playing; seeks
  // and pauses add nothing), and whether it reported an error since it was opened.
  double PlayedSeconds() const { return playedSeconds; }
  bool HasPlaybackError() const { return hasPlaybackError; }
  // The URL the last Play(url) started (empty before one, and for the logo): what the end of
  // playback belongs to.
  const std::string& CurrentUrl() const { return currentUrl; }
  static constexpr double kShortestWatch = 2.0;
  static constexpr double kWatchedShare = 0.9;

  void OnStart() override { Instance = this; }
  void OnFrame() override { TrackPlayedTime(); }
  static void Register(Registry& r);

 private:
  Routine ShowAndPlay(std::string url);
  bool HasRequired(const char* operation);
  void StartTracking();
  void TrackPlayedTime(bool isAtEnd = false);
  bool IsWatched() const;
  // Counts Close and CloseImmediate calls: a fade-in that one cut short ends its routine without playing.
  uint64_t closeCount = 0;
  double playedSeconds = 0;
  double lastMediaTime = -1;  // below 0: no reading yet
  bool hasPlaybackError = false;
  std::string currentUrl;
};

}  // namespace kp::app
