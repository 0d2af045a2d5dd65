// Main-thread playback of one media on the decoder core, shared by both player components: the
// clock, the picture due now, the audio stream in the mixer, and the events. The media module
// updates every playback once per frame; events reach the owner only from that update.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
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

  bool IsOpen() const { return load != Load::Closed; }
  bool IsOpening() const { return load == Load::Opening; }
  bool IsReady() const { return load == Load::Ready; }
  bool HasFailed() const { return load == Load::Failed; }
  bool IsPlaying() const { return transport == Transport::Starting || transport == Transport::Playing; }
  bool IsFinished() const { return transport == Transport::Finished; }
  bool IsSeeking() const { return seeking == Seeking::Pending || seeking == Seeking::PendingReported; }
  bool IsBuffering() const { return supply == Supply::Buffering || supply == Supply::BufferingStalled; }
  const std::string& Location() const { return location; }
  // The message of the last Error event (it names the media).
  const std::string& LastError() const { return lastError; }
  // Empty until ready.
  const MediaInfo& Info() const;
  double Time() const;  // media time of the clock, seconds
  double Duration() const { return IsReady() ? Info().duration : 0; }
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
  // Each lifecycle is one state, changed only through its Enter function (MediaPlayback.cpp), which
  // names the moves it allows and makes the audio and event changes that belong to them; Close puts
  // every one back at its start.
  // Opening the media: Closed -> Opening -> Ready or Failed.
  enum class Load : uint8_t { Closed, Opening, Ready, Failed };
  // PlayWhenReady: a play (or auto-play) asked for while opening. Starting: the frame playback starts
  // in, which shows the start without moving the clock. Finished: played to the end, not looping.
  enum class Transport : uint8_t { Paused, PlayWhenReady, Starting, Playing, Finished };
  // What the decoder gave after the last picture: nothing yet, the end, or a break (a failure: the
  // pictures before it play out, then the player stalls on it).
  enum class StreamEnd : uint8_t { None, Ended, Broken };
  // A seek on its way (reported ones raise FinishedSeeking when they land), then Landed until the
  // first picture after it replaces the current one, whatever its time.
  enum class Seeking : uint8_t { None, Pending, PendingReported, Landed };
  // What a playing clock needs (its picture, or its sound): Buffering while it is missing, stalled
  // once it has been missing kStallSeconds or on a break. A pause ends buffering, not a stall.
  enum class Supply : uint8_t { Flowing, Buffering, BufferingStalled, Stalled };

  void EnterLoad(Load next);
  void EnterTransport(Transport next);
  void EnterStreamEnd(StreamEnd next);
  void EnterSeeking(Seeking next);
  void EnterSupply(Supply next);
  bool IsStalled() const { return supply == Supply::BufferingStalled || supply == Supply::Stalled; }

  void Raise(MediaEventType type, MediaErrorCode error = MediaErrorCode::None);
  void Deliver();
  void OnOpened(bool isLockstep, double waitSeconds);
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

  Load load = Load::Closed;
  Transport transport = Transport::Paused;
  StreamEnd streamEnd = StreamEnd::None;
  Seeking seeking = Seeking::None;
  Supply supply = Supply::Flowing;
  bool isFirstPictureTaken = false;  // FirstFrameReady raised
  bool isLooping = false;
  bool isFollowingOutput = true;
  std::optional<double> seekWhenReady;  // a seek asked for while opening
  double clock = 0;
  double endTime = 0;
  double starvedSeconds = 0;
  float volume = 1;
  bool isMuted = false;

  friend class MediaModule;
};

}  // namespace kp
