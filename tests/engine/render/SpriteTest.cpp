// Sprites on the headless screen: placement by world position, sorting, colour, flips.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {
namespace {

class SpriteTest : public ::testing::Test {
 protected:
  SpriteTest() {
    camera = h.Add<Camera>("Main Camera");
    camera->backgroundColor = kBlack;
  }
  // A 100 x 100 picture at pixelsPerUnit 100: one world unit square.
  SpriteRenderer* AddSprite(const std::string& name, Texture* picture, Vec3 position, int order = 0) {
    auto* s = h.Add<SpriteRenderer>(name);
    s->sprite = picture;
    s->sortingOrder = order;
    s->GetTransform().SetPosition(position);
    return s;
  }
  Harness h;
  Camera* camera = nullptr;
  std::unique_ptr<Texture> red = SolidTexture(100, 100, kRed);
  std::unique_ptr<Texture> blue = SolidTexture(100, 100, kBlue);
};

TEST_F(SpriteTest, LandsWhereTheCameraMapsItsWorldPosition) {
  AddSprite("S", red.get(), {2, 1, 0});
  h.Step();
  // Size 5 on 1024 rows: 102.4 pixels per unit, world (0, 0) at the screen's centre (683, 512).
  Vec2 centre = camera->WorldToScreen({2, 1, 0});
  EXPECT_NEAR(centre.x, 683 + 204.8f, 0.01f);
  EXPECT_NEAR(centre.y, 512 - 102.4f, 0.01f);
  EXPECT_TRUE(Near(Pixel(888, 410), kRed));
  EXPECT_TRUE(Near(Pixel(888 - 48, 410 - 48), kRed));  // just inside the corners
  EXPECT_TRUE(Near(Pixel(888 + 48, 410 + 48), kRed));
  EXPECT_TRUE(Near(Pixel(888 - 56, 410), kBlack));  // just outside the edges
  EXPECT_TRUE(Near(Pixel(888, 410 + 56), kBlack));
  EXPECT_TRUE(Near(Pixel(683, 512), kBlack));
}

TEST_F(SpriteTest, FollowsTheCameraAndItsSize) {
  AddSprite("S", red.get(), {0, 0, 0});
  camera->GetTransform().SetPosition({-3, 0, -10});
  camera->orthographicSize = 2.5f;  // 204.8 pixels per unit
  h.Step();
  // World 0 is 3 units right of the camera's centre.
  EXPECT_TRUE(Near(Pixel(683 + 614, 512), kRed));
  EXPECT_TRUE(Near(Pixel(683 + 614 - 95, 512), kRed));
  EXPECT_TRUE(Near(Pixel(683 + 614 - 110, 512), kBlack));
}

TEST_F(SpriteTest, SortingDecidesOverlap) {
  struct Case {
    int redLayer, redOrder, blueLayer, blueOrder;
    Color expected;
  };
  const Case cases[] = {
      {0, 1, 0, 0, kRed},  // higher order on top
      {0, -5, 0, 3, kBlue},
      {1, 0, 0, 50, kRed},  // the layer comes before the order
      {0, 0, 0, 0, kBlue},  // a tie: the later object in the hierarchy is on top
  };
  auto* r = AddSprite("Red", red.get(), {0, 0, 0});
  auto* b = AddSprite("Blue", blue.get(), {0.3f, 0, 0});
  for (const Case& c : cases) {
    r->sortingLayer = c.redLayer, r->sortingOrder = c.redOrder;
    b->sortingLayer = c.blueLayer, b->sortingOrder = c.blueOrder;
    h.Step();
    EXPECT_TRUE(Near(Pixel(683 + 15, 512), c.expected))
        << c.redLayer << " " << c.redOrder << " / " << c.blueLayer << " " << c.blueOrder << ": " << Pixel(698, 512);
    EXPECT_TRUE(Near(Pixel(683 - 40, 512), kRed));
    EXPECT_TRUE(Near(Pixel(683 + 70, 512), kBlue));
  }
  // Moving the red object after the blue one in the hierarchy puts it on top of the tie.
  r->GetTransform().SetAsLastSibling();
  h.Step();
  EXPECT_TRUE(Near(Pixel(698, 512), kRed));
}

TEST_F(SpriteTest, ColourTintsAndAlphaBlends) {
  auto white = SolidTexture(100, 100, kWhite);
  auto* s = AddSprite("S", white.get(), {0, 0, 0});
  s->color = {1, 0.5f, 0, 1};
  h.Step();
  EXPECT_TRUE(Near(Pixel(683, 512), {1, 0.5f, 0, 1}));
  s->SetAlpha(0.5f);
  h.Step();
  EXPECT_TRUE(Near(Pixel(683, 512), {0.5f, 0.25f, 0, 1}));
  s->SetAlpha(0);
  h.Step();
  EXPECT_TRUE(Near(Pixel(683, 512), kBlack));
}

TEST_F(SpriteTest, SharedPictureKeepsEachSpritesColour) {
  auto white = SolidTexture(100, 100, kWhite);
  AddSprite("A", white.get(), {-2, 0, 0})->color = kGreen;
  AddSprite("B", white.get(), {2, 0, 0})->color = kBlue;
  h.Step();
  EXPECT_TRUE(Near(Pixel(683 - 205, 512), kGreen));
  EXPECT_TRUE(Near(Pixel(683 + 205, 512), kBlue));
}

TEST_F(SpriteTest, FlipMirrorsThePicture) {
  auto halves = SolidTexture(100, 100, kBlue, &kRed);  // red left half, blue right half
  auto* s = AddSprite("S", halves.get(), {0, 0, 0});
  h.Step();
  EXPECT_TRUE(Near(Pixel(683 - 25, 512), kRed));
  EXPECT_TRUE(Near(Pixel(683 + 25, 512), kBlue));
  s->flipX = true;
  h.Step();
  EXPECT_TRUE(Near(Pixel(683 - 25, 512), kBlue));
  EXPECT_TRUE(Near(Pixel(683 + 25, 512), kRed));
}

TEST_F(SpriteTest, ScaleRotationAndParentsApply) {
  auto* parent = h.Create("Parent");
  parent->GetTransform().SetLocalScale({2, 2, 1});
  parent->GetTransform().SetLocalPosition({1, 0, 0});
  auto* s = h.Add<SpriteRenderer>("S", parent);
  s->sprite = red.get();
  h.Step();
  // Two units wide, centred at world x 1.
  EXPECT_TRUE(Near(Pixel(683 + 102 + 95, 512), kRed));
  EXPECT_TRUE(Near(Pixel(683 + 102 + 110, 512), kBlack));
  Rect b = s->Bounds();
  EXPECT_NEAR(b.x, 0, 1e-4f);
  EXPECT_NEAR(b.width, 2, 1e-4f);

  // A 45 degree turn: the corners are cut off, the diagonal reaches further.
  s->GetTransform().SetLocalEulerAngles({0, 0, 45});
  h.Step();
  EXPECT_TRUE(Near(Pixel(683 + 102, 512 - 130), kRed));
  EXPECT_TRUE(Near(Pixel(683 + 102 + 95, 512 - 95), kBlack));
}

TEST_F(SpriteTest, InactiveDisabledAndPicturelessSpritesDrawNothing) {
  auto* s = AddSprite("S", red.get(), {0, 0, 0});
  s->SetEnabled(false);
  h.Step();
  EXPECT_TRUE(Near(Pixel(683, 512), kBlack));
  s->SetEnabled(true);
  s->GetObject().SetActive(false);
  h.Step();
  EXPECT_TRUE(Near(Pixel(683, 512), kBlack));
  s->GetObject().SetActive(true);
  red.reset();  // the picture is gone: the reference reads as missing
  h.Step();
  EXPECT_TRUE(Near(Pixel(683, 512), kBlack));
}

}  // namespace
}  // namespace kp::test
