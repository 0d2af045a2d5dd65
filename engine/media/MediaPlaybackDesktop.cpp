#include "engine/media/PlaybackBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/MediaDecoder.h"
#include "engine/media/MediaModule.h"

namespace kp {

namespace {
const MediaInfo kNoInfo;
// Picture times come from timestamps, the clock from summed frame steps: equal within this.
constexpr double kTimeSlack = 1e-6;
// Playing with nothing to show for this long (real clock) counts as a stall.
constexpr double kStallSeconds = 0.5;

// A lockstep wait for the decoder (the simulated clock waits for what belongs to each frame): the
// frame statistics leave it out of the frame's own work, since on the real clock it never happens.
template <class Wait>
bool LockstepWait(Wait wait) {
  auto start = std::chrono::steady_clock::now();
  bool isDone = wait();
  if (Engine::HasCurrent())
    Engine::Current().NoteLockstepWait(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return isDone;
}

// A move its lifecycle does not allow is a fault of this file: it is logged and not made.
void RefuseMove(const char* lifecycle, int from, int to) {
  Log::Error(std::string("MediaPlayback: ") + lifecycle + " cannot go from state " + std::to_string(from) + " to " +
             std::to_string(to));
}
}  // namespace

// The decoder core's playback: the clock (the simulated one in lockstep with the decoder; the real
// one following the sound as it is heard), the picture due now, the sound in the mixer's stream.
class DecoderPlayback final : public PlaybackBackend {
 public:
  explicit DecoderPlayback(PlaybackEvents& owner) : events(owner) {}
  void Open(const std::string& location, bool isAutoPlay) override;
  void Close() override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Seek(double seconds) override;

  bool IsOpen() const override { return load != Load::Closed; }
  bool IsOpening() const override { return load == Load::Opening; }
  bool IsReady() const override { return load == Load::Ready; }
  bool HasFailed() const override { return load == Load::Failed; }
  bool IsPlaying() const override { return transport == Transport::Starting || transport == Transport::Playing; }
  bool IsFinished() const override { return transport == Transport::Finished; }
  bool IsSeeking() const override { return seeking == Seeking::Pending || seeking == Seeking::PendingReported; }
  bool IsBuffering() const override { return supply == Supply::Buffering || supply == Supply::BufferingStalled; }
  const std::string& Location() const override { return location; }
  const std::string& LastError() const override { return lastError; }
  const MediaInfo& Info() const override;
  double Time() const override;
  const VideoFrame& Picture() const override { return picture; }
  const AudioStream* AudioOut() const override { return audio.get(); }

  void SetVolume(float volume) override;
  void SetMuted(bool isMuted) override;
  void SetLooping(bool isLoopingOn) override { isLooping = isLoopingOn; }
  bool IsLooping() const override { return isLooping; }
  void SetFollowsOutput(bool isOn) override { isFollowingOutput = isOn; }
  void Update(double dt, bool isLockstep, double waitSeconds) override;
  DecoderOptions& Options() override { return options; }

 private:
  // Each lifecycle is one state, changed only through its Enter function (below), which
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
  void OnOpened(bool isLockstep, double waitSeconds);
  void SeekInternal(double seconds, bool isReported);
  void AdvanceClock(double dt, bool isLockstep);
  bool TakeDuePictures(bool isLockstep, double waitSeconds);
  void ApplyAudioSettings();

