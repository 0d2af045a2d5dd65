/*
 * Opens fonts, renders strings to textures and draws text labels from them. Text::Draw asks
 * Refresh for a picture that matches the label's current settings; Refresh compares them with
 * those of the last picture and, on a difference, takes a font from the FontCache and calls
 * RenderTextPicture. Measuring and rendering work in screen pixels, while the label's rectangle
 * and font size are in canvas units, so the canvas scale is multiplied in on the way to the font
 * and divided out again for placement.
 */
#include "engine/ui/Text.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/TextPicture.h"

namespace kp {

FontCache::FontCache() {
  isReady = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!isReady) Log::Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
  // Set even when the start failed, so callers find a cache whose Get reports the error.
  current = this;
}

FontCache::~FontCache() {
  // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
  for (auto& [key, font] : fonts) TTF_CloseFont(font);
  if (isReady) TTF_Quit();
  if (current == this) current = nullptr;
}

// Each pair of path and pixel size is opened once and stays open until the cache is destroyed. The
// cache owns the font, so callers must not close it. A failed open is not remembered, and the next
// call tries again.
TTF_Font* FontCache::Get(const std::string& path, int pixelSize, std::string& error) {
  if (!isReady) {
    error = "the font renderer did not start";
    return nullptr;
  }
  auto key = std::make_pair(path, pixelSize);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    error = TTF_GetError();
    return nullptr;
  }
  fonts.emplace(key, font);
  return font;
}

std::unique_ptr<Texture> RenderTextPicture(TTF_Font* font, const char* utf8, int wrapWidth, int horizontalAlign,
                                           std::string& error) {
  // The alignment is stored in the font, which the cache shares between callers, so it is set
  // before each rendering.
  TTF_SetFontWrappedAlign(font, horizontalAlign == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : horizontalAlign == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                       : TTF_WRAPPED_ALIGN_RIGHT);
  // White glyphs: the colour is applied when drawing, so a colour change needs no new picture.
  SDL_Surface* s =
      TTF_RenderUTF8_Blended_Wrapped(font, utf8, SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
  if (!s) {
    error = TTF_GetError();
    return nullptr;
  }
  SDL_Surface* bgra = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_BGRA32, 0);
  SDL_FreeSurface(s);
  if (!bgra) {
    error = SDL_GetError();
    return nullptr;
  }
  // The pitch is passed along because a surface's rows may be longer than width times four bytes.
  std::unique_ptr<Texture> picture =
      Texture::CreateFromPixels(bgra->w, bgra->h, PixelFormat::Bgra32, bgra->pixels, bgra->pitch);
  SDL_FreeSurface(bgra);
  return picture;
}

