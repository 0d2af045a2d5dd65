// The headless screen's own pixel loops: which pixels a rectangle covers, scaling, mirroring and
// the blend arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/SoftBlit.h"

namespace kp {
namespace {

struct Screen8 {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(8 * 8, 0xff000000u);
  SoftTarget target{pixels.data(), 8, 8, 8, 0, 0, 8, 8};
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * 8 + x)]; }
  int Count(uint32_t value) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), value)); }
};

TEST(SoftBlitTest, FillCoversPixelsWhoseCentresAreInside) {
  struct Case {
    Rect rect;
    int x0, y0, x1, y1;  // covered pixels, inclusive start, exclusive end
  };
  const Case cases[] = {
      {{0, 0, 2, 3}, 0, 0, 2, 3},
      {{0.4f, 0.4f, 1.2f, 1.2f}, 0, 0, 2, 2},  // centres 0.5 and 1.5 are inside
      {{0.6f, 0.6f, 0.8f, 0.8f}, 1, 1, 1, 1},  // no centre inside
      {{-5, 6, 20, 20}, 0, 6, 8, 8},           // clipped to the screen
  };
  for (const Case& c : cases) {
    Screen8 s;
    SoftFill(s.target, c.rect, {255, 0, 0, 255});
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool isInside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        EXPECT_EQ(s.At(x, y), isInside ? 0xffff0000u : 0xff000000u) << x << "," << y;
      }
  }
}

TEST(SoftBlitTest, ClipLimitsDrawing) {
  Screen8 s;
  s.target.clipX0 = 2, s.target.clipX1 = 4, s.target.clipY0 = 1, s.target.clipY1 = 2;
  SoftFill(s.target, {0, 0, 8, 8}, {0, 255, 0, 255});
  EXPECT_EQ(s.Count(0xff00ff00u), 2);
}

TEST(SoftBlitTest, BlendsTintedPicturesExactly) {
  // A 2 x 1 picture: opaque white, then half-transparent red.
  uint32_t picture[2] = {0xffffffffu, 0x80ff0000u};
  SoftSource source{picture, 2, 2, 1, false};
  Screen8 s;
  std::fill(s.pixels.begin(), s.pixels.end(), 0xff0000ffu);                          // blue screen
  SoftCopy(s.target, {0, 0, 4, 2}, source, {}, false, false, {255, 255, 255, 255});  // scaled 2x
  EXPECT_EQ(s.At(0, 0), 0xffffffffu);
  EXPECT_EQ(s.At(1, 1), 0xffffffffu);
  // Red at alpha 128 over blue: red 255 * 128 / 255 = 128, blue 255 * 127 / 255 = 127.
  EXPECT_EQ(s.At(2, 0), 0xff80007fu);
  EXPECT_EQ(s.At(3, 1), 0xff80007fu);
  EXPECT_EQ(s.At(4, 0), 0xff0000ffu);

  // A tint multiplies colour and alpha: white x (0, 255, 0) at alpha 51 over blue.
  SoftCopy(s.target, {0, 4, 1, 1}, source, {0, 0, 1, 1}, false, false, {0, 255, 0, 51});
  EXPECT_EQ(s.At(0, 4), 0xff0033ccu);
}

TEST(SoftBlitTest, MirrorsAndPicksTheSourceRectangle) {
  uint32_t picture[4] = {0xff000001u, 0xff000002u, 0xff000003u, 0xff000004u};  // a 4 x 1 strip
  SoftSource source{picture, 4, 4, 1, true};
  Screen8 s;
  SoftCopy(s.target, {0, 0, 4, 1}, source, {}, true, false, {255, 255, 255, 255});
  EXPECT_EQ(s.At(0, 0), 0xff000004u);
  EXPECT_EQ(s.At(3, 0), 0xff000001u);
  SoftCopy(s.target, {0, 1, 2, 1}, source, {1, 0, 2, 1}, false, false, {255, 255, 255, 255});
  EXPECT_EQ(s.At(0, 1), 0xff000002u);
  EXPECT_EQ(s.At(1, 1), 0xff000003u);
  EXPECT_EQ(s.At(2, 1), 0xff000000u);
}

