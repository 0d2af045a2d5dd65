// Pieces shared by the audio module's own sources (not a public header): the decoded samples of a
// clip, the playing state of a source as the mixer sees it, and the state behind a stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Object.h"

namespace kp::audio {

// A clip's samples at the mixer rate, stereo interleaved.
struct ClipPcm {
  std::vector<float> samples;
  size_t FrameCount() const { return samples.size() / 2; }
};

// One source's playback as the mixer sees it. Guarded by the mixer's mutex.
struct Voice {
  std::shared_ptr<const ClipPcm> pcm;
  size_t position = 0;  // frames at the mixer rate
  float volume = 1;
  bool isMuted = false;
  bool isLoop = false;
  bool isPaused = false;
  bool isPlaying = false;  // started and not yet at its end or stopped (paused voices stay "playing")
  bool isListed = false;   // in the mixer's list of voices to mix
};

// Adds a voice's next `frames` frames (scaled by its volume) to out, moving its position; ends it at
// the clip's end unless it loops.
void MixVoice(Voice& voice, float* out, size_t frames);

}  // namespace kp::audio

namespace kp {

struct AudioStream::State {
  State(int rate, int channelCount);

  // Consumer side (the mixer, under its own lock): adds up to `frames` stereo frames at the mixer
  // rate to out, resampling linearly from the stream's rate.
  // mixedAtNs: steady-clock time of a device callback (its buffer starts playing then), or 0 for the
  // silent device, whose consumption is what is heard.
  // latencyFrames (mixer frames): what the device holds before the buffer it takes now.
  void MixInto(float* out, size_t frames, int64_t mixedAtNs, uint32_t latencyFrames);

  const int rate;
  const int channels;
  const double step;  // stream frames per mixer frame

  mutable std::mutex mutex;  // held briefly by Write, the mixer and the main-thread setters
  std::vector<float> ring;
  size_t capacity;  // frames
  size_t readIndex = 0;
  size_t queued = 0;
  uint64_t consumed = 0;  // frames played since creation or Clear
  // The device's last callback: consumed before it, and when it ran (0: the silent device). The
  // frames it took play out over the following buffer's time.
  uint64_t mixedFrom = 0;
  int64_t mixedAtNs = 0;
  double latencyFrames = 0;  // stream frames the device plays before the buffer it took last
  double phase = 0;          // position between the frame at readIndex and the next
  float volume = 1;
  bool isPaused = false;
  bool isMuted = false;
  bool isStarved = false;
  bool isClosed = false;  // its AudioStream is gone; the mixer drops it on the main thread
};

}  // namespace kp

namespace kp {

class AudioSource;
class Engine;

struct AudioMixer::Impl {
  // Guards voices, streams, masterVolume and playedFrames against the device thread.
  mutable std::mutex mutex;
  std::vector<std::shared_ptr<audio::Voice>> voices;
  std::vector<std::shared_ptr<AudioStream::State>> streams;
  float masterVolume = 1;
  uint64_t playedFrames = 0;

  // Main thread only.
  uint32_t device = 0;  // SDL device id, 0 for the silent device
  // Mixer frames a device plays before the buffer its callback fills: the one it is playing (a
  // sound card's driver double-buffers); 0 for SDL's file and dummy drivers, which put a buffer
  // out the moment it is filled.
  uint32_t outputLatencyFrames = 0;
  bool isSubsystemUp = false;
  Engine* engine = nullptr;
  int systemId = 0;
  double lastUnscaledTime = 0;
  double silentSeconds = 0;
  uint64_t silentFrames = 0;
  std::vector<float> scratch;
  std::vector<Ref<AudioSource>> oneShots;

  // mixedAtNs as for AudioStream::State::MixInto.
  void MixLocked(float* out, size_t frames, int64_t mixedAtNs = 0);
  void FrameUpkeep();
  void CloseDevice();

  // Source operations (main thread; each takes the lock briefly).
  void Start(const std::shared_ptr<audio::Voice>& voice, std::shared_ptr<const audio::ClipPcm> pcm, float volume,
             bool isLoop, bool isMuted);
  void Stop(const std::shared_ptr<audio::Voice>& voice);
  void Remove(const std::shared_ptr<audio::Voice>& voice);
};

}  // namespace kp
