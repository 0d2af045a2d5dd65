// The engine's own video player: a URL, an asynchronous Prepare, play, pause and stop, the frame
// count and the current frame (settable: a jump), the playback time, and an end-of-video
// notification. The same decoder core as the streaming MediaPlayer, with a frame-based face.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/SceneEvent.h"
#include "engine/media/VideoSource.h"

namespace kp {

class VideoPlayer;

class VideoPlayerEvent : public SceneEvent<VideoPlayer*> {};
class VideoErrorEvent : public SceneEvent<VideoPlayer*, std::string> {};

class VideoPlayer : public VideoSource, private PlaybackListener {
 public:
  // Fields: url (a URL, an absolute path or a path in the asset folders), isPlayOnStart (prepare and
  // play before the first frame), isLooping, audioVolume (0..1), isAudioMuted, onPrepareCompleted,
  // onStarted, onLoopPointReached (the end of the video, also when looping), onSeekCompleted,
  // onErrorReceived (player, message). Operations: Prepare, Play, Pause, Stop, SetFrame, SetTime.
  std::string url;
  bool isPlayOnStart = false;
  bool isLooping = false;
  float audioVolume = 1;
  bool isAudioMuted = false;
  VideoPlayerEvent onPrepareCompleted;
  VideoPlayerEvent onStarted;
  VideoPlayerEvent onLoopPointReached;
  VideoPlayerEvent onSeekCompleted;
  VideoErrorEvent onErrorReceived;

  VideoPlayer() : VideoSource(this) {}

  // Opens url unless it is already open (or being opened); isPrepared follows asynchronously.
  void Prepare();
  bool IsPrepared() const;
  // Prepares first when needed, then plays.
  void Play();
  void Pause();
  // Stops at the start; the video stays prepared.
  void Stop();
  bool IsPlaying() const;
  bool IsPaused() const;

  // Frames of the video (0 until prepared).
  uint64_t FrameCount() const;
  double FrameRate() const;
  // Index of the picture shown (the requested one while a jump is on its way); -1 before the first.
  int64_t Frame() const;
  // Jumps to a frame, kept within the video.
  void SetFrame(int64_t frame);
  // Playback time in seconds, and a jump by time.
  double Time() const;
  void SetTime(double seconds);
  double Length() const;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  static void Register(Registry& r);

 private:
  void OnPlaybackEvent(MediaPlayback& playback, MediaEventType type, MediaErrorCode error) override;
  void ApplySettings();
  std::string openedUrl;
  int64_t requestedFrame = -1;
};

}  // namespace kp
