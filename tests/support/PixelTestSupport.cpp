/*
 * Makes picture files for tests, reads pictures back, and checks a frame's drawing against a full
 * redraw. Plain PNG and JPEG files go through SDL_image. The progressive and the four-channel ones
 * share a template that drives libjpeg directly, each caller passing one callable that changes the
 * compressor's settings and one that fills a row of samples. The writers report failure as false.
 * The redraw check works on the current render device and leaves its target holding the redrawn
 * frame.
 */
#include "tests/support/PixelTestSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <jpeglib.h>

#include "engine/render/RenderInternal.h"

namespace kp::test {

bool IsSameDrawnWhole() {
  RenderDevice& device = *RenderDevice::Current();
  const SDL_Surface* picture = device.Target();
  // Sized by pitch, not width, so any padding at the row ends is copied too. The copy must be
  // taken before DrawFrame, which draws the target anew.
  std::vector<uint8_t> drawn(static_cast<size_t>(picture->pitch) * picture->h);
  std::memcpy(drawn.data(), picture->pixels, drawn.size());
  // Whole, on the main thread alone: the frame drawn in parts, in bands side by side, matches it.
  const int threads = device.DrawingThreads();
  device.SetDrawingThreads(1);
  device.SetDrawsWholeFrames(true);
  device.DrawFrame();
  // The thread count goes back to what it was, but whole-frame drawing is simply switched off,
  // whatever it was before the call.
  device.SetDrawsWholeFrames(false);
  device.SetDrawingThreads(threads);
  return std::memcmp(drawn.data(), device.Target()->pixels, drawn.size()) == 0;
}

bool WritePicture(const std::string& path, int width, int height, Color color) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // The casts cut the fraction off: 0.5 * 255 = 127.5 is stored as 127, where SolidTexture rounds
  // it to 128.
  SDL_FillRect(s, nullptr,
               SDL_MapRGBA(s->format, static_cast<Uint8>(color.r * 255), static_cast<Uint8>(color.g * 255),
                           static_cast<Uint8>(color.b * 255), static_cast<Uint8>(color.a * 255)));
  bool isJpeg = path.ends_with(".jpg") || path.ends_with(".jpeg");
  int rc = isJpeg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

namespace {
// Writes a width x height JPEG of `components` samples a pixel: `configure` sets the compressor up after
// its defaults, `rowAt` gives each row's samples.
template <class Configure, class RowAt>
bool WriteJpeg(const std::string& path, int width, int height, int components, J_COLOR_SPACE space, Configure configure,
               RowAt rowAt) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  // Runs after the defaults, which would overwrite its settings, and before the start, which fixes
  // them for the whole file.
  configure(info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * static_cast<size_t>(components));
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (info.next_scanline < info.image_height) {
    rowAt(info.next_scanline, row);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}
}  // namespace

bool WriteProgressiveJpeg(const std::string& path, int width, int height, int bits) {
  // Declared outside the lambda because the compressor keeps a pointer to these entries until the
  // file is finished.
  std::vector<jpeg_scan_info> scans;
  auto progression = [&](jpeg_compress_struct& info) {
    if (bits == 0) {
      jpeg_simple_progression(&info);
      return;
    }
    for (int step = bits; step >= 0; --step) {
      // The first pass has no earlier precision to refine, so its high is 0; later ones name the
      // step before. With bits = 2 the (high, step) pairs run (0, 2), (2, 1), (1, 0), each over 64
      // coefficients: 192 scans.
      const int high = step == bits ? 0 : step + 1;
      for (int k = 0; k < 64; ++k) scans.push_back({1, {0, 0, 0, 0}, k, k, high, step});
    }
    info.scan_info = scans.data();
    info.num_scans = static_cast<int>(scans.size());
  };
  auto gradient = [](JDIMENSION y, std::vector<JSAMPLE>& row) {
    for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<JSAMPLE>((x * 7 + y * 3) & 0xff);
  };
  return WriteJpeg(path, width, height, 1, JCS_GRAYSCALE, progression, gradient);
}

bool WriteCmykJpeg(const std::string& path, int width, int height, Inks inks, bool isYcck) {
  auto colorspace = [&](jpeg_compress_struct& info) {
    // Sets the channels stored in the file; the input stays CMYK, and for YCCK the library
    // converts it while compressing.
    jpeg_set_colorspace(&info, isYcck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&info, 95, TRUE);
  };
  // Full ink gives 0 and none 255; an ink of 0.25 gives 0.75 * 255 = 191.25, stored as 191.
  auto stored = [](float ink) { return static_cast<JSAMPLE>(std::lround((1 - ink) * 255)); };
  const JSAMPLE pixel[4] = {stored(inks.c), stored(inks.m), stored(inks.y), stored(inks.k)};
  auto solid = [&](JDIMENSION, std::vector<JSAMPLE>& row) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = pixel[i % 4];
  };
  return WriteJpeg(path, width, height, 4, JCS_CMYK, colorspace, solid);
}

bool ReadPicture(const std::string& path, int& width, int& height, int x, int y, Color& at) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  // Converting to RGBA32 puts the bytes in r, g, b, a order whatever format the file loaded as,
  // which the four-byte step below relies on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  width = s->w;
  height = s->h;
  // Rows are pitch bytes apart. The point must lie inside the picture, as x and y are not checked
  // here.
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  at = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  SDL_FreeSurface(s);
  return true;
}

}  // namespace kp::test
