#include "engine/media/PlaybackBackend.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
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

  bool IsOpen() const override { return decoder != nullptr; }
  bool IsOpening() const override { return decoder && !isReady && !hasFailed; }
  bool IsReady() const override { return isReady; }
  bool HasFailed() const override { return hasFailed; }
  bool IsPlaying() const override { return isPlaying; }
  bool IsFinished() const override { return isFinished; }
  bool IsSeeking() const override { return isSeekPending; }
  bool IsBuffering() const override { return isBuffering; }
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
  void Raise(MediaEventType type, MediaErrorCode error = MediaErrorCode::None);
  void OnOpened(bool isLockstep, double waitSeconds);
  void StartPlaying();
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
};

const MediaInfo& DecoderPlayback::Info() const { return isReady ? decoder->Info() : kNoInfo; }

double DecoderPlayback::Time() const {
  if (!isReady) return 0;
  return std::max(0.0, clock);
}

void DecoderPlayback::Open(const std::string& newLocation, bool isAutoPlay) {
  Close();
  location = newLocation;
  decoder = std::make_unique<MediaDecoder>(location, options);
  wantsPlay = isAutoPlay;
}

void DecoderPlayback::Close() {
  if (!decoder) return;
  Raise(MediaEventType::Closing);
  decoder.reset();
  audio.reset();
  picture = {};
  isReady = hasFailed = false;
  isPlaying = wantsPlay = false;
  isFinished = isAtEnd = isBroken = false;
  isSeekPending = isSeekReported = isPictureStale = false;
  hasFirstPicture = false;
  isBuffering = isStalled = false;
  pendingSeek = -1;
  clock = 0;
  endTime = 0;
  starvedSeconds = 0;
}

void DecoderPlayback::Play() {
  if (!decoder || hasFailed) return;
  if (!isReady) {
    wantsPlay = true;
    return;
  }
  if (isPlaying) return;
  if (isFinished || isBroken) SeekInternal(0, false);
  StartPlaying();
}

void DecoderPlayback::StartPlaying() {
  isPlaying = true;
  isJustStarted = true;  // the frame playback starts in shows the start
  wantsPlay = false;
  isFinished = false;
  if (audio) audio->SetPaused(false);
  Raise(MediaEventType::Started);
}

void DecoderPlayback::Pause() {
  wantsPlay = false;
  if (!isPlaying) return;
  isPlaying = false;
  if (audio) audio->SetPaused(true);
  if (isBuffering) {
    isBuffering = false;
    Raise(MediaEventType::FinishedBuffering);
  }
}

void DecoderPlayback::Stop() {
  Pause();
  if (!decoder) return;
  if (!isReady) {
    pendingSeek = -1;
    return;
  }
  if (Time() > 0 || isFinished || isBroken) SeekInternal(0, false);
  isFinished = false;
}

