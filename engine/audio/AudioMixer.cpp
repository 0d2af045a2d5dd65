/*
 * Mixes playing clips and streams into stereo float buffers and keeps the mixer's lifetime tied to
 * SDL and the engine. An open device pulls audio through DeviceCallback on its own thread;
 * otherwise FrameUpkeep pulls as much as the engine clock has moved. Both end in MixLocked, which
 * runs with the mixer's mutex held and then takes each stream's mutex, so code holding a stream's
 * mutex must not go on to take the mixer's. Main-thread calls change voices and streams under the
 * same mutex.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <SDL.h>
#if defined(__linux__)
#include <dlfcn.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/FfmpegLog.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"

namespace kp {
namespace {

AudioMixer* currentMixer = nullptr;

// Runs on SDL's audio thread. A stereo float frame is 8 bytes, so 8192 bytes ask for 1024 frames.
// The time is read before locking, so a wait for the mutex does not make the buffer seem to start
// later.
void DeviceCallback(void* user, Uint8* bytes, int length) {
  auto* impl = static_cast<AudioMixer::Impl*>(user);
  auto* out = reinterpret_cast<float*>(bytes);
  size_t frames = static_cast<size_t>(length) / (sizeof(float) * AudioMixer::kChannels);
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  std::lock_guard lock(impl->mutex);
  impl->MixLocked(out, frames, nowNs);
}

}  // namespace

namespace audio {

// Adds to out rather than overwriting it, in chunks that stop at the clip's end. A looping
// 100-frame clip at position 90 asked for 30 frames gives 10, wraps to 0, gives 20 and is left at
// 20.
void MixVoice(Voice& voice, float* out, size_t frames) {
  if (!voice.isPlaying || voice.isPaused || !voice.pcm) return;
  const float* samples = voice.pcm->samples.data();
  const size_t length = voice.pcm->FrameCount();
  const float gain = voice.isMuted ? 0.0f : voice.volume;
  while (frames > 0) {
    if (voice.position >= length) {
      // The length check also ends a looping voice whose clip is empty; its chunks would be 0
      // frames long and the loop would not finish.
      if (!voice.isLoop || length == 0) {
        voice.isPlaying = false;
        voice.position = length;
        return;
      }
      voice.position = 0;
    }
    size_t chunk = std::min(frames, length - voice.position);
    const float* from = samples + voice.position * 2;
    // A silent voice skips the adding but still moves its position, so unmuting picks up where the
    // clip would have been.
    if (gain != 0.0f)
      for (size_t i = 0; i < chunk * 2; ++i) out[i] += from[i] * gain;
    out += chunk * 2;
    frames -= chunk;
    voice.position += chunk;
  }
  // A clip that ends exactly with this buffer is marked as ended now, not one buffer later. A
  // looping one stays at its end until the next call wraps it.
  if (voice.position >= length && !voice.isLoop) voice.isPlaying = false;
}

}  // namespace audio

// The caller must hold the mixer's mutex. The buffer is zeroed first because voices and streams
// add to it.
void AudioMixer::Impl::MixLocked(float* out, size_t frames, int64_t mixedAtNs) {
  std::memset(out, 0, frames * kChannels * sizeof(float));
  for (size_t i = 0; i < voices.size();) {
    audio::Voice& v = *voices[i];
    audio::MixVoice(v, out, frames);
    if (!v.isPlaying) {
      // Unlisting never frees: the source holds the voice too.
      v.isListed = false;
      // The last voice fills the gap and i stays put, so the moved voice is still mixed in this
      // pass. The order of voices does not matter to a sum.
      voices[i] = std::move(voices.back());
      voices.pop_back();
    } else {
      ++i;
    }
  }
  for (auto& s : streams) {
    std::lock_guard streamLock(s->mutex);
    // Closed streams are skipped but left in the list; FrameUpkeep erases them, which keeps their
    // release off the device thread. Without a callback time there is no device buffer ahead, so
    // the latency is 0.
    if (!s->isClosed) s->MixInto(out, frames, mixedAtNs, mixedAtNs ? outputLatencyFrames : 0);
  }
  const float gain = masterVolume;
  for (size_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
  playedFrames += frames;
}

void AudioMixer::Impl::FrameUpkeep() {
  if (!engine) return;
  // A device that does not play yet (AudioOutput.h) counts as silent meanwhile.
  const bool isSilentNow = device == 0 || !IsAudioOutputRunning();
  // A clock that steps backwards counts as no time passed.
  const double elapsed = std::max(0.0, engine->unscaledTime - lastUnscaledTime);
  lastUnscaledTime = engine->unscaledTime;
  if (isSilentNow) {
    // The silent device plays exactly as much as the engine's unscaled clock has moved.
    silentSeconds += elapsed;
    // Rounding the running total keeps fractions from getting lost: at 144 frames a second the
    // targets are 333, 667 and 1000, so the steps are 333, 334 and 333 frames.
    auto target = static_cast<uint64_t>(std::llround(silentSeconds * kRate));
    constexpr size_t kBlock = 1024;
    if (scratch.size() < kBlock * kChannels) scratch.resize(kBlock * kChannels);
    while (silentFrames < target) {
      size_t frames = static_cast<size_t>(std::min<uint64_t>(kBlock, target - silentFrames));
      // The lock is taken for one block at a time: 2400 frames are mixed as 1024, 1024 and 352.
      std::lock_guard lock(mutex);
      MixLocked(scratch.data(), frames);
      silentFrames += frames;
    }
  }
  // Runs without the mixer's mutex, because IsPlaying and IsPaused lock it themselves and it is
  // not recursive. A paused one-shot is kept; an entry whose source is already gone is just
  // dropped.
  for (size_t i = 0; i < oneShots.size();) {
    AudioSource* source = oneShots[i].Get();
    if (source && (source->IsPlaying() || source->IsPaused())) {
      ++i;
      continue;
    }
    if (source) SceneObject::Destroy(&source->GetObject());
    oneShots[i] = oneShots.back();
    oneShots.pop_back();
  }
  std::lock_guard lock(mutex);
  std::erase_if(streams, [](const std::shared_ptr<AudioStream::State>& s) {
    std::lock_guard streamLock(s->mutex);
    return s->isClosed;
  });
}

// Must be called without the mixer's mutex: SDL waits for a running callback to finish, and that
// callback may be waiting for the mutex. Also cleans up when the subsystem came up but no device
// opened.
void AudioMixer::Impl::CloseDevice() {
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
  if (isSubsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  isSubsystemUp = false;
}

void AudioMixer::Impl::Start(const std::shared_ptr<audio::Voice>& voice, std::shared_ptr<const audio::ClipPcm> pcm,
                             float volume, bool isLoop, bool isMuted) {
  // Declared before the lock guard because locals are destroyed in reverse order; freeing a large
  // clip under the lock would hold up the device thread.
  std::shared_ptr<const audio::ClipPcm> previous;
  std::lock_guard lock(mutex);
  previous = std::exchange(voice->pcm, std::move(pcm));  // released after the lock, on this thread
  voice->position = 0;
  voice->volume = volume;
  voice->isLoop = isLoop;
  voice->isMuted = isMuted;
  voice->isPaused = false;
  // Without samples the voice does not play; if it was still listed, the next mix drops it.
  voice->isPlaying = voice->pcm != nullptr;
  // A restarted voice may still be in the list, and a second entry would mix it twice per buffer.
  if (voice->isPlaying && !voice->isListed) {
    voice->isListed = true;
    voices.push_back(voice);
  }
}

// Leaves the voice in the list, where the next mix finds it not playing and drops it.
void AudioMixer::Impl::Stop(const std::shared_ptr<audio::Voice>& voice) {
  std::lock_guard lock(mutex);
  voice->isPlaying = false;
  voice->isPaused = false;
  voice->position = 0;
}

// Takes the voice out at once instead of waiting for a mix. Calling it again is harmless, since
// isListed is then false.
void AudioMixer::Impl::Remove(const std::shared_ptr<audio::Voice>& voice) {
  std::lock_guard lock(mutex);
  voice->isPlaying = false;
  if (voice->isListed) {
    std::erase(voices, voice);
    voice->isListed = false;
  }
}

AudioMixer::AudioMixer() : impl(std::make_unique<Impl>()) { currentMixer = this; }

AudioMixer::~AudioMixer() {
  impl->CloseDevice();  // the device thread is gone before anything it touches
  // The registered system holds a raw pointer to impl, so it has to go before impl does. The
  // engine is touched only if it is still the current one.
  if (impl->engine && Engine::HasCurrent() && &Engine::Current() == impl->engine)
    impl->engine->RemoveSystem(impl->systemId);
  // A mixer created later may have taken this place, and must keep it.
  if (currentMixer == this) currentMixer = nullptr;
}

// Needs a mixer to exist; check HasCurrent first.
AudioMixer& AudioMixer::Current() { return *currentMixer; }
bool AudioMixer::HasCurrent() { return currentMixer != nullptr; }

namespace {
// ALSA writes every step of a failed probe (no sound card) to stderr before SDL reports the failure,
// which the caller logs once. While the device is probed its messages go to a handler that drops
// them; the library is the one SDL loads, so the handler is seen by SDL's calls.
class QuietAlsa {
 public:
  QuietAlsa() {
#if defined(__linux__)
    // If the library or the function is not found, setHandler stays null and the object does
    // nothing.
    library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library) setHandler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&Drop);
#endif
  }
  ~QuietAlsa() {
#if defined(__linux__)
    if (setHandler) setHandler(nullptr);  // ALSA's own handler again
    if (library) dlclose(library);
#endif
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Drop(const char*, int, const char*, int, const char*, ...) {}
  [[maybe_unused]] void* library = nullptr;  // both unused where there is no ALSA
  [[maybe_unused]] SetHandler setHandler = nullptr;
};
}  // namespace

bool AudioMixer::OpenDevice(std::string& error) {
  if (impl->device != 0) return true;
  // Lives until the function returns, so it covers both the subsystem start and the opening of the
  // device.
  QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  impl->isSubsystemUp = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = DeviceCallback;
  want.userdata = impl.get();
  SDL_AudioSpec have{};
  impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
  if (impl->device == 0) {
    // Read before CloseDevice, whose SDL calls could replace the message.
    error = SDL_GetError();
    impl->CloseDevice();
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  bool isFile = driver && (std::strcmp(driver, "disk") == 0 || std::strcmp(driver, "dummy") == 0);
  // One buffer of latency: 1024 frames at 48000 Hz are about 21 ms. Set before the device is
  // unpaused, because the callback reads it without further synchronisation.
  impl->outputLatencyFrames = isFile ? 0 : static_cast<uint32_t>(have.samples);
  SDL_PauseAudioDevice(impl->device, 0);
  return true;
}

bool AudioMixer::IsSilent() const { return impl->device == 0; }

void AudioMixer::Attach(Engine& engine) {
  if (impl->engine) return;
  impl->engine = &engine;
  // Starts from the engine's present time, so that the time before attaching is not played as one
  // long burst.
  impl->lastUnscaledTime = engine.unscaledTime;
  impl->systemId = engine.AddSystem(FramePhase::Async, [i = impl.get()] { i->FrameUpkeep(); });
}

std::shared_ptr<AudioStream> AudioMixer::CreateStream(int sampleRate, int channels) {
  if (sampleRate < 1000 || sampleRate > 384000 || channels < 1 || channels > 64) {
    Log::Error("Audio stream: unsupported format (" + std::to_string(sampleRate) + " Hz, " + std::to_string(channels) +
               " channels)");
    return nullptr;
  }
  // The mixer's list and the AudioStream share this state, so the device thread can still use it
  // while the AudioStream is being destroyed.
  auto state = std::make_shared<AudioStream::State>(sampleRate, channels);
  {
    std::lock_guard lock(impl->mutex);
    impl->streams.push_back(state);
  }
  return std::shared_ptr<AudioStream>(new AudioStream(std::move(state)));
}

void AudioMixer::Mix(float* out, size_t frames) {
  std::lock_guard lock(impl->mutex);
  impl->MixLocked(out, frames);
}

uint64_t AudioMixer::PlayedFrames() const {
  std::lock_guard lock(impl->mutex);
  return impl->playedFrames;
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(impl->mutex);
  impl->masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

// A stopped voice still counts until the next mix drops it, while a closed stream stops counting
// at once.
size_t AudioMixer::ActiveVoiceCount() const {
  std::lock_guard lock(impl->mutex);
  size_t live = 0;
  for (auto& s : impl->streams) {
    std::lock_guard streamLock(s->mutex);
    if (!s->isClosed) ++live;
  }
  return impl->voices.size() + live;
}

void InstallAudio(ModuleContext& host) {
  auto mixer = std::make_unique<AudioMixer>();
  if (!host.GetEngine().Options().isHeadless) {
    std::string error;
    if (!mixer->OpenDevice(error)) Log::Info("No audio device (" + error + "); using the silent audio device");
  }
  Engine& engine = host.GetEngine();
  auto loader = [](const std::string& fullPath, std::string& error) -> std::unique_ptr<Asset> {
    std::unique_ptr<AudioClip> clip = AudioClip::Load(fullPath, error);
    if (clip) clip->SetType(Registry::Get().Of<AudioClip>());
    return clip;
  };
  // Splits loading in two: the read-ahead returns a function that later makes the clip, and the
  // asset type is set in that second step. A null result is passed on as no finish step.
  auto readAhead = [](const std::string& fullPath) -> AssetStore::Finish {
    auto make = AudioClip::ReadAhead(fullPath);
    if (!make) return nullptr;
    return [make = std::move(make)](std::string&) -> std::unique_ptr<Asset> {
      std::unique_ptr<AudioClip> clip = make();
      clip->SetType(Registry::Get().Of<AudioClip>());
      return clip;
    };
  };
  for (const char* extension : {".wav", ".ogg", ".mp3"})
    engine.Assets().RegisterLoader(TypeKey<AudioClip>(), extension, loader, readAhead);
  mixer->Attach(engine);
  // FFmpeg's lines from clips (decoded on read-ahead workers too) and media reach the log here.
  ffmpeg::RouteLog();
  engine.AddSystem(FramePhase::Async, [] { ffmpeg::FlushLog(); });
  // Hands over ownership, so it comes after the last use of mixer here.
  host.AddModule(std::move(mixer));
}

}  // namespace kp
