/*
 * Passes audio from a producer to the mixer through a ring buffer that holds one second at the
 * stream's own rate. Write fills it and MixInto drains it, resampling on the way, while consumed
 * and the callback's time stamp give the playback clocks. The state's mutex guards both sides, and
 * the state can outlive its AudioStream until the mixer drops it.
 */
#include "engine/audio/AudioStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioMixer.h"

namespace kp {

// At 44100 Hz step is 0.91875 stream frames per mixer frame, and the ring has room for 44100
// frames.
AudioStream::State::State(int sampleRate, int channelCount)
    : rate(sampleRate),
      channels(channelCount),
      step(static_cast<double>(sampleRate) / AudioMixer::kRate),
      ring(static_cast<size_t>(sampleRate) * static_cast<size_t>(channelCount)),
      capacity(static_cast<size_t>(sampleRate)) {}

// The caller holds this state's mutex.
void AudioStream::State::MixInto(float* out, size_t frames, int64_t mixedAt, uint32_t latency) {
  // Recorded even when paused: consumed then equals mixedFrom, so nothing is in flight and the
  // heard time stands still.
  mixedFrom = consumed;
  mixedAtNs = mixedAt;
  latencyFrames = latency * step;
  if (isPaused) return;
  const float gain = isMuted ? 0.0f : volume;
  const size_t ch = static_cast<size_t>(channels);
  // Drops the frames that phase has passed; at 96000 Hz step is 2, so two go per output frame. If
  // the queue runs out, the rest of phase stays and is taken from later writes.
  auto pop = [&] {
    while (phase >= 1 && queued > 0) {
      readIndex = readIndex + 1 == capacity ? 0 : readIndex + 1;
      --queued;
      ++consumed;
      phase -= 1;
    }
  };
  for (size_t k = 0; k < frames; ++k) {
    pop();
    if (queued == 0) {
      isStarved = true;
      // The rest of out is left as it is, with what other voices and streams added.
      break;
    }
    const float* x0 = &ring[readIndex * ch];
    // With one frame left there is no neighbour to blend with, so its value is held.
    const float* x1 = queued >= 2 ? &ring[(readIndex + 1 == capacity ? 0 : readIndex + 1) * ch] : x0;
    const float t = static_cast<float>(phase);
    // Mono goes to both sides; beyond two channels only the front pair is kept.
    float left = x0[0] + (x1[0] - x0[0]) * t;
    float right = ch >= 2 ? x0[1] + (x1[1] - x0[1]) * t : left;
    out[2 * k] += left * gain;
    out[2 * k + 1] += right * gain;
    phase += step;
  }
  // Counts the last step now, so that consumed and the free space are up to date when the call
  // returns.
  pop();
}

AudioStream::AudioStream(std::shared_ptr<State> s) : state(std::move(s)) {}

AudioStream::~AudioStream() {
  std::lock_guard lock(state->mutex);
  state->isClosed = true;
}

// Takes what fits and returns that count; the caller keeps the rest. With capacity 48000,
// readIndex 47000 and 500 queued, writing 1000 frames puts 500 at index 47500 and 500 at the
// ring's start.
size_t AudioStream::Write(const float* interleaved, size_t frames) {
  if (!interleaved || frames == 0) return 0;
  State& s = *state;
  std::lock_guard lock(s.mutex);
  const size_t ch = static_cast<size_t>(s.channels);
  size_t accepted = std::min(frames, s.capacity - s.queued);
  size_t writeIndex = (s.readIndex + s.queued) % s.capacity;
  size_t first = std::min(accepted, s.capacity - writeIndex);
  std::memcpy(&s.ring[writeIndex * ch], interleaved, first * ch * sizeof(float));
  if (accepted > first) std::memcpy(s.ring.data(), interleaved + first * ch, (accepted - first) * ch * sizeof(float));
  s.queued += accepted;
  if (accepted > 0) s.isStarved = false;
  return accepted;
}

size_t AudioStream::FreeFrames() const {
  std::lock_guard lock(state->mutex);
  return state->capacity - state->queued;
}

size_t AudioStream::QueuedFrames() const {
  std::lock_guard lock(state->mutex);
  return state->queued;
}

double AudioStream::PlayedSeconds() const {
  std::lock_guard lock(state->mutex);
  return static_cast<double>(state->consumed) / state->rate;
}

double AudioStream::HeardSeconds() const {
  std::lock_guard lock(state->mutex);
  const State& s = *state;
  if (s.mixedAtNs == 0 || s.consumed < s.mixedFrom) return static_cast<double>(s.consumed) / s.rate;
  // The device's last buffer started playing when it was taken and plays at the stream's rate.
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  double elapsed =
      std::max<double>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - s.mixedAtNs) * 1e-9;
  // Caps the estimate at what the device took, so a late callback does not run the clock past the
  // audio. At 48000 Hz with mixedFrom 48000, 1024 frames taken, a latency of 1024 and 10 ms
  // elapsed, the result is (48000 + 480 - 1024) / 48000, about 0.989 s.
  double inFlight = static_cast<double>(s.consumed - s.mixedFrom);
  return (static_cast<double>(s.mixedFrom) + std::min(elapsed * s.rate, inFlight) - s.latencyFrames) / s.rate;
}

bool AudioStream::IsStarved() const {
  std::lock_guard lock(state->mutex);
  return state->isStarved;
}

void AudioStream::SetPaused(bool isPaused) {
  std::lock_guard lock(state->mutex);
  state->isPaused = isPaused;
  // A paused stream takes no frames, so it does not count as starved.
  if (isPaused) state->isStarved = false;
}

bool AudioStream::IsPaused() const {
  std::lock_guard lock(state->mutex);
  return state->isPaused;
}

void AudioStream::SetVolume(float volume) {
  std::lock_guard lock(state->mutex);
  state->volume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioStream::Volume() const {
  std::lock_guard lock(state->mutex);
  return state->volume;
}

void AudioStream::SetMuted(bool isMuted) {
  std::lock_guard lock(state->mutex);
  state->isMuted = isMuted;
}

bool AudioStream::IsMuted() const {
  std::lock_guard lock(state->mutex);
  return state->isMuted;
}

// Volume, mute and pause are kept. Old samples stay in the ring but cannot be reached with queued
// at 0.
void AudioStream::Clear() {
  std::lock_guard lock(state->mutex);
  state->readIndex = 0;
  state->queued = 0;
  state->consumed = 0;
  state->mixedFrom = 0;
  state->phase = 0;
  state->isStarved = false;
}

// Needs no lock, because channels is const.
int AudioStream::Channels() const { return state->channels; }

}  // namespace kp
