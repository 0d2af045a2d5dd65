/*
 * Uses FFmpeg to turn an audio file, or float samples in memory, into interleaved stereo at the
 * mixer's rate, along with the source's frame count, rate and channels. A file goes packet by
 * packet through demuxer, decoder and ClipResampler; memory samples reach the same resampler as a
 * single frame. Inner helpers word errors as sentence fragments, and the two entry points put the
 * subject in front.
 */
#include "engine/audio/AudioDecode.h"

#include <climits>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "engine/audio/AudioMixer.h"
#include "engine/audio/FfmpegHandles.h"
#include "engine/audio/FfmpegLog.h"
#include "engine/audio/FrameResampler.h"

namespace kp::audio {
namespace {

using ffmpeg::CodecPtr;
using ffmpeg::FormatPtr;
using ffmpeg::FramePtr;
using ffmpeg::PacketPtr;
using ffmpeg::SwrPtr;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Clips are decoded whole into memory: a limit on their length bounds what a file can make us
// allocate (at the mixer's format, 10 minutes is 230 MB).
constexpr double kMaxClipSeconds = 600;
// Counted in frames per channel at the mixer's rate, so the limit applies to converted output,
// whatever length the file's header declares.
constexpr size_t kMaxMixFrames = static_cast<size_t>(kMaxClipSeconds) * AudioMixer::kRate;
constexpr int kMinRate = 1000, kMaxRate = 384000;

std::string RateProblem(int rate) {
  return "sample rate " + std::to_string(rate) + " is not between " + std::to_string(kMinRate) + " and " +
         std::to_string(kMaxRate) + " Hz";
}

std::string TooLong() {
  return "is longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) +
         " s, the longest clip that is decoded into memory";
}

// A clip's converter: mono stays mono until the end (see FrameResampler), within the clip length limit.
struct ClipResampler : FrameResampler {
  ClipResampler() : FrameResampler(true) {
    maxFrames = kMaxMixFrames;
    tooLong = TooLong();
  }
  // Flushes the converter and leaves `out` in stereo.
  bool Finish(std::vector<float>& out, std::string& error) {
    if (!Flush(out, error)) return false;
    // Mono output holds one float per frame, so out.size() is the frame count here. Finish must
    // run once per clip: a second run would double the samples again.
    if (OutChannels() == 1) {
      size_t frames = out.size();
      out.resize(frames * 2);
      // Runs backwards so that no sample is overwritten before it is read: {a, b, c} grows to six
      // slots, c fills 4 and 5, b fills 2 and 3, a fills 0 and 1. Going forwards, a would replace
      // b at once.
      for (size_t i = frames; i-- > 0;) out[2 * i] = out[2 * i + 1] = out[i];
    }
    return true;
  }
};

// Clips keep this count as an int, and so does an FFmpeg frame. Even at 384000 Hz, 600 s is only
// 230,400,000 frames, well under INT_MAX.
bool CheckLength(size_t frames, std::string& error) {
  if (frames > static_cast<size_t>(INT_MAX)) {
    error = "is too long (more than " + std::to_string(INT_MAX) + " samples per channel)";
    return false;
  }
  return true;
}

// On failure `out` may be partly filled and `error` lacks the file name, which DecodeFile adds.
bool Decode(const std::string& file, DecodedAudio& out, std::string& error) {
  ffmpeg::RouteLog();
  AVFormatContext* rawFormat = nullptr;
  int rc = avformat_open_input(&rawFormat, file.c_str(), nullptr, nullptr);
  if (rc < 0) {
    error = "cannot be opened (" + AvError(rc) + ")";
    return false;
  }
  // Ownership starts only after a successful open, since avformat_open_input frees the context
  // itself when it fails.
  FormatPtr format(rawFormat);
  if ((rc = avformat_find_stream_info(format.get(), nullptr)) < 0) {
    error = "is not a readable audio file (" + AvError(rc) + ")";
    return false;
  }
  const AVCodec* codec = nullptr;
  int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (streamIndex < 0 || !codec) {
    error = streamIndex == AVERROR_DECODER_NOT_FOUND ? "has no decoder for its audio" : "has no audio stream";
    return false;
  }
  CodecPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), format->streams[streamIndex]->codecpar) < 0 ||
      (rc = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
    error = "cannot open its audio decoder";
    return false;
  }
  if (decoder->sample_rate <= 0 || decoder->ch_layout.nb_channels <= 0) {
    error = "has no sample rate or channel count";
    return false;
  }
  // A tiny rate turns a few bytes into hours at the mixer's rate; refuse it before decoding.
  if (decoder->sample_rate < kMinRate || decoder->sample_rate > kMaxRate) {
    error = "has an unsupported " + RateProblem(decoder->sample_rate);
    return false;
  }
  // Refuses an overlong file before decoding when the container states a duration, in units of
  // 1/AV_TIME_BASE s. 605 s is refused here; 600.5 s passes, as stated durations can be estimates,
  // and is left to the resampler's limit.
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0 &&
      format->duration / static_cast<double>(AV_TIME_BASE) > kMaxClipSeconds + 1) {
    error = TooLong();
    return false;
  }
  // Provisional: the first frame may correct the rate. If no frame arrives, these values stay and
  // the clip is empty with a nonzero rate, which FromDecoded divides by.
  out.sourceRate = decoder->sample_rate;
  out.sourceChannels = decoder->ch_layout.nb_channels;

  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  ClipResampler resampler;
  // Takes every frame the decoder has ready. EAGAIN means it wants another packet, EOF that it is
  // fully flushed; both are normal ends.
  auto drain = [&]() -> bool {
    for (;;) {
      int r = avcodec_receive_frame(decoder.get(), frame.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        error = "has broken audio data (" + AvError(r) + ")";
        return false;
      }
      // The frame's own format and layout are converted (they may change part way through, and the
      // converter follows); its rate may not, as a clip's length is its sample count at one rate.
      if (frame->sample_rate <= 0) frame->sample_rate = out.sourceRate;
      // Until the converter is open, the frame's rate wins over the header's: with 22050 in the
      // header and 44100 in the frame, sourceRate becomes 44100 and later frames must match it.
      if (!resampler.IsOpen()) {
        if (frame->sample_rate < kMinRate || frame->sample_rate > kMaxRate) {
          error = "has an unsupported " + RateProblem(frame->sample_rate);
          return false;
        }
        out.sourceRate = frame->sample_rate;
      } else if (frame->sample_rate != out.sourceRate) {
        error = "changes its sample rate part way through (" + std::to_string(out.sourceRate) + " Hz, then " +
                std::to_string(frame->sample_rate) + " Hz)";
        return false;
      }
      // A frame without a usable layout gets the default one for the header's channel count; the
      // old layout is released first because it may own memory.
      if (frame->ch_layout.nb_channels <= 0) {
        av_channel_layout_uninit(&frame->ch_layout);
        av_channel_layout_default(&frame->ch_layout, out.sourceChannels);
      }
      // Counts source frames before resampling; the clip's length and its exact playback size both
      // derive from this sum.
      out.sourceFrames += static_cast<size_t>(frame->nb_samples);
      bool isOk = resampler.Convert(*frame, out.mixSamples, error);
      av_frame_unref(frame.get());
      if (!isOk) return false;
    }
  };
  while ((rc = av_read_frame(format.get(), packet.get())) >= 0) {
    bool isOk = true;
    if (packet->stream_index == streamIndex) {
      int sent = avcodec_send_packet(decoder.get(), packet.get());
      // A damaged packet is skipped as players do; errors of the stream itself stop the decode.
      if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
        error = "has broken audio data (" + AvError(sent) + ")";
        isOk = false;
      }
      isOk = isOk && drain();
    }
    // Each successful read hands over a new packet reference, so it is released for other streams'
    // packets and before the failure return too.
    av_packet_unref(packet.get());
    if (!isOk) return false;
  }
  // The loop also ends on read errors; only a true end of file counts, so a partly read clip is
  // never returned as whole.
  if (rc != AVERROR_EOF) {
    error = "cannot be read to its end (" + AvError(rc) + ")";
    return false;
  }
  // A null packet switches the decoder to flushing, which brings out frames it still holds. This
  // must come before Finish, which then empties the converter.
  avcodec_send_packet(decoder.get(), nullptr);
  if (!drain()) return false;
  if (resampler.IsOpen() && !resampler.Finish(out.mixSamples, error)) return false;
  return CheckLength(out.sourceFrames, error);
}

}  // namespace

