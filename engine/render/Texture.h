// A picture on the GPU side of the renderer: loaded from PNG/JPEG through the AssetStore (once per
// path), made from pixels (text labels), or streamed frame by frame (video).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace kp {

// Byte order of packed pixels. Bgra32 is the renderer's own order: drawing and updating it need
// no conversion. Iyuv is planar 4:2:0 (Y, then U, then V), converted when a frame is updated.
enum class PixelFormat { Rgba32, Bgra32, Iyuv };

class Texture : public Asset {
 public:
  Texture();
  ~Texture() override;

  int Width() const { return width; }
  int Height() const { return height; }
  // No alpha channel (JPEG, or video): full-opacity draws skip blending.
  bool IsOpaque() const { return isOpaque; }
  PixelFormat Format() const { return format; }

  // Reads a PNG or JPEG file. Null, with error naming the file, when it cannot.
  static std::unique_ptr<Texture> LoadFile(const std::string& fullPath, std::string& error);
  // LoadFile in two steps, for reading ahead on worker threads: DecodeFile touches nothing shared
  // and may run on any thread (null with the error when it fails); FromDecoded makes the texture
  // on the screen's thread.
  struct Decoded;
  static std::shared_ptr<Decoded> DecodeFile(const std::string& fullPath, std::string& error);
  static std::unique_ptr<Texture> FromDecoded(Decoded& decoded);
  // A fixed picture from packed 4-byte pixels (Rgba32 or Bgra32), top row first.
  static std::unique_ptr<Texture> CreateFromPixels(int width, int height, PixelFormat format, const void* pixels,
                                                   int pitch);
  // A picture whose pixels change every frame (video). Starts black; drawn as opaque (its alpha
  // channel is ignored unless the draw itself is translucent).
  static std::unique_ptr<Texture> CreateStreaming(int width, int height, PixelFormat format);
  // Streaming textures only. UpdateRgba takes packed pixels in the texture's own format (Rgba32 or
  // Bgra32); UpdateYuv takes the three planes of an Iyuv texture.
  void UpdateRgba(const uint8_t* pixels, int pitch);
  void UpdateYuv(const uint8_t* y, int yPitch, const uint8_t* u, int uPitch, const uint8_t* v, int vPitch);
  // Streaming textures only: the texture's own memory as Bgra32 rows (pitch in bytes), for a
  // converter to write a picture straight into; UnlockBgra ends the write. Null when the texture
  // keeps another layout (a planar or Rgba32 texture on the GPU): update it as above instead.
  uint8_t* LockBgra(int& pitch);
  void UnlockBgra();
  // Streaming Rgba32 textures of the picture's size only: copies the current picture of the page's
  // <video> element `element` (a browser's PictureFormat::Element) into the texture, on the GPU
  // where the screen is drawn there. False where there is no such element (natively) or no copy.
  bool UpdateFromElement(int element);
  // A texture that, drawn, takes away what lies under it by its alpha (colour and alpha times one
  // less the alpha), so that the page's element placed there (PageElements.h) shows through; drawn
  // over by what comes later. Null where the screen has no page under it (natively, or a screen
  // drawn in memory).
  static std::unique_ptr<Texture> CreatePageHole();

  // A fresh value for every texture and after every update of its pixels: the screen compares it to
  // tell a still frame from a changed one.
  uint64_t Version() const { return version; }

  // Renderer side (engine/render and engine/ui only).
  struct Impl;
  Impl& GetImpl() const { return *impl; }

 private:
  void Touch();
  std::unique_ptr<Impl> impl;
  uint64_t version = 0;
  int width = 0, height = 0;
  bool isOpaque = false;
  bool isStreaming = false;
  PixelFormat format = PixelFormat::Rgba32;
};

}  // namespace kp
