// The process's one mixer: plays audio sources and streams on an SDL audio device, or on a silent
// device whose playback position follows the engine clock (headless runs, tests, no device).
//
// The silent device mixes in the frame's Async phase, as much audio as the engine's unscaled clock
// moved since the last frame (rounded to whole frames of the mixer rate from the running total, so
// nothing drifts). A sound started during a frame (in OnStart, OnFrame, a routine or a tween) has
// its first frame's worth mixed in that frame's Async phase; so a clip of length L started in the
// frame at time t reads as playing to the components, routines and tweens of every frame before
// t + L, and as stopped in the frame at t + L (its last audio was mixed in the Async phase of the
// frame before). Video pictures drawn in the Render phase follow a stream clock that has already
// moved for the frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/EngineModule.h"

namespace kp {

class AudioStream;
class Engine;
class ModuleContext;

class AudioMixer : public EngineModule {
 public:
  static constexpr int kRate = 48000;  // every clip and stream is mixed at this rate, stereo
  static constexpr int kChannels = 2;

  // Starts on the silent device; OpenDevice moves it to a real one.
  AudioMixer();
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The installed mixer; HasCurrent() is false before InstallAudio and after teardown.
  static AudioMixer& Current();
  static bool HasCurrent();

  // Opens the default SDL output device. False (staying silent) with the reason.
  bool OpenDevice(std::string& error);
  bool IsSilent() const;
  // Hooks the silent device's clock and the per-frame upkeep (ending one-shot sources, dropping
  // closed streams) into the engine's Async phase.
  void Attach(Engine& engine);

  // A stream of interleaved float audio at its own rate and channel count (1 or more; beyond two
  // only the front pair is heard), resampled to the mixer as it plays. Null, with an error logged,
  // for a rate outside 1000..384000 Hz or no channels. The stream lives while a shared_ptr holds it.
  std::shared_ptr<AudioStream> CreateStream(int sampleRate, int channels);

  // The device's work: fills `frames` stereo frames with every playing source and stream, and moves
  // them on. The silent device calls it each frame; tests and benchmarks may call it directly.
  void Mix(float* out, size_t frames);
  // Frames the device has consumed since the mixer started.
  uint64_t PlayedFrames() const;
  // Master volume (0..1) applied after mixing, before clamping to -1..1.
  void SetMasterVolume(float volume);
  // Sources and streams currently in the mix.
  size_t ActiveVoiceCount() const;

  struct Impl;
  Impl& GetImpl() { return *impl; }

 private:
  std::unique_ptr<Impl> impl;
};

// Installs the mixer module: a real device unless the run is headless or asked for silence,
// falling back to the silent device (with an info log line) when no device opens. Registers the
// loaders of .wav, .ogg and .mp3 clips.
void InstallAudio(ModuleContext& host);

}  // namespace kp
