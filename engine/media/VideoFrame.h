// A decoded picture as the players hand it to textures: planar I420 (Y, U, V), packed 4-byte pixels,
// or (in a browser) the current picture of a <video> element, which never leaves the browser: the
// renderer copies it from the element into a texture. Copies share the pixels, which stay valid
// while any copy lives.
#pragma once
#include <cstdint>
#include <memory>

namespace kp {

// Rgba and Bgra are byte orders; Bgra is the software screen's own. Element: no planes, the picture
// of the page's <video> element `element`.
enum class PictureFormat : uint8_t { I420, Rgba, Bgra, Element };

struct VideoFrame {
  PictureFormat format = PictureFormat::I420;
  int width = 0, height = 0;
  // I420: planes 0..2 are Y, U, V (chroma at half size, rounded up); packed: plane 0 only.
  const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
  int pitches[3] = {0, 0, 0};
  double time = 0;                      // seconds from the media's start
  double duration = 0;                  // seconds this picture stays on screen
  uint64_t serial = 0;                  // changes with every new picture of a player (texture caches key on it)
  std::shared_ptr<const void> storage;  // keeps the pixels alive
  int element = 0;                      // Element: the page's handle of the <video> element

  explicit operator bool() const { return planes[0] != nullptr || element != 0; }
};

}  // namespace kp