  PlaybackEvents& events;
  DecoderOptions options;
  std::unique_ptr<MediaDecoder> decoder;
  std::shared_ptr<AudioStream> audio;
  std::string location;
  std::string lastError;
  VideoFrame picture;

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
};

const MediaInfo& DecoderPlayback::Info() const { return IsReady() ? decoder->Info() : kNoInfo; }

double DecoderPlayback::Time() const {
  if (!IsReady()) return 0;
  return std::max(0.0, clock);
}

void DecoderPlayback::EnterLoad(Load next) {
  bool isAllowed = false;
  switch (next) {
    case Load::Opening: isAllowed = load == Load::Closed; break;
    case Load::Ready:
    case Load::Failed: isAllowed = load == Load::Opening; break;
    case Load::Closed: break;  // Close's own reset
  }
  if (!isAllowed) {
    RefuseMove("load", static_cast<int>(load), static_cast<int>(next));
    return;
  }
  load = next;
}

void DecoderPlayback::EnterTransport(Transport next) {
  bool isAllowed = false;
  switch (next) {
    case Transport::PlayWhenReady: isAllowed = transport == Transport::Paused && load == Load::Opening; break;
    case Transport::Starting:
      isAllowed = transport == Transport::Paused || transport == Transport::PlayWhenReady;
      break;
    case Transport::Playing:
      isAllowed = transport == Transport::Starting;
      break;  // the clock moves from the next frame
    case Transport::Finished: isAllowed = IsPlaying(); break;
    case Transport::Paused:  // a pause, a break reached, a failed opening, a seek or stop from the end
      isAllowed = transport != Transport::Paused;
      break;
  }
  if (!isAllowed) {
    RefuseMove("transport", static_cast<int>(transport), static_cast<int>(next));
    return;
  }
  const bool wasPlaying = IsPlaying();
  transport = next;
  if (next == Transport::Starting) {
    if (audio) audio->SetPaused(false);
    Raise(MediaEventType::Started);
  } else if (wasPlaying && !IsPlaying()) {
    if (audio) audio->SetPaused(true);
    if (next == Transport::Finished) Raise(MediaEventType::FinishedPlaying);
  }
}

void DecoderPlayback::EnterStreamEnd(StreamEnd next) {
  // The end or a break comes once; a seek starts the stream again from any of them.
  if (next != StreamEnd::None && streamEnd != StreamEnd::None) {
    RefuseMove("stream end", static_cast<int>(streamEnd), static_cast<int>(next));
    return;
  }
  streamEnd = next;
}

void DecoderPlayback::EnterSeeking(Seeking next) {
  bool isAllowed = false;
  switch (next) {
    case Seeking::Pending:
    case Seeking::PendingReported: isAllowed = true; break;  // a new seek replaces any before it
    case Seeking::Landed: isAllowed = IsSeeking(); break;
    case Seeking::None: isAllowed = seeking == Seeking::Landed; break;
  }
  if (!isAllowed) {
    RefuseMove("seeking", static_cast<int>(seeking), static_cast<int>(next));
    return;
  }
  const bool isReported = seeking == Seeking::PendingReported;
  seeking = next;
  if (next == Seeking::Landed && isReported) Raise(MediaEventType::FinishedSeeking);
}

void DecoderPlayback::EnterSupply(Supply next) {
  bool isAllowed = false;
  switch (next) {
    case Supply::Buffering: isAllowed = supply == Supply::Flowing; break;  // starving
    case Supply::BufferingStalled:  // starved long enough or broken while buffering; starving again while stalled
      isAllowed = supply == Supply::Buffering || supply == Supply::Stalled;
      break;
    case Supply::Stalled:  // a break while flowing; a pause while stalled
      isAllowed = supply == Supply::Flowing || supply == Supply::BufferingStalled;
      break;
    case Supply::Flowing: isAllowed = supply != Supply::Flowing; break;  // back, or a pause while buffering
  }
  if (!isAllowed) {
    RefuseMove("supply", static_cast<int>(supply), static_cast<int>(next));
    return;
  }
  const bool wasBuffering = IsBuffering(), wasStalled = IsStalled();
  supply = next;
  if (!wasBuffering && IsBuffering()) Raise(MediaEventType::StartedBuffering);
  if (!wasStalled && IsStalled()) Raise(MediaEventType::Stalled);
  if (wasStalled && !IsStalled()) Raise(MediaEventType::Unstalled);
  if (wasBuffering && !IsBuffering()) Raise(MediaEventType::FinishedBuffering);
}

void DecoderPlayback::Open(const std::string& newLocation, bool isAutoPlay) {
  Close();
  location = newLocation;
  decoder = std::make_unique<MediaDecoder>(location, options);
  EnterLoad(Load::Opening);
  if (isAutoPlay) EnterTransport(Transport::PlayWhenReady);
}

void DecoderPlayback::Close() {
  if (load == Load::Closed) return;
  Raise(MediaEventType::Closing);
  decoder.reset();
  audio.reset();
  picture = {};
  load = Load::Closed;
  transport = Transport::Paused;
  streamEnd = StreamEnd::None;
  seeking = Seeking::None;
  supply = Supply::Flowing;
  isFirstPictureTaken = false;
  seekWhenReady.reset();
  clock = 0;
  endTime = 0;
  starvedSeconds = 0;
}

void DecoderPlayback::Play() {
  if (load == Load::Closed || load == Load::Failed) return;
  if (load == Load::Opening) {
    if (transport == Transport::Paused) EnterTransport(Transport::PlayWhenReady);
    return;
  }
  if (IsPlaying()) return;
  if (transport == Transport::Finished || streamEnd == StreamEnd::Broken) SeekInternal(0, false);
  EnterTransport(Transport::Starting);  // the frame playback starts in shows the start
}

void DecoderPlayback::Pause() {
  if (transport == Transport::PlayWhenReady) EnterTransport(Transport::Paused);
  if (!IsPlaying()) return;
  EnterTransport(Transport::Paused);
  if (IsBuffering()) EnterSupply(supply == Supply::BufferingStalled ? Supply::Stalled : Supply::Flowing);
}

void DecoderPlayback::Stop() {
  Pause();
  if (load == Load::Closed) return;
  if (load != Load::Ready) {
    seekWhenReady.reset();
    return;
  }
  if (Time() > 0 || transport == Transport::Finished || streamEnd == StreamEnd::Broken) SeekInternal(0, false);
  if (transport == Transport::Finished) EnterTransport(Transport::Paused);
}

void DecoderPlayback::Seek(double seconds) {
  if (load == Load::Closed || load == Load::Failed) return;
  if (load == Load::Opening) {
    seekWhenReady = std::max(0.0, seconds);
    return;
  }
  SeekInternal(seconds, true);
}

void DecoderPlayback::SeekInternal(double seconds, bool isReported) {
  double duration = decoder->Info().duration;
  if (!(seconds >= 0)) seconds = 0;
  if (duration > 0 && seconds > duration) seconds = duration;
  decoder->Seek(seconds);
  clock = seconds;
  EnterSeeking(isReported ? Seeking::PendingReported : Seeking::Pending);
  if (transport == Transport::Finished) EnterTransport(Transport::Paused);
  if (streamEnd != StreamEnd::None) EnterStreamEnd(StreamEnd::None);
  starvedSeconds = 0;
}

void DecoderPlayback::SetVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  ApplyAudioSettings();
}

void DecoderPlayback::SetMuted(bool muted) {
  isMuted = muted;
  ApplyAudioSettings();
}

void DecoderPlayback::ApplyAudioSettings() {
  if (!audio) return;
  audio->SetVolume(volume);
  audio->SetMuted(isMuted);
}

void DecoderPlayback::Raise(MediaEventType type, MediaErrorCode error) { events.Raise(type, error); }

void DecoderPlayback::OnOpened(bool isLockstep, double waitSeconds) {
  const MediaInfo& info = decoder->Info();
  if (info.hasAudio && AudioMixer::HasCurrent()) {
    audio = AudioMixer::Current().CreateStream(AudioMixer::kRate, AudioMixer::kChannels);
    if (audio) {
      audio->SetPaused(true);
      ApplyAudioSettings();
    }
  }
  decoder->AttachAudio(audio);
  EnterLoad(Load::Ready);
  Raise(MediaEventType::MetaDataReady);
  Raise(MediaEventType::ReadyToPlay);
  if (seekWhenReady) {
    SeekInternal(*seekWhenReady, true);
    seekWhenReady.reset();
  }
  // Lockstep: the first picture belongs to the frame the media became ready in.
  if (isLockstep && info.hasVideo) LockstepWait([&] { return decoder->WaitForPictureAfter(-1, waitSeconds); });
  if (transport == Transport::PlayWhenReady) EnterTransport(Transport::Starting);
}

void DecoderPlayback::Update(double dt, bool isLockstep, double waitSeconds) {
  if (load == Load::Opening) {
    if (isLockstep) LockstepWait([&] { return decoder->WaitUntilOpened(waitSeconds); });
    switch (decoder->GetState()) {
      case MediaDecoder::State::Opening: break;
      case MediaDecoder::State::Failed:
        EnterLoad(Load::Failed);
        if (transport == Transport::PlayWhenReady) EnterTransport(Transport::Paused);
        lastError = decoder->Error();
        Log::Error(lastError);
        Raise(MediaEventType::Error, MediaErrorCode::LoadFailed);
        break;
      case MediaDecoder::State::Open: OnOpened(isLockstep, waitSeconds); break;
    }
  }
  if (load == Load::Ready) {
    if (IsSeeking() && isLockstep) LockstepWait([&] { return decoder->WaitForSeek(waitSeconds); });
    if (IsSeeking() && !decoder->IsSeeking()) EnterSeeking(Seeking::Landed);
    if (!IsSeeking()) {
      // Sound without pictures, in lockstep: the frame waits for the sound it plays, as a frame of a
      // video waits for its picture, so the stream never runs dry and every run hears the same.
      if (isLockstep && IsPlaying() && streamEnd == StreamEnd::None && audio && !decoder->Info().hasVideo)
        LockstepWait([&] { return decoder->WaitForSound(2 * dt, waitSeconds); });
      AdvanceClock(dt, isLockstep);
      bool hasNext = TakeDuePictures(isLockstep, waitSeconds);
      if (streamEnd == StreamEnd::Ended && IsPlaying() && clock + kTimeSlack >= endTime) {
        if (isLooping) {
          SeekInternal(0, false);
          hasNext = true;
          Raise(MediaEventType::LoopPointReached);
        } else {
          EnterTransport(Transport::Finished);
        }
      }
      // Buffering and stalls: only a playing clock can starve, on the picture it needs or, without
      // a picture, on the sound (the real clock's device asked for audio that was not there).
      bool isStarving = false;
      if (!IsPlaying() || streamEnd != StreamEnd::None) {
      } else if (decoder->Info().hasVideo) {
        isStarving = !hasNext && (!picture || clock + kTimeSlack >= picture.time + picture.duration);
      } else {
        isStarving = !isLockstep && audio && audio->IsStarved() && !decoder->IsAudioComplete();
      }
      if (isStarving) {
        starvedSeconds += dt;
        if (!IsBuffering()) EnterSupply(supply == Supply::Stalled ? Supply::BufferingStalled : Supply::Buffering);
        if (!IsStalled() && starvedSeconds >= kStallSeconds) EnterSupply(Supply::BufferingStalled);
      } else if (supply != Supply::Flowing && streamEnd != StreamEnd::Broken) {
        starvedSeconds = 0;
        EnterSupply(Supply::Flowing);
      }
    }
  }
}

void DecoderPlayback::AdvanceClock(double dt, bool isLockstep) {
  if (transport == Transport::Starting) {
    EnterTransport(Transport::Playing);
    return;
  }
  if (transport != Transport::Playing) return;
  double audioStart = 0;
  bool isAudioClock = audio && !isLockstep && decoder->Info().hasAudio && decoder->AudioStartTime(audioStart) &&
                      !(decoder->IsAudioComplete() && audio->QueuedFrames() == 0);
  if (isAudioClock) {
    // The picture chosen now is seen when this frame is presented: pick the one for the sound
    // that will be coming out of the device then.
    MediaModule* module = MediaModule::Current();
    double lead = module ? module->PresentationLead() : 0.0;
    double heard = isFollowingOutput ? audio->HeardSeconds() + lead : audio->PlayedSeconds();
    clock = std::max(clock, audioStart + heard);
  } else if (isLockstep || !IsBuffering()) {
    // Without audio the clock waits while the picture it needs is missing.
    clock += dt;
  }
}

// Takes every picture due at the clock. True when the picture after the current one (or the end)
// is known, so the current one is the right one.
bool DecoderPlayback::TakeDuePictures(bool isLockstep, double waitSeconds) {
  MediaDecoder::Item item;
  bool hasWaitedForEnd = false;
  for (int attempt = 0; attempt < 10000; ++attempt) {
    while (decoder->Front(item)) {
      if (item.kind != MediaDecoder::Item::Kind::Picture) {
        if (streamEnd == StreamEnd::None) {
          endTime = std::max(item.picture.time, picture ? picture.time + picture.duration : 0.0);
          // After a failure the pictures before the break play out first; then the player stalls on it.
          EnterStreamEnd(item.kind == MediaDecoder::Item::Kind::Failure ? StreamEnd::Broken : StreamEnd::Ended);
        }
        if (streamEnd == StreamEnd::Broken && IsPlaying() && clock + kTimeSlack >= endTime) {
          lastError = item.error;
          Log::Error(lastError);
          EnterTransport(Transport::Paused);
          Raise(MediaEventType::Error, MediaErrorCode::DecodeFailed);
          // The break stalls the player; one already stalled (starved before it) hears Stalled again.
          if (IsStalled())
            Raise(MediaEventType::Stalled);
          else
            EnterSupply(supply == Supply::Buffering ? Supply::BufferingStalled : Supply::Stalled);
        }
        return true;
      }
      if (picture && seeking != Seeking::Landed && item.picture.time > clock + kTimeSlack) return true;
      picture = item.picture;
      if (seeking == Seeking::Landed) EnterSeeking(Seeking::None);
      decoder->PopFront();
      if (!isFirstPictureTaken) {
        isFirstPictureTaken = true;
        Raise(MediaEventType::FirstFrameReady);
      }
    }
    if (!decoder->Info().hasVideo) {
      // Only the end marker comes. Lockstep waits for it once the clock reaches the known end, so
      // the end falls in the same frame on every run; until then nothing is missing. The wait ends
      // early when the sound stream is full: the sound goes on past the duration the file gave, and
      // the decoder needs the device to take some before it can reach the end.
      double duration = decoder->Info().duration;
      if (isLockstep && IsPlaying() && !hasWaitedForEnd && duration > 0 && clock + kTimeSlack >= duration) {
        hasWaitedForEnd = true;
        LockstepWait([&] { return decoder->WaitForSound(std::numeric_limits<double>::infinity(), waitSeconds); });
        continue;
      }
      return true;
    }
    // Queue empty: the next picture is still being decoded.
    if (!isLockstep || (!IsPlaying() && picture)) return false;
    if (!LockstepWait([&] { return decoder->WaitForPictureAfter(clock + kTimeSlack, waitSeconds); })) return false;
  }
  return false;
}

// A file in the asset folders (the app's own first, then mounted content), as an absolute path.
std::string ResolvePlatformMediaPath(const std::string& path) {
  std::string resolved = Engine::Current().Assets().ResolvePath(path);
  std::error_code ec;
  auto absolute = std::filesystem::absolute(resolved, ec);
  return ec ? path : absolute.string();
}

std::unique_ptr<PlaybackBackend> MakePlaybackBackend(PlaybackEvents& events) {
  return std::make_unique<DecoderPlayback>(events);
}

}  // namespace kp
