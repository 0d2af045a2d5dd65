// Owners of FFmpeg handles, shared by the FFmpeg-based decoders (audio clips here, media in
// engine/media, whose picture scaler has its own: engine/media/ScalerHandle.h). Included only by
// implementation files and those modules' private headers.
#pragma once
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace kp::ffmpeg {

struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct DictFree {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};
// Buffers still out (in pictures) keep the pool's memory until they come back.
struct BufferPoolFree {
  void operator()(AVBufferPool* p) const { av_buffer_pool_uninit(&p); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using BufferPoolPtr = std::unique_ptr<AVBufferPool, BufferPoolFree>;

}  // namespace kp::ffmpeg
