/*
 * Helpers for tests that check pixels: one redraws the current frame in the plainest way and
 * compares it with what was drawn, the others write and read small picture files through
 * SDL_image. The comparison works on the current render device, which must exist and have drawn a
 * frame.
 */
#include "tests/render/PixelTestSupport.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/RenderInternal.h"

namespace kp::test {

bool IsSameDrawnWhole() {
  RenderDevice& device = *RenderDevice::Current();
  const SDL_Surface* picture = device.Target();
  // Copied because DrawFrame below draws into the target again. The pitch counts any padding at
  // the row ends, so the copy covers complete rows.
  std::vector<uint8_t> drawn(static_cast<size_t>(picture->pitch) * picture->h);
  std::memcpy(drawn.data(), picture->pixels, drawn.size());
  // Whole, on the main thread alone: the frame drawn in parts, in bands side by side, matches it.
  const int threads = device.DrawingThreads();
  device.SetDrawingThreads(1);
  device.SetDrawsWholeFrames(true);
  device.DrawFrame();
  device.SetDrawsWholeFrames(false);
  device.SetDrawingThreads(threads);
  return std::memcmp(drawn.data(), device.Target()->pixels, drawn.size()) == 0;
}

// Channels run from 0 to 1 and are cut, not rounded, to bytes: 0.5 becomes 127 and reads back as
// about 0.498.
bool WritePicture(const std::string& path, int width, int height, Color color) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_FillRect(s, nullptr,
               SDL_MapRGBA(s->format, static_cast<Uint8>(color.r * 255), static_cast<Uint8>(color.g * 255),
                           static_cast<Uint8>(color.b * 255), static_cast<Uint8>(color.a * 255)));
  bool isJpeg = path.ends_with(".jpg") || path.ends_with(".jpeg");
  int rc = isJpeg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

// The point must lie inside the picture, as it is not checked. Size and colour are set only on
// success.
bool ReadPicture(const std::string& path, int& width, int& height, int x, int y, Color& at) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  width = s->w;
  height = s->h;
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  at = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  SDL_FreeSurface(s);
  return true;
}

}  // namespace kp::test
