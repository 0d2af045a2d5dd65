// The owner of FFmpeg's picture scaler (libswscale), beside the other FFmpeg handles
// (engine/audio/FfmpegHandles.h): only the decoder core scales pictures, so only it links the scaler.
#pragma once
#include <memory>

extern "C" {
#include <libswscale/swscale.h>
}

namespace kp::ffmpeg {

struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;

}  // namespace kp::ffmpeg
