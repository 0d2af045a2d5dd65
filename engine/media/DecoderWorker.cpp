#include "engine/media/DecoderWorker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
}

#include "engine/audio/AudioMixer.h"
#include "engine/audio/FfmpegLog.h"
#include "engine/media/MediaLocation.h"

namespace kp {

namespace {

// FFmpeg calls this while it blocks, and a nonzero result makes the call give up with
// AVERROR_EXIT. The deadline is an absolute time in nanoseconds on the NowNs clock, and 0 means no
// limit.
int Interrupt(void* opaque) {
  auto* s = static_cast<MediaDecoder::Shared*>(opaque);
  if (s->isAborted) return 1;
  int64_t deadline = s->deadline.load();
  return deadline != 0 && MediaDecoder::Shared::NowNs() > deadline ? 1 : 0;
}

constexpr size_t kSoftPacketBytes = 8u << 20;   // read ahead while a decoder wants data
constexpr size_t kHardPacketBytes = 64u << 20;  // never hold more than this in packets
// Containers round their duration and streams end a frame apart: a file counts as cut short when
// its packets stop more than this before the duration.
constexpr int kMaxVideoSide = 8192;
constexpr int64_t kMaxVideoPixels = int64_t{8192} * 4320;  // 8K
// Containers round their duration and streams end a frame apart: a file counts as cut short when
// its packets stop more than this before the duration.
constexpr double kCutSlackSeconds = 0.25;
constexpr double kCutSlackShare = 0.02;

}  // namespace

int DecoderThreadsFor(int width, int height) {
  // One thread per quarter of a 1080p picture (4 at 1080p, 2 at 720p, 1 below), at least 2 so
  // decoding never waits on a single slow picture, at most the cores.
  double pixels = static_cast<double>(std::max(width, 0)) * std::max(height, 0);
  // A 3840x2160 picture is 16 quarters and reaches the upper clamp; an unknown size of 0x0 gives 0
  // and is raised to 2.
  int wanted = std::clamp(static_cast<int>(std::ceil(pixels / (1920.0 * 1080.0 / 4))), 2, 16);
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown, and then the wanted number
  // stands.
  return cores > 0 ? std::min(wanted, cores) : wanted;
}

void DecoderWorker::Run() {
  if (!Open()) return;
  Loop();
}

// State and error change under one lock, so whoever sees Failed also finds the message. The
// notification wakes callers in WaitUntilOpened and the other waits on produced.
void DecoderWorker::Fail(std::string message) {
  {
    std::lock_guard lock(shared.mutex);
    shared.state = MediaDecoder::State::Failed;
    shared.error = std::move(message);
  }
  shared.produced.notify_all();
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
  ffmpeg::ClearErrorLine();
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
  if (r < 0) {                                                        // raw is freed by FFmpeg on failure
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
    if (p->width > kMaxVideoSide || p->height > kMaxVideoSide || int64_t{p->width} * p->height > kMaxVideoPixels) {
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
  return ffmpeg::ExplainError(code);
}

bool DecoderWorker::OpenResampler() {
  std::string error;
  return resampler.Prepare(audio.codec->ch_layout, audio.codec->sample_fmt, audio.codec->sample_rate, error);
}

// Seeks are taken first so that no step works on the old position. Reaching the end does not leave
// the loop, because a later seek can start decoding again.
void DecoderWorker::Loop() {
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

void DecoderWorker::Idle() {
  std::unique_lock lock(shared.mutex);
  // Audio room appears without a notification (the device drains the stream), hence the timeout.
  shared.wake.wait_for(lock, std::chrono::milliseconds(audioPending.empty() ? 20 : 5), [&] {
    // The mutex is already held here, so the predicate counts the queue itself; IsQueueFull would
    // lock it a second time.
    return shared.isAborted || shared.seekSerial.load() != serial ||
           (video.codec && !video.isDone && shared.CurrentCount() < shared.options.pictureQueueSize &&
            (!video.packets.empty() || demuxEnded)) ||
           (shared.isAudioDecided && !isAudioSettled);
  });
}

bool DecoderWorker::IsQueueFull() {
  std::lock_guard lock(shared.mutex);
  return shared.CurrentCount() >= shared.options.pictureQueueSize;
}

void DecoderWorker::TakeSeek() {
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
  packetEnd = audioPacketEnd = -1;
  isEndQueued = false;
  audioPending.clear();
  audioPendingOffset = 0;
  isAudioStarted = false;
  resampler.Reset();
  dropBefore = target;
  dropAudioBefore = target;
  lastDropped = {};
  lastPictureEnd = -1;
  shared.isAudioComplete = !audio.codec;
}

// A wanting decoder with no packets may read past the soft limit, up to the hard one. With 10 MB
// of audio packets held and no video packet yet, reading goes on; once both have packets it stops
// at 8 MB.
bool DecoderWorker::NeedsRead() {
  if (demuxEnded || packetBytes >= kHardPacketBytes) return false;
  bool videoWants = video.codec && !video.isDone && !IsQueueFull();
  bool audioWants = audio.codec && !audio.isDone && AudioHasRoom();
  if (videoWants && video.packets.empty()) return true;
  if (audioWants && audio.packets.empty()) return true;
  return (videoWants || audioWants) && packetBytes < kSoftPacketBytes;
}

bool DecoderWorker::ReadStep() {
  ffmpeg::ClearErrorLine();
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
    } else {
      readError = CheckReachedEnd();
    }
    return true;
  }
  NotePacketEnd(*packet);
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

// Packets carry the media's timeline: how far they reach tells a complete file from a cut one.
void DecoderWorker::NotePacketEnd(const AVPacket& p) {
  if (p.stream_index < 0 || p.stream_index >= static_cast<int>(format->nb_streams)) return;
  int64_t ts = p.pts != AV_NOPTS_VALUE ? p.pts : p.dts;
  if (ts == AV_NOPTS_VALUE) return;
  // With a time base of 1/90000, pts 90000 and duration 3000 end at about 1.03 s, less the origin.
  double end = (ts + std::max<int64_t>(p.duration, 0)) * av_q2d(format->streams[p.stream_index]->time_base) - origin;
  // Packets come in decoding order, so a later one may end earlier; the maximum keeps the furthest
  // reach.
  packetEnd = std::max(packetEnd, end);
  if (p.stream_index == audio.index) audioPacketEnd = std::max(audioPacketEnd, end);
}

// A file cut short reads to a clean end of file well before the duration its header gives.
std::string DecoderWorker::CheckReachedEnd() const {
  double duration = shared.info.duration;
  // With no known duration or no timed packet since the last seek there is nothing to compare, and
  // the end counts as genuine.
  if (duration <= 0 || packetEnd < 0) return {};
  // For 100 s the slack is 0.25 + 2 = 2.25 s, so packets ending before 97.75 s mean a cut file.
  double slack = kCutSlackSeconds + kCutSlackShare * duration;
  if (packetEnd >= duration - slack) return {};
  char text[128];
  std::snprintf(text, sizeof text, "it ends at %.2f s of its %.2f s (the file is cut short)", packetEnd, duration);
  return text;
}

// Queues the closing item once per position; TakeSeek clears isEndQueued. It waits for the video
// decoder to drain, or for the audio decoder when there is no video.
void DecoderWorker::MaybeQueueEnd() {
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
    // The held picture lies before the seek target, so the limit is lifted first. It goes in ahead
    // of the closing item, so it is still shown.
    dropBefore = -1;
    QueuePicture(last.get(), lastDroppedTime, lastDroppedDuration);
  }
  MediaDecoder::Item item;
  item.kind = readError.empty() ? MediaDecoder::Item::Kind::End : MediaDecoder::Item::Kind::Failure;
  if (!readError.empty()) item.error = "media \"" + shared.location + "\" broke off: " + readError;
  // With video the end is the last picture's end: the audio tail cannot change when that is.
  // Without, the sound's end (from the packets when nobody decoded them).
  item.picture.time = video.codec ? std::max(lastPictureEnd, 0.0) : std::max(nextAudioTime, audioPacketEnd);
  Push(std::move(item));
  isEndQueued = true;
}

void RunDecoderWorker(const std::shared_ptr<MediaDecoder::Shared>& shared) {
  MediaDecoder::Shared* s = shared.get();
  {
    DecoderWorker worker(shared);
    worker.Run();
  }
  s->isFinished = true;
  s->produced.notify_all();
}

}  // namespace kp
