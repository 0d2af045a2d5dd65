/*
 * Creates textures from files, packed pixels or streamed frames, and keeps their contents in a
 * BGRA32 surface in memory, an SDL texture, or both. Updates write to the surface when there is
 * one and mark the SDL texture stale; otherwise they write straight to the SDL texture. Each
 * accepted update also takes a new version number. Files pass through DecodeFile and then
 * FromDecoded, the step that uses the render device.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/PictureDecode.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/RenderInternal.h"

namespace kp {

namespace {

Uint32 SdlFormat(PixelFormat f) {
  switch (f) {
    case PixelFormat::Rgba32: return SDL_PIXELFORMAT_RGBA32;
    case PixelFormat::Bgra32: return SDL_PIXELFORMAT_BGRA32;
    case PixelFormat::Iyuv: return SDL_PIXELFORMAT_IYUV;
  }
  return SDL_PIXELFORMAT_BGRA32;
}

// True when every pixel of a BGRA32 surface has full alpha.
bool IsFullyOpaque(SDL_Surface* s) {
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  bool isOpaque = true;
  for (int y = 0; y < s->h && isOpaque; ++y) {
    // The pitch counts bytes and may include padding, so each row is found by byte offset before
    // the cast to pixels.
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & 0xff000000u) != 0xff000000u) {
        // One translucent pixel, such as 0x80ffffff, settles the answer: the break leaves this row
        // and the cleared flag ends the outer loop.
        isOpaque = false;
        break;
      }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return isOpaque;
}

}  // namespace

Texture::Impl::Impl() { RenderDevice::LiveTextures().insert(this); }

// The members are destroyed after this body, so releasing the pointer here keeps its deleter from
// running on a texture that went with the renderer.
Texture::Impl::~Impl() {
  RenderDevice::LiveTextures().erase(this);
  // Without a device the SDL side is already gone with the renderer (see ~RenderDevice).
  if (!RenderDevice::Current()) (void)texture.release();
}

Texture::Texture() : impl(std::make_unique<Impl>()) { Touch(); }

void Texture::Touch() {
  // One counter serves all textures, so a new texture cannot be mistaken for an older one by
  // version. fetch_add returns the previous value, hence the + 1: the first texture gets 1, the
  // next 2. Relaxed order is enough because only uniqueness matters.
  static std::atomic<uint64_t> lastVersion{0};
  version = lastVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}
// Defined here, where Impl is complete; the header only declares it, and unique_ptr needs the full
// type to delete it.
Texture::~Texture() = default;

std::shared_ptr<Texture::Decoded> Texture::DecodeFile(const std::string& fullPath, std::string& error) {
  // Only the two formats content uses are decoded (SDL_image would sniff every format it knows, SVG
  // among them, and its PNG reader repeats old data past the end of a cut file, for ever), and only
  // once the header has shown a size within the limits.
  PictureHeader header;
  std::string why;
  {
    // The inner scope closes this stream before the decoder is given the path.
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
      error = "Cannot load the picture '" + fullPath + "': the file cannot be opened";
      return nullptr;
    }
    if (!ReadPictureHeader(in, header, why) || !CheckPictureSize(header, why)) {
      error = "Cannot load the picture '" + fullPath + "': " + why;
      return nullptr;
    }
  }
  auto decoded = std::make_shared<Decoded>();
  bool hasAlpha = false;
  if (!DecodePicture(fullPath, header, decoded->pixels, hasAlpha, why)) {
    error = "Cannot load the picture '" + fullPath + "': " + why;
    return nullptr;
  }
  // A picture with an alpha channel that is 255 everywhere still counts as opaque and skips
  // blending. Without alpha the scan is not needed.
  decoded->isOpaque = !hasAlpha || IsFullyOpaque(decoded->pixels.get());
  return decoded;
}

// Takes the surface out of decoded, so a second call with the same object returns null.
std::unique_ptr<Texture> Texture::FromDecoded(Decoded& decoded) {
  if (!decoded.pixels) return nullptr;
  auto t = std::make_unique<Texture>();
  t->width = decoded.pixels->w;
  t->height = decoded.pixels->h;
  t->format = PixelFormat::Bgra32;
  t->isOpaque = decoded.isOpaque;
  t->impl->pixels = std::move(decoded.pixels);
  t->impl->blend = t->isOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (RenderDevice* d = RenderDevice::Current(); d && !d->IsSoft()) d->Upload(*t);
  return t;
}

std::unique_ptr<Texture> Texture::LoadFile(const std::string& fullPath, std::string& error) {
  std::shared_ptr<Decoded> decoded = DecodeFile(fullPath, error);
  return decoded ? FromDecoded(*decoded) : nullptr;
}

// Does not return null: on bad arguments or a failed allocation the caller gets a texture of size
// 0x0. The pixels are copied, so the caller's buffer is needed only during the call.
std::unique_ptr<Texture> Texture::CreateFromPixels(int width, int height, PixelFormat format, const void* pixels,
                                                   int pitch) {
  auto t = std::make_unique<Texture>();
  if (width <= 0 || height <= 0 || format == PixelFormat::Iyuv || !pixels) {
    Log::Error("Texture::CreateFromPixels: needs a positive size and packed pixels");
    return t;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_BGRA32);
  if (!s) return t;
  SDL_ConvertPixels(width, height, SdlFormat(format), pixels, pitch, SDL_PIXELFORMAT_BGRA32, s->pixels, s->pitch);
  t->width = width;
  t->height = height;
  t->format = PixelFormat::Bgra32;
  t->isOpaque = IsFullyOpaque(s);
  t->impl->pixels.reset(s);
  t->impl->blend = t->isOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (RenderDevice* d = RenderDevice::Current(); d && !d->IsSoft()) d->Upload(*t);
  return t;
}

// Also returns a texture when no storage could be made; it then has its size and format, and later
// updates write no pixels.
std::unique_ptr<Texture> Texture::CreateStreaming(int width, int height, PixelFormat format) {
  auto t = std::make_unique<Texture>();
  t->width = width;
  t->height = height;
  t->format = format;
  t->isStreaming = true;
  t->isOpaque = true;  // video frames: drawn without blending at full alpha
  t->impl->blend = t->isOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  RenderDevice* d = RenderDevice::Current();
  if (!d || width <= 0 || height <= 0) return t;
  if (d->IsSoft()) {
    // A screen in memory draws frames from memory; the SDL texture is made only if ever needed.
    t->impl->pixels.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_BGRA32));
    // Opaque black in BGRA32. The surface has this layout whatever format was asked for, so the
    // update methods convert into it.
    if (t->impl->pixels) SDL_FillRect(t->impl->pixels.get(), nullptr, 0xff000000u);
    return t;
  }
  t->impl->texture.reset(
      SDL_CreateTexture(d->GetRenderer(), SdlFormat(format), SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!t->impl->texture) {
    Log::Error("Cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
               " streaming texture: " + SDL_GetError());
    return t;
  }
  SDL_SetTextureBlendMode(t->impl->texture.get(), t->impl->blend);
  // Start black rather than with whatever the memory held.
  if (format == PixelFormat::Iyuv) {
    // Black in video-range YUV is Y = 16 with both chroma values at 128, so one buffer serves U
    // and V. Chroma sizes round up: a 5x3 picture has 3x2 = 6 samples per plane.
    std::vector<Uint8> y(static_cast<size_t>(width) * height, 16),
        uv(static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2), 128);
    SDL_UpdateYUVTexture(t->impl->texture.get(), nullptr, y.data(), width, uv.data(), (width + 1) / 2, uv.data(),
                         (width + 1) / 2);
  } else {
    std::vector<Uint8> black(static_cast<size_t>(width) * height * 4, 0);
    // Alpha is the last byte of a pixel in both packed formats, so setting bytes 3, 7, 11 and so
    // on gives opaque black in either.
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    SDL_UpdateTexture(t->impl->texture.get(), nullptr, black.data(), width * 4);
  }
  return t;
}

void Texture::UpdateRgba(const uint8_t* pixels, int pitch) {
  if (!isStreaming || format == PixelFormat::Iyuv || !pixels) return;
  Touch();
  if (SDL_Surface* s = impl->pixels.get()) {
    SDL_ConvertPixels(width, height, SdlFormat(format), pixels, pitch, SDL_PIXELFORMAT_BGRA32, s->pixels, s->pitch);
    // Only the surface has the new frame; the flag records that an SDL texture no longer matches
    // it.
    impl->isTextureStale = true;
  } else if (impl->texture) {
    // No conversion here: the SDL texture was created in the texture's own format.
    SDL_UpdateTexture(impl->texture.get(), nullptr, pixels, pitch);
  }
}

void Texture::UpdateYuv(const uint8_t* y, int yPitch, const uint8_t* u, int uPitch, const uint8_t* v, int vPitch) {
  if (!isStreaming || format != PixelFormat::Iyuv || !y || !u || !v) return;
  Touch();
  if (SDL_Surface* s = impl->pixels.get()) {
    // The converter wants the three planes packed one after another.
    int cw = (width + 1) / 2, ch = (height + 1) / 2;
    auto& packed = impl->scratch;
    // Full-size Y plus two quarter-size planes, rounded up: 4x4 needs 16 + 2 * 4 = 24 bytes. The
    // scratch buffer is kept between frames to reuse its memory.
    packed.resize(static_cast<size_t>(width) * height + 2 * static_cast<size_t>(cw) * ch);
    Uint8* out = packed.data();
    // Copying row by row drops the padding of each source pitch. The out pointer runs on through
    // all three loops, which lays the planes down in the Y, U, V order IYUV requires.
    for (int row = 0; row < height; ++row, out += width) SDL_memcpy(out, y + row * yPitch, static_cast<size_t>(width));
    for (int row = 0; row < ch; ++row, out += cw) SDL_memcpy(out, u + row * uPitch, static_cast<size_t>(cw));
    for (int row = 0; row < ch; ++row, out += cw) SDL_memcpy(out, v + row * vPitch, static_cast<size_t>(cw));
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_IYUV, packed.data(), width, SDL_PIXELFORMAT_BGRA32, s->pixels,
                      s->pitch);
    impl->isTextureStale = true;
  } else if (impl->texture) {
    SDL_UpdateYUVTexture(impl->texture.get(), nullptr, y, yPitch, u, uPitch, v, vPitch);
  }
}

uint8_t* Texture::LockBgra(int& pitch) {
  if (!isStreaming) return nullptr;
  Touch();                                    // the writer may change the pixels from here on
  if (SDL_Surface* s = impl->pixels.get()) {  // the headless screen's memory, Bgra32 whatever the format
    pitch = s->pitch;
    return static_cast<uint8_t*>(s->pixels);
  }
  if (!impl->texture || format != PixelFormat::Bgra32) return nullptr;
  void* pixels = nullptr;
  // SDL gives this memory for writing only and does not promise the old picture in it, so the
  // caller must fill every pixel.
  if (SDL_LockTexture(impl->texture.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
  impl->isLocked = true;
  return static_cast<uint8_t*>(pixels);
}

void Texture::UnlockBgra() {
  // A second new version, because a frame drawn between lock and unlock may have recorded the
  // first one with the picture half written.
  Touch();
  if (impl->pixels) {
    impl->isTextureStale = true;
  } else if (impl->isLocked) {
    // isLocked is set only by a successful SDL lock, so an unlock after a failed LockBgra does not
    // reach SDL.
    SDL_UnlockTexture(impl->texture.get());
    impl->isLocked = false;
  }
}

}  // namespace kp
