#include "engine/media/DecoderWorker.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <mutex>

extern "C" {
#include <libavutil/opt.h>
}

#include "engine/audio/AudioMixer.h"

namespace kp {

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, text, sizeof text);
  return text;
}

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

}  // namespace

std::string ExplainAvError(int code) {
  std::string text = AvError(code);
  if (!lastFfmpegError.empty() && lastFfmpegError.find(text) == std::string::npos) text += " (" + lastFfmpegError + ")";
  return text;
}

void ClearAvErrorLine() { lastFfmpegError.clear(); }

namespace {

constexpr size_t kSoftPacketBytes = 8u << 20;   // read ahead while a decoder wants data
constexpr size_t kHardPacketBytes = 64u << 20;  // never hold more than this in packets
// Containers round their duration and streams end a frame apart: a file counts as cut short when
// its packets stop more than this before the duration.
constexpr double kCutSlackSeconds = 0.25;
constexpr double kCutSlackShare = 0.02;

}  // namespace

void DecoderWorker::Run() {
  if (!Open()) return;
  Loop();
}

void DecoderWorker::Fail(std::string message) {
  {
    std::lock_guard lock(shared.mutex);
    shared.state = MediaDecoder::State::Failed;
    shared.error = std::move(message);
  }
  shared.produced.notify_all();
}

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

bool DecoderWorker::NeedsRead() {
  if (demuxEnded || packetBytes >= kHardPacketBytes) return false;
  bool videoWants = video.codec && !video.isDone && !IsQueueFull();
  bool audioWants = audio.codec && !audio.isDone && AudioHasRoom();
  if (videoWants && video.packets.empty()) return true;
  if (audioWants && audio.packets.empty()) return true;
  return (videoWants || audioWants) && packetBytes < kSoftPacketBytes;
}

bool DecoderWorker::ReadStep() {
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
  double end = (ts + std::max<int64_t>(p.duration, 0)) * av_q2d(format->streams[p.stream_index]->time_base) - origin;
  packetEnd = std::max(packetEnd, end);
  if (p.stream_index == audio.index) audioPacketEnd = std::max(audioPacketEnd, end);
}

// A file cut short reads to a clean end of file well before the duration its header gives.
std::string DecoderWorker::CheckReachedEnd() const {
  double duration = shared.info.duration;
  if (duration <= 0 || packetEnd < 0) return {};
  double slack = kCutSlackSeconds + kCutSlackShare * duration;
  if (packetEnd >= duration - slack) return {};
  char text[128];
  std::snprintf(text, sizeof text, "it ends at %.2f s of its %.2f s (the file is cut short)", packetEnd, duration);
  return text;
}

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

void CaptureFfmpegLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    isFfmpegLogEchoed = std::getenv("KP_FFMPEG_LOG") != nullptr;
    av_log_set_callback(OnFfmpegLog);
  });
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
