#include "engine/render/Screen.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <SDL_image.h>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Options.h"
#include "engine/render/HostWindow.h"
#include "engine/render/PageElements.h"
#include "engine/render/RenderInternal.h"

namespace kp {

// A static inside the function is made on first use, so the set exists however early a texture
// asks for it.
std::unordered_set<Texture::Impl*>& RenderDevice::LiveTextures() {
  static std::unordered_set<Texture::Impl*> live;
  return live;
}

namespace {
// Any window event may mean its picture is gone (uncovered, restored, resized, moved to another
// display): the next frame draws even when nothing in the scene changed.
int WatchWindow(void* device, SDL_Event* event) {
  // Just sets an atomic flag, as SDL may call a watch from whichever thread adds the event; the
  // drawing itself waits for DrawFrame.
  if (event->type == SDL_WINDOWEVENT || event->type == SDL_RENDER_TARGETS_RESET ||
      event->type == SDL_RENDER_DEVICE_RESET)
    static_cast<RenderDevice*>(device)->MarkExposed();
  return 1;
}
}  // namespace

namespace {
// True when the renderer draws with the processor: SDL's own software renderer, or OpenGL on a
// software rasterizer (a machine or virtual display without a graphics processor).
bool IsDrawnOnProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string_view text(reinterpret_cast<const char*>(name));
  for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "swrast"})
    if (text.find(soft) != std::string_view::npos) return true;
  return false;
}
// Whether the window's back buffer still holds the last frame after presenting (a renderer that
// copies it onto the window, as a software rasterizer on X11 does), so a frame may draw only its
// damage into it. Three presents of distinct near-black clears: a buffer that is swapped (two or
// three of them) or left undefined shows another colour afterwards.
bool KeepsBackBuffer(SDL_Renderer* renderer) {
  if (SDL_SetRenderTarget(renderer, nullptr) != 0) return false;
  Uint8 shade = 0;
  for (Uint8 level : {3, 6, 9}) {
    SDL_SetRenderDrawColor(renderer, 0, 0, level, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    shade = level;
  }
  Uint8 rgba[4] = {0, 0, 0, 0};
  SDL_Rect one{0, 0, 1, 1};
  if (SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0) return false;
  return rgba[0] == 0 && rgba[1] == 0 && rgba[2] == shade;
}

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::Open(bool isHeadless, int width, int height, std::string screenshotsDir,
                                                 WindowDrawing drawing) {
  std::unique_ptr<RenderDevice> d(new RenderDevice());
  d->screenshotsDir = std::move(screenshotsDir);
  if (!isHeadless) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool hasDisplay = (display && *display) || (wayland && *wayland) || (driver && *driver);
    if (!hasDisplay) {
      Log::Info("No display found; drawing on the headless screen");
    } else if (!d->video.Start()) {
      Log::Info(std::string("Cannot open the display (") + SDL_GetError() + "); drawing on the headless screen");
    } else {
      PreparePageCanvas();
      d->window.reset(SDL_CreateWindow("kiteplay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE));
      // Mesa's software rasterizer (llvmpipe) wakes a thread per core for every flush: for a window's
      // few damaged rectangles that waking costs more than the drawing, so it draws on two
      // (unless the environment says otherwise; other drivers ignore the setting).
      if (drawing != WindowDrawing::Memory) setenv("LP_NUM_THREADS", "2", 0);
      if (d->window && drawing != WindowDrawing::Memory) d->renderer.reset(SDL_CreateRenderer(d->window.get(), -1, 0));
      if (d->renderer && drawing == WindowDrawing::Auto && IsDrawnOnProcessor(d->renderer.get())) d->renderer.reset();
      if (d->window && !d->renderer) {
        // Our own pixel loops into memory, shown through the window's surface part by part.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(d->window.get()) || !d->OpenMemoryScreen(width, height))
          d->renderer.reset();
        else
          Log::Info("The window is drawn in memory");
      }
      if (!d->renderer) {
        Log::Info(std::string("Cannot open a window (") + SDL_GetError() + "); drawing on the headless screen");
        d->window.reset();
        d->video.Stop();
      }
    }
  }
  if (!d->renderer && !d->OpenMemoryScreen(width, height)) return nullptr;
  if (!d->target) d->PrepareRenderer();
  if (d->window && !d->target && IsDrawnOnProcessor(d->renderer.get())) {
    d->isBackBufferKept = KeepsBackBuffer(d->renderer.get());
    Log::Info(d->isBackBufferKept ? "The window's back buffer keeps each frame: only the damage is drawn into it"
                                  : "The window's back buffer is not kept: frames are kept in a texture");
  }
  if (d->window) SDL_AddEventWatch(WatchWindow, d.get());
  if (d->window) FollowHostSize(d->window.get());
  d->isSkippingStill = d->window != nullptr;
  d->RefreshSize();
  current = d.get();
  return d;
}

bool RenderDevice::OpenMemoryScreen(int screenWidth, int screenHeight) {
  // 0xAARRGGBB pixels, as the pixel loops write them. A window's surface of that layout (alpha or
  // not) and of the screen's size is drawn into itself, so that showing the picture copies nothing
  // here (the surface's pixels stay the window's; the picture only borrows them).
  Uint32 format = SDL_PIXELFORMAT_BGRA32;
  SurfacePtr newTarget;
  SDL_Surface* shown = window ? SDL_GetWindowSurface(window.get()) : nullptr;
  if (shown) {
    const SDL_PixelFormat* f = shown->format;
    if (f->BytesPerPixel == 4 && f->Rmask == 0xff0000u && f->Gmask == 0xff00u && f->Bmask == 0xffu) {
      format = f->format;
      if (shown->w == screenWidth && shown->h == screenHeight)
        newTarget.reset(
            SDL_CreateRGBSurfaceWithFormatFrom(shown->pixels, screenWidth, screenHeight, 32, shown->pitch, format));
    }
  }
  isTargetShown = newTarget != nullptr;
  if (!newTarget) newTarget.reset(SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, format));
  if (!newTarget) return false;
  SDL_SetSurfaceBlendMode(newTarget.get(), SDL_BLENDMODE_NONE);
  RendererPtr newRenderer(SDL_CreateSoftwareRenderer(newTarget.get()));
  if (!newRenderer) return false;
  white.reset();
  renderer = std::move(newRenderer);  // the old renderer goes before the picture it drew on
  target = std::move(newTarget);
  PrepareRenderer();
  PrepareBands();
  return true;
}

void RenderDevice::PrepareRenderer() {
  SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
  Uint32 whitePixel = 0xffffffffu;
  // One white pixel is enough, as Draw stretches and tints it for turned plain quads. If it cannot
  // be made, white stays null and those quads are skipped.
  white.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STATIC, 1, 1));
  if (white) {
    SDL_UpdateTexture(white.get(), nullptr, &whitePixel, 4);
    SDL_SetTextureBlendMode(white.get(), SDL_BLENDMODE_BLEND);
  }
}

