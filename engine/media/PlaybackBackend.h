// Inside of the media folder: what a MediaPlayback hands its work to. One backend per platform
// (MediaPlaybackDesktop.cpp: the decoder core on FFmpeg; MediaPlaybackWeb.cpp: the browser's own
// <video> element), chosen by the build; the owner keeps the events and delivers them.
#pragma once
#include <memory>
#include <string>

#include "engine/media/MediaEvents.h"
#include "engine/media/MediaInfo.h"
#include "engine/media/VideoFrame.h"

namespace kp {

class AudioStream;

// The owner's side: a backend raises events through it; they reach the listener from the update.
class PlaybackEvents {
 public:
  virtual void Raise(MediaEventType type, MediaErrorCode error) = 0;

 protected:
  ~PlaybackEvents() = default;
};

// The operations mean what MediaPlayback's do (MediaPlayback.h).
class PlaybackBackend {
 public:
  virtual ~PlaybackBackend() = default;
  virtual void Open(const std::string& location, bool isAutoPlay) = 0;
  virtual void Close() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void Seek(double seconds) = 0;

  virtual bool IsOpen() const = 0;
  virtual bool IsOpening() const = 0;
  virtual bool IsReady() const = 0;
  virtual bool HasFailed() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool IsFinished() const = 0;
  virtual bool IsSeeking() const = 0;
  virtual bool IsBuffering() const = 0;
  virtual const std::string& Location() const = 0;
  virtual const std::string& LastError() const = 0;
  virtual const MediaInfo& Info() const = 0;
  virtual double Time() const = 0;
  virtual const VideoFrame& Picture() const = 0;
  virtual const AudioStream* AudioOut() const = 0;

  virtual void SetVolume(float volume) = 0;
  virtual void SetMuted(bool isMuted) = 0;
  virtual void SetLooping(bool isLoopingOn) = 0;
  virtual bool IsLooping() const = 0;
  virtual void SetFollowsOutput(bool isOn) = 0;
  virtual void Update(double dt, bool isLockstep, double waitSeconds) = 0;
  virtual DecoderOptions& Options() = 0;
};

// The platform's backend, raising its events through `events`.
std::unique_ptr<PlaybackBackend> MakePlaybackBackend(PlaybackEvents& events);

// Where a media path of a player goes: URLs and absolute paths as they are, other paths looked up
// as the platform finds its files (VideoSource::ResolveMediaPath).
std::string ResolvePlatformMediaPath(const std::string& path);

// The backend's housekeeping: once a frame (natively, joining the workers of closed decoders and
// giving the memory their threads freed back to the system), and when the media module goes
// (waiting up to `seconds` for them).
void ReapMediaWorkers();
void JoinMediaWorkers(double seconds);

}  // namespace kp