// An opaque picture scaled by nearest pixel (a video on the screen) takes, for every pixel whose
// centre lies in the destination and the clip, the source pixel under that centre, and leaves the
// others alone: enlarged (rows repeat), shrunk, mirrored, clipped.
TEST(SoftBlitTest, ScaledOpaquePicturesTakeTheSourcePixelUnderEachCentre) {
  constexpr int kW = 7, kH = 5, kScreen = 24;
  std::vector<uint32_t> picture(kW * kH);
  for (int i = 0; i < kW * kH; ++i) picture[static_cast<size_t>(i)] = 0xff000000u | static_cast<uint32_t>(i + 1);
  const SoftSource source{picture.data(), kW, kW, kH, true};
  struct Case {
    const char* name;
    Rect dest;
    bool isFlippedX, isFlippedY;
    int clipX0, clipY0, clipX1, clipY1;
  };
  const Case cases[] = {
      {"enlarged", {1.3f, 2.6f, 17.0f, 13.0f}, false, false, 0, 0, kScreen, kScreen},
      {"shrunk", {2.0f, 1.0f, 4.0f, 3.0f}, false, false, 0, 0, kScreen, kScreen},
      {"enlarged and mirrored", {0.5f, 0.5f, 20.0f, 11.0f}, true, true, 0, 0, kScreen, kScreen},
      {"clipped", {-3.0f, -2.0f, 22.0f, 19.0f}, false, true, 4, 3, 15, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> screen(kScreen * kScreen, 0xff123456u);
    SoftTarget target{screen.data(), kScreen, kScreen, kScreen, c.clipX0, c.clipY0, c.clipX1, c.clipY1};
    SoftCopy(target, c.dest, source, {}, c.isFlippedX, c.isFlippedY, {255, 255, 255, 255});
    for (int y = 0; y < kScreen; ++y)
      for (int x = 0; x < kScreen; ++x) {
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        const bool isInside = cx >= c.dest.x && cx < c.dest.x + c.dest.width && cy >= c.dest.y &&
                              cy < c.dest.y + c.dest.height && x >= c.clipX0 && x < c.clipX1 && y >= c.clipY0 &&
                              y < c.clipY1;
        uint32_t expected = 0xff123456u;
        if (isInside) {
          float u = (cx - c.dest.x) * kW / c.dest.width, v = (cy - c.dest.y) * kH / c.dest.height;
          if (c.isFlippedX) u = kW - u;
          if (c.isFlippedY) v = kH - v;
          const int sx = std::clamp(static_cast<int>(std::floor(u)), 0, kW - 1);
          const int sy = std::clamp(static_cast<int>(std::floor(v)), 0, kH - 1);
          expected = picture[static_cast<size_t>(sy * kW + sx)];
        }
        ASSERT_EQ(screen[static_cast<size_t>(y * kScreen + x)], expected) << "at " << x << ", " << y;
      }
  }
}

// A parallelogram that happens to be a rectangle, mirrored or not, gives exactly SoftCopy's
// pixels; a quarter turn moves each source pixel where the turn takes it.
TEST(SoftBlitTest, AffineCopiesMatchTheAxisAlignedOnesAndTurnPictures) {
  // A 4 x 2 picture, every pixel different, half of them half transparent.
  uint32_t picture[8];
  for (uint32_t i = 0; i < 8; ++i) picture[i] = ((i % 2 ? 0x80u : 0xffu) << 24) | (i * 30u << 16) | (200u - i * 20u);
  SoftSource source{picture, 4, 4, 2, false};
  struct Case {
    Rect dest;
    bool isFlippedX, isFlippedY;
  };
  // (A pixel centre exactly on a mirrored edge may fall on the other side of it: none does here.)
  const Case cases[] = {{{1, 1, 4, 2}, false, false},
                        {{0.3f, 2.6f, 6.2f, 3.1f}, false, false},
                        {{1.2f, 1, 4, 2}, true, false},
                        {{1, 0.7f, 5, 4}, false, true},
                        {{-2.1f, -1.2f, 7, 5}, true, true}};
  for (const Case& c : cases) {
    Screen8 plain, affine;
    SoftCopy(plain.target, c.dest, source, {}, c.isFlippedX, c.isFlippedY, {255, 200, 255, 230});
    float x0 = c.dest.x, x1 = c.dest.x + c.dest.width, y0 = c.dest.y, y1 = c.dest.y + c.dest.height;
    if (c.isFlippedX) std::swap(x0, x1);
    if (c.isFlippedY) std::swap(y0, y1);
    SoftCopyAffine(affine.target, {x0, y0}, {x1, y0}, {x0, y1}, source, {}, {255, 200, 255, 230});
    EXPECT_EQ(plain.pixels, affine.pixels) << c.dest.x << "," << c.dest.y << " flips " << c.isFlippedX << c.isFlippedY;
  }
  // A quarter turn clockwise: the picture's top-left corner lands at (6, 1), its top edge runs down.
  uint32_t opaque[8];
  for (int i = 0; i < 8; ++i) opaque[i] = picture[i] | 0xff000000u;
  Screen8 turned;
  SoftCopyAffine(turned.target, {6, 1}, {6, 5}, {4, 1}, {opaque, 4, 4, 2, true}, {}, {255, 255, 255, 255});
  for (int sy = 0; sy < 2; ++sy)
    for (int sx = 0; sx < 4; ++sx) EXPECT_EQ(turned.At(5 - sy, 1 + sx), opaque[sy * 4 + sx]) << sx << "," << sy;
  EXPECT_EQ(turned.Count(0xff000000u), 64 - 8);
}

}  // namespace
}  // namespace kp
