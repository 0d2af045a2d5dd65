// Converts decoded I420 pictures into packed Bgra32 memory that someone else owns (a streaming
// texture's own pixels), sliced over a few threads, so a picture is converted once and never copied.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/media/VideoFrame.h"

namespace kp {

class PictureConverter {
 public:
  PictureConverter();
  ~PictureConverter();
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  // Writes `picture` (I420) into `pixels`: picture.height rows of picture.width Bgra32 pixels,
  // `pitch` bytes apart. False when the picture is not I420 or the conversion failed.
  bool ToBgra(const VideoFrame& picture, uint8_t* pixels, int pitch);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace kp
