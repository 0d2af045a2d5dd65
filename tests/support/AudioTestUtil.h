// Small helpers of the audio tests: clips made in memory, WAV files written in code, tones made
// with the ffmpeg command, and work run inside a frame (where components play their sounds).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "tests/support/Harness.h"

namespace kp::test {

// A clip of constant samples.
std::unique_ptr<AudioClip> MakeClip(double seconds, int rate = 48000, int channels = 1, float value = 0.5f);
// Writes a 16-bit PCM WAV of constant samples (one value per channel).
void WriteWav(const std::string& file, int rate, int channels, size_t frames, const std::vector<int16_t>& values);
// Runs `ffmpeg -f lavfi -i sine=...` into file; false when ffmpeg is missing or fails.
bool MakeTone(const std::string& file, int rate, int channels, double seconds);
// Steps one frame, running work in it after routines (as a component playing a sound would).
void RunInFrame(Harness& h, const std::function<void()>& work);

}  // namespace kp::test
