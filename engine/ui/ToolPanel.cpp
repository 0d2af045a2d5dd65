/*
 * Computes the text size and draws the pieces shared by tool panels. MakeDisc builds one white
 * disc with its coverage in alpha; DrawPanel stretches nothing, but places the disc's quarters in
 * the corners and fills the rest with rectangles. Colour comes in at drawing time, so one picture
 * serves any tint.
 */
#include "engine/ui/ToolPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Painter.h"
#include "engine/render/Texture.h"

namespace kp::toolpanel {

int PixelSizeFor(int screenWidth) {
  // A width of 1366 gives 16; 320 gives 4, raised to 12; widths above 2732 stay at 32.
  return std::clamp(static_cast<int>(std::lround(32.0 * screenWidth / 2732.0)), 12, 32);
}

std::unique_ptr<Texture> MakeDisc(int r) {
  int size = 2 * r;
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int inside = 0;  // of 4 x 4 samples a pixel
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // Samples sit at the centres of a 4 x 4 grid in the pixel, measured from the disc's
          // centre at (r, r).
          float dx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4 - static_cast<float>(r);
          float dy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4 - static_cast<float>(r);
          inside += dx * dx + dy * dy <= static_cast<float>(r * r);
        }
      uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      // White even where alpha is 0, so a tint is not darkened at the edge; equal channels also
      // make their order irrelevant.
      p[0] = p[1] = p[2] = 255;
      // Coverage becomes alpha: 8 of 16 samples give 127, all 16 give 255.
      p[3] = static_cast<uint8_t>(inside * 255 / 16);
    }
  return Texture::CreateFromPixels(size, size, PixelFormat::Bgra32, pixels.data(), size * 4);
}

// The radius must match the one the disc was made with, as it also measures the source quarters in
// the picture.
void DrawPanel(Painter& painter, const Texture* c, Rect p, float r, Color color) {
  painter.DrawQuad(c, {0, 0, r, r}, {p.x, p.y}, {p.x + r, p.y}, {p.x, p.y + r}, color);
  painter.DrawQuad(c, {r, 0, r, r}, {p.x + p.width - r, p.y}, {p.x + p.width, p.y}, {p.x + p.width - r, p.y + r},
                   color);
  painter.DrawQuad(c, {0, r, r, r}, {p.x, p.y + p.height - r}, {p.x + r, p.y + p.height - r}, {p.x, p.y + p.height},
                   color);
  painter.DrawQuad(c, {r, r, r, r}, {p.x + p.width - r, p.y + p.height - r}, {p.x + p.width, p.y + p.height - r},
                   {p.x + p.width - r, p.y + p.height}, color);
  // The middle band has the full height and the side bands fit between the corners. The pieces
  // must not overlap, or a translucent colour would show darker there.
  painter.FillRect({p.x + r, p.y, p.width - 2 * r, p.height}, color);
  painter.FillRect({p.x, p.y + r, r, p.height - 2 * r}, color);
  painter.FillRect({p.x + p.width - r, p.y + r, r, p.height - 2 * r}, color);
}

void DrawPicture(Painter& painter, const Texture* picture, float x, float y, Color color) {
  if (!picture) return;
  float w = static_cast<float>(picture->Width()), h = static_cast<float>(picture->Height());
  painter.DrawQuad(picture, {}, {x, y}, {x + w, y}, {x, y + h}, color);
}

}  // namespace kp::toolpanel