RenderDevice::~RenderDevice() {
  // Free the SDL side of every texture while the renderer is here; pixels they still have stay.
  // The device's own handles then go in the reverse order of their making (see the fields).
  for (Texture::Impl* t : LiveTextures()) t->texture.reset();
  if (window) SDL_DelEventWatch(WatchWindow, this);
  if (window) ForgetHostSize(window.get());
  if (window) SDL_EnableScreenSaver();
  if (current == this) current = nullptr;
}

void RenderDevice::RefreshSize() {
  int w = 0, h = 0;
  if (window && target) {
    // A window drawn in memory follows the window: a new size needs a new picture and renderer
    // (pictures keep their pixels and make their SDL textures again on first use).
    SDL_GetWindowSizeInPixels(window.get(), &w, &h);
    // A picture that borrows the window surface's pixels follows that surface when SDL makes it anew.
    SDL_Surface* shown = isTargetShown ? SDL_GetWindowSurface(window.get()) : nullptr;
    const bool isShownMoved = isTargetShown && (!shown || shown->pixels != target->pixels);
    if (isShownMoved) isTargetLost = true;
    if (w > 0 && h > 0 && (w != target->w || h != target->h || isShownMoved)) {
      for (Texture::Impl* t : LiveTextures()) t->texture.reset();
      if (!OpenMemoryScreen(w, h)) Log::Error(std::string("Cannot follow the window's new size: ") + SDL_GetError());
    }
  }
  int oldWidth = width, oldHeight = height;
  if (SDL_GetRendererOutputSize(renderer.get(), &w, &h) == 0 && w > 0 && h > 0) {
    width = w;
    height = h;
  } else if (target) {
    width = target->w;
    height = target->h;
  }
  // A window given a new shape (dragged, or the page resized or turned) lays the picture out again.
  if (window && oldWidth > 0 && (width != oldWidth || height != oldHeight)) {
    Log::Info("Screen size " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
  }
}

// Makes the SDL texture on first use, refreshes one whose pixels have changed, and otherwise
// returns what is there, null for a picture with neither texture nor pixels.
SDL_Texture* RenderDevice::Upload(const Texture& texture) {
  Texture::Impl& t = texture.GetImpl();
  if (!t.texture && t.pixels) {
    t.texture.reset(SDL_CreateTextureFromSurface(renderer.get(), t.pixels.get()));
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture.get(), t.blend);
    // A new SDL texture starts unmodulated, and Draw compares against these values to decide what
    // to set.
    t.r = t.g = t.b = t.a = 255;
    t.isTextureStale = false;
    // A system renderer now has its own copy, so the memory is given back. A screen in memory
    // keeps the pixels, because its loops read them at each draw.
    if (!IsSoft()) t.pixels.reset();
  } else if (t.texture && t.isTextureStale && t.pixels) {
    SDL_UpdateTexture(t.texture.get(), nullptr, t.pixels->pixels, t.pixels->pitch);
    t.isTextureStale = false;
  }
  return t.texture.get();
}

