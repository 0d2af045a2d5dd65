// Inside of the render folder (and the ui folder's text drawing): the SDL device behind Screen,
// Texture and Painter. Not for other folders.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "engine/render/BandWorkers.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace kp {

// Owners of SDL handles: each frees its handle with SDL's own function.
template <auto Free>
struct SdlFree {
  template <class T>
  void operator()(T* handle) const {
    Free(handle);
  }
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
  // BGRA32 pixels: kept until a window's renderer has them, and always for a screen in memory,
  // which draws most pictures from them itself.
  SurfacePtr pixels;
  bool isTextureStale = false;  // pixels changed since the SDL texture was made (video on a screen in memory)
  bool isLocked = false;        // a streaming SDL texture between LockBgra and UnlockBgra
  std::vector<Uint8> scratch;   // packed planes for converting video frames
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;  // last modulation set on the SDL texture
  Impl();
  ~Impl();
};

struct Texture::Decoded {
  SurfacePtr pixels;  // BGRA32
  bool isOpaque = false;
};

struct RenderPassEntry {
  int id;
  int order;
  std::function<void(Painter&)> pass;
};

// One draw of a frame as the passes asked for it (see RenderDevice::DrawFrame). source holds the
// clip rectangle of a PushClip; texture versions tell a changed picture from the one drawn last.
struct DrawCommand {
  enum Kind : uint8_t { Quad, SmoothQuad, PushClip, PopClip, Clear, Reset };
  Kind kind;
  const Texture* texture;
  uint64_t textureVersion;
  Rect source;
  Vec2 tl, tr, bl;
  Color color;
  bool operator==(const DrawCommand& o) const {
    return kind == o.kind && texture == o.texture && textureVersion == o.textureVersion && Same(source, o.source) &&
           Same(tl, o.tl) && Same(tr, o.tr) && Same(bl, o.bl) && Same(color, o.color);
  }
  static bool Same(Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }
  static bool Same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
  static bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
};

// Pixels x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
  long Area() const { return IsEmpty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
  bool operator==(const PixelRect&) const = default;
};

// The draws of a screen drawn in memory that have stood still for a while, kept as one picture,
// so that redrawing a damaged part copies them instead of drawing them again (a full-screen sky
// and hills under a few moving sprites). Engine/render/Backdrop.cpp.
// Backdrop: which draws of the frame stand still, and the picture of those that were still when
// it was made ("members": the clear and every draw the same for kStillFrames frames, each in a
// clip the same too). A damaged part whose members all come before every other draw that can
// touch it is the picture's pixels there, then the other draws: the same pixels as drawing all.
//   Track(before, after, w, h)  each frame, before drawing: stillness, and whether the picture holds
//   CountStill()     instead, for a frame whose list equals the last one
//   WantsPicture()  the picture is not there, and the clear and some draw have stood still
//   BeginPicture(w, h)  makes the still draws members; the picture to draw them into (null: none)
//   SetReady()       the members are drawn into the picture
//   Serves(r)        whether the picture can stand for the members in r
//   CopyInto(target, r)  the picture's pixels in r onto the target
//   IsMember(i)      command i is drawn in the picture
//   LastOverwriting(r)  the last draw that overwrites every pixel of r, whatever lay there
class Backdrop {
 public:
  static constexpr uint16_t kStillFrames = 30;

  void Track(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, int width, int height);
  // A frame whose list equals the last one: every draw has stood still one frame more.
  void CountStill();
  bool IsTracking(size_t commands) const { return stillFor.size() == commands && covers.size() == commands; }
  bool IsReady() const { return isReady; }
  bool WantsPicture() const;
  SDL_Surface* BeginPicture(int width, int height, uint32_t format);
  void SetReady() { isReady = true; }
  void Drop() { isReady = false; }
  bool Serves(PixelRect r) const;
  void CopyInto(SDL_Surface* target, PixelRect r) const;
  bool IsMember(size_t i) const { return isReady && isMember[i]; }
  // The last draw that overwrites every pixel of r (kNoDraw: none), so drawing r may start there.
  static constexpr size_t kNoDraw = ~size_t{0};
  size_t LastOverwriting(PixelRect r) const;
  const std::vector<uint8_t>& Members() const { return isMember; }

 private:
  std::vector<PixelRect> covers, hidden;
  std::vector<uint8_t> isStill, isClear;
  std::vector<uint16_t> stillFor;  // frames each command has stood still
  std::vector<uint8_t> isMember;
  SurfacePtr picture;
  bool isReady = false;
  bool hasStillClear = false, hasStillDraw = false;
};

class SdlPainter;

struct CaptureRequest {
  std::string path;   // final file path
  SurfacePtr pixels;  // grabbed after drawing
};

// The live screen: window or picture in memory (or both), its renderer, and the frame's shared state.
class RenderDevice {
 public:
  static RenderDevice* Current() { return current; }
  // How a window draws: on the system's renderer, in memory with the engine's own pixel loops
  // (redrawing and showing only what changed), or in memory when the system's renderer would draw
  // on the processor anyway.
  enum class WindowDrawing { Auto, System, Memory };
  // Makes a window, or the headless screen when isHeadless or the window cannot open.
  static std::unique_ptr<RenderDevice> Open(bool isHeadless, int width, int height, std::string screenshotsDir,
                                            WindowDrawing drawing = WindowDrawing::Auto);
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

