// The page's elements and the canvas. On WebGL (the system renderer) a <video> is shown under the
// canvas through a hole the engine draws: the browser composes its pictures itself (on a phone, in
// hardware, without a copy), and the engine draws nothing while only the video moves. Where the
// screen is drawn in memory, its picture is read into a texture through a 2D canvas instead (a copy
// and a conversion a picture); copying it into a WebGL texture (texSubImage2D) measured 12 to 20
// frames a second at 1080p on a software GL, against 60 composed by the browser.
#include <emscripten.h>

#include "engine/render/PageElements.h"
#include "engine/render/RenderInternal.h"

namespace kp {

namespace {

// Into the texture bound now; 0 when the element's picture has another size or may not be read.
// clang-format off
EM_JS(int, kp_video_upload, (int id, int width, int height), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  if (!v || v.el.videoWidth !== width || v.el.videoHeight !== height || v.el.readyState < 2) return 0;
  try {
    GLctx.texSubImage2D(GLctx.TEXTURE_2D, 0, 0, 0, GLctx.RGBA, GLctx.UNSIGNED_BYTE, v.el);
  } catch (e) {
    return 0;
  }
  return 1;
})
// clang-format on

// Into width x height RGBA pixels at `out`; 0 when it cannot.
// clang-format off
EM_JS(int, kp_video_read, (int id, unsigned char* out, int width, int height), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  if (!v || v.el.readyState < 2) return 0;
  const videos = Module.kpVideos;
  if (!videos.reader || videos.reader.canvas.width !== width || videos.reader.canvas.height !== height) {
    const canvas = new OffscreenCanvas(width, height);
    videos.reader = canvas.getContext("2d", {willReadFrequently: true});
  }
  try {
    videos.reader.drawImage(v.el, 0, 0, width, height);
    const pixels = videos.reader.getImageData(0, 0, width, height).data;
    new Uint8Array(wasmMemory.buffer, out, pixels.length).set(pixels);
  } catch (e) {
    return 0;
  }
  return 1;
})
// clang-format on

// Under the canvas, at a rectangle of canvas pixels (the canvas fills the page's viewport).
// clang-format off
EM_JS(void, kp_element_place, (int id, double x, double y, double width, double height), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  const canvas = Module.canvas;
  if (!v || !canvas || !canvas.width) return;
  const box = canvas.getBoundingClientRect();
  const scale = box.width / canvas.width;
  const style = v.el.style;
  if (!v.isPlaced) {
    v.isPlaced = true;
    // Before the canvas in the page: positioned alike, the canvas is drawn above it.
    style.cssText = "position:fixed;margin:0;padding:0;border:0;background:#000;object-fit:fill;pointer-events:none";
    canvas.parentNode.insertBefore(v.el, canvas);
  }
  const left = box.left + x * scale + "px", top = box.top + y * scale + "px";
  const w = width * scale + "px", h = height * scale + "px";
  if (style.left !== left) style.left = left;
  if (style.top !== top) style.top = top;
  if (style.width !== w) style.width = w;
  if (style.height !== h) style.height = h;
})
// clang-format on

}  // namespace

void PreparePageCanvas() { SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8); }

void PlacePageElement(int element, Rect r) {
  if (element > 0) kp_element_place(element, r.x, r.y, r.width, r.height);
}

std::unique_ptr<Texture> Texture::CreatePageHole() {
  RenderDevice* d = RenderDevice::Current();
  if (!d || d->IsSoft()) return nullptr;
  const uint32_t white = 0xffffffffu;
  std::unique_ptr<Texture> t = CreateFromPixels(1, 1, PixelFormat::Bgra32, &white, 4);
  if (!t || t->Width() != 1) return nullptr;
  // Colour and alpha both become dst * (1 - src alpha): premultiplied, as the page composes the canvas.
  t->isOpaque = false;
  t->impl->blend =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  return t;
}

bool Texture::UpdateFromElement(int element) {
  if (!isStreaming || format != PixelFormat::Rgba32 || element <= 0) return false;
  if (SDL_Surface* s = impl->pixels.get()) {
    auto& rgba = impl->scratch;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    if (!kp_video_read(element, rgba.data(), width, height)) return false;
    Touch();
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4, SDL_PIXELFORMAT_BGRA32, s->pixels,
                      s->pitch);
    impl->isTextureStale = true;
    return true;
  }
  if (!impl->texture || SDL_GL_BindTexture(impl->texture.get(), nullptr, nullptr) != 0) return false;
  bool isCopied = kp_video_upload(element, width, height) != 0;
  SDL_GL_UnbindTexture(impl->texture.get());
  if (isCopied) Touch();
  return isCopied;
}

}  // namespace kp
