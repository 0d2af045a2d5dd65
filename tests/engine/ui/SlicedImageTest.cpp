// Sliced images: the corners keep their size at any rectangle, the edges and middle stretch, and
// the pieces are filtered smoothly without dark fringes at transparent pixels.
#include "tests/support/UITestSupport.h"

#include <functional>

namespace kp::test {
namespace {

using SlicedImageTest = UITest;

// A picture whose pixels come from colorAt(x, y).
std::unique_ptr<Texture> Picture(int w, int h, const std::function<Color(int, int)>& colorAt) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color c = colorAt(x, y);
      uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
      p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
      p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
      p[3] = static_cast<uint8_t>(std::lround(c.a * 255));
    }
  return Texture::CreateFromPixels(w, h, PixelFormat::Rgba32, pixels.data(), w * 4);
}

// 30 x 30: blue 10 px corners, red 10 px edges, a green middle.
Color Frame(int x, int y) {
  bool isEdgeX = x < 10 || x >= 20, isEdgeY = y < 10 || y >= 20;
  if (isEdgeX && isEdgeY) return kBlue;
  if (isEdgeX || isEdgeY) return kRed;
  return kGreen;
}

TEST_F(SlicedImageTest, CornersKeepTheirSizeWhileTheMiddleStretches) {
  auto picture = Picture(30, 30, Frame);
  // Design 800 x 400 at (200, 200): screen 100..500 x 100..300; borders 10 design px = 5 screen px.
  Image* image = Box("Panel", {200, 200, 800, 400}, kWhite);
  image->SetSprite(picture.get());
  image->sliceBorder = {10, 10, 10, 10};
  h.Step();
  struct Probe {
    int x, y;
    Color expected;
  };
  const Probe probes[] = {
      {101, 101, kBlue},  {498, 298, kBlue},  {103, 297, kBlue},  {497, 102, kBlue},  // corners
      {300, 102, kRed},   {300, 298, kRed},   {102, 200, kRed},   {498, 200, kRed},   // edges
      {300, 200, kGreen}, {110, 110, kGreen}, {490, 290, kGreen},  // the middle, right after the borders
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(Near(Pixel(p.x, p.y), p.expected, 0.05f)) << p.x << "," << p.y << " " << Pixel(p.x, p.y);
  EXPECT_TRUE(Near(Pixel(99, 200), kBlack));  // nothing outside
  // Twice the border scale: corners of 10 screen px.
  image->sliceScale = 2;
  h.Step();
  EXPECT_TRUE(Near(Pixel(107, 107), kBlue, 0.05f)) << Pixel(107, 107);
  EXPECT_TRUE(Near(Pixel(300, 107), kRed, 0.05f));
  // A rectangle narrower than its borders: they shrink together, the middle disappears.
  image->sliceScale = 1;
  auto& rt = RectOf(&image->GetObject());
  rt.sizeDelta = {12, 400};  // 6 screen px wide
  h.Step();
  EXPECT_TRUE(Near(Pixel(101, 101), kBlue, 0.05f));
  EXPECT_TRUE(Near(Pixel(104, 101), kBlue, 0.05f));
  EXPECT_TRUE(Near(Pixel(101, 200), kRed, 0.05f));
  EXPECT_TRUE(Near(Pixel(107, 200), kBlack));
}

TEST_F(SlicedImageTest, StretchedPiecesBlendSmoothlyWithoutDarkFringes) {
  // Middle 10 x 10: left half red, right half blue, stretched 40 times across: a gradient between.
  auto picture = Picture(30, 30, [](int x, int y) {
    if (x < 10 || x >= 20 || y < 10 || y >= 20) return Color{1, 1, 1, 1};
    return x < 15 ? kRed : kBlue;
  });
  Image* image = Box("Stretch", {0, 0, 2020, 220}, kWhite);  // screen 1010 x 110; middle 1000 x 100
  image->SetSprite(picture.get());
  image->sliceBorder = {10, 10, 10, 10};
  h.Step();
  Color mid = Pixel(505, 55);
  EXPECT_NEAR(mid.r, 0.5f, 0.08f) << mid;
  EXPECT_NEAR(mid.b, 0.5f, 0.08f) << mid;
  EXPECT_TRUE(Near(Pixel(200, 55), kRed, 0.02f));
  EXPECT_TRUE(Near(Pixel(800, 55), kBlue, 0.02f));

  // White with a ring of transparent black: over white, the soft edge stays white.
  Box("Back", {0, 600, 2732, 800}, kWhite);
  auto ring = Picture(30, 30, [](int x, int y) {
    bool isOutside = x < 2 || x >= 28 || y < 2 || y >= 28;
    return isOutside ? Color{0, 0, 0, 0} : Color{1, 1, 1, 1};
  });
  Image* soft = Box("Soft", {100, 700, 1200, 600}, kWhite);
  soft->SetSprite(ring.get());
  soft->sliceBorder = {8, 8, 8, 8};
  h.Step();
  for (int x = 48; x < 56; ++x) EXPECT_TRUE(Near(Pixel(x, 500), kWhite, 0.02f)) << x << " " << Pixel(x, 500);
}

}  // namespace
}  // namespace kp::test