namespace {

std::string ResolveFont(const std::string& font) {
  if (font.empty()) return Text::kDefaultFont;
  if (font[0] == '/' || !Engine::HasCurrent()) return font;
  return Engine::Current().Assets().ResolvePath(font);
}

// The font path a label draws with, without a copy for an absolute path or the default (a label on
// screen asks every frame, and a steady frame allocates nothing); a relative one is looked up in the
// assets each time, since the folders mounted there change.
const std::string& FontPath(const std::string& font, std::string& resolved) {
  // Built once, so a reference to it can be returned without making a string on each call.
  static const std::string defaultFont = Text::kDefaultFont;
  if (font.empty()) return defaultFont;
  if (font[0] == '/') return font;
  // The caller provides this storage, so the returned reference stays valid for as long as the
  // caller's string does.
  resolved = ResolveFont(font);
  return resolved;
}

// SDL_ttf wraps in time that grows with the square of the length, and no label shows more than a
// few hundred characters: longer texts are laid out up to this many bytes, ending in an ellipsis.
constexpr size_t kMaxLaidOutBytes = 4096;

std::string LaidOut(const std::string& text) {
  if (text.size() <= kMaxLaidOutBytes) return text;
  // Steps back while the byte at the cut is a UTF-8 continuation byte (10xxxxxx). If a three-byte
  // character starts at 4095, the byte at 4096 is a continuation, the cut moves to 4095 and the
  // whole character is dropped.
  size_t cut = kMaxLaidOutBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
  return text.substr(0, cut) + "\u2026";
}

float CanvasScale(const Component& c) {
  Canvas* canvas = c.GetComponentInParent<Canvas>();
  return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Relies on TextAnchor listing its rows from upper to lower, each as left, center, right.
// LowerCenter is 7: 7 % 3 = 1 is the center column and 7 / 3 = 2 the lower row. RenderTextPicture
// uses the same column numbers.
int HorizontalAlign(TextAnchor a) { return static_cast<int>(a) % 3; }

// The width in pixels of the widest of the text's lines (split at '\n'), and how many there are.
int WidestLine(TTF_Font* font, const std::string& text, int& lines) {
  int widest = 0;
  lines = 0;
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int w = 0, h = 0;
    // An empty line adds no width but still counts as a line, so "a\n" has two.
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    ++lines;
    if (end == std::string::npos) return widest;
    start = end + 1;
  }
}
int VerticalAlign(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

// Defined here, where Texture is a complete type; the header only declares it, and destroying the
// unique_ptr needs the full definition.
Text::Text() = default;
Text::~Text() = default;

// Returns whether there is a picture to draw. The settings are recorded before the work starts, so
// a failed attempt is also remembered and is not repeated until one of them changes.
bool Text::Refresh(float scaleFactor, float wrapWidth) {
  int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scaleFactor)));
  // 0 means no wrapping, so a wrapping label in a very narrow rectangle gets at least 1.
  int wrap = isWrapping ? std::max(1, static_cast<int>(std::floor(wrapWidth * scaleFactor))) : 0;
  int align = HorizontalAlign(alignment);
  std::string resolved;
  const std::string& fontPath = FontPath(font, resolved);
  // The count lets the first call through even if the settings equal the initial values of the
  // recorded ones.
  if (renderCount > 0 && text == renderedText && fontPath == renderedFont && pixelSize == renderedPixelSize &&
      minFontSize == renderedMinFontSize && wrap == renderedWrap && isWrapping == isRenderedWrapping &&
      align == renderedAlign)
    return rendered != nullptr;
  renderedText = text;
  renderedFont = fontPath;
  // This is the requested size, before any fitting below. Recording the fitted size would make the
  // comparison fail on every frame for a label that was shrunk.
  renderedPixelSize = pixelSize;
  renderedMinFontSize = minFontSize;
  renderedWrap = wrap;
  isRenderedWrapping = isWrapping;
  renderedAlign = align;
  ++renderCount;
  rendered.reset();
  if (text.empty() || !FontCache::Current()) return false;
  std::string error;
  const std::string laidOut = LaidOut(text);
  if (minFontSize > 0 && minFontSize < fontSize && wrap > 0) {
    const int minPixelSize = std::max(1, static_cast<int>(std::lround(minFontSize * scaleFactor)));
    pixelSize = FittedPixelSize(fontPath, laidOut, pixelSize, minPixelSize, wrap);
  }
  TTF_Font* f = FontCache::Current()->Get(fontPath, pixelSize, error);
  if (!f) {
    // A missing font is logged once per label, however often its text changes.
    if (!isFontErrorLogged)
      Log::Error("Text on '" + GetObject().name + "': cannot open the font '" + fontPath + "': " + error);
    isFontErrorLogged = true;
    return false;
  }
  rendered = RenderTextPicture(f, laidOut.c_str(), wrap, align, error);
  if (!rendered) {
    Log::Error("Text on '" + GetObject().name + "': cannot draw the text: " + error);
    return false;
  }
  return true;
}

