/*
 * Turns a component's fields and calls into changes of one Voice, which it shares with the mixer.
 * Playback methods look up the current mixer and do nothing, or report nothing playing, when there
 * is none. Voice state is read and written under the mixer's mutex, since the device thread moves
 * it too. Play copies the settings to the voice, and OnFrame passes on later changes.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp {
namespace {
AudioMixer::Impl* Mixer() { return AudioMixer::HasCurrent() ? &AudioMixer::Current().GetImpl() : nullptr; }
}  // namespace

AudioSource::AudioSource() : voice(std::make_shared<audio::Voice>()) {}

// Repeats what OnDestroy does, for a source destroyed without that call.
AudioSource::~AudioSource() {
  if (auto* m = Mixer()) m->Remove(voice);
}

void AudioSource::Play() {
  AudioMixer::Impl* m = Mixer();
  if (!m) return;
  // A source on an inactive object (or a disabled one) is silent, as its renderers are invisible.
  if (!IsActiveAndEnabled()) return;
  AudioClip* c = clip.Get();
  float v = std::clamp(volume, 0.0f, 1.0f);
  // Without a clip this passes null samples, which ends whatever the voice was playing.
  m->Start(voice, c ? c->Pcm() : nullptr, v, isLoop, isMute);
  // Remembers what the voice now has, so PushSettings finds nothing to do until a field changes.
  pushedVolume = v;
  pushedLoop = isLoop;
  pushedMute = isMute;
}

void AudioSource::Pause() {
  AudioMixer::Impl* m = Mixer();
  if (!m) return;
  std::lock_guard lock(m->mutex);
  // An idle voice is not marked as paused.
  if (voice->isPlaying) voice->isPaused = true;
}

void AudioSource::UnPause() {
  AudioMixer::Impl* m = Mixer();
  if (!m) return;
  std::lock_guard lock(m->mutex);
  voice->isPaused = false;
}

void AudioSource::Stop() {
  if (auto* m = Mixer()) m->Stop(voice);
}

bool AudioSource::IsPlaying() const {
  AudioMixer::Impl* m = Mixer();
  if (!m) return false;
  std::lock_guard lock(m->mutex);
  return voice->isPlaying && !voice->isPaused;
}

bool AudioSource::IsPaused() const {
  AudioMixer::Impl* m = Mixer();
  if (!m) return false;
  std::lock_guard lock(m->mutex);
  return voice->isPlaying && voice->isPaused;
}

double AudioSource::GetTime() const {
  AudioMixer::Impl* m = Mixer();
  if (!m) return 0;
  std::lock_guard lock(m->mutex);
  return voice->isPlaying ? static_cast<double>(voice->position) / AudioMixer::kRate : 0.0;
}

void AudioSource::SetTime(double seconds) {
  AudioMixer::Impl* m = Mixer();
  // NaN and infinity are refused because they have no valid rounding to a frame number.
  if (!m || !std::isfinite(seconds)) return;
  std::lock_guard lock(m->mutex);
  if (!voice->isPlaying || !voice->pcm) return;
  // Negative times become 0, and 0.5 s becomes frame 24000. A time past the end lands on the end,
  // where the next mix of an unpaused voice stops it or wraps it if it loops.
  auto frame = static_cast<size_t>(std::llround(std::max(0.0, seconds) * AudioMixer::kRate));
  voice->position = std::min(frame, voice->pcm->FrameCount());
}

void AudioSource::PushSettings() {
  float v = std::clamp(volume, 0.0f, 1.0f);
  // Compares before locking, so a source with unchanged settings does not contend with the device
  // thread each frame.
  if (v == pushedVolume && isLoop == pushedLoop && isMute == pushedMute) return;
  AudioMixer::Impl* m = Mixer();
  if (!m) return;
  std::lock_guard lock(m->mutex);
  voice->volume = pushedVolume = v;
  voice->isLoop = pushedLoop = isLoop;
  voice->isMuted = pushedMute = isMute;
}

void AudioSource::OnEnable() {
  // The first enabling uses up the chance to play on awake, even if isPlayOnAwake is off then;
  // enabling again later does not start the clip.
  if (hasAwoken) return;
  hasAwoken = true;
  if (isPlayOnAwake) Play();
}

void AudioSource::OnFrame() { PushSettings(); }

// Stops rather than pauses, so the position is lost and enabling again does not resume the clip.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (auto* m = Mixer()) m->Remove(voice);
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClip* clip, Vec3 position, float volume) {
  if (!clip) {
    Log::Error("PlayClipAtPoint: no audio clip given");
    return nullptr;
  }
  SceneObject* object = SceneObject::Create("One shot audio");
  object->GetTransform().SetPosition(position);
  auto* source = object->AddComponent<AudioSource>();
  source->clip = clip;
  source->volume = volume;
  source->Play();
  // The mixer's FrameUpkeep destroys the object once the source is neither playing nor paused.
  // Without a mixer nothing would do that, so the object is destroyed here.
  if (AudioMixer::HasCurrent())
    AudioMixer::Current().GetImpl().oneShots.emplace_back(source);
  else
    SceneObject::Destroy(object);
  return source;
}

void AudioSource::Register(Registry& r) {
  r.Add<AudioSource, Component>("AudioSource")
      .Description("plays audio clips on a scene object, mixed by the process's mixer")
      .Field("clip", &AudioSource::clip, "the clip Play starts")
      .Field("volume", &AudioSource::volume, "0..1")
      .Field("isLoop", &AudioSource::isLoop, "restart at the end")
      .Field("isPlayOnAwake", &AudioSource::isPlayOnAwake, "play when first enabled")
      .Field("isMute", &AudioSource::isMute, "plays on silently")
      .Operation("Play", &AudioSource::Play, "plays the clip from the start")
      .Operation("Pause", &AudioSource::Pause, "pauses where it is")
      .Operation("UnPause", &AudioSource::UnPause, "resumes a paused clip")
      .Operation("Resume", &AudioSource::Resume, "resumes a paused clip (as UnPause)")
      .Operation("Stop", &AudioSource::Stop, "stops; the next Play starts from the start");
}

}  // namespace kp
