// Decoding of a MediaDecoder's worker: pictures into the queue, audio into the stream.
#include <algorithm>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"
#include "engine/media/DecoderWorker.h"

namespace kp {

namespace {
// Shared by the workers of all decoders, hence atomic; it starts at 1, so no picture gets serial
// 0.
std::atomic<uint64_t> nextPictureSerial{1};
}  // namespace

// Moves one stream on by a single step. Returns 1 with a frame in decoded, 0 when the caller
// should simply step again (or the stream is done), and -1 when the decoder needs packets that
// have not been read yet.
int DecoderWorker::DecodeStep(StreamState& st) {
  int r = avcodec_receive_frame(st.codec.get(), decoded.get());
  if (r == 0) return 1;
  if (r == AVERROR_EOF) {
    st.isDone = true;
    return 0;
  }
  if (r != AVERROR(EAGAIN)) {  // a broken frame: go on with the next packet
    return 0;
  }
  // Reached only after the decoder asked for input, so the packet is not refused because frames
  // are still waiting to be taken out.
  if (!st.packets.empty()) {
    PacketPtr p = std::move(st.packets.front());
    st.packets.pop_front();
    // The min keeps the unsigned count from wrapping below zero.
    packetBytes -= std::min(packetBytes, static_cast<size_t>(p->size));
    avcodec_send_packet(st.codec.get(), p.get());  // a corrupt packet is skipped
    return 0;
  }
  // A null packet makes the decoder give out the frames it still holds and then AVERROR_EOF, which
  // sets isDone above. It is sent once; TakeSeek clears the flag when it flushes the decoder.
  if (demuxEnded && !st.isFlushSent) {
    avcodec_send_packet(st.codec.get(), nullptr);
    st.isFlushSent = true;
    return 0;
  }
  return -1;
}

// Seconds on a timeline that starts at origin: 90000 ticks of 1/90000 s with an origin of 0.5 give
// 0.5. A frame without a timestamp gets last, for which callers pass the end of the frame before.
double DecoderWorker::FrameTime(const AVFrame* f, const AVStream* st, double& last) const {
  int64_t ts = f->best_effort_timestamp;
  double t = ts != AV_NOPTS_VALUE ? ts * av_q2d(st->time_base) - origin : last;
  return t;
}

bool DecoderWorker::VideoStep() {
  int r = DecodeStep(video);
  if (r < 0) return false;
  if (r == 0) return true;
  double time = FrameTime(decoded.get(), video.stream, nextVideoTime);
  double duration = decoded->pkt_duration > 0 ? decoded->pkt_duration * av_q2d(video.stream->time_base) : frameStep;
  nextVideoTime = time + duration;
  // A seek lands at or before its target, so pictures that end by then are decoded but not queued.
  // With a target of 2.00 at 25 pictures a second, the one from 1.96 to 2.00 is dropped and the
  // one from 2.00 to 2.04 is queued. The 1e-6 absorbs rounding in the sum.
  if (dropBefore >= 0 && time + duration <= dropBefore + 1e-6) {
    // Kept for MaybeQueueEnd, which queues it if the media ends before the target; the clone
    // shares the pixels.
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

void DecoderWorker::QueuePicture(AVFrame* frame, double time, double duration) {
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

void DecoderWorker::Push(MediaDecoder::Item item) {
  {
    std::lock_guard lock(shared.mutex);
    // Checked under the mutex that a seek also holds when it changes the serial, so no picture of
    // an older seek is queued after it.
    if (shared.seekSerial.load() != serial) return;  // a seek came in meanwhile
    shared.queue.push_back({std::move(item), serial});
    shared.isSeekPending = false;
  }
  shared.produced.notify_all();
}

// The converter for this source, sliced over the cores (conversion is a large part of a frame).
bool DecoderWorker::PrepareScaler(int width, int height, AVPixelFormat source, AVPixelFormat want) {
  // Built again only when the size or the source format changes, which a stream may do part way
  // through.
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
    // Without this the next call would find a scaler that never initialised.
    scaler.reset();
    return false;
  }
  scalerWidth = width;
  scalerHeight = height;
  scalerSource = source;
  return true;
}

// Converted pictures reuse their buffers: a fresh 8 MB buffer per 1080p picture costs more in
// page faults than the conversion itself.
bool DecoderWorker::PooledPicture(AVFrame* picture, int width, int height, AVPixelFormat pixelFormat) {
  constexpr int kAlign = 64;
  // Rows are padded to 64 bytes: 1000 RGBA pixels take 4000 bytes, rounded up to 4032.
  int size = av_image_get_buffer_size(pixelFormat, width, height, kAlign);
  if (size <= 0) return false;
  if (!picturePool || picturePoolSize != size) {
    // Pictures still in use keep their buffers; FFmpeg frees a retired pool once the last one has
    // come back.
    picturePool.reset(av_buffer_pool_init(static_cast<size_t>(size), nullptr));
    picturePoolSize = size;
  }
  if (!picturePool) return false;
  picture->buf[0] = av_buffer_pool_get(picturePool.get());
  if (!picture->buf[0]) return false;
  picture->format = pixelFormat;
  picture->width = width;
  picture->height = height;
  return av_image_fill_arrays(picture->data, picture->linesize, picture->buf[0]->data, pixelFormat, width, height,
                              kAlign) >= 0;
}

bool DecoderWorker::Convert(AVFrame* frame, VideoFrame& out) {
  AVPixelFormat want = shared.options.format == PictureFormat::I420   ? AV_PIX_FMT_YUV420P
                       : shared.options.format == PictureFormat::Rgba ? AV_PIX_FMT_RGBA
                                                                      : AV_PIX_FMT_BGRA;
  auto source = static_cast<AVPixelFormat>(frame->format);
  // YUVJ420P has the same plane layout as YUV420P, so its planes can be passed on as they are.
  bool isSame = source == want || (want == AV_PIX_FMT_YUV420P && source == AV_PIX_FMT_YUVJ420P);
  FramePtr kept;
  if (isSame) {
    kept.reset(av_frame_clone(frame));  // shares the decoder's buffer, no copy
  } else {
    if (!PrepareScaler(frame->width, frame->height, source, want)) return false;
    kept.reset(av_frame_alloc());
    if (!kept || !PooledPicture(kept.get(), frame->width, frame->height, want)) return false;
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
  // The planes point into this frame's buffer, so storage owns the frame: when its last copy goes,
  // the buffer returns to the pool or the decoder.
  AVFrame* owner = kept.release();
  out.storage = std::shared_ptr<const void>(owner, [](const void* p) {
    AVFrame* f = const_cast<AVFrame*>(static_cast<const AVFrame*>(p));
    av_frame_free(&f);
  });
  return true;
}

// The stream, read under audioMutex by the caller.
bool DecoderWorker::AudioHasRoom() {
  std::lock_guard lock(shared.mutex);
  if (!shared.isAudioDecided) return false;
  if (!shared.audio) return true;  // dropping: always takes more
  // Samples left over from the last frame must go out before another is decoded, so they count as
  // no room.
  return audioPending.empty() && shared.audio->FreeFrames() > 0;
}

bool DecoderWorker::AudioStep() {
  bool isDecided, hasStream;
  {
    std::lock_guard lock(shared.mutex);
    isDecided = shared.isAudioDecided;
    hasStream = shared.audio != nullptr;
  }
  if (!isDecided) return false;
  // Idle wakes at once for a decision not yet noted here, so without this flag its wait would
  // never last.
  if (!isAudioSettled) isAudioSettled = true;
  if (!hasStream) {  // nobody listens: drop the packets unread
    bool any = !audio.packets.empty();
    for (auto& p : audio.packets) packetBytes -= std::min(packetBytes, static_cast<size_t>(p->size));
    audio.packets.clear();
    // Nothing is decoded here, so the end of reading is the end of the sound; MaybeQueueEnd waits
    // for it in media without video.
    if (demuxEnded) {
      audio.isDone = true;
      shared.isAudioComplete = true;
    }
    return any;
  }
  // Resample clears audioPending, so what the stream has not yet taken goes first.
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

void DecoderWorker::Resample(AVFrame* frame, double time) {
  audioPending.clear();
  std::string error;
  if (!resampler.Convert(*frame, audioPending, error)) {  // a frame that cannot be converted is dropped
    audioPending.clear();
    return;
  }
  // Two values make one frame, so 2048 values are 1024 frames.
  const auto got = static_cast<int64_t>(audioPending.size() / 2);
  if (got == 0) return;
  audioPendingOffset = 0;
  audioPendingTime = time;
  nextAudioTime = time + got / static_cast<double>(AudioMixer::kRate);
  // Cuts the sound before a seek's target. Were kRate 48000, 1024 frames starting at 1.99 with a
  // target of 2.00 would skip 480 and leave 544. A block wholly before the target is dropped, with
  // nextAudioTime already moved past it.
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

bool DecoderWorker::WritePending() {
  size_t frames = audioPending.size() / 2 - audioPendingOffset;
  size_t written = 0;
  {
    std::lock_guard audioLock(shared.audioMutex);
    // The lock covers both this check and the Write, and a seek changes the serial under it, so
    // old samples are dropped instead of written.
    if (shared.seekSerial.load() != serial || !shared.audio) {
      audioPending.clear();
      return true;
    }
    written = shared.audio->Write(audioPending.data() + audioPendingOffset * 2, frames);
    if (written > 0 && !isAudioStarted) {
      isAudioStarted = true;
      dropAudioBefore = -1;
      // The time is stored before the serial, so a reader that sees the new serial also finds its
      // time.
      shared.audioStartTime = audioPendingTime;
      shared.audioStartSerial = serial;
    }
  }
  if (written > 0) {
    // Sound-only media: the first sound after a seek ends it (no picture will), and lockstep
    // frames wait for the sound they play (MediaDecoder::WaitForSound).
    if (!video.codec) {
      std::lock_guard lock(shared.mutex);
      if (shared.seekSerial.load() == serial) shared.isSeekPending = false;
    }
    shared.produced.notify_all();
  }
  // The stream may take only part: if 600 of 1024 frames go, the offset becomes 600 and the next
  // call offers the other 424.
  audioPendingOffset += written;
  audioPendingTime += written / static_cast<double>(AudioMixer::kRate);
  if (audioPendingOffset * 2 >= audioPending.size()) {
    audioPending.clear();
    audioPendingOffset = 0;
  }
  // False means the stream took nothing; if no other step made progress, Loop then idles, for 5 ms
  // at most while samples are pending.
  return written > 0;
}

}  // namespace kp
