// Opening a media on the decoder's worker: the container (with the network's timeouts and the
// protocols allowed), the best video and audio streams and their decoders, the picture size limit,
// and the MediaInfo the player reads once the state is Open.
#include "engine/media/DecoderWorker.h"

#include <algorithm>
#include <cmath>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
}

#include "engine/media/MediaLocation.h"

namespace kp {

namespace {

// A picture size from the file alone must not make the decoder allocate without bound.
constexpr int kMaxVideoSide = 8192;
constexpr int64_t kMaxVideoPixels = int64_t{8192} * 4320;  // 8K

// FFmpeg's interrupt callback: closing the player, or the open's deadline passing, ends a blocking call.
int Interrupt(void* opaque) {
  auto* s = static_cast<MediaDecoder::Shared*>(opaque);
  if (s->isAborted) return 1;
  int64_t deadline = s->deadline.load();
  return deadline != 0 && MediaDecoder::Shared::NowNs() > deadline ? 1 : 0;
}

}  // namespace

int DecoderThreadsFor(int width, int height) {
  // One thread per quarter of a 1080p picture (4 at 1080p, 2 at 720p, 1 below), at least 2 so
  // decoding never waits on a single slow picture, at most the cores.
  double pixels = static_cast<double>(std::max(width, 0)) * std::max(height, 0);
  int wanted = std::clamp(static_cast<int>(std::ceil(pixels / (1920.0 * 1080.0 / 4))), 2, 16);
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  return cores > 0 ? std::min(wanted, cores) : wanted;
}

bool DecoderWorker::OpenCodec(StreamState& st, int index) {
  AVStream* stream = format->streams[index];
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!decoder) return false;
  CodecPtr ctx(avcodec_alloc_context3(decoder));
  if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return false;
  // Audio decodes in a fraction of real time on one thread; video gets threads by picture size.
  bool isVideo = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
  int videoThreads = shared.options.threadCount > 0
                         ? shared.options.threadCount
                         : DecoderThreadsFor(stream->codecpar->width, stream->codecpar->height);
  ctx->thread_count = isVideo ? videoThreads : 1;
  ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  ctx->pkt_timebase = stream->time_base;
  if (isVideo) ctx->max_pixels = kMaxVideoPixels;
  if (avcodec_open2(ctx.get(), decoder, nullptr) < 0) return false;
  st.index = index;
  st.stream = stream;
  st.codec = std::move(ctx);
  st.isDone = false;
  return true;
}

