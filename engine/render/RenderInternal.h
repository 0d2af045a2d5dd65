// Inside of the render folder (and the ui folder's text drawing): the SDL device behind Screen,
// Texture and Painter. Not for other folders.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace kp {

// Owners of SDL handles: each frees its handle with SDL's own function.
template <auto Free>
struct SdlFree {
  template <class T>
  void operator()(T* handle) const { Free(handle); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlFree<SDL_FreeSurface>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlFree<SDL_DestroyTexture>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlFree<SDL_DestroyRenderer>>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlFree<SDL_DestroyWindow>>;

// SDL's video subsystem, held from a successful Start until the holder goes.
class VideoSubsystem {
 public:
  VideoSubsystem() = default;
  ~VideoSubsystem() { Stop(); }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  bool Start() { return isUp || (isUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0); }
  void Stop() {
    if (isUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    isUp = false;
  }

 private:
  bool isUp = false;
};

struct Texture::Impl {
  // Freed with the texture, or by the device before its renderer goes (a texture may outlive it).
  TexturePtr texture;
  // BGRA32 pixels: kept until a window's renderer has them, and always for the headless screen,
  // which draws most pictures from them itself.
  SurfacePtr pixels;
  bool isTextureStale = false;     // pixels changed since the SDL texture was made (headless video)
  bool isLocked = false;           // a streaming SDL texture between LockBgra and UnlockBgra
  std::vector<Uint8> scratch;      // packed planes for converting video frames
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;  // last modulation set on the SDL texture
  Impl();
  ~Impl();
};

struct RenderPassEntry {
  int id;
  int order;
  std::function<void(Painter&)> pass;
};

struct CaptureRequest {
  std::string path;   // final file path
  SurfacePtr pixels;  // grabbed after drawing
};

// The live screen: window or headless target, its renderer, and the frame's shared state.
class RenderDevice {
 public:
  static RenderDevice* Current() { return current; }
  // Makes a window, or the headless screen when isHeadless or the window cannot open.
  static std::unique_ptr<RenderDevice> Open(bool isHeadless, int width, int height, std::string screenshotsDir);
  ~RenderDevice();

  SDL_Renderer* GetRenderer() const { return renderer.get(); }
  bool IsHeadless() const { return window == nullptr; }
  // Drawing into memory: pictures keep their pixels and common draws use the own pixel loops.
  bool IsSoft() const { return target != nullptr; }
  SDL_Surface* Target() const { return target.get(); }
  int Width() const { return width; }
  int Height() const { return height; }
  void RefreshSize();
  // The SDL texture of a picture, made from its pixels on first use; null when it has none.
  SDL_Texture* Upload(const Texture& texture);
  SDL_Texture* White() const { return white.get(); }

  void DrawFrame();
  void WriteCaptures();
  void RequestCapture(std::string path);
  Color ReadPixel(int x, int y);
  void SetSleepTimeout(int timeout);
  int SleepTimeout() const { return sleepTimeout; }

  int AddPass(int order, std::function<void(Painter&)> pass);
  void RemovePass(int id);

  // Every live texture's impl, so the device can free SDL textures before the renderer goes.
  static std::unordered_set<Texture::Impl*>& LiveTextures();

 private:
  RenderDevice() = default;
  void GrabCaptures();
  static inline RenderDevice* current = nullptr;
  // Declared in the order they are made, so that they go in the reverse one.
  VideoSubsystem video;
  WindowPtr window;
  SurfacePtr target;  // headless
  RendererPtr renderer;
  TexturePtr white;
  bool hasDrawn = false;
  int width = 0, height = 0;
  int sleepTimeout = Screen::kSystemSetting;
  std::string screenshotsDir;
  std::vector<RenderPassEntry> passes;
  int nextPassId = 1;
  std::vector<CaptureRequest> captures;
};

}  // namespace kp
