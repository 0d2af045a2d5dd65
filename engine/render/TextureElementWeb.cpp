// The picture of a <video> element into a texture. On WebGL (the system renderer) the browser copies
// it on the GPU side (texSubImage2D from the element: no pixels pass through the app's memory); a
// screen drawn in memory reads it through a 2D canvas instead, which costs a copy and a conversion.
#include <emscripten.h>

#include "engine/render/RenderInternal.h"

namespace kp {

namespace {

// Into the texture bound now; 0 when the element's picture has another size or may not be read.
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

// Into width x height RGBA pixels at `out`; 0 when it cannot.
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

}  // namespace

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
