// Converts decoded FFmpeg audio frames to the mixer's format (48 kHz float, interleaved), for the
// clip decoder here and the media decoder in engine/media. Each frame is converted for its own sample
// format, rate and channel layout: a stream may change any of them part way through (an MP3 going
// from stereo to mono), and a converter set up for another layout would read past the frame's data.
// Private to those modules, like FfmpegHandles.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/FfmpegHandles.h"

namespace kp::audio {

class FrameResampler {
 public:
  // With keepsMono a mono source comes out as one channel (the caller copies it to both sides at its
  // own level, where the converter would lower it by 3 dB) until a frame of more channels arrives;
  // the output so far is then widened to stereo and stays so. Without it the output is stereo.
  explicit FrameResampler(bool isMonoKept) : outChannels(isMonoKept ? 1 : 2), keepsMono(isMonoKept) {}
  ~FrameResampler();
  FrameResampler(const FrameResampler&) = delete;
  FrameResampler& operator=(const FrameResampler&) = delete;

  // Sets the converter up for a source ahead of its first frame (false with the reason when that
  // source cannot be converted); Convert also does so, for each frame that differs.
  bool Prepare(const AVChannelLayout& source, AVSampleFormat sourceFormat, int sourceRate, std::string& error);
  // Appends the frame, converted, to `out` (at most maxFrames output frames in all, else false with
  // `error` set to tooLong). False with the reason when the frame cannot be converted.
  bool Convert(const AVFrame& frame, std::vector<float>& out, std::string& error);
  // Appends what the converter still holds back.
  bool Flush(std::vector<float>& out, std::string& error);
  // Drops what the converter holds back (after a seek).
  void Reset();
  bool IsOpen() const { return swr != nullptr; }
  // 1 or 2: the layout of what Convert appends now.
  int OutChannels() const { return outChannels; }

  size_t maxFrames = SIZE_MAX;
  std::string tooLong = "is too long";

 private:
  bool IsSetUpFor(const AVFrame& frame) const;
  bool Run(const uint8_t* const* data, int frames, std::vector<float>& out, std::string& error);

  ffmpeg::SwrPtr swr;
  AVChannelLayout layout{};  // of the frames the converter is set up for
  AVSampleFormat format = AV_SAMPLE_FMT_NONE;
  int rate = 0;
  int outChannels;
  bool keepsMono;  // and, once stereo, puts later mono on both sides at its own level too
};

}  // namespace kp::audio
