// The worker thread of a MediaDecoder: FFmpeg demuxing and decoding. Every FFmpeg handle is held
// by an RAII owner; every blocking FFmpeg call is cut short through the interrupt callback.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <deque>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"
#include "engine/media/DecoderShared.h"
#include "engine/media/MediaLocation.h"

namespace kp {

namespace {

struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct DictFree {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, text, sizeof text);
  return text;
}

int Interrupt(void* opaque) {
  auto* s = static_cast<MediaDecoder::Shared*>(opaque);
  if (s->isAborted) return 1;
  int64_t deadline = s->deadline.load();
  return deadline != 0 && MediaDecoder::Shared::NowNs() > deadline ? 1 : 0;
}

std::atomic<uint64_t> nextPictureSerial{1};

// The last error line FFmpeg wrote on this thread: it often says more than the error code (the
// host that did not resolve, the HTTP status).
thread_local std::string lastFfmpegError;
bool isFfmpegLogEchoed = false;

void OnFfmpegLog(void* context, int level, const char* format, va_list args) {
  if (isFfmpegLogEchoed) {
    va_list copy;
    va_copy(copy, args);
    av_log_default_callback(context, level, format, copy);
    va_end(copy);
  }
  if (level > AV_LOG_ERROR) return;
  char line[512];
  vsnprintf(line, sizeof line, format, args);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!text.empty()) lastFfmpegError = text;
}

// The error text for code, with FFmpeg's own line when it adds something.
std::string Explain(int code) {
  std::string text = AvError(code);
  if (!lastFfmpegError.empty() && lastFfmpegError.find(text) == std::string::npos) text += " (" + lastFfmpegError + ")";
  return text;
}

constexpr size_t kSoftPacketBytes = 8u << 20;   // read ahead while a decoder wants data
constexpr size_t kHardPacketBytes = 64u << 20;  // never hold more than this in packets

class Worker {
 public:
  explicit Worker(std::shared_ptr<MediaDecoder::Shared> s) : keep(std::move(s)), shared(*keep) {}

  void Run() {
    if (!Open()) return;
    Loop();
  }

 private:
  struct StreamState {
    int index = -1;
    AVStream* stream = nullptr;
    CodecPtr codec;
    std::deque<PacketPtr> packets;
    bool isFlushSent = false;
    bool isDone = true;  // decoder drained (or no such stream)
  };

  void Fail(std::string message) {
    {
      std::lock_guard lock(shared.mutex);
      shared.state = MediaDecoder::State::Failed;
      shared.error = std::move(message);
    }
    shared.produced.notify_all();
  }

