// A screen drawn in memory redraws only where two frames' draws differ: the damage found between
// draw lists, and frames drawn that way matching frames drawn whole, pixel for pixel.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Damage.h"
#include "engine/render/RenderInternal.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {
namespace {

constexpr int kWidth = 1000, kHeight = 800;

DrawCommand Quad(float x, float y, float w, float h, Color color = kWhite) {
  return {DrawCommand::Quad, nullptr, 0, {}, {x, y}, {x + w, y}, {x, y + h}, color};
}
DrawCommand Clip(float x, float y, float w, float h) {
  return {DrawCommand::PushClip, nullptr, 0, {x, y, w, h}, {}, {}, {}, {}};
}
DrawCommand Pop() { return {DrawCommand::PopClip, nullptr, 0, {}, {}, {}, {}, {}}; }
DrawCommand Clear(Color c) { return {DrawCommand::Clear, nullptr, 0, {}, {}, {}, {}, c}; }
DrawCommand Reset() { return {DrawCommand::Reset, nullptr, 0, {}, {}, {}, {}, {}}; }

bool Covers(const std::vector<PixelRect>& rects, PixelRect r) {
  for (int y = r.y0; y < r.y1; y += 3)
    for (int x = r.x0; x < r.x1; x += 3) {
      bool isIn = false;
      for (const PixelRect& d : rects) isIn = isIn || (x >= d.x0 && x < d.x1 && y >= d.y0 && y < d.y1);
      if (!isIn) return false;
    }
  return true;
}
long AreaOf(const std::vector<PixelRect>& rects) {
  long area = 0;
  for (const PixelRect& r : rects) area += r.Area();
  return area;
}

struct DamageCase {
  const char* name;
  std::vector<DrawCommand> before, after;
  bool isPartial;                    // false: the whole screen
  std::vector<PixelRect> mustCover;  // pixels that may have changed
  long maxArea;                      // and no more than this is redrawn
};

TEST(DamageTest, FindsWhatChangedBetweenTwoDrawLists) {
  std::vector<DrawCommand> base = {Reset(), Clear(kBlack), Quad(100, 100, 50, 50), Quad(600, 400, 80, 40)};
  auto with = [&](size_t i, DrawCommand c) {
    std::vector<DrawCommand> v = base;
    v[i] = c;
    return v;
  };
  std::vector<DrawCommand> clipped = {Reset(), Clear(kBlack), Clip(200, 200, 100, 100), Quad(150, 150, 300, 300),
                                      Pop()};
  std::vector<DrawCommand> clippedMoved = clipped;
  clippedMoved[3] = Quad(160, 150, 300, 300);
  std::vector<DrawCommand> clipMoved = clipped;
  clipMoved[2] = Clip(500, 200, 100, 100);
  // Small changes spread over the screen: 20 are merged into a few rectangles; 40 are more than
  // worth sorting out, and the rectangle around them covers most of the screen.
  auto spread = [](int count, float shift) {
    std::vector<DrawCommand> v = {Reset(), Clear(kBlack)};
    for (int i = 0; i < count; ++i)
      v.push_back(Quad(static_cast<float>(i * 24) + shift, static_cast<float>((i % 7) * 110), 10, 10));
    return v;
  };
  std::vector<DrawCommand> many = spread(20, 0), manyMoved = spread(20, 2);
  std::vector<DrawCommand> shown = base;
  shown.push_back(Quad(0, 0, 10, 10));
  std::vector<DamageCase> cases = {
      {"same frame", base, base, true, {}, 0},
      {"moved", base, with(2, Quad(110, 100, 50, 50)), true, {{100, 100, 160, 150}}, 70 * 60},
      {"recoloured", base, with(3, Quad(600, 400, 80, 40, kBlue)), true, {{600, 400, 680, 440}}, 90 * 50},
      {"two far apart", base, with(2, Quad(100, 100, 50, 51)), true, {{100, 100, 150, 151}}, 60 * 60},
      {"moved under a clip: only the clip's part", clipped, clippedMoved, true, {{200, 200, 300, 300}}, 110 * 110},
      {"clip moved: both places",
       clipped,
       clipMoved,
       true,
       {{200, 200, 300, 300}, {500, 200, 600, 300}},
       2 * 110 * 110},
      {"many small changes merge into few", many, manyMoved, true, {}, kWidth * kHeight * 6 / 10},
      {"changes everywhere", spread(40, 0), spread(40, 2), false, {}, 0},
      {"a draw more", base, shown, false, {}, 0},
      {"clear colour", base, with(1, Clear(kBlue)), false, {}, 0},
      {"most of the screen", base, with(2, Quad(0, 0, 900, 700)), false, {}, 0},
      {"off the screen", base, with(2, Quad(-500, -500, 50, 50)), true, {{100, 100, 150, 150}}, 60 * 60},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PixelRect> damage;
    bool isPartial = FindDamage(c.before, c.after, kWidth, kHeight, damage);
    ASSERT_EQ(isPartial, c.isPartial);
    if (!isPartial) {
      EXPECT_TRUE(damage.empty());
      continue;
    }
    EXPECT_LE(damage.size(), 8u);
    for (const PixelRect& r : damage) {
      EXPECT_GE(r.x0, 0);
      EXPECT_GE(r.y0, 0);
      EXPECT_LE(r.x1, kWidth);
      EXPECT_LE(r.y1, kHeight);
    }
    for (const PixelRect& r : c.mustCover) EXPECT_TRUE(Covers(damage, r));
    EXPECT_LE(AreaOf(damage), c.maxArea);
  }
}

// Frames with every kind of change, drawn where they changed in bands on four threads (copying
// the still sprite and the clear from the backdrop where it serves), then drawn whole on one with
// every draw: the two pictures are the same to the last bit, and the first redrew only part of
// the screen.
TEST(DamageTest, DrawingOnlyTheDamageGivesTheSamePictureAsDrawingItAll) {
  Harness h;
  auto* camera = h.Add<Camera>("Main Camera");
  camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
  std::unique_ptr<Texture> white = SolidTexture(64, 48, kWhite);
  Color red = kRed;
  std::unique_ptr<Texture> halves = SolidTexture(40, 40, {0, 0, 1, 0.5f}, &red);
  std::unique_ptr<Texture> video = Texture::CreateStreaming(32, 32, PixelFormat::Rgba32);
  auto* still = h.Add<SpriteRenderer>("Still");
  still->sprite = white.get();
  still->GetTransform().SetLocalScale({4, 4, 1});
  auto* mover = h.Add<SpriteRenderer>("Mover");
  mover->sprite = halves.get();
  mover->sortingOrder = 1;
  auto* turner = h.Add<SpriteRenderer>("Turner");
  turner->sprite = white.get();
  turner->sortingOrder = 2;
  turner->GetTransform().SetPosition({-3, 1, 0});
  // Still, above the mover's path: where they meet the backdrop (which holds it) cannot serve.
  auto* over = h.Add<SpriteRenderer>("Over");
  over->sprite = halves.get();
  over->sortingOrder = 5;
  over->GetTransform().SetPosition({-3, 0, 0});
  auto* screen = h.Add<SpriteRenderer>("Video");
  screen->sprite = video.get();
  screen->GetTransform().SetPosition({3, -2, 0});
  // A pass with a clip that content moves under, and a clip that itself moves.
  int frameNumber = 0;
  int pass = AddRenderPass(100, [&](Painter& p) {
    p.PushClip({100, 100, 200, 150});
    p.FillRect({80.0f + static_cast<float>(frameNumber % 50) * 3.3f, 120, 60, 60}, {1, 1, 0, 0.7f});
    p.PopClip();
    p.PushClip({600.0f + static_cast<float>(frameNumber % 20) * 5.0f, 700, 100, 100});
    p.FillRect({550, 650, 300, 200}, {0, 1, 0, 1});
    p.PopClip();
  });
  RenderDevice& device = *RenderDevice::Current();
  device.SetDrawingThreads(4);
  h.Step(2);
  ASSERT_TRUE(IsSameDrawnWhole()) << "the first frame, drawn whole";
  long partialFrames = 0, backdropFrames = 0;
  std::vector<uint8_t> rgba(32 * 32 * 4, 255);
  for (frameNumber = 0; frameNumber < 120; ++frameNumber) {
    float t = static_cast<float>(frameNumber);
    mover->GetTransform().SetPosition({-5 + t * 0.037f, 0.5f * std::sin(t * 0.1f), 0});
    turner->GetTransform().SetEulerAngles({0, 0, t * 7});
    if (frameNumber % 9 == 0) mover->color = {1, 1, 1, 0.3f + 0.05f * static_cast<float>(frameNumber % 14)};
    if (frameNumber % 11 == 0) {
      for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = static_cast<uint8_t>(frameNumber * 2);
      video->UpdateRgba(rgba.data(), 32 * 4);
    }
    if (frameNumber == 60) still->SetEnabled(false);
    if (frameNumber == 61) still->SetEnabled(true);
    h.Step();
    if (device.LastDrawnArea() < static_cast<long>(device.Width()) * device.Height()) ++partialFrames;
    if (device.LastCopiedArea() > 0) ++backdropFrames;
    ASSERT_TRUE(IsSameDrawnWhole()) << "frame " << frameNumber;
  }
  EXPECT_GT(partialFrames, 100);
  EXPECT_GT(backdropFrames, 40) << "parts copied from the draws that stood still";
  RemoveRenderPass(pass);
}

// An opaque picture across the screen (a video between letterbox bars) drawn over a changing
// background in bands on four threads: the bands it covers skip what lies under it, the bands at
// its edges (which fall at fractions of a pixel, moving) draw it all, and every frame matches the
// frame drawn whole on one thread.
TEST(DamageTest, APartUnderAnOpaquePictureSkipsWhatLiesBelowItAndMatchesTheWholeFrame) {
  Harness h;
  auto* camera = h.Add<Camera>("Main Camera");
  Color left = kRed;
  std::unique_ptr<Texture> video = SolidTexture(64, 36, {0, 0.5f, 1, 1}, &left);
  std::unique_ptr<Texture> white = SolidTexture(32, 32, kWhite);
  auto* under = h.Add<SpriteRenderer>("Under");
  under->sprite = white.get();
  under->GetTransform().SetLocalScale({30, 30, 1});
  auto* screen = h.Add<SpriteRenderer>("Video");
  screen->sprite = video.get();
  screen->sortingOrder = 1;
  RenderDevice& device = *RenderDevice::Current();
  device.SetDrawingThreads(4);
  for (int frame = 0; frame < 90; ++frame) {
    const float t = static_cast<float>(frame);
    camera->backgroundColor = {0.1f + 0.008f * t, 0.2f, 0.3f, 1};  // a new clear: drawn whole, in bands
    under->color = {1, 1, 1, 0.3f + 0.005f * t};
    // Wider than the screen, about half its height, its edges moving by fractions of a pixel.
    screen->GetTransform().SetPosition({0.013f * t, -1.3f + 0.0137f * t, 0});
    screen->GetTransform().SetLocalScale({40, 6.3f + 0.011f * t, 1});
    h.Step();
    ASSERT_TRUE(IsSameDrawnWhole()) << "frame " << frame;
  }
}

}  // namespace
}  // namespace kp::test
