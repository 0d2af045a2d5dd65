// Main-thread playback of one media, shared by both player components: the clock, the picture due
// now, the sound, and the events. The platform's backend does the work (natively the decoder core
// on FFmpeg with the sound in the mixer; in a browser its own <video> element: PlaybackBackend.h).
// The media module updates every playback once per frame; events reach the owner only from that update.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/media/MediaEvents.h"
#include "engine/media/MediaInfo.h"
#include "engine/media/PlaybackBackend.h"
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

class MediaPlayback : private PlaybackEvents {
 public:
  explicit MediaPlayback(PlaybackListener* listener = nullptr);
  ~MediaPlayback();
  MediaPlayback(const MediaPlayback&) = delete;
  MediaPlayback& operator=(const MediaPlayback&) = delete;

  // Closes what is open and starts opening `location` (already resolved: URL or absolute path).
  void Open(const std::string& location, bool isAutoPlay) { backend->Open(location, isAutoPlay); }
  void Close() { backend->Close(); }  // raises Closing when something was open
  void Play() { backend->Play(); }    // from the start again once finished
  void Pause() { backend->Pause(); }
  void Stop() { backend->Stop(); }  // pauses and goes back to the start
  void Seek(double seconds) { backend->Seek(seconds); }

  bool IsOpen() const { return backend->IsOpen(); }
  bool IsOpening() const { return backend->IsOpening(); }
  bool IsReady() const { return backend->IsReady(); }
  bool HasFailed() const { return backend->HasFailed(); }
  bool IsPlaying() const { return backend->IsPlaying(); }
  bool IsFinished() const { return backend->IsFinished(); }
  bool IsSeeking() const { return backend->IsSeeking(); }
  bool IsBuffering() const { return backend->IsBuffering(); }
  const std::string& Location() const { return backend->Location(); }
  // The message of the last Error event (it names the media).
  const std::string& LastError() const { return backend->LastError(); }
  // Empty until ready.
  const MediaInfo& Info() const { return backend->Info(); }
  double Time() const { return backend->Time(); }  // media time of the clock, seconds
  double Duration() const { return IsReady() ? Info().duration : 0; }
  // The picture for the current media time; empty before the first one and after Close.
  const VideoFrame& Picture() const { return backend->Picture(); }

  // The stream the audio plays through (null without audio or mixer).
  const AudioStream* AudioOut() const { return backend->AudioOut(); }

  void SetVolume(float volume) { backend->SetVolume(volume); }
  void SetMuted(bool isMuted) { backend->SetMuted(isMuted); }
  void SetLooping(bool isLoopingOn) { backend->SetLooping(isLoopingOn); }
  // Real clock with sound: the picture follows the sound coming out of the device when the frame
  // is presented (on), or the sound the device has taken (off: a benchmark's comparison).
  void SetFollowsOutput(bool isOn) { backend->SetFollowsOutput(isOn); }
  bool IsLooping() const { return backend->IsLooping(); }

  // The media module's per-frame step. With lockstep (the simulated clock) the media time moves
  // by dt exactly and the step waits for the decoder instead of showing a late picture.
  void Update(double dt, bool isLockstep, double waitSeconds);
  // Decoder options for the next Open (tests shorten the timeouts).
  DecoderOptions& Options() { return backend->Options(); }

 private:
  void Raise(MediaEventType type, MediaErrorCode error) override;
  void Deliver();

  PlaybackListener* listener;
  std::unique_ptr<PlaybackBackend> backend;
  struct Pending {
    MediaEventType type;
    MediaErrorCode error;
  };
  std::vector<Pending> pending, delivering;
};

}  // namespace kp
