// The streaming media player: opens a URL or a file, plays, pauses, stops and closes it, has an
// audio volume and a mute flag, and reports what happens through onMediaEvent on the main thread.
#pragma once
#include <string>

#include "engine/core/SceneEvent.h"
#include "engine/media/MediaEvents.h"
#include "engine/media/VideoSource.h"

namespace kp {

class MediaPlayer;

// (the reporting player, the event kind, the error code)
class MediaPlayerEvent : public SceneEvent<MediaPlayer*, MediaEventType, MediaErrorCode> {};

// What a control panel drives: the player's own transport, through MediaPlayer::Control().
class MediaControl {
 public:
  virtual void Play() = 0;  // starts (or resumes) the opened media
  virtual void Pause() = 0;
  virtual void Stop() = 0;  // pauses and goes back to the start
  virtual void Seek(double seconds) = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool IsFinished() const = 0;
  virtual bool CanPlay() const = 0;  // media open and ready
  virtual double CurrentTime() const = 0;
  virtual double Duration() const = 0;

 protected:
  ~MediaControl() = default;
};

class MediaPlayer : public VideoSource, public MediaControl, private PlaybackListener {
 public:
  // Fields: mediaPath (opened before the first frame when isAutoOpen; a URL, an absolute path, or a
  // path in the asset folders), isAutoOpen, isAutoStart (play as soon as opened media is ready),
  // isLooping, audioVolume (0..1), isAudioMuted, onMediaEvent (player, event kind, error code),
  // onError (no argument, with each error event: opening or reading failed, so nothing more comes).
  // Operations: OpenMedia(path, autoPlay), OpenMediaPath(path) (with isAutoStart), Play, Pause,
  // Stop, CloseMedia, Seek(seconds), SetAudioVolume, SetAudioMuted.
  std::string mediaPath;
  bool isAutoOpen = true;
  bool isAutoStart = false;
  bool isLooping = false;
  float audioVolume = 1;
  bool isAudioMuted = false;
  MediaPlayerEvent onMediaEvent;
  NoArgsEvent onError;

  MediaPlayer() : VideoSource(this) {}

  // Closes what is open and opens `path`; its events follow from the next frame on.
  void OpenMedia(const std::string& path, bool isAutoPlay);
  void OpenMediaPath(const std::string& path) { OpenMedia(path, isAutoStart); }
  void CloseMedia();
  MediaControl& Control() { return *this; }
  bool IsOpen() const { return Playback().IsOpen(); }
  void SetAudioVolume(float volume);
  void SetAudioMuted(bool isMuted);

  // MediaControl
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Seek(double seconds) override;
  bool IsPlaying() const override { return Playback().IsPlaying(); }
  bool IsFinished() const override { return Playback().IsFinished(); }
  bool CanPlay() const override { return Playback().IsReady(); }
  double CurrentTime() const override { return Playback().Time(); }
  double Duration() const override { return Playback().Duration(); }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  static void Register(Registry& r);

 private:
  void OnPlaybackEvent(MediaPlayback& playback, MediaEventType type, MediaErrorCode error) override;
  void ApplySettings();
  void AutoOpen();
  bool hasAutoOpened = false;
};

}  // namespace kp
