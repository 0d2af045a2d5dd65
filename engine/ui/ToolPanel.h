// The look of the tool panels drawn above everything (the frame statistics overlay, reload errors,
// the scene inspector): the app's dark text colour as a translucent rounded panel with light text,
// sized for the screen.
#pragma once
#include <memory>

#include "engine/core/Math.h"

namespace kp {

class Painter;
class Texture;

namespace toolpanel {
// The app's dark text colour as a translucent panel, light text on it (contrast well above 4.5 : 1).
constexpr Color kPanel{0x1F / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 0.93f};
constexpr Color kTitleColor{1.0f, 0xC9 / 255.0f, 0x3C / 255.0f, 1.0f};  // sun
constexpr Color kHeaderColor{1, 1, 1, 0.6f};
constexpr Color kLabelColor{1, 1, 1, 0.8f};
constexpr Color kValueColor{1, 1, 1, 1};
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Text size: 32 design units of the 2732-wide canvas (16 pixels in the default window), kept legible
// in small windows and small in large ones.
int PixelSizeFor(int screenWidth);
// A disc of diameter 2r with smooth edges; its quarters are a panel's corners.
std::unique_ptr<Texture> MakeDisc(int r);
// The panel: four corners from the disc's quarters and three bands between them.
void DrawPanel(Painter& painter, const Texture* disc, Rect panel, float radius, Color color = kPanel);
void DrawPicture(Painter& painter, const Texture* picture, float x, float y, Color color);
}  // namespace toolpanel

}  // namespace kp
