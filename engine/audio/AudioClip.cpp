/*
 * Builds clips from decoded audio: files and memory samples are decoded first, then FromDecoded
 * trims the mixer-rate samples to an exact length and stores them in a shared buffer.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/audio/AudioDecode.h"
#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"

namespace kp {

// An empty buffer instead of null lets MixFrames dereference pcm on a clip that was never filled.
AudioClip::AudioClip() : pcm(std::make_shared<audio::ClipPcm>()) {}
AudioClip::~AudioClip() = default;

size_t AudioClip::MixFrames() const { return pcm->FrameCount(); }

std::unique_ptr<AudioClip> AudioClip::FromDecoded(audio::DecodedAudio&& decoded) {
  auto clip = std::make_unique<AudioClip>();
  // The count fits an int because both decoding paths refuse more than INT_MAX frames.
  clip->samples = static_cast<int>(decoded.sourceFrames);
  clip->frequency = decoded.sourceRate;
  clip->channels = decoded.sourceChannels;
  // The resampler's filter may leave a few frames more or less; playback lasts exactly Length().
  size_t wanted = static_cast<size_t>(
      std::llround(static_cast<double>(decoded.sourceFrames) * AudioMixer::kRate / decoded.sourceRate));
  auto pcm = std::make_shared<audio::ClipPcm>();
  pcm->samples = std::move(decoded.mixSamples);
  // Two floats per frame; a short result is padded with silence, a long one cut. 22050 source
  // frames at 44100 Hz give kRate / 2 frames, so kRate floats.
  pcm->samples.resize(wanted * 2, 0.0f);
  clip->pcm = std::move(pcm);
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& file, std::string& error) {
  audio::DecodedAudio decoded;
  if (!audio::DecodeFile(file, decoded, error)) return nullptr;
  return FromDecoded(std::move(decoded));
}

std::function<std::unique_ptr<AudioClip>()> AudioClip::ReadAhead(const std::string& file) {
  auto decoded = std::make_shared<audio::DecodedAudio>();
  std::string error;
  if (!audio::DecodeFile(file, *decoded, error)) return nullptr;
  // Good for one call, as it moves the samples out; copies of the function share the same decoded
  // data.
  return [decoded] { return FromDecoded(std::move(*decoded)); };
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(const float* interleaved, size_t framesPerChannel, int channelCount,
                                                  int sampleRate, std::string& error) {
  audio::DecodedAudio decoded;
  if (!audio::ConvertSamples(interleaved, framesPerChannel, channelCount, sampleRate, decoded, error)) return nullptr;
  return FromDecoded(std::move(decoded));
}

void AudioClip::Register(Registry& r) { r.Add<AudioClip, Asset>("AudioClip"); }

}  // namespace kp
