/*
 * Turns FFmpeg frames into interleaved float samples at the mixer's rate, appended to the caller's
 * buffer. Convert compares each frame with the source the converter was built for; on a difference
 * it drains the old converter, calls Prepare and, if the output goes from mono to stereo, widens
 * what is already in the buffer. Run does the conversion for both Convert and Flush. After the
 * last frame a call to Flush brings out the samples still held back.
 */
#include "engine/audio/FrameResampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "engine/audio/AudioMixer.h"

namespace kp::audio {

namespace {

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The layout a frame carries, or the default one for its channel count when it gives no order.
bool FrameLayout(const AVFrame& frame, AVChannelLayout& out) {
  // Frees what out held, so it must be zeroed or a valid layout on entry; the caller frees the
  // result.
  av_channel_layout_uninit(&out);
  if (frame.ch_layout.nb_channels <= 0) return false;
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&out, frame.ch_layout.nb_channels);
    return true;
  }
  return av_channel_layout_copy(&out, &frame.ch_layout) >= 0;
}

}  // namespace

FrameResampler::~FrameResampler() { av_channel_layout_uninit(&layout); }

bool FrameResampler::Prepare(const AVChannelLayout& source, AVSampleFormat sourceFormat, int sourceRate,
                             std::string& error) {
  AVChannelLayout in{};
  if (source.nb_channels <= 0) {
    error = "has audio without channels";
    return false;
  }
  if (source.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&in, source.nb_channels);
  } else if (av_channel_layout_copy(&in, &source) < 0) {
    error = "has an unreadable channel layout";
    return false;
  }
  // One channel needs both mono output so far and a mono source. Once outChannels is 2 it stays 2,
  // so a mono source after a stereo one still gives two channels.
  const int channels = outChannels == 1 && in.nb_channels == 1 ? 1 : 2;
  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, channels);
  SwrContext* raw = nullptr;
  int rc = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, AudioMixer::kRate, &in, sourceFormat, sourceRate, 0,
                               nullptr);
  av_channel_layout_uninit(&outLayout);
  // Owned before rc is looked at, so the failure path frees it.
  swr.reset(raw);
  // A custom matrix has to be set before swr_init, which builds the channel mixing from it.
  if (rc >= 0 && keepsMono && in.nb_channels == 1 && channels == 2) {
    static constexpr double kBothSides[2] = {1.0, 1.0};  // not the converter's 3 dB lower
    rc = swr_set_matrix(raw, kBothSides, 1);
  }
  if (rc < 0 || (rc = swr_init(swr.get())) < 0) {
    swr.reset();
    av_channel_layout_uninit(&in);
    error = "cannot convert its audio (" + AvText(rc) + ")";
    return false;
  }
  av_channel_layout_uninit(&layout);
  // A plain struct copy hands over whatever in has allocated, so in must not be freed after this.
  layout = in;
  format = sourceFormat;
  rate = sourceRate;
  outChannels = channels;
  return true;
}

bool FrameResampler::IsSetUpFor(const AVFrame& frame) const {
  if (!swr || frame.format != format || frame.sample_rate != rate) return false;
  // A frame without an order compares unequal to its default layout: compare what it stands for.
  AVChannelLayout now{};
  bool isSame = FrameLayout(frame, now) && av_channel_layout_compare(&now, &layout) == 0;
  av_channel_layout_uninit(&now);
  return isSame;
}

bool FrameResampler::Convert(const AVFrame& frame, std::vector<float>& out, std::string& error) {
  if (frame.nb_samples <= 0) return true;
  if (frame.sample_rate <= 0) {
    error = "has audio without a sample rate";
    return false;
  }
  if (!IsSetUpFor(frame)) {
    // The old converter's last samples go out in its own layout first; mono output so far is
    // widened when stereo follows.
    if (!Flush(out, error)) return false;
    const int before = outChannels;
    if (!Prepare(frame.ch_layout, static_cast<AVSampleFormat>(frame.format), frame.sample_rate, error)) return false;
    if (before == 1 && outChannels == 2) {
      const size_t frames = out.size();
      out.resize(frames * 2);
      // Goes from the back so that no sample is overwritten before it is read: [a, b] becomes [a,
      // b, b, b] and then [a, a, b, b].
      for (size_t i = frames; i-- > 0;) out[2 * i] = out[2 * i + 1] = out[i];
    }
  }
  return Run(frame.extended_data, frame.nb_samples, out, error);
}

bool FrameResampler::Flush(std::vector<float>& out, std::string& error) { return !swr || Run(nullptr, 0, out, error); }

void FrameResampler::Reset() {
  if (!swr) return;
  // Closing drops the buffered samples but keeps the options, so the same converter can be started
  // again.
  swr_close(swr.get());
  swr_init(swr.get());
}

bool FrameResampler::Run(const uint8_t* const* data, int frames, std::vector<float>& out, std::string& error) {
  int room = swr_get_out_samples(swr.get(), frames);
  if (room < 0) {
    error = "cannot convert its audio (" + AvText(room) + ")";
    return false;
  }
  if (room == 0) return true;
  const size_t width = static_cast<size_t>(outChannels);
  const size_t at = out.size();
  // The limit counts frames, not values: 2000 stereo floats already in out are 1000 frames. room
  // is an upper bound, and the test comes before out grows.
  if (at / width + static_cast<size_t>(room) > maxFrames) {
    error = tooLong;
    return false;
  }
  out.resize(at + static_cast<size_t>(room) * width);
  uint8_t* target = reinterpret_cast<uint8_t*>(out.data() + at);
  int made = swr_convert(swr.get(), &target, room, const_cast<const uint8_t**>(data), frames);
  if (made < 0) {
    out.resize(at);
    error = "cannot convert its audio (" + AvText(made) + ")";
    return false;
  }
  // Fewer frames than room may have been made, so the unused tail is cut off.
  out.resize(at + static_cast<size_t>(made) * width);
  return true;
}

}  // namespace kp::audio