bool DecoderWorker::Open() {
  ClearAvErrorLine();
  const std::string& location = shared.location;
  MediaLocation where;
  std::string problem;
  if (!ParseMediaLocation(location, where, problem)) {
    Fail(problem);
    return false;
  }
  shared.deadline = MediaDecoder::Shared::NowNs() + static_cast<int64_t>(shared.options.openTimeoutSeconds * 1e9);
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) {
    Fail("out of memory opening media \"" + location + "\"");
    return false;
  }
  raw->interrupt_callback.callback = Interrupt;
  raw->interrupt_callback.opaque = &shared;
  AVDictionary* rawOptions = nullptr;
  if (where.isNetwork) {
    std::string micro = std::to_string(static_cast<int64_t>(shared.options.readTimeoutSeconds * 1e6));
    av_dict_set(&rawOptions, "protocol_whitelist", "http,https,tcp,tls,crypto", 0);
    av_dict_set(&rawOptions, "rw_timeout", micro.c_str(), 0);
    av_dict_set(&rawOptions, "timeout", micro.c_str(), 0);
    av_dict_set(&rawOptions, "user_agent", "kiteplay", 0);
  } else {
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
  }
  int r = avformat_open_input(&raw, where.ffmpegUrl.c_str(), nullptr, &rawOptions);
  std::unique_ptr<AVDictionary, DictFree> unusedOptions(rawOptions);  // what FFmpeg did not take
  if (r < 0) {  // raw is freed by FFmpeg on failure
    Fail(shared.isAborted ? "media \"" + location + "\" was closed while opening"
                          : "cannot open media \"" + location + "\": " + TimeoutOr(r));
    return false;
  }
  format.reset(raw);
  r = avformat_find_stream_info(format.get(), nullptr);
  if (r < 0) {
    Fail("cannot read the streams of media \"" + location + "\": " + TimeoutOr(r));
    return false;
  }
  int videoIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex >= 0 && (format->streams[videoIndex]->disposition & AV_DISPOSITION_ATTACHED_PIC)) videoIndex = -1;
  int audioIndex = shared.options.isAudioWanted
                       ? av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0)
                       : -1;
  if (videoIndex >= 0) {
    // A picture size from the file alone must not make the decoder allocate without bound (it
    // keeps up to 16 reference pictures and the queue 12 more): refused, as pictures of other kinds
    // are. The decoder holds to it too when the stream changes size part way through.
    const AVCodecParameters* p = format->streams[videoIndex]->codecpar;
    if (p->width > kMaxVideoSide || p->height > kMaxVideoSide ||
        int64_t{p->width} * p->height > kMaxVideoPixels) {
      Fail("media \"" + location + "\" has pictures of " + std::to_string(p->width) + "x" + std::to_string(p->height) +
           " pixels; at most " + std::to_string(kMaxVideoSide) + " on a side and " + std::to_string(kMaxVideoPixels) +
           " in all are played");
      return false;
    }
  }
  if (videoIndex >= 0 && !OpenCodec(video, videoIndex)) videoIndex = -1;
  if (audioIndex >= 0 && !OpenCodec(audio, audioIndex)) audioIndex = -1;
  if (videoIndex < 0 && audioIndex < 0) {
    Fail("media \"" + location + "\" has no video or audio stream that can be decoded");
    return false;
  }
  shared.deadline = 0;
  origin = format->start_time != AV_NOPTS_VALUE ? format->start_time / static_cast<double>(AV_TIME_BASE) : 0.0;

  MediaInfo info;
  info.containerName = format->iformat ? format->iformat->name : "";
  if (format->duration > 0) info.duration = format->duration / static_cast<double>(AV_TIME_BASE);
  if (video.codec) {
    AVStream* st = video.stream;
    info.hasVideo = true;
    info.width = video.codec->width;
    info.height = video.codec->height;
    AVRational rate = av_guess_frame_rate(format.get(), st, nullptr);
    info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (info.duration <= 0 && st->duration > 0) info.duration = st->duration * av_q2d(st->time_base);
    if (st->nb_frames > 0) {
      info.frameCount = static_cast<uint64_t>(st->nb_frames);
    } else if (info.frameRate > 0 && info.duration > 0) {
      info.frameCount = static_cast<uint64_t>(std::llround(info.duration * info.frameRate));
    }
    info.videoCodecName = avcodec_get_name(st->codecpar->codec_id);
    frameStep = info.frameRate > 0 ? 1.0 / info.frameRate : 1.0 / 30.0;
  }
  if (audio.codec) {
    info.hasAudio = true;
    info.audioSampleRate = audio.codec->sample_rate;
    info.audioChannels = audio.codec->ch_layout.nb_channels;
    info.audioCodecName = avcodec_get_name(audio.stream->codecpar->codec_id);
    if (!OpenResampler()) {
      audio.codec.reset();
      audio.isDone = true;
      info.hasAudio = false;
    }
  }
  shared.isAudioComplete = !audio.codec;
  {
    std::lock_guard lock(shared.mutex);
    shared.info = info;
    shared.state = MediaDecoder::State::Open;
  }
  shared.produced.notify_all();
  return true;
}

std::string DecoderWorker::TimeoutOr(int code) {
  if (code == AVERROR_EXIT && !shared.isAborted) return "timed out";
  return ExplainAvError(code);
}

bool DecoderWorker::OpenResampler() {
  std::string error;
  return resampler.Prepare(audio.codec->ch_layout, audio.codec->sample_fmt, audio.codec->sample_rate, error);
}

}  // namespace kp
