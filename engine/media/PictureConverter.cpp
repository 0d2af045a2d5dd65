/*
 * Converts I420 pictures to BGRA with swscale, writing straight into the caller's pixels. The
 * scaler is kept between calls and rebuilt when the picture size changes. Two reusable frames wrap
 * the source planes and the target for the length of one call. Calls share the scaler and both
 * frames, so one converter must not be used by two threads at once.
 */
#include "engine/media/PictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "engine/audio/FfmpegHandles.h"
#include "engine/media/MediaDecoder.h"
#include "engine/media/ScalerHandle.h"

namespace kp {

namespace {

// Frames that only point at memory owned elsewhere: swscale's threaded path takes references, and
// an unreferenced frame would be copied first.
void NoFree(void*, uint8_t*) {}

bool Wrap(AVFrame* frame, int plane, const uint8_t* data, int pitch, int rows) {
  frame->data[plane] = const_cast<uint8_t*>(data);
  frame->linesize[plane] = pitch;
  // The buffer covers pitch * rows bytes, for example 1920 * 1080 = 2073600. The cast comes before
  // the multiplication, so the product is not computed in int. A null result means the allocation
  // failed.
  frame->buf[plane] = av_buffer_create(const_cast<uint8_t*>(data), static_cast<size_t>(pitch) * rows, NoFree, nullptr,
                                       AV_BUFFER_FLAG_READONLY);
  return frame->buf[plane] != nullptr;
}

}  // namespace

struct PictureConverter::Impl {
  ffmpeg::SwsPtr scaler;
  int width = 0, height = 0;
  ffmpeg::FramePtr source{av_frame_alloc()}, target{av_frame_alloc()};

  bool Prepare(int w, int h) {
    if (scaler && width == w && height == h) return true;
    scaler.reset(sws_alloc_context());
    if (!scaler) return false;
    SwsContext* c = scaler.get();
    av_opt_set_int(c, "srcw", w, 0);
    av_opt_set_int(c, "srch", h, 0);
    av_opt_set_int(c, "src_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(c, "dstw", w, 0);
    av_opt_set_int(c, "dsth", h, 0);
    av_opt_set_int(c, "dst_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(c, "sws_flags", SWS_BILINEAR, 0);
    // As many slices as the decoder has threads for this size: the conversion scales the same way.
    av_opt_set_int(c, "threads", DecoderThreadsFor(w, h), 0);
    if (sws_init_context(c, nullptr, nullptr) < 0) {
      // Width and height still hold the last size that worked. If 640x360 worked and 1280x720
      // failed, a kept scaler would pass the check at the top for the next 640x360 picture, though
      // it was set up for the other size.
      scaler.reset();
      return false;
    }
    width = w;
    height = h;
    return true;
  }
};

PictureConverter::PictureConverter() : impl(std::make_unique<Impl>()) {}
PictureConverter::~PictureConverter() = default;

bool PictureConverter::ToBgra(const VideoFrame& picture, uint8_t* pixels, int pitch) {
  if (!picture || picture.format != PictureFormat::I420 || !pixels || !impl->source || !impl->target) return false;
  if (!impl->Prepare(picture.width, picture.height)) return false;
  AVFrame* src = impl->source.get();
  AVFrame* dst = impl->target.get();
  av_frame_unref(src);
  av_frame_unref(dst);
  // Chroma has half the rows, rounded up so that an odd last row keeps its colour: 1080 rows give
  // 540, 1081 give 541.
  int chromaRows = (picture.height + 1) / 2;
  src->format = AV_PIX_FMT_YUV420P;
  src->width = picture.width;
  src->height = picture.height;
  dst->format = AV_PIX_FMT_BGRA;
  dst->width = picture.width;
  dst->height = picture.height;
  bool isWrapped = Wrap(src, 0, picture.planes[0], picture.pitches[0], picture.height) &&
                   Wrap(src, 1, picture.planes[1], picture.pitches[1], chromaRows) &&
                   Wrap(src, 2, picture.planes[2], picture.pitches[2], chromaRows) &&
                   Wrap(dst, 0, pixels, pitch, picture.height);
  bool isDone = isWrapped && sws_scale_frame(impl->scaler.get(), dst, src) >= 0;
  // Drops the references on success and failure alike, so neither frame points at the caller's
  // memory after the call. NoFree leaves that memory alone.
  av_frame_unref(src);
  av_frame_unref(dst);
  return isDone;
}

}  // namespace kp