bool DecodeFile(const std::string& file, DecodedAudio& out, std::string& error) {
  // Decode adds to sourceFrames and mixSamples, so leftovers from an earlier use must go first.
  out = {};
  if (Decode(file, out, error)) return true;
  error = "audio clip '" + file + "' " + error;
  return false;
}

bool ConvertSamples(const float* interleaved, size_t frames, int channels, int sampleRate, DecodedAudio& out,
                    std::string& error) {
  out = {};
  if (channels < 1 || channels > 8) {
    error = "audio clip: channel count " + std::to_string(channels) + " is not between 1 and 8";
    return false;
  }
  if (sampleRate < kMinRate || sampleRate > kMaxRate) {
    error = "audio clip: " + RateProblem(sampleRate);
    return false;
  }
  if (frames > 0 && !interleaved) {
    error = "audio clip: no samples given";
    return false;
  }
  // Has to pass before nb_samples is narrowed to int below.
  if (!CheckLength(frames, error)) {
    error = "audio clip " + error;
    return false;
  }
  // At 48000 Hz, 28,800,000 frames are exactly 600 s and pass this check; one more is refused.
  if (static_cast<double>(frames) / sampleRate > kMaxClipSeconds) {
    error = "audio clip " + TooLong();
    return false;
  }
  out.sourceFrames = frames;
  out.sourceRate = sampleRate;
  out.sourceChannels = channels;
  // No frames is a valid, empty clip, for which a null pointer is accepted as well.
  if (frames == 0) return true;
  // Whole clips from memory go through the same converter as decoded frames, as one frame.
  FramePtr frame(av_frame_alloc());
  if (!frame) {
    error = "audio clip: out of memory";
    return false;
  }
  frame->format = AV_SAMPLE_FMT_FLT;
  frame->sample_rate = sampleRate;
  frame->nb_samples = static_cast<int>(frames);
  av_channel_layout_default(&frame->ch_layout, channels);
  // Packed float keeps all channels in one plane, so data[0] is enough. The frame only borrows the
  // caller's samples: it holds no buffer reference, and the cast merely fits FFmpeg's non-const
  // field.
  frame->data[0] = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(interleaved));
  frame->extended_data = frame->data;
  ClipResampler resampler;
  bool isOk = resampler.Convert(*frame, out.mixSamples, error) && resampler.Finish(out.mixSamples, error);
  // Drops the borrowed pointer before the frame is freed, on success and failure alike.
  frame->data[0] = nullptr;
  if (!isOk) {
    error = "audio clip: " + error;
    return false;
  }
  return true;
}

}  // namespace kp::audio