  // Draws and presents the frame, unless it would draw exactly what the screen shows already.
  void DrawFrame();
  // Frames drawn and presented, and frames identical to the one on the screen (not drawn when
  // still frames are skipped), since the device opened.
  uint64_t DrawnFrames() const { return drawnFrames; }
  uint64_t StillFrames() const { return stillFrames; }
  // Still frames are skipped in a window; the headless screen draws every frame unless this is on.
  void SetSkipsStillFrames(bool isOn) { isSkippingStill = isOn; }
  // A screen in memory redraws only the parts that changed; with this on it redraws every pixel
  // (to check the one against the other).
  void SetDrawsWholeFrames(bool isOn) { isDrawingWholeFrames = isOn; }
  // Pixels the last drawn frame redrew (the whole screen, or the sum of its damaged parts).
  long LastDrawnArea() const { return lastDrawnArea; }
  // Of those, the pixels the last frame copied from the backdrop (the draws that stood still).
  long LastCopiedArea() const { return lastCopiedArea; }
  // Threads a screen in memory draws with, in bands of rows side by side (1: the main thread
  // alone; 0, the default: one per core, at most kMaxDrawingThreads). Any count gives the same
  // pixels; a frame with a draw that goes through SDL's own renderer draws on the main thread.
  static constexpr int kMaxDrawingThreads = 8;
  void SetDrawingThreads(int threads);
  int DrawingThreads() const;
  // Keep the draws that stood still as one picture to copy damaged parts from (on by default).
  void SetKeepsStillDraws(bool isOn) { isKeepingStillDraws = isOn; }
  // The window's picture may be lost (uncovered, restored, resized): the next frame draws.
  void MarkExposed() { isExposed = true; }
  void WriteCaptures();
  void RequestCapture(const std::string& path);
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
  // The picture in memory and its software renderer, made anew at this size; false (and the old
  // ones kept) when they cannot be made.
  bool OpenMemoryScreen(int width, int height);
  void PrepareRenderer();
  // Shows the drawn frame: all of it, or the damaged parts (a window drawn in memory).
  void Present(bool isWhole);
  static inline RenderDevice* current = nullptr;
  // Declared in the order they are made, so that they go in the reverse one.
  VideoSubsystem video;
  WindowPtr window;
  SurfacePtr target;           // the picture drawn in memory: the headless screen, or a window's
  bool isTargetShown = false;  // target borrows the window surface's pixels (nothing to copy when showing)
  bool isTargetLost = false;   // the window surface was made anew: the next frame draws whole
  RendererPtr renderer;
  TexturePtr white;
  bool hasDrawn = false;
  int width = 0, height = 0;
  int sleepTimeout = Screen::kSystemSetting;
  std::string screenshotsDir;
  std::vector<RenderPassEntry> passes;
  int nextPassId = 1;
  std::vector<CaptureRequest> captures;
  // This frame's draws and the ones on the screen; kept between frames so that recording allocates
  // nothing once they have grown.
  std::vector<DrawCommand> frame, drawnFrame;
  std::vector<PixelRect> damage;  // this frame's, when drawn in memory
  std::vector<SDL_Rect> presentRects;
  std::vector<Rect> clipStack;
  std::unique_ptr<BandWorkers> bandWorkers;  // made on the first frame drawn in bands
  std::vector<std::vector<Rect>> bandClips;  // one clip stack per band
  int drawingThreads = 0;
  // The threads and the bands' clip stacks, made before any frame so that frames allocate nothing.
  void PrepareBands();
  // Draws the frame's list into r (the whole screen when isWholeScreen), in bands when it can.
  void DrawRegion(PixelRect r, bool isWholeScreen, bool isBanded, std::vector<Rect>& clips);
  // One part of it with one painter: from the backdrop where it serves, else every draw.
  void DrawPart(PixelRect r, bool isWholeScreen, SdlPainter& painter);
  // The system renderer's texture holding the screen's picture, at the screen's size (made anew
  // when the size changed); false when the renderer cannot draw into textures.
  bool PreparePicture();
  TexturePtr picture;
  int pictureWidth = 0, pictureHeight = 0;
  bool isPictureStale = true;     // the texture lacks the last frame (new, or that frame went straight to the window)
  bool isFrameInPicture = false;  // the last frame was drawn into the texture
  // The window's back buffer still holds the last presented frame after presenting (probed when
  // the window opens, on a renderer that draws on the processor), so damage is drawn into it.
  bool isBackBufferKept = false;
  // Draws the still draws into the backdrop's picture.
  void MakeBackdrop();
  Backdrop backdrop;
  bool isUsingBackdrop = false;
  bool isKeepingStillDraws = true;
  std::atomic<long> lastCopiedArea{0};
  int drawnWidth = 0, drawnHeight = 0;
  std::atomic<bool> isExposed{false};  // set from SDL's event watch
  bool isSkippingStill = false;
  bool isDrawingWholeFrames = false;
  long lastDrawnArea = 0;
  uint64_t drawnFrames = 0, stillFrames = 0;
};

}  // namespace kp
