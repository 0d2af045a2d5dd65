/*
 * Draws a title and lines of text as a rounded panel, from pictures kept between frames. SetText
 * and Scroll change the state and raise isTextChanged; the next Draw rebuilds the pictures through
 * MakeBody, so several changes between two frames cost one rebuild. Showing the panel adds a
 * render pass and hiding it removes the pass and drops the Look. MakeLook has to run before
 * MakeBody, which reads the fonts and sizes it stores.
 */
#include "engine/ui/TextPanel.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextPicture.h"
#include "engine/ui/ToolPanel.h"

namespace kp {

// What is derived from the screen size, the fonts and the text. The screen size is kept so that
// Draw can tell when the rest is out of date; the fonts are plain pointers got from FontCache and
// are not released here.
struct TextPanel::Look {
  int screenWidth = 0, screenHeight = 0;
  TTF_Font* font = nullptr;
  TTF_Font* bold = nullptr;
  int lineSkip = 0, padding = 0, margin = 0, spacing = 0;
  float radius = 0;
  Rect panel;
  std::unique_ptr<Texture> disc, title, body;
};

TextPanel::TextPanel(int order, Place p, float w, float h)
    : passOrder(order), place(p), widthShare(w), heightShare(h) {}

// The pass's callback holds this, so the pass must go before the panel does.
TextPanel::~TextPanel() { SetShown(false); }

void TextPanel::SetText(std::string newTitle, const std::vector<std::string>& newLines) {
  // A tool may send the same text every frame; returning here keeps the pictures.
  if (newTitle == title && newLines == lines) return;
  title = std::move(newTitle);
  lines = newLines;
  // A loose bound, since the lines that fit are known after the title is drawn. Scrolled to 8 and
  // given 3 lines, this yields 2; MakeBody, with 2 lines in view, then makes it 1.
  firstLine = std::clamp(firstLine, 0, std::max(0, static_cast<int>(lines.size()) - 1));
  isTextChanged = true;
}

void TextPanel::SetShown(bool isShown) {
  // Without this a second SetShown(true) would add another pass and lose the first one's id.
  if (isShown == IsShown()) return;
  if (!isShown) {
    RemoveRenderPass(passId);
    passId = 0;
    look.reset();  // hidden, the panel keeps nothing but its text
    return;
  }
  isTextChanged = true;
  passId = AddRenderPass(passOrder, [this](Painter& painter) { Draw(painter); });
}

void TextPanel::Scroll(int by) {
  // Uses the count from the last MakeBody (1 before the first). With 50 lines and 12 in view the
  // last start is 38, so Scroll(100) from 30 stops at 38.
  int last = std::max(0, static_cast<int>(lines.size()) - linesInView);
  int next = std::clamp(firstLine + by, 0, last);
  if (next == firstLine) return;
  firstLine = next;
  isTextChanged = true;
}

Rect TextPanel::PanelRect() const { return look ? look->panel : Rect{}; }

// On failure look is null again, so Draw tries anew next frame; isErrorLogged keeps that from
// logging each time.
bool TextPanel::MakeLook() {
  look = std::make_unique<Look>();
  Look& l = *look;
  l.screenWidth = Screen::Width();
  l.screenHeight = Screen::Height();
  FontCache* fonts = FontCache::Current();
  std::string error = "the user interface is not installed";
  int size = toolpanel::PixelSizeFor(l.screenWidth);
  if (fonts) l.font = fonts->Get(Text::kDefaultFont, size, error);
  if (!l.font) {
    if (!isErrorLogged) Log::Error("A tool panel cannot draw its text: " + error);
    isErrorLogged = true;
    look.reset();
    return false;
  }
  l.bold = fonts->Get(toolpanel::kBoldFont, size, error);
  if (!l.bold) l.bold = l.font;
  // At least 1, because MakeBody divides by it.
  l.lineSkip = std::max(1, TTF_FontLineSkip(l.font));
  // Distances follow the text size: at 16 pixels the padding is 12, the margin 8, the spacing 6
  // and the radius 10.
  l.padding = static_cast<int>(std::lround(0.75 * size));
  l.margin = static_cast<int>(std::lround(0.5 * size));
  l.spacing = static_cast<int>(std::lround(0.35 * size));
  // Rounded to a whole number so that the disc, made from an int, has exactly the radius DrawPanel
  // uses to pick its quarters.
  l.radius = std::round(0.6f * static_cast<float>(size));
  l.disc = toolpanel::MakeDisc(static_cast<int>(l.radius));
  return true;
}

// The title is drawn first because its height decides how many lines fit, and those decide the
// scroll range and the panel's size.
void TextPanel::MakeBody() {
  Look& l = *look;
  std::string error;
  // On a 1366-pixel-wide screen with a share of 0.5, the text may take 683 - 2 * (8 + 12) = 643
  // pixels.
  int maxWidth = static_cast<int>(static_cast<float>(l.screenWidth) * widthShare) - 2 * (l.margin + l.padding);
  int maxHeight = static_cast<int>(static_cast<float>(l.screenHeight) * heightShare) - 2 * (l.margin + l.padding);
  l.title = RenderTextPicture(l.bold, title.empty() ? " " : title.c_str(), std::max(1, maxWidth), 0, error);
  int titleHeight = l.title ? l.title->Height() + l.spacing : 0;
  // One line stays in view even when the title takes all the height. With 300 pixels, a title of
  // 26 and a line skip of 19, 14 lines fit.
  linesInView = std::max(1, (maxHeight - titleHeight) / l.lineSkip);
  firstLine = std::clamp(firstLine, 0, std::max(0, static_cast<int>(lines.size()) - linesInView));
  std::string view;
  int end = std::min(static_cast<int>(lines.size()), firstLine + linesInView);
  for (int i = firstLine; i < end; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    // Cuts at 200 bytes, then steps back over UTF-8 continuation bytes so no character is split:
    // one filling bytes 199 to 201 is dropped whole, with cut at 199.
    size_t cut = std::min<size_t>(line.size(), 200);
    while (cut < line.size() && cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    // An empty line becomes a space, so that a view of one empty line is not taken for no text
    // below.
    view += (i > firstLine ? "\n" : "") + (line.empty() ? std::string(" ") : line.substr(0, cut));
  }
  // Long lines are cut rather than wrapped, so that a line of text is a line in view.
  l.body = view.empty() ? nullptr : RenderTextPicture(l.font, view.c_str(), 0, 0, error);
  // Limits the panel, not the picture, which may be wider; Draw clips what sticks out.
  int bodyWidth = l.body ? std::min(l.body->Width(), maxWidth) : 0;
  int bodyHeight = l.body ? std::min(l.body->Height(), maxHeight - titleHeight) : 0;
  int width = std::max(l.title ? l.title->Width() : 0, bodyWidth) + 2 * l.padding;
  int height = titleHeight + bodyHeight + 2 * l.padding;
  float x = static_cast<float>(l.margin);
  // A bottom panel is placed by its top edge, so its height must be final here.
  float y =
      place == Place::TopLeft ? static_cast<float>(l.margin) : static_cast<float>(l.screenHeight - l.margin - height);
  l.panel = {x, y, static_cast<float>(width), static_cast<float>(height)};
  isTextChanged = false;
}

void TextPanel::Draw(Painter& painter) {
  if (!look || look->screenWidth != Screen::Width() || look->screenHeight != Screen::Height()) {
    if (!MakeLook()) return;
    // A new Look has no title or body picture, even if the text is unchanged.
    isTextChanged = true;
  }
  if (isTextChanged) MakeBody();
  const Look& l = *look;
  toolpanel::DrawPanel(painter, l.disc.get(), l.panel, l.radius);
  float x = l.panel.x + static_cast<float>(l.padding), y = l.panel.y + static_cast<float>(l.padding);
  toolpanel::DrawPicture(painter, l.title.get(), x, y, toolpanel::kTitleColor);
  // The same sum as titleHeight in MakeBody; change both together.
  if (l.title) y += static_cast<float>(l.title->Height() + l.spacing);
  // The clip is the padded area left below the title, and keeps long lines inside the panel.
  painter.PushClip({x, y, l.panel.width - 2 * static_cast<float>(l.padding),
                    l.panel.y + l.panel.height - static_cast<float>(l.padding) - y});
  toolpanel::DrawPicture(painter, l.body.get(), x, y, toolpanel::kValueColor);
  painter.PopClip();
}

}  // namespace kp
