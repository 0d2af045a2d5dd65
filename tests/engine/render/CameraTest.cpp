// The main camera: which camera it is, its screen and world mappings, viewport and clear colour.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {
namespace {

TEST(CameraTest, MainIsTheFirstEnabledCameraMarkedMain) {
  Harness h;
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::Current(), nullptr);
  auto* plain = h.Add<Camera>("Side");
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::Current(), plain);  // drawing still has a camera
  auto* named = h.Add<Camera>("Main Camera");
  auto* flagged = h.Add<Camera>("Other");
  flagged->isMain = true;
  EXPECT_EQ(Camera::Main(), named);
  named->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), flagged);
  flagged->GetObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::Current(), plain);
}

TEST(CameraTest, ScreenAndWorldMapBothWays) {
  Harness h;
  auto* camera = h.Add<Camera>("Main Camera");
  camera->GetTransform().SetPosition({10, -4, -10});
  camera->orthographicSize = 4;  // 128 pixels per unit on 1024 rows
  EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 128);
  EXPECT_NEAR(camera->Aspect(), 1366.0f / 1024.0f, 1e-6f);
  Vec3 centre = camera->ScreenToWorld({683, 512});
  EXPECT_FLOAT_EQ(centre.x, 10);
  EXPECT_FLOAT_EQ(centre.y, -4);
  EXPECT_FLOAT_EQ(centre.z, 0);
  Vec3 topLeft = camera->ScreenToWorld({0, 0});
  EXPECT_NEAR(topLeft.x, 10 - 683.0f / 128, 1e-4f);
  EXPECT_NEAR(topLeft.y, -4 + 4, 1e-4f);  // the top row is orthographicSize above the centre
  for (Vec2 s : {Vec2{0, 0}, Vec2{100.5f, 900}, Vec2{1366, 1024}}) {
    Vec2 back = camera->WorldToScreen(camera->ScreenToWorld(s));
    EXPECT_NEAR(back.x, s.x, 1e-3f);
    EXPECT_NEAR(back.y, s.y, 1e-3f);
  }
}

TEST(CameraTest, ViewportPlacesAndClipsTheWorld) {
  Harness h;
  auto* camera = h.Add<Camera>("Main Camera");
  camera->backgroundColor = kBlue;
  camera->viewport = {0.5f, 0, 0.5f, 1};  // the right half
  Rect r = camera->PixelRect();
  EXPECT_FLOAT_EQ(r.x, 683);
  EXPECT_FLOAT_EQ(r.width, 683);
  auto wide = SolidTexture(1000, 100, kRed);  // ten units wide, wider than the viewport
  auto* s = h.Add<SpriteRenderer>("S");
  s->sprite = wide.get();
  h.Step();
  EXPECT_TRUE(Near(Pixel(683 + 341, 512), kRed));  // the viewport's centre shows world 0
  EXPECT_TRUE(Near(Pixel(700, 512), kRed));
  EXPECT_TRUE(Near(Pixel(600, 512), kBlue)) << "drawn outside the viewport";
  EXPECT_TRUE(Near(Pixel(700, 100), kBlue));
}

TEST(CameraTest, ClearsWithTheMainCamerasColourAndBlackWithout) {
  Harness h;
  h.Step();
  EXPECT_TRUE(Near(Pixel(5, 5), kBlack));
  auto* camera = h.Add<Camera>("Main Camera");
  camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
  h.Step();
  EXPECT_TRUE(Near(Pixel(5, 5), {0.2f, 0.4f, 0.6f, 1}));
}

TEST(CameraTest, ViewportFromSceneData) {
  Harness h;
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(R"({"name": "T", "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 3,
                                              "viewport": [0, 0.25, 1, 0.5], "backgroundColor": "#ff0000ff"}]},
      {"name": "Side", "components": [{"type": "Camera", "viewport": {"x": 0, "y": 0, "width": 1, "height": 1}}]}]})",
                           &errors))
      << errors.at(0);
  Camera* c = Camera::Main();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->orthographicSize, 3);
  EXPECT_EQ(c->viewport, (Rect{0, 0.25f, 1, 0.5f}));
  EXPECT_EQ(c->backgroundColor, kRed);

  EXPECT_FALSE(h.BuildScene(R"({"name": "T", "objects": [
      {"name": "Bad", "components": [{"type": "Camera", "viewport": [0, 1]}]}]})",
                            &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("viewport"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace kp::test