  bool OpenCodec(StreamState& st, int index) {
    AVStream* stream = format->streams[index];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) return false;
    CodecPtr ctx(avcodec_alloc_context3(decoder));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return false;
    // Audio decodes in a fraction of real time on one thread; video takes every core offered.
    bool isVideo = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    ctx->thread_count = isVideo ? shared.options.threadCount : 1;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    ctx->pkt_timebase = stream->time_base;
    if (avcodec_open2(ctx.get(), decoder, nullptr) < 0) return false;
    st.index = index;
    st.stream = stream;
    st.codec = std::move(ctx);
    st.isDone = false;
    return true;
  }

  bool Open() {
    lastFfmpegError.clear();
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
    std::unique_ptr<AVDictionary, DictFree> options(rawOptions);
    rawOptions = options.release();
    int r = avformat_open_input(&raw, where.ffmpegUrl.c_str(), nullptr, &rawOptions);
    options.reset(rawOptions);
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

  std::string TimeoutOr(int code) {
    if (code == AVERROR_EXIT && !shared.isAborted) return "timed out";
    return Explain(code);
  }

  bool OpenResampler() {
    AVChannelLayout in;
    if (audio.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&in, audio.codec->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&in, &audio.codec->ch_layout) < 0) {
      return false;
    }
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    int r = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_FLT, AudioMixer::kRate, &in, audio.codec->sample_fmt,
                                audio.codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    resampler.reset(raw);
    return r >= 0 && swr_init(resampler.get()) >= 0;
  }

  // --- the main loop ------------------------------------------------------------------------

  void Loop() {
    packet.reset(av_packet_alloc());
    decoded.reset(av_frame_alloc());
    while (!shared.isAborted) {
      TakeSeek();
      bool progress = false;
      if (video.codec && !video.isDone && !IsQueueFull()) progress |= VideoStep();
      if (audio.codec && !audio.isDone) progress |= AudioStep();
      if (NeedsRead()) progress |= ReadStep();
      MaybeQueueEnd();
      if (!progress) Idle();
    }
  }

  void Idle() {
    std::unique_lock lock(shared.mutex);
    // Audio room appears without a notification (the device drains the stream), hence the timeout.
    shared.wake.wait_for(lock, std::chrono::milliseconds(audioPending.empty() ? 20 : 5), [&] {
      return shared.isAborted || shared.seekSerial.load() != serial ||
             (video.codec && !video.isDone && shared.CurrentCount() < shared.options.pictureQueueSize &&
              (!video.packets.empty() || demuxEnded)) ||
             (shared.isAudioDecided && !isAudioSettled);
    });
  }

  bool IsQueueFull() {
    std::lock_guard lock(shared.mutex);
    return shared.CurrentCount() >= shared.options.pictureQueueSize;
  }

  void TakeSeek() {
    uint64_t requested = shared.seekSerial.load();
    if (requested == serial) return;
    double target;
    {
      std::lock_guard lock(shared.mutex);
      target = shared.seekTarget;
      requested = shared.seekSerial.load();
    }
    serial = requested;
    int64_t ts = static_cast<int64_t>((target + origin) * AV_TIME_BASE);
    if (avformat_seek_file(format.get(), -1, INT64_MIN, ts, ts, 0) < 0)
      av_seek_frame(format.get(), -1, ts, AVSEEK_FLAG_BACKWARD);
    for (StreamState* st : {&video, &audio}) {
      st->packets.clear();
      st->isFlushSent = false;
      if (st->codec) {
        avcodec_flush_buffers(st->codec.get());
        st->isDone = false;
      }
    }
    packetBytes = 0;
    demuxEnded = false;
    readError.clear();
    isEndQueued = false;
    audioPending.clear();
    audioPendingOffset = 0;
    isAudioStarted = false;
    if (resampler) {
      swr_close(resampler.get());
      swr_init(resampler.get());
    }
    dropBefore = target;
    dropAudioBefore = target;
    lastDropped = {};
    lastPictureEnd = -1;
    shared.isAudioComplete = !audio.codec;
  }

  bool NeedsRead() {
    if (demuxEnded || packetBytes >= kHardPacketBytes) return false;
    bool videoWants = video.codec && !video.isDone && !IsQueueFull();
    bool audioWants = audio.codec && !audio.isDone && AudioHasRoom();
    if (videoWants && video.packets.empty()) return true;
    if (audioWants && audio.packets.empty()) return true;
    return (videoWants || audioWants) && packetBytes < kSoftPacketBytes;
  }

  bool ReadStep() {
    lastFfmpegError.clear();
    int r = av_read_frame(format.get(), packet.get());
    if (r == AVERROR(EAGAIN)) return false;
    if (r < 0) {
      if (shared.isAborted) return false;
      demuxEnded = true;
      // A read that breaks off (a dropped connection, a timeout) is not the end of the media.
      if (r != AVERROR_EOF) {
        readError = TimeoutOr(r);
      } else if (format->pb && format->pb->error < 0) {
        readError = TimeoutOr(format->pb->error);
      }
      return true;
    }
    StreamState* st = packet->stream_index == video.index   ? &video
                      : packet->stream_index == audio.index ? &audio
                                                            : nullptr;
    if (st && st->codec) {
      PacketPtr copy(av_packet_alloc());
      av_packet_move_ref(copy.get(), packet.get());
      packetBytes += static_cast<size_t>(copy->size);
      st->packets.push_back(std::move(copy));
    } else {
      av_packet_unref(packet.get());
    }
    return true;
  }

  // Receives a frame, or feeds one packet (or the flush) when the decoder wants input.
  // Returns 1 for a frame, 0 for other progress, -1 when nothing could be done.
  int DecodeStep(StreamState& st) {
    int r = avcodec_receive_frame(st.codec.get(), decoded.get());
    if (r == 0) return 1;
    if (r == AVERROR_EOF) {
      st.isDone = true;
      return 0;
    }
    if (r != AVERROR(EAGAIN)) {  // a broken frame: go on with the next packet
      return 0;
    }
    if (!st.packets.empty()) {
      PacketPtr p = std::move(st.packets.front());
      st.packets.pop_front();
      packetBytes -= std::min(packetBytes, static_cast<size_t>(p->size));
      avcodec_send_packet(st.codec.get(), p.get());  // a corrupt packet is skipped
      return 0;
    }
    if (demuxEnded && !st.isFlushSent) {
      avcodec_send_packet(st.codec.get(), nullptr);
      st.isFlushSent = true;
      return 0;
    }
    return -1;
  }

  double FrameTime(const AVFrame* f, const AVStream* st, double& last) const {
    int64_t ts = f->best_effort_timestamp;
    double t = ts != AV_NOPTS_VALUE ? ts * av_q2d(st->time_base) - origin : last;
    return t;
  }

  bool VideoStep() {
    int r = DecodeStep(video);
    if (r < 0) return false;
    if (r == 0) return true;
    double time = FrameTime(decoded.get(), video.stream, nextVideoTime);
    double duration = decoded->pkt_duration > 0 ? decoded->pkt_duration * av_q2d(video.stream->time_base) : frameStep;
    nextVideoTime = time + duration;
    if (dropBefore >= 0 && time + duration <= dropBefore + 1e-6) {
      lastDropped.reset(av_frame_clone(decoded.get()));
      lastDroppedTime = time;
      lastDroppedDuration = duration;
      av_frame_unref(decoded.get());
      return true;
    }
    dropBefore = -1;
    lastDropped.reset();
    QueuePicture(decoded.get(), time, duration);
    av_frame_unref(decoded.get());
    return true;
  }

  void QueuePicture(AVFrame* frame, double time, double duration) {
    VideoFrame picture;
    if (!Convert(frame, picture)) return;
    picture.time = time;
    picture.duration = duration;
    picture.serial = nextPictureSerial.fetch_add(1);
    lastPictureEnd = time + duration;
    MediaDecoder::Item item;
    item.kind = MediaDecoder::Item::Kind::Picture;
    item.picture = std::move(picture);
    Push(std::move(item));
  }

  void Push(MediaDecoder::Item item) {
    {
      std::lock_guard lock(shared.mutex);
      if (shared.seekSerial.load() != serial) return;  // a seek came in meanwhile
      shared.queue.push_back({std::move(item), serial});
      shared.isSeekPending = false;
    }
    shared.produced.notify_all();
  }

  // The converter for this source, sliced over the cores (conversion is a large part of a frame).
  bool PrepareScaler(int width, int height, AVPixelFormat source, AVPixelFormat want) {
    if (scaler && scalerWidth == width && scalerHeight == height && scalerSource == source) return true;
    scaler.reset(sws_alloc_context());
    if (!scaler) return false;
    SwsContext* c = scaler.get();
    av_opt_set_int(c, "srcw", width, 0);
    av_opt_set_int(c, "srch", height, 0);
    av_opt_set_int(c, "src_format", source, 0);
    av_opt_set_int(c, "dstw", width, 0);
    av_opt_set_int(c, "dsth", height, 0);
    av_opt_set_int(c, "dst_format", want, 0);
    av_opt_set_int(c, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(c, "threads", shared.options.threadCount, 0);
    if (sws_init_context(c, nullptr, nullptr) < 0) {
      scaler.reset();
      return false;
    }
    scalerWidth = width;
    scalerHeight = height;
    scalerSource = source;
    return true;
  }

  bool Convert(AVFrame* frame, VideoFrame& out) {
    AVPixelFormat want = shared.options.format == PictureFormat::I420   ? AV_PIX_FMT_YUV420P
                         : shared.options.format == PictureFormat::Rgba ? AV_PIX_FMT_RGBA
                                                                        : AV_PIX_FMT_BGRA;
    auto source = static_cast<AVPixelFormat>(frame->format);
    bool isSame = source == want || (want == AV_PIX_FMT_YUV420P && source == AV_PIX_FMT_YUVJ420P);
    FramePtr kept;
    if (isSame) {
      kept.reset(av_frame_clone(frame));  // shares the decoder's buffer, no copy
    } else {
      if (!PrepareScaler(frame->width, frame->height, source, want)) return false;
      kept.reset(av_frame_alloc());
      if (!kept) return false;
      kept->format = want;
      kept->width = frame->width;
      kept->height = frame->height;
      if (av_frame_get_buffer(kept.get(), 32) < 0) return false;
      if (sws_scale_frame(scaler.get(), kept.get(), frame) < 0) return false;
    }
    if (!kept) return false;
    out.format = shared.options.format;
    out.width = kept->width;
    out.height = kept->height;
    int planes = out.format == PictureFormat::I420 ? 3 : 1;
    for (int i = 0; i < planes; ++i) {
      out.planes[i] = kept->data[i];
      out.pitches[i] = kept->linesize[i];
    }
    AVFrame* owner = kept.release();
    out.storage = std::shared_ptr<const void>(owner, [](const void* p) {
      AVFrame* f = const_cast<AVFrame*>(static_cast<const AVFrame*>(p));
      av_frame_free(&f);
    });
    return true;
  }

  // --- audio ----------------------------------------------------------------------------------

  // The stream, read under audioMutex by the caller.
  bool AudioHasRoom() {
    std::lock_guard lock(shared.mutex);
    if (!shared.isAudioDecided) return false;
    if (!shared.audio) return true;  // dropping: always takes more
    return audioPending.empty() && shared.audio->FreeFrames() > 0;
  }

  bool AudioStep() {
    bool isDecided, hasStream;
    {
      std::lock_guard lock(shared.mutex);
      isDecided = shared.isAudioDecided;
      hasStream = shared.audio != nullptr;
    }
    if (!isDecided) return false;
    if (!isAudioSettled) isAudioSettled = true;
    if (!hasStream) {  // nobody listens: drop the packets unread
      bool any = !audio.packets.empty();
      for (auto& p : audio.packets) packetBytes -= std::min(packetBytes, static_cast<size_t>(p->size));
      audio.packets.clear();
      if (demuxEnded) {
        audio.isDone = true;
        shared.isAudioComplete = true;
      }
      return any;
    }
    if (!audioPending.empty()) return WritePending();
    int r = DecodeStep(audio);
    if (r < 0) return false;
    if (r == 0) {
      if (audio.isDone && audioPending.empty()) shared.isAudioComplete = true;
      return true;
    }
    double time = FrameTime(decoded.get(), audio.stream, nextAudioTime);
    Resample(decoded.get(), time);
    av_frame_unref(decoded.get());
    WritePending();
    return true;
  }

  void Resample(AVFrame* frame, double time) {
    int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
    if (capacity <= 0) return;
    audioPending.resize(static_cast<size_t>(capacity) * 2);
    auto* outData = reinterpret_cast<uint8_t*>(audioPending.data());
    int got = swr_convert(resampler.get(), &outData, capacity, const_cast<const uint8_t**>(frame->extended_data),
                          frame->nb_samples);
    if (got <= 0) {
      audioPending.clear();
      return;
    }
    audioPending.resize(static_cast<size_t>(got) * 2);
    audioPendingOffset = 0;
    audioPendingTime = time;
    nextAudioTime = time + got / static_cast<double>(AudioMixer::kRate);
    if (dropAudioBefore >= 0) {
      double cut = dropAudioBefore;
      if (cut > time) {
        size_t skip = static_cast<size_t>((cut - time) * AudioMixer::kRate);
        if (skip >= static_cast<size_t>(got)) {
          audioPending.clear();
          return;
        }
        audioPendingOffset = skip;
        audioPendingTime = time + skip / static_cast<double>(AudioMixer::kRate);
      }
    }
  }

  bool WritePending() {
    size_t frames = audioPending.size() / 2 - audioPendingOffset;
    size_t written = 0;
    {
      std::lock_guard audioLock(shared.audioMutex);
      if (shared.seekSerial.load() != serial || !shared.audio) {
        audioPending.clear();
        return true;
      }
      written = shared.audio->Write(audioPending.data() + audioPendingOffset * 2, frames);
      if (written > 0 && !isAudioStarted) {
        isAudioStarted = true;
        dropAudioBefore = -1;
        shared.audioStartTime = audioPendingTime;
        shared.audioStartSerial = serial;
      }
    }
    audioPendingOffset += written;
    audioPendingTime += written / static_cast<double>(AudioMixer::kRate);
    if (audioPendingOffset * 2 >= audioPending.size()) {
      audioPending.clear();
      audioPendingOffset = 0;
    }
    return written > 0;
  }

  void MaybeQueueEnd() {
    if (isEndQueued || !demuxEnded) return;
    bool videoDone = !video.codec || video.isDone;
    bool audioDone = !audio.codec || audio.isDone;
    if (!videoDone) return;
    if (!audioDone && video.codec) {
      // Pictures end here; the audio tail still plays, the marker waits for it only without video.
    } else if (!audioDone) {
      return;
    }
    if (lastDropped) {  // a seek past the last picture shows the last one
      FramePtr last = std::move(lastDropped);
      dropBefore = -1;
      QueuePicture(last.get(), lastDroppedTime, lastDroppedDuration);
    }
    MediaDecoder::Item item;
    item.kind = readError.empty() ? MediaDecoder::Item::Kind::End : MediaDecoder::Item::Kind::Failure;
    if (!readError.empty()) item.error = "media \"" + shared.location + "\" broke off: " + readError;
    // With video the end is the last picture's end: the audio tail cannot change when that is.
    item.picture.time = video.codec ? std::max(lastPictureEnd, 0.0) : nextAudioTime;
    Push(std::move(item));
    isEndQueued = true;
  }

  std::shared_ptr<MediaDecoder::Shared> keep;
  MediaDecoder::Shared& shared;
  FormatPtr format;
  StreamState video, audio;
  PacketPtr packet;
  FramePtr decoded;
  SwsPtr scaler;
  int scalerWidth = 0, scalerHeight = 0;
  AVPixelFormat scalerSource = AV_PIX_FMT_NONE;
  SwrPtr resampler;
  uint64_t serial = 0;
  double origin = 0;
  double frameStep = 1.0 / 30.0;
  double nextVideoTime = 0, nextAudioTime = 0;
  size_t packetBytes = 0;
  bool demuxEnded = false;
  bool isEndQueued = false;
  std::string readError;
  double dropBefore = -1, dropAudioBefore = -1;
  FramePtr lastDropped;
  double lastDroppedTime = 0, lastDroppedDuration = 0;
  double lastPictureEnd = -1;
  std::vector<float> audioPending;  // interleaved stereo at the mixer's rate
  size_t audioPendingOffset = 0;    // frames of audioPending already written
  double audioPendingTime = 0;
  bool isAudioStarted = false;
  bool isAudioSettled = false;
};

}  // namespace

void CaptureFfmpegLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    isFfmpegLogEchoed = std::getenv("KP_FFMPEG_LOG") != nullptr;
    av_log_set_callback(OnFfmpegLog);
  });
}

void RunDecoderWorker(std::shared_ptr<MediaDecoder::Shared> shared) {
  MediaDecoder::Shared* s = shared.get();
  {
    Worker worker(shared);
    worker.Run();
  }
  s->isFinished = true;
  s->produced.notify_all();
}

}  // namespace kp