void RenderDevice::RequestCapture(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path p(path);
  if (p.is_relative() && !screenshotsDir.empty()) p = fs::path(screenshotsDir) / p;
  captures.push_back({p.string(), nullptr});
}

void RenderDevice::GrabCaptures() {
  for (auto& c : captures) {
    // Grabbed by an earlier frame and not yet written; reading again would replace the picture
    // that was asked for.
    if (c.pixels) continue;
    c.pixels.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
    if (!c.pixels) continue;
    if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGB24, c.pixels->pixels, c.pixels->pitch) != 0) {
      Log::Error("Cannot read the screen for '" + c.path + "': " + SDL_GetError());
      // Emptying it puts the request back among the waiting ones, so the next frame tries again.
      c.pixels.reset();
    }
  }
}

// Writes what DrawFrame grabbed and keeps the rest waiting. A request whose file cannot be written
// is logged and dropped, not retried.
void RenderDevice::WriteCaptures() {
  namespace fs = std::filesystem;
  std::vector<CaptureRequest> waiting;
  for (auto& c : captures) {
    if (!c.pixels) {  // requested after this frame was drawn: the next frame is captured
      waiting.push_back(std::move(c));
      continue;
    }
    std::error_code ec;
    fs::path parent = fs::path(c.path).parent_path();
    // The error code is not looked at here: if the directory is missing, saving fails next and
    // logs it.
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (IMG_SavePNG(c.pixels.get(), c.path.c_str()) != 0)
      Log::Error("Cannot write the screenshot '" + c.path + "': " + IMG_GetError());
    c.pixels.reset();
  }
  captures = std::move(waiting);
}

