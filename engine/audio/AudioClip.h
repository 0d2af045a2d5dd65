// Decoded sound: a clip read from a WAV, OGG or MP3 file (or made from samples in memory), kept at
// the mixer's rate in stereo for playback, with the source's own sample count, rate and channels.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace kp {

namespace audio {
struct ClipPcm;
struct DecodedAudio;
}  // namespace audio

class Registry;

class AudioClip : public Asset {
 public:
  // Fields (as the source has them): samples (per channel), frequency (Hz), channels.
  // Length(): samples / frequency, in seconds.
  int samples = 0;
  int frequency = 0;
  int channels = 0;

  AudioClip();
  ~AudioClip() override;

  float Length() const { return frequency > 0 ? static_cast<float>(samples) / static_cast<float>(frequency) : 0.0f; }

  // Decodes a whole file. Null with a message naming the file and what was wrong.
  static std::unique_ptr<AudioClip> Load(const std::string& file, std::string& error);
  // Load in two parts for reading ahead: the decoding, on any thread (empty when it failed, so the
  // load meets and reports the fault itself), and the clip made from it on the loading thread.
  static std::function<std::unique_ptr<AudioClip>()> ReadAhead(const std::string& file);
  // A clip from interleaved float samples (framesPerChannel frames of `channelCount` channels).
  static std::unique_ptr<AudioClip> FromSamples(const float* interleaved, size_t framesPerChannel, int channelCount,
                                                int sampleRate, std::string& error);

  // The samples the mixer plays (mixer rate, stereo); shared so that playback outlives a release.
  const std::shared_ptr<const audio::ClipPcm>& Pcm() const { return pcm; }
  // Playback length in mixer frames.
  size_t MixFrames() const;

  static void Register(Registry& r);

 private:
  static std::unique_ptr<AudioClip> FromDecoded(audio::DecodedAudio&& decoded);
  std::shared_ptr<const audio::ClipPcm> pcm;
};

}  // namespace kp
