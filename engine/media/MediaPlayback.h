// Main-thread playback of one media on the decoder core, shared by both player components: the
// clock, the picture due now, the audio stream in the mixer, and the events. The media module
// updates every playback once per frame; events reach the owner only from that update.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/media/MediaDecoder.h"
#include "engine/media/MediaEvents.h"
#include "engine/media/VideoFrame.h"

namespace kp {

class AudioStream;
class MediaPlayback;

class PlaybackListener {
 public:
  virtual void OnPlaybackEvent(MediaPlayback& playback, MediaEventType type, MediaErrorCode error) = 0;

 protected:
  ~PlaybackListener() = default;
};

class MediaPlayback {
 public:
  explicit MediaPlayback(PlaybackListener* listener = nullptr);
  ~MediaPlayback();
  MediaPlayback(const MediaPlayback&) = delete;
  MediaPlayback& operator=(const MediaPlayback&) = delete;

  // Closes what is open and starts opening `location` (already resolved: URL or absolute path).
  void Open(const std::string& location, bool isAutoPlay);
  void Close();  // raises Closing when something was open
  void Play();   // from the start again once finished
  void Pause();
  void Stop();   // pauses and goes back to the start
  void Seek(double seconds);

  bool IsOpen() const { return decoder != nullptr; }
  bool IsOpening() const { return decoder && !isReady && !hasFailed; }
  bool IsReady() const { return isReady; }
  bool HasFailed() const { return hasFailed; }
  bool IsPlaying() const { return isPlaying; }
  bool IsFinished() const { return isFinished; }
  bool IsSeeking() const { return isSeekPending; }
  bool IsBuffering() const { return isBuffering; }
  const std::string& Location() const { return location; }
  // The message of the last Error event (it names the media).
  const std::string& LastError() const { return lastError; }
  // Empty until ready.
  const MediaInfo& Info() const;
  double Time() const;  // media time of the clock, seconds
  double Duration() const { return isReady ? Info().duration : 0; }
  // The picture for the current media time; empty before the first one and after Close.
  const VideoFrame& Picture() const { return picture; }

  // The stream the audio plays through (null without audio or mixer).
  const AudioStream* AudioOut() const { return audio.get(); }

  void SetVolume(float volume);
  void SetMuted(bool isMuted);
  void SetLooping(bool isLoopingOn) { isLooping = isLoopingOn; }
  // Real clock with sound: the picture follows the sound coming out of the device when the frame
  // is presented (on), or the sound the device has taken (off: a benchmark's comparison).
  void SetFollowsOutput(bool isOn) { isFollowingOutput = isOn; }
  bool IsLooping() const { return isLooping; }

  // The media module's per-frame step. With lockstep (the simulated clock) the media time moves
  // by dt exactly and the step waits for the decoder instead of showing a late picture.
  void Update(double dt, bool isLockstep, double waitSeconds);
  // Decoder options for the next Open (tests shorten the timeouts).
  DecoderOptions& Options() { return options; }

 private:
  void Raise(MediaEventType type, MediaErrorCode error = MediaErrorCode::None);
  void Deliver();
  void OnOpened(bool isLockstep, double waitSeconds);
  void StartPlaying();
  void SeekInternal(double seconds, bool isReported);
  void AdvanceClock(double dt, bool isLockstep);
  bool TakeDuePictures(bool isLockstep, double waitSeconds);
  void ApplyAudioSettings();

  PlaybackListener* listener;
  DecoderOptions options;
  std::unique_ptr<MediaDecoder> decoder;
  std::shared_ptr<AudioStream> audio;
  std::string location;
  std::string lastError;
  VideoFrame picture;
  struct Pending {
    MediaEventType type;
    MediaErrorCode error;
  };
  std::vector<Pending> pending, delivering;

  bool isReady = false, hasFailed = false;
  bool isPlaying = false, wantsPlay = false, isJustStarted = false;
  bool isFinished = false, isAtEnd = false, isBroken = false;
  bool isLooping = false;
  bool isFollowingOutput = true;
  bool isSeekPending = false, isSeekReported = false, isPictureStale = false;
  bool hasFirstPicture = false;
  bool isBuffering = false, isStalled = false;
  double pendingSeek = -1;  // a seek asked for while opening
  double clock = 0;
  double endTime = 0;
  double starvedSeconds = 0;
  float volume = 1;
  bool isMuted = false;

  friend class MediaModule;
};

}  // namespace kp
