// The frame: clear with the camera's colour, sprites in sorting order, then the passes above them
// (the user interface), then grab requested captures and present.
#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Damage.h"
#include "engine/render/RenderInternal.h"
#include "engine/render/SoftBlit.h"
#include "engine/render/SpriteRenderer.h"

namespace kp {

// The 2x2 part is inverted by swapping its diagonal, negating the other two and dividing by the
// determinant; the offset is then sent through that inverse and negated. For a=2, d=4, tx=10, ty=8
// the determinant is 8, giving a=0.5, d=0.25, tx=-5, ty=-2, so (10, 8) maps back to (0, 0). out
// must be another object than this one, since it is written while a, tx and ty are still to be
// read; it stays untouched on false.
bool Affine2D::Inverse(Affine2D& out) const {
  float det = Determinant();
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

namespace {

// Clamping comes before the cast so that a colour above 1 stays at 255 instead of wrapping round;
// 0.5 gives 127.5, which rounds to 128.
Uint8 To255(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

class SdlPainter : public Painter {
 public:
  // isInBand: one of several bands drawn side by side, every draw through the own pixel loops
  // (SDL's renderer is left alone: its clip is not set and nothing is flushed).
  SdlPainter(RenderDevice& d, std::vector<Rect>& clipStack, bool isInBand = false)
      : device(d), renderer(d.GetRenderer()), clips(clipStack), surface(d.Target()), isBand(isInBand) {}
  // The own pixel loops draw into this picture of the screen's size instead of the screen.
  void DrawInto(SDL_Surface* picture) { surface = picture; }

  int Width() const override { return device.Width(); }
  int Height() const override { return device.Height(); }

  void DrawQuad(const Texture* texture, Rect source, Vec2 tl, Vec2 tr, Vec2 bl, Color color) override {
    Draw(texture, source, tl, tr, bl, color, false);
  }
  void DrawQuadSmooth(const Texture* texture, Rect source, Vec2 tl, Vec2 tr, Vec2 bl, Color color) override {
    // A plain fill has no picture to filter, so it takes the unsmoothed way.
    Draw(texture, source, tl, tr, bl, color, texture != nullptr);
  }

  void Draw(const Texture* texture, Rect source, Vec2 tl, Vec2 tr, Vec2 bl, Color color, bool isSmooth) {
    Uint8 a = To255(color.a);
    if (a == 0) return;
    Vec2 u = tr - tl, v = bl - tl;
    Vec2 br = tr + v;
    float minX = std::min({tl.x, tr.x, bl.x, br.x}), maxX = std::max({tl.x, tr.x, bl.x, br.x});
    float minY = std::min({tl.y, tr.y, bl.y, br.y}), maxY = std::max({tl.y, tr.y, bl.y, br.y});
    if (maxX <= clip.x || maxY <= clip.y || minX >= clip.x + clip.width || minY >= clip.y + clip.height) return;
    if (maxX - minX < 0.01f || maxY - minY < 0.01f) return;
    bool isAxisAligned = std::fabs(u.y) < 0.01f && std::fabs(v.x) < 0.01f;
    Uint8 r = To255(color.r), g = To255(color.g), b = To255(color.b);

    if (device.IsSoft() && isAxisAligned && (!texture || texture->GetImpl().pixels)) {
      DrawSoft(texture, source, {minX, minY, maxX - minX, maxY - minY}, u.x < 0, v.y < 0, {r, g, b, a}, isSmooth);
      return;
    }
    if (device.IsSoft() && !isSmooth && texture && texture->GetImpl().pixels) {
      SoftTarget target = Target();
      SDL_Surface* p = texture->GetImpl().pixels.get();
      SoftCopyAffine(target, tl, tr, bl,
                     {static_cast<const uint32_t*>(p->pixels), p->pitch / 4, p->w, p->h, texture->IsOpaque()}, source,
                     {r, g, b, a});
      return;
    }
    isSdlPending = true;
    SDL_Texture* t = nullptr;
    Texture::Impl* impl = nullptr;
    if (texture) {
      t = device.Upload(*texture);
      if (!t) return;
      impl = &texture->GetImpl();
    } else if (isAxisAligned) {
      SDL_SetRenderDrawColor(renderer, r, g, b, a);
      SDL_SetRenderDrawBlendMode(renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_FRect fill{minX, minY, maxX - minX, maxY - minY};
      SDL_RenderFillRectF(renderer, &fill);
      return;
    } else {
      t = device.White();
      if (!t) return;
      source = {};
    }
    // Set on every draw: the SDL texture may have been made afresh since the last one.
    if (impl) SDL_SetTextureScaleMode(t, isSmooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (impl) {
      // An opaque picture drawn translucent blends; others keep their own mode (a page hole's too).
      SDL_BlendMode blend = impl->blend;
      if (blend == SDL_BLENDMODE_NONE && a != 255) blend = SDL_BLENDMODE_BLEND;
      if (impl->r != r || impl->g != g || impl->b != b) SDL_SetTextureColorMod(t, r, g, b);
      if (impl->a != a) SDL_SetTextureAlphaMod(t, a);
      SDL_SetTextureBlendMode(t, blend);
      impl->r = r, impl->g = g, impl->b = b, impl->a = a;
    } else {
      SDL_SetTextureColorMod(t, r, g, b);
      SDL_SetTextureAlphaMod(t, a);
    }
    SDL_Rect src;
    const SDL_Rect* srcPtr = nullptr;
    if (source.width > 0 && source.height > 0) {
      src = {static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
             std::max(1, static_cast<int>(std::lround(source.width))),
             std::max(1, static_cast<int>(std::lround(source.height)))};
      srcPtr = &src;
    }
    if (isAxisAligned) {
      int flip = (u.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (v.y < 0 ? SDL_FLIP_VERTICAL : 0);
      SDL_FRect dst{minX, minY, maxX - minX, maxY - minY};
      if (flip == 0)
        SDL_RenderCopyF(renderer, t, srcPtr, &dst);
      else
        SDL_RenderCopyExF(renderer, t, srcPtr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      return;
    }
    float w = u.Length(), h = v.Length();
    double angle = std::atan2(u.y, u.x) * 180.0 / 3.14159265358979323846;
    bool isMirrored = u.x * v.y - u.y * v.x < 0;
    Vec2 centre = tl + (u + v) * 0.5f;
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    SDL_RenderCopyExF(renderer, t, srcPtr, &dst, angle, nullptr, isMirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  }

  void PushClip(Rect screenRect) override {
    clips.push_back(clip);
    float x0 = std::max(clip.x, screenRect.x), y0 = std::max(clip.y, screenRect.y);
    float x1 = std::min(clip.x + clip.width, screenRect.x + screenRect.width);
    float y1 = std::min(clip.y + clip.height, screenRect.y + screenRect.height);
    clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    Apply();
  }
  void PopClip() override {
    if (clips.empty()) return;
    clip = clips.back();
    clips.pop_back();
    Apply();
  }
  // Clears the whole screen.
  void Clear(Color c) {
    if (device.IsSoft()) {
      Reset();
      DrawSoft(nullptr, {}, {0, 0, static_cast<float>(device.Width()), static_cast<float>(device.Height())}, false,
               false, {To255(c.r), To255(c.g), To255(c.b), 255});
      return;
    }
    SDL_SetRenderDrawColor(renderer, To255(c.r), To255(c.g), To255(c.b), 255);
    if (isBaseWhole) {
      SDL_RenderClear(renderer);
      return;
    }
    // Only the part being redrawn: SDL's clear would ignore the clip.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer, nullptr);
  }
  void Reset() {
    clips.clear();
    clip = isBaseWhole ? Rect{0, 0, static_cast<float>(device.Width()), static_cast<float>(device.Height())} : base;
    Apply();
  }
  // Runs SDL's queued draws, so that the pixels are all there before another painter draws.
  void Finish() {
    if (isSdlPending) SDL_RenderFlush(renderer);
    isSdlPending = false;
  }
  // Draws from here on stay inside r (until SetBase again), as if the screen were that big.
  void SetBase(PixelRect r) {
    base = {static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1 - r.x0),
            static_cast<float>(r.y1 - r.y0)};
    isBaseWhole = false;
  }

 private:
  void DrawSoft(const Texture* texture, Rect source, Rect dest, bool isFlippedX, bool isFlippedY, SoftTint tint,
                bool isSmooth = false) {
    SoftTarget target = Target();
    if (!texture) {
      SoftFill(target, dest, tint);
      return;
    }
    SDL_Surface* p = texture->GetImpl().pixels.get();
    SoftSource from{static_cast<const uint32_t*>(p->pixels), p->pitch / 4, p->w, p->h, texture->IsOpaque()};
    if (isSmooth && !isFlippedX && !isFlippedY)
      SoftCopySmooth(target, dest, from, source, tint);
    else
      SoftCopy(target, dest, from, source, isFlippedX, isFlippedY, tint);
  }
  // The screen's pixels for the own pixel loops, clipped; SDL's queued draws go first.
  SoftTarget Target() {
    if (isSdlPending) SDL_RenderFlush(renderer);  // keep the order of draws
    isSdlPending = false;
    SDL_Surface* screen = surface;
    SoftTarget target{static_cast<uint32_t*>(screen->pixels), screen->pitch / 4, screen->w, screen->h};
    auto edge = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
    target.clipX0 = std::max(0, edge(clip.x));
    target.clipY0 = std::max(0, edge(clip.y));
    target.clipX1 = std::min(screen->w, edge(clip.x + clip.width));
    target.clipY1 = std::min(screen->h, edge(clip.y + clip.height));
    return target;
  }
  void Apply() {
    if (isBand) return;
    if (clips.empty() && isBaseWhole) {
      SDL_RenderSetClipRect(renderer, nullptr);
      return;
    }
    // Pixels whose centres lie inside the clip.
    int x0 = static_cast<int>(std::lround(clip.x)), y0 = static_cast<int>(std::lround(clip.y));
    int x1 = static_cast<int>(std::lround(clip.x + clip.width)),
        y1 = static_cast<int>(std::lround(clip.y + clip.height));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};  // nothing visible
    SDL_RenderSetClipRect(renderer, &r);
  }
  RenderDevice& device;
  SDL_Renderer* renderer;
  Rect clip;
  std::vector<Rect>& clips;  // the device's, kept between frames so that clipping allocates nothing
  Rect base;
  bool isBaseWhole = true;
  bool isSdlPending = false;
  SDL_Surface* surface;
  bool isBand = false;
};

namespace {

// Whether every draw of the list goes through the own pixel loops (the same choice SdlPainter::Draw
// makes), so that bands of the screen can be drawn side by side without SDL's renderer.
bool IsDrawnInMemoryOnly(const std::vector<DrawCommand>& commands, const std::vector<uint8_t>* only = nullptr) {
  for (size_t i = 0; i < commands.size(); ++i) {
    const DrawCommand& c = commands[i];
    if (only && !(*only)[i]) continue;
    if (c.kind != DrawCommand::Quad && c.kind != DrawCommand::SmoothQuad) continue;
    if (To255(c.color.a) == 0) continue;
    const bool hasPixels = c.texture && c.texture->GetImpl().pixels;
    Vec2 u = c.tr - c.tl, v = c.bl - c.tl;
    const bool isAxisAligned = std::fabs(u.y) < 0.01f && std::fabs(v.x) < 0.01f;
    if (isAxisAligned && (!c.texture || hasPixels)) continue;
    const bool isSmooth = c.kind == DrawCommand::SmoothQuad && c.texture;
    if (!isSmooth && hasPixels) continue;
    return false;
  }
  return true;
}

// Takes down a frame's draws instead of drawing them, so that a frame drawing exactly what the
// last one drew (same pictures at the same versions, places, colours and clips) can be skipped.
class RecordingPainter : public Painter {
 public:
  RecordingPainter(std::vector<DrawCommand>& out, int w, int h) : commands(out), width(w), height(h) {}
  int Width() const override { return width; }
  int Height() const override { return height; }
  void DrawQuad(const Texture* texture, Rect source, Vec2 tl, Vec2 tr, Vec2 bl, Color color) override {
    Add(DrawCommand::Quad, texture, source, tl, tr, bl, color);
  }
  void DrawQuadSmooth(const Texture* texture, Rect source, Vec2 tl, Vec2 tr, Vec2 bl, Color color) override {
    Add(DrawCommand::SmoothQuad, texture, source, tl, tr, bl, color);
  }
  void PushClip(Rect screenRect) override { Add(DrawCommand::PushClip, nullptr, screenRect, {}, {}, {}, {}); }
  void PopClip() override { Add(DrawCommand::PopClip, nullptr, {}, {}, {}, {}, {}); }
  void Clear(Color c) { Add(DrawCommand::Clear, nullptr, {}, {}, {}, {}, c); }
  void Reset() { Add(DrawCommand::Reset, nullptr, {}, {}, {}, {}, {}); }

 private:
  void Add(DrawCommand::Kind kind, const Texture* t, Rect source, Vec2 tl, Vec2 tr, Vec2 bl, Color color) {
    // The version is read while recording. A picture whose pixels change keeps its pointer, and
    // the version is what makes its command differ from last frame's; a plain fill has 0.
    commands.push_back({kind, t, t ? t->Version() : 0, source, tl, tr, bl, color});
  }
  std::vector<DrawCommand>& commands;
  int width, height;
};

// Which draws a replay makes: all, only those a mask marks, or only the others (clips and resets
// are always replayed, so that every draw keeps its clip).
enum class Drawn { All, Marked, Unmarked };

void Replay(const std::vector<DrawCommand>& commands, SdlPainter& painter, Drawn drawn = Drawn::All,
            const std::vector<uint8_t>* mask = nullptr, size_t from = 0) {
  for (size_t i = from; i < commands.size(); ++i) {
    const DrawCommand& c = commands[i];
    if (drawn != Drawn::All &&
        (c.kind == DrawCommand::Quad || c.kind == DrawCommand::SmoothQuad || c.kind == DrawCommand::Clear) &&
        ((*mask)[i] != 0) != (drawn == Drawn::Marked))
      continue;
    switch (c.kind) {
      case DrawCommand::Quad: painter.DrawQuad(c.texture, c.source, c.tl, c.tr, c.bl, c.color); break;
      case DrawCommand::SmoothQuad: painter.DrawQuadSmooth(c.texture, c.source, c.tl, c.tr, c.bl, c.color); break;
      case DrawCommand::PushClip: painter.PushClip(c.source); break;
      case DrawCommand::PopClip: painter.PopClip(); break;
      case DrawCommand::Clear: painter.Clear(c.color); break;
      case DrawCommand::Reset: painter.Reset(); break;
    }
  }
}

// Renderers of the active scene in hierarchy order (active objects, enabled renderers).
void CollectRenderers(const Transform& t, const TypeInfo* rendererType, std::vector<Renderer*>& out) {
  const SceneObject& o = t.GetObject();
  // An inactive object ends the walk here, which hides its children too, whatever their own state.
  if (!o.IsActiveSelf()) return;
  for (const auto& c : o.Components()) {
    const TypeInfo* type = c->Type();
    Renderer* r = nullptr;
    // Type information answers without a dynamic_cast, which is kept for components that have
    // none.
    if (type) {
      if (type->IsA(rendererType)) r = static_cast<Renderer*>(c.get());
    } else {
      r = dynamic_cast<Renderer*>(c.get());
    }
    if (r && r->IsActiveAndEnabled()) out.push_back(r);
  }
  for (const Transform* child : t.Children()) CollectRenderers(*child, rendererType, out);
}

}  // namespace

void RenderDevice::DrawFrame() {
  RefreshSize();
  static thread_local std::vector<Renderer*> renderers;
  frame.clear();
  RecordingPainter painter(frame, width, height);
  painter.Reset();
  Camera* camera = Camera::Current();
  painter.Clear(camera ? camera->backgroundColor : Color{0, 0, 0, 1});

  if (camera && Engine::HasCurrent()) {
    renderers.clear();
    const TypeInfo* rendererType = Registry::Get().Of<Renderer>();
    for (const Transform* root : Engine::Current().Scenes().ActiveScene().Roots())
      CollectRenderers(*root, rendererType, renderers);
    auto before = [](const Renderer* a, const Renderer* b) { return Renderer::SortsBefore(*a, *b); };
    if (!std::is_sorted(renderers.begin(), renderers.end(), before))
      std::stable_sort(renderers.begin(), renderers.end(), before);
    CameraView view = camera->View();
    bool isClipped =
        view.pixelRect.x > 0 || view.pixelRect.y > 0 || view.pixelRect.width < width || view.pixelRect.height < height;
    if (isClipped) painter.PushClip(view.pixelRect);
    for (Renderer* r : renderers) r->Draw(painter, view);
    if (isClipped) painter.PopClip();
  }
  for (size_t i = 0; i < passes.size(); ++i) {
    painter.Reset();
    passes[i].pass(painter);
  }
  painter.Reset();

  // A still frame: the screen already shows it. Captures, a resized or uncovered window and the
  // very first frame always draw. The headless screen draws anyway unless told otherwise, so that
  // headless runs keep their pace. A screen in memory redraws only where the frames differ.
  bool isWhole = !hasDrawn || width != drawnWidth || height != drawnHeight || isTargetLost ||
                 !FindDamage(drawnFrame, frame, width, height, damage);
  isTargetLost = false;
  bool wasExposed = isExposed.exchange(false);
  bool isStill = !isWhole && damage.empty() && captures.empty() && !wasExposed;
  if (isStill) ++stillFrames;
  if (isStill && isSkippingStill) return;
  // The system's renderer redraws only the damage straight into the window's back buffer where
  // that keeps the last frame; elsewhere into a texture of its own that keeps the picture, then
  // copied onto the window. A whole frame goes straight to the window (the texture is then stale,
  // and the next frame in parts draws it whole first); so does any frame when the renderer cannot
  // draw into textures.
  if (isDrawingWholeFrames || (!IsSoft() && wasExposed)) isWhole = true;
  bool isIntoPicture = false;
  if (!IsSoft() && !isWhole && !isBackBufferKept) {
    isIntoPicture = PreparePicture();
    if (!isIntoPicture || isPictureStale) isWhole = true;
  }
  isFrameInPicture = isIntoPicture;
  if (isIntoPicture) SDL_SetRenderTarget(renderer.get(), picture.get());
  // The draws that stood still are kept as one picture to copy from (not when drawing whole frames
  // to check the drawing in parts against).
  isUsingBackdrop = IsSoft() && !isDrawingWholeFrames && isKeepingStillDraws;
  if (isUsingBackdrop && !isWhole && damage.empty() && backdrop.IsTracking(frame.size())) {
    backdrop.CountStill();  // the same list as last frame: nothing to draw, only time passing
    if (backdrop.WantsPicture()) MakeBackdrop();
  } else if (isUsingBackdrop) {
    backdrop.Track(hasDrawn ? drawnFrame : frame, frame, width, height);
    if (!hasDrawn) backdrop.Drop();
    if (backdrop.WantsPicture()) MakeBackdrop();
  }
  lastCopiedArea = 0;
  const bool isBanded = IsSoft() && (isWhole || !damage.empty()) && DrawingThreads() > 1 && IsDrawnInMemoryOnly(frame);
  lastDrawnArea = isWhole ? static_cast<long>(width) * height : 0;
  if (isWhole) {
    DrawRegion({0, 0, width, height}, true, isBanded, clipStack);
  } else {
    for (const PixelRect& r : damage) {
      DrawRegion(r, false, isBanded, clipStack);
      lastDrawnArea += r.Area();
    }
  }
  if (isIntoPicture) {
    SDL_SetRenderTarget(renderer.get(), nullptr);
    SDL_RenderSetClipRect(renderer.get(), nullptr);
    SDL_RenderCopy(renderer.get(), picture.get(), nullptr, nullptr);
    isPictureStale = false;
  } else if (!IsSoft()) {
    isPictureStale = true;
  }
  frame.swap(drawnFrame);
  drawnWidth = width;
  drawnHeight = height;
  hasDrawn = true;
  ++drawnFrames;
  if (!captures.empty()) GrabCaptures();
  Present(isWhole || wasExposed);
}

void RenderDevice::SetDrawingThreads(int threads) {
  drawingThreads = std::clamp(threads, 0, kMaxDrawingThreads);
  if (bandWorkers && bandWorkers->Count() < DrawingThreads()) bandWorkers.reset();
  if (IsSoft()) PrepareBands();
}

void RenderDevice::PrepareBands() {
  const int threads = DrawingThreads();
  if (threads > 1 && !bandWorkers) bandWorkers = std::make_unique<BandWorkers>(threads);
  if (bandClips.size() < 2 * static_cast<size_t>(threads)) {
    bandClips.resize(2 * static_cast<size_t>(threads));
    for (std::vector<Rect>& clips : bandClips) clips.reserve(32);
  }
}

int RenderDevice::DrawingThreads() const {
  if (drawingThreads > 0) return drawingThreads;
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxDrawingThreads);
}

bool RenderDevice::PreparePicture() {
  if (!window || !SDL_RenderTargetSupported(renderer.get())) return false;
  if (picture && pictureWidth == width && pictureHeight == height) return true;
  picture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
  if (!picture) return false;
  SDL_SetTextureBlendMode(picture.get(), SDL_BLENDMODE_NONE);
  pictureWidth = width;
  pictureHeight = height;
  isPictureStale = true;
  return true;
}

void RenderDevice::MakeBackdrop() {
  SDL_Surface* backdropPicture = backdrop.BeginPicture(width, height, target->format->format);
  if (!backdropPicture || !IsDrawnInMemoryOnly(frame, &backdrop.Members())) return;
  std::vector<Rect>& clips = bandClips.empty() ? clipStack : bandClips.front();
  SdlPainter painter(*this, clips, true);
  painter.DrawInto(backdropPicture);
  Replay(frame, painter, Drawn::Marked, &backdrop.Members());
  backdrop.SetReady();
}

void RenderDevice::DrawPart(PixelRect r, bool isWholeScreen, SdlPainter& painter) {
  // What lies under a draw that overwrites all of r is not drawn (a video under its letterbox),
  // unless that draw is kept in the backdrop itself (a sky): copying it is cheaper still.
  const size_t from = isUsingBackdrop ? backdrop.LastOverwriting(r) : Backdrop::kNoDraw;
  if (from != Backdrop::kNoDraw && !(backdrop.IsMember(from) && backdrop.Serves(r))) {
    painter.SetBase(r);
    painter.Reset();
    Replay(frame, painter, Drawn::All, nullptr, from);
    return;
  }
  if (isUsingBackdrop && backdrop.Serves(r)) {
    backdrop.CopyInto(target.get(), r);
    lastCopiedArea += r.Area();
    painter.SetBase(r);
    Replay(frame, painter, Drawn::Unmarked, &backdrop.Members());
    return;
  }
  if (!isWholeScreen) painter.SetBase(r);
  Replay(frame, painter);
}

void RenderDevice::DrawRegion(PixelRect r, bool isWholeScreen, bool isBanded, std::vector<Rect>& clips) {
  // Bands of at least this many rows: thinner ones would spend more on walking the list than on
  // drawing. Every pixel is drawn by the same draws in the same order whichever band it lies in,
  // so the picture does not depend on the split.
  // A small part is drawn on the main thread: waking the others would cost more than it saves.
  constexpr int kBandRows = 48;
  constexpr long kBandedArea = 256 * 256;
  const int rows = r.y1 - r.y0;
  int bands = isBanded && r.Area() >= kBandedArea ? std::min(2 * DrawingThreads(), rows / kBandRows) : 1;
  if (bands > 1) PrepareBands();  // at once only if the count changed since the screen opened
  if (bands > 1 && bandWorkers->Count() < 2) bands = 1;
  if (bands <= 1) {
    SdlPainter sdl(*this, clips);
    DrawPart(r, isWholeScreen, sdl);
    sdl.Finish();
    return;
  }
  auto drawBand = [&](int i) {
    SdlPainter band(*this, bandClips[static_cast<size_t>(i)], true);
    DrawPart({r.x0, r.y0 + rows * i / bands, r.x1, r.y0 + rows * (i + 1) / bands}, false, band);
  };
  bandWorkers->Run(bands, drawBand);
}

void RenderDevice::Present(bool isWhole) {
  if (!window || !target) {
    SDL_RenderPresent(renderer.get());
    return;
  }
  // A window drawn in memory: copy what changed onto the window's own surface and show just that.
  SDL_RenderFlush(renderer.get());
  SDL_Surface* shown = SDL_GetWindowSurface(window.get());
  if (!shown) return;
  const bool isCopied = !isTargetShown || shown->pixels != target->pixels;
  if (isWhole) {
    if (isCopied) SDL_BlitSurface(target.get(), nullptr, shown, nullptr);
    SDL_UpdateWindowSurface(window.get());
    return;
  }
  presentRects.clear();
  for (const PixelRect& r : damage) {
    SDL_Rect from{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}, to = from;
    if (isCopied) SDL_BlitSurface(target.get(), &from, shown, &to);
    presentRects.push_back(from);
  }
  if (!presentRects.empty())
    SDL_UpdateWindowSurfaceRects(window.get(), presentRects.data(), static_cast<int>(presentRects.size()));
}

}  // namespace kp
