// A queue of decoded audio pushed by a producer (a video decoder thread) and played by the mixer.
// Created by AudioMixer::CreateStream; the stream's own clock (PlayedSeconds) is what a video
// picture follows, so it only advances while queued audio is actually consumed.
#pragma once
#include <cstddef>
#include <memory>

namespace kp {

class AudioStream {
 public:
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;
  ~AudioStream();

  // Producer thread (one producer). Copies up to `frames` interleaved frames at the stream's own
  // rate/channels into the bounded queue (about one second); returns how many were accepted.
  // Never blocks on the device.
  size_t Write(const float* interleaved, size_t frames);
  // Any thread: frames that Write would accept now.
  size_t FreeFrames() const;
  // Any thread: frames queued and not yet played.
  size_t QueuedFrames() const;

  // Any thread: seconds of this stream's audio consumed by the device since creation or the last
  // Clear(). With the silent device it advances with the engine clock, only while audio is queued
  // and the stream is not paused.
  double PlayedSeconds() const;
  // Any thread: seconds of this stream's audio that have come out of the device by now. A device
  // takes a buffer at a time, which plays over the buffer's length after what the device already
  // holds: this is where in it the output is, so it moves smoothly and trails PlayedSeconds by one
  // to two buffers (negative at the start). With the silent device (and Mix called directly) it
  // equals PlayedSeconds.
  double HeardSeconds() const;
  // Any thread: true when the device wanted audio but the queue ran dry (not paused) since the
  // last Write.
  bool IsStarved() const;

  // Main thread.
  void SetPaused(bool isPaused);
  bool IsPaused() const;
  void SetVolume(float volume);  // 0..1, clamped
  float Volume() const;
  void SetMuted(bool isMuted);
  bool IsMuted() const;
  // Drops queued audio and restarts the clock at 0 (seek, stop).
  void Clear();

  int Channels() const;

  struct State;  // shared with the mixer; defined in the .cpp

 private:
  friend class AudioMixer;
  explicit AudioStream(std::shared_ptr<State> state);
  std::shared_ptr<State> state;
};

}  // namespace kp