Color RenderDevice::ReadPixel(int x, int y) {
  if (!hasDrawn || x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  Uint8 rgba[4] = {0, 0, 0, 0};
  if (target) {
    SDL_RenderFlush(renderer.get());
    const Uint8* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4;
    Uint32 value;
    SDL_memcpy(&value, p, 4);
    SDL_GetRGBA(value, target->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  } else {
    // The kept texture holds the frame when it was drawn there; else the back buffer (undefined
    // after presenting unless the renderer keeps it).
    if (isFrameInPicture) SDL_SetRenderTarget(renderer.get(), picture.get());
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(renderer.get(), &one, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    if (isFrameInPicture) SDL_SetRenderTarget(renderer.get(), nullptr);
  }
  return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, 1};
}

void RenderDevice::SetSleepTimeout(int timeout) {
  sleepTimeout = timeout;
  if (!window) return;
  if (timeout == Screen::kNeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

int RenderDevice::AddPass(int order, std::function<void(Painter&)> pass) {
  passes.push_back({nextPassId, order, std::move(pass)});
  // Being stable, the sort lets passes of equal order run in the order they were added.
  std::stable_sort(passes.begin(), passes.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  return nextPassId++;
}

void RenderDevice::RemovePass(int id) {
  std::erase_if(passes, [id](const RenderPassEntry& p) { return p.id == id; });
}

int AddRenderPass(int order, std::function<void(Painter&)> pass) {
  RenderDevice* d = RenderDevice::Current();
  // Ids start at 1, so 0 means that there was no screen; removing 0 later matches no pass.
  return d ? d->AddPass(order, std::move(pass)) : 0;
}

void RemoveRenderPass(int id) {
  if (RenderDevice* d = RenderDevice::Current()) d->RemovePass(id);
}

// ---- Screen

int Screen::Width() { return RenderDevice::Current() ? RenderDevice::Current()->Width() : 1366; }
// Without a screen the size is the default that InstallRender starts from, 1366x1024.
int Screen::Height() { return RenderDevice::Current() ? RenderDevice::Current()->Height() : 1024; }
// No screen at all also counts as headless; IsAvailable tells the two apart.
bool Screen::IsHeadless() { return !RenderDevice::Current() || RenderDevice::Current()->IsHeadless(); }
bool Screen::IsAvailable() { return RenderDevice::Current() != nullptr; }

void Screen::RequestCapture(const std::string& path) {
  if (RenderDevice* d = RenderDevice::Current())
    d->RequestCapture(path);
  else
    Log::Error("Screen::RequestCapture: no screen to capture ('" + path + "')");
}

uint64_t Screen::DrawnFrames() { return RenderDevice::Current() ? RenderDevice::Current()->DrawnFrames() : 0; }
void Screen::SetDrawingThreads(int threads) {
  if (RenderDevice::Current()) RenderDevice::Current()->SetDrawingThreads(threads);
}
void Screen::SetKeepsStillDraws(bool isOn) {
  if (RenderDevice::Current()) RenderDevice::Current()->SetKeepsStillDraws(isOn);
}
long Screen::LastDrawnArea() { return RenderDevice::Current() ? RenderDevice::Current()->LastDrawnArea() : 0; }
uint64_t Screen::StillFrames() { return RenderDevice::Current() ? RenderDevice::Current()->StillFrames() : 0; }

Color Screen::ReadPixel(int x, int y) {
  return RenderDevice::Current() ? RenderDevice::Current()->ReadPixel(x, y) : Color{0, 0, 0, 0};
}

void Screen::SetSleepTimeout(int timeout) {
  if (RenderDevice* d = RenderDevice::Current()) d->SetSleepTimeout(timeout);
}

int Screen::SleepTimeout() {
  return RenderDevice::Current() ? RenderDevice::Current()->SleepTimeout() : kSystemSetting;
}

// ---- installation

namespace {

// SDL_image's PNG and JPEG loaders, from construction to destruction.
class ImageLibrary {
 public:
  ImageLibrary() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
  ~ImageLibrary() { IMG_Quit(); }
  ImageLibrary(const ImageLibrary&) = delete;
  ImageLibrary& operator=(const ImageLibrary&) = delete;
};

class RenderModule : public EngineModule {
 public:
  // Both systems capture this, so the module must stay at its address while they are registered.
  RenderModule(Engine& e, std::unique_ptr<RenderDevice> d) : engine(e), device(std::move(d)) {
    renderSystem = engine.AddSystem(FramePhase::Render, [this] { device->DrawFrame(); });
    captureSystem = engine.AddSystem(FramePhase::EndOfFrame, [this] { device->WriteCaptures(); });
  }
  ~RenderModule() override {
    // The systems go first, since they use the device, which is destroyed after this body.
    engine.RemoveSystem(renderSystem);
    engine.RemoveSystem(captureSystem);
  }

 private:
  Engine& engine;
  ImageLibrary images;  // outlives the device
  std::unique_ptr<RenderDevice> device;
  int renderSystem = 0, captureSystem = 0;
};

std::unique_ptr<Asset> LoadPicture(const std::string& fullPath, std::string& error) {
  return Texture::LoadFile(fullPath, error);
}

std::thread::id installingThread;  // the engine's, where pictures are also read ahead at times

// Splits loading in two: the file is decoded here, possibly on a worker, and the returned function
// makes the Texture later. That function shares ownership of the decoded pixels, which live as
// long as it does.
AssetStore::Finish ReadPictureAhead(const std::string& fullPath) {
  std::string error;
  std::shared_ptr<Texture::Decoded> decoded = Texture::DecodeFile(fullPath, error);
  // SDL keeps its error text per thread and frees it only for threads it made itself: a worker's
  // goes now, or every worker that met a broken picture would leave its text behind.
  if (std::this_thread::get_id() != installingThread) SDL_TLSCleanup();
  if (!decoded) return nullptr;
  return [decoded](std::string&) -> std::unique_ptr<Asset> { return Texture::FromDecoded(*decoded); };
}

}  // namespace

// Each side must be a whole number and nothing else: "800x600" gives 800 and 600, while "800x",
// "800x600x2" and "0x600" fail. width may already be written when height fails, so callers use
// neither after false.
bool ParseScreenSize(std::string_view text, int& width, int& height, std::string& error) {
  auto side = [](std::string_view part, int& out) {
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return ec == std::errc() && end == part.data() + part.size() && out >= 1 && out <= kMaxScreenSide;
  };
  size_t x = text.find('x');
  if (x == std::string_view::npos || !side(text.substr(0, x), width) || !side(text.substr(x + 1), height)) {
    error = "expected WxH with each side from 1 to " + std::to_string(kMaxScreenSide) + " pixels, got '" +
            std::string(text) + "'";
    return false;
  }
  return true;
}

void RegisterRenderOptions(OptionRegistry& r) {
  r.Add({"--size", "WxH", "screen size in pixels (default 1366x1024, the 2732x2048 design size halved)",
         [](std::string_view v, std::string& error) {
           // Checks the text and throws the numbers away; InstallRender parses it again for their
           // values.
           int w = 0, h = 0;
           return ParseScreenSize(v, w, h, error);
         }});
  r.Add({"--screenshots", "DIR", "where relative screenshot names go", nullptr});
  r.Add({"--window-drawing", "MODE",
         "how a window draws: system (the system's renderer), memory (the engine's own pixel loops, redrawing and "
         "showing only what changed) or auto (memory when the system's renderer has no graphics processor; the "
         "default)",
         [](std::string_view v, std::string& error) {
           if (v == "auto" || v == "system" || v == "memory") return true;
           error = "expected auto, system or memory, got '" + std::string(v) + "'";
           return false;
         }});
}

void InstallRender(ModuleContext& host) {
  const Options& o = host.GetOptions();
  int width = 1366, height = 1024;
  std::string error;
  if (o.Has("--size") && !ParseScreenSize(o.Text("--size"), width, height, error)) {
    host.Fail("--size: " + error);
    return;
  }
  std::string mode = o.Text("--window-drawing");
  // Text other than the two named modes, including none at all, means Auto.
  auto drawing = mode == "system"   ? RenderDevice::WindowDrawing::System
                 : mode == "memory" ? RenderDevice::WindowDrawing::Memory
                                    : RenderDevice::WindowDrawing::Auto;
  auto device =
      RenderDevice::Open(host.GetEngine().Options().isHeadless, width, height, o.Text("--screenshots"), drawing);
  if (!device) {
    host.Fail(std::string("Cannot make the screen: ") + SDL_GetError());
    return;
  }
  AssetStore& assets = host.GetEngine().Assets();
  // Each ending is registered in lower and upper case, with one loader for direct use and one for
  // reading ahead.
  for (const char* ext : {".png", ".jpg", ".jpeg", ".PNG", ".JPG", ".JPEG"})
    assets.RegisterLoader(TypeKey<Texture>(), ext, LoadPicture, ReadPictureAhead);
  installingThread = std::this_thread::get_id();
  // The module takes over the device, so the screen lasts as long as the module does.
  host.AddModule(std::make_unique<RenderModule>(host.GetEngine(), std::move(device)));
}

}  // namespace kp
