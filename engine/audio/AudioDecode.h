// Decoding and resampling of clips with FFmpeg (internal to the audio module).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace kp::audio {

struct DecodedAudio {
  size_t sourceFrames = 0;  // per channel, at the source rate
  int sourceRate = 0;
  int sourceChannels = 0;
  std::vector<float> mixSamples;  // mixer rate, stereo interleaved
};

// Decodes the first audio stream of a file. False with a message naming the file.
bool DecodeFile(const std::string& file, DecodedAudio& out, std::string& error);
// Resamples interleaved float samples to the mixer format.
bool ConvertSamples(const float* interleaved, size_t frames, int channels, int sampleRate, DecodedAudio& out,
                    std::string& error);

}  // namespace kp::audio