void DecoderPlayback::Seek(double seconds) {
  if (!decoder || hasFailed) return;
  if (!isReady) {
    pendingSeek = std::max(0.0, seconds);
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
  isSeekPending = true;
  isSeekReported = isReported;
  isFinished = isAtEnd = isBroken = false;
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
  isReady = true;
  Raise(MediaEventType::MetaDataReady);
  Raise(MediaEventType::ReadyToPlay);
  if (pendingSeek >= 0) {
    SeekInternal(pendingSeek, true);
    pendingSeek = -1;
  }
  // Lockstep: the first picture belongs to the frame the media became ready in.
  if (isLockstep && info.hasVideo) LockstepWait([&] { return decoder->WaitForPictureAfter(-1, waitSeconds); });
  if (wantsPlay) StartPlaying();
}

void DecoderPlayback::Update(double dt, bool isLockstep, double waitSeconds) {
  if (decoder && !isReady && !hasFailed) {
    if (isLockstep) LockstepWait([&] { return decoder->WaitUntilOpened(waitSeconds); });
    switch (decoder->GetState()) {
      case MediaDecoder::State::Opening:
        break;
      case MediaDecoder::State::Failed:
        hasFailed = true;
        wantsPlay = false;
        lastError = decoder->Error();
        Log::Error(lastError);
        Raise(MediaEventType::Error, MediaErrorCode::LoadFailed);
        break;
      case MediaDecoder::State::Open:
        OnOpened(isLockstep, waitSeconds);
        break;
    }
  }
  if (isReady) {
    if (isSeekPending && isLockstep) LockstepWait([&] { return decoder->WaitForSeek(waitSeconds); });
    if (isSeekPending && !decoder->IsSeeking()) {
      isSeekPending = false;
      isPictureStale = true;
      if (isSeekReported) Raise(MediaEventType::FinishedSeeking);
    }
    if (!isSeekPending) {
      // Sound without pictures, in lockstep: the frame waits for the sound it plays, as a frame of a
      // video waits for its picture, so the stream never runs dry and every run hears the same.
      if (isLockstep && isPlaying && !isAtEnd && audio && !decoder->Info().hasVideo)
        LockstepWait([&] { return decoder->WaitForSound(2 * dt, waitSeconds); });
      AdvanceClock(dt, isLockstep);
      bool hasNext = TakeDuePictures(isLockstep, waitSeconds);
      if (isAtEnd && !isBroken && isPlaying && clock + kTimeSlack >= endTime) {
        if (isLooping) {
          SeekInternal(0, false);
          hasNext = true;
          Raise(MediaEventType::LoopPointReached);
        } else {
          isFinished = true;
          isPlaying = false;
          if (audio) audio->SetPaused(true);
          Raise(MediaEventType::FinishedPlaying);
        }
      }
      // Buffering and stalls: only a playing clock can starve, on the picture it needs or, without
      // a picture, on the sound (the real clock's device asked for audio that was not there).
      bool isStarving = false;
      if (!isPlaying || isAtEnd) {
      } else if (decoder->Info().hasVideo) {
        isStarving = !hasNext && (!picture || clock + kTimeSlack >= picture.time + picture.duration);
      } else {
        isStarving = !isLockstep && audio && audio->IsStarved() && !decoder->IsAudioComplete();
      }
      if (isStarving) {
        starvedSeconds += dt;
        if (!isBuffering) {
          isBuffering = true;
          Raise(MediaEventType::StartedBuffering);
        }
        if (!isStalled && starvedSeconds >= kStallSeconds) {
          isStalled = true;
          Raise(MediaEventType::Stalled);
        }
      } else if ((isBuffering || isStalled) && !isBroken) {
        starvedSeconds = 0;
        if (isStalled) {
          isStalled = false;
          Raise(MediaEventType::Unstalled);
        }
        if (isBuffering) {
          isBuffering = false;
          Raise(MediaEventType::FinishedBuffering);
        }
      }
    }
  }
}

void DecoderPlayback::AdvanceClock(double dt, bool isLockstep) {
  if (!isPlaying) return;
  if (isJustStarted) {
    isJustStarted = false;
    return;
  }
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
  } else if (isLockstep || !isBuffering) {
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
        if (!isAtEnd) {
          isAtEnd = true;
          endTime = std::max(item.picture.time, picture ? picture.time + picture.duration : 0.0);
          if (item.kind == MediaDecoder::Item::Kind::Failure) {
            // The pictures before the break play out first; then the player stalls on it.
            isBroken = true;
          }
        }
        if (isBroken && isPlaying && clock + kTimeSlack >= endTime) {
          lastError = item.error;
          Log::Error(lastError);
          isPlaying = false;
          if (audio) audio->SetPaused(true);
          Raise(MediaEventType::Error, MediaErrorCode::DecodeFailed);
          Raise(MediaEventType::Stalled);
          isStalled = true;
        }
        return true;
      }
      if (picture && !isPictureStale && item.picture.time > clock + kTimeSlack) return true;
      picture = item.picture;
      isPictureStale = false;
      decoder->PopFront();
      if (!hasFirstPicture) {
        hasFirstPicture = true;
        Raise(MediaEventType::FirstFrameReady);
      }
    }
    if (!decoder->Info().hasVideo) {
      // Only the end marker comes. Lockstep waits for it once the clock reaches the known end, so
      // the end falls in the same frame on every run; until then nothing is missing. The wait ends
      // early when the sound stream is full: the sound goes on past the duration the file gave, and
      // the decoder needs the device to take some before it can reach the end.
      double duration = decoder->Info().duration;
      if (isLockstep && isPlaying && !hasWaitedForEnd && duration > 0 && clock + kTimeSlack >= duration) {
        hasWaitedForEnd = true;
        LockstepWait([&] { return decoder->WaitForSound(std::numeric_limits<double>::infinity(), waitSeconds); });
        continue;
      }
      return true;
    }
    // Queue empty: the next picture is still being decoded.
    if (!isLockstep || (!isPlaying && picture)) return false;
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
