// A text label drawn with a TrueType font (UTF-8, any script the font has), wrapped to its
// rectangle and aligned in it. The picture of the text is made once and re-made only when the
// text, font, size or wrap width change; colour and alpha apply at draw time.
#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace kp {

class Texture;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Fields: text (UTF-8), fontSize (canvas units), alignment (TextAnchor), font (a .ttf path: absolute,
  // or relative to the assets), isWrapping (break lines at the rectangle's width), minFontSize (when
  // above 0 and below fontSize: a line too wide for the rectangle is drawn smaller, down to this
  // size, before it wraps; for labels whose translations run longer).
  // Operations: SetText, SetFontSize.
  std::string text;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string font = kDefaultFont;
  bool isWrapping = true;
  int minFontSize = 0;

  Text();
  ~Text() override;
  void SetText(std::string value) { text = std::move(value); }
  const std::string& GetText() const { return text; }
  void SetFontSize(int size) { fontSize = size; }
  // Size of the text in canvas units, unwrapped (0, 0 when the font cannot be opened).
  Vec2 PreferredSize();
  // How many times the picture of the text has been made (for tests of the cache).
  int RenderCount() const { return renderCount; }

  void Draw(UIDrawContext& context) override;
  static void Register(Registry& r);

 private:
  bool Refresh(float scaleFactor, float wrapWidth);
  int FittedPixelSize(const std::string& fontPath, const std::string& laidOut, int pixelSize, int minPixelSize,
                      int wrap) const;
  std::unique_ptr<Texture> rendered;
  std::string renderedText, renderedFont;
  int renderedPixelSize = 0, renderedMinFontSize = 0, renderedWrap = 0;
  bool isRenderedWrapping = false;
  int renderedAlign = -1;
  int renderCount = 0;
  bool isFontErrorLogged = false;
};

}  // namespace kp