// The largest size from pixelSize down to minPixelSize at which every line fits wrap pixels (the
// smallest when none does). Glyph widths do not scale exactly with the size, so the first guess
// from the ratio is checked and stepped down.
int Text::FittedPixelSize(const std::string& fontPath, const std::string& laidOut, int pixelSize, int minPixelSize,
                          int wrap) const {
  auto widest = [&](int size) {
    std::string error;
    TTF_Font* f = FontCache::Current()->Get(fontPath, size, error);
    int lines = 0;
    // A font that cannot be opened measures 0 and so seems to fit; Refresh then asks for the same
    // font and reports the error.
    return f ? WidestLine(f, laidOut, lines) : 0;
  };
  int width = widest(pixelSize);
  if (width <= wrap) return pixelSize;
  // The product is taken in 64 bits so that it cannot overflow, and width is above wrap here, so
  // it is not zero. At size 40 with width 400 and wrap 300 the guess is 30; if the text is still
  // 303 wide at 30, the loop tries 29. Each size tried stays open in the font cache.
  int size = std::max(minPixelSize, static_cast<int>(static_cast<long long>(pixelSize) * wrap / width));
  while (size > minPixelSize && widest(size) > wrap) --size;
  return size;
}

// Measures afresh instead of using the picture, so it can be called before the first draw. Neither
// wrapping nor minFontSize affects the result.
Vec2 Text::PreferredSize() {
  if (text.empty() || !FontCache::Current()) return {0, 0};
  float scale = CanvasScale(*this);
  int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  std::string error;
  TTF_Font* f = FontCache::Current()->Get(ResolveFont(font), pixelSize, error);
  if (!f) return {0, 0};
  // Widest line, and one line height per line.
  int lines = 0;
  const int widest = WidestLine(f, LaidOut(text), lines);
  // Font measures are pixels at the scaled size; dividing by the scale gives canvas units.
  return {widest / scale, lines * TTF_FontLineSkip(f) / scale};
}

void Text::Draw(UIDrawContext& context) {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  Rect r = rt->LastRect();
  if (!Refresh(context.scaleFactor, r.width) || !rendered) return;
  float tw = rendered->Width() / context.scaleFactor, th = rendered->Height() / context.scaleFactor;
  // The free width is shared out by column: with r.x = 10, width 200 and tw = 80, x is 10 for
  // left, 70 for center and 130 for right.
  float x = r.x + (r.width - tw) * 0.5f * static_cast<float>(HorizontalAlign(alignment));
  int v = VerticalAlign(alignment);
  // Here y grows upwards and top is the picture's upper edge. In a rectangle from 0 to 100 with th
  // = 40, it is 100 for upper, 70 for middle and 40 for lower.
  float top = v == 0 ? r.y + r.height : v == 1 ? r.y + (r.height + th) * 0.5f : r.y + th;
  const Affine2D& m = context.toScreen;
  // Three corners are passed: top left, top right and bottom left. Each goes through the canvas
  // transform, so the picture follows any rotation in it.
  context.painter.DrawQuad(rendered.get(), {}, m.Apply({x, top}), m.Apply({x + tw, top}), m.Apply({x, top - th}),
                           DrawColor(context.groupAlpha));
}

void Text::Register(Registry& r) {
  r.AddEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                       {"UpperCenter", TextAnchor::UpperCenter},
                                       {"UpperRight", TextAnchor::UpperRight},
                                       {"MiddleLeft", TextAnchor::MiddleLeft},
                                       {"MiddleCenter", TextAnchor::MiddleCenter},
                                       {"MiddleRight", TextAnchor::MiddleRight},
                                       {"LowerLeft", TextAnchor::LowerLeft},
                                       {"LowerCenter", TextAnchor::LowerCenter},
                                       {"LowerRight", TextAnchor::LowerRight}});
  r.Add<Text, Graphic>("Text")
      .Description("a text label drawn with a TrueType font, wrapped to its rectangle and aligned in it")
      .Field("text", &Text::text, "UTF-8 text")
      .Field("fontSize", &Text::fontSize, "canvas units")
      .Field("alignment", &Text::alignment, "where the text sits in its rectangle")
      .Field("font", &Text::font, "a .ttf path: absolute, or relative to the assets")
      .Field("isWrapping", &Text::isWrapping, "break lines at the rectangle's width")
      .Field("minFontSize", &Text::minFontSize,
             "above 0 and below fontSize: a line too wide is drawn "
             "smaller, down to this size, before it wraps")
      .Operation("SetText", &Text::SetText, "shows another text")
      .Operation("SetFontSize", &Text::SetFontSize, "sets the font size, canvas units");
}

}  // namespace kp
