#include "app/game/FixCameraWidth.h"
#include "engine/render/Camera.h"
#include "tests/support/GameKitSupport.h"

namespace kp::test {
namespace {

struct FitCase {
  const char* size;
  float expected;
};

class CameraFitTest : public ::testing::TestWithParam<FitCase> {};

// Size 5 designed for 2732 x 2048: the visible width stays, the height follows the screen's shape.
TEST_P(CameraFitTest, KeepsTheReferenceWidthVisible) {
  BootOptions options;
  options.flags.Set("--size", GetParam().size);
  Harness h(options);
  app::RegisterGameTypes(Registry::Get());
  ASSERT_TRUE(h.BuildScene(R"({"name": "Fit", "objects": [{"name": "Main Camera", "components": [
      {"type": "Camera", "orthographicSize": 5, "viewport": [0.1, 0.1, 0.5, 0.5]}, {"type": "FixCameraWidth"}]},
      {"name": "Lone", "components": [{"type": "FixCameraWidth"}]}]})"));
  h.Step();
  auto* camera = h.Find("Main Camera")->GetComponent<Camera>();
  EXPECT_NEAR(camera->orthographicSize, GetParam().expected, 1e-4);
  EXPECT_EQ(camera->viewport, (Rect{0, 0, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFitTest,
                         ::testing::Values(FitCase{"2732x2048", 5.0f}, FitCase{"1366x1024", 5.0f},
                                           FitCase{"2048x1024", 5.0f * (2732.0f / 2048.0f) * (1024.0f / 2048.0f)},
                                           FitCase{"1024x1366", 5.0f * (2732.0f / 2048.0f) * (1366.0f / 1024.0f)}));

}  // namespace
}  // namespace kp::test

namespace kp::test {
namespace {

struct AreaCase {
  const char* size;
  float align;
  float size_, y;  // the camera's fitted size and height
  Vec2 anchored;   // where an object designed at (4, 3) and anchored to the top right ends up
};

class CameraAreaTest : public ::testing::TestWithParam<AreaCase> {};

// Size 5 at (0, 0) shows the 2732 x 2048 design as 13.34 x 10 units: its top right corner is (6.67, 5).
TEST_P(CameraAreaTest, KeepsTheWholeDesignAreaAndAnchoredObjectsFollowTheView) {
  const AreaCase& c = GetParam();
  BootOptions options;
  options.flags.Set("--size", c.size);
  Harness h(options);
  app::RegisterGameTypes(Registry::Get());
  ASSERT_TRUE(h.BuildScene(R"({"name": "Fit", "objects": [{"name": "Main Camera", "components": [
      {"type": "Camera", "orthographicSize": 5, "viewport": [0.1, 0.1, 0.5, 0.5]},
      {"type": "FixCameraArea", "verticalAlign": )" +
                           std::to_string(c.align) + R"(}]},
      {"name": "Sun", "transform": {"position": [4, 3, 0]}, "components": [{"type": "ViewAnchor", "anchor": [1, 1]}]},
      {"name": "Lone", "components": [{"type": "FixCameraArea"}]}]})"));
  h.Step();
  auto* camera = h.Find("Main Camera")->GetComponent<Camera>();
  EXPECT_NEAR(camera->orthographicSize, c.size_, 1e-3);
  EXPECT_EQ(camera->viewport, (Rect{0, 0, 1, 1}));
  EXPECT_NEAR(h.Find("Main Camera")->GetTransform().Position().y, c.y, 1e-3);
  EXPECT_NEAR(h.Find("Main Camera")->GetTransform().Position().x, 0, 1e-6);
  const Vec3 sun = h.Find("Sun")->GetTransform().Position();
  EXPECT_NEAR(sun.x, c.anchored.x, 1e-3);
  EXPECT_NEAR(sun.y, c.anchored.y, 1e-3);
}

constexpr float kTall = 5.0f * (2732.0f / 2048.0f) * (1366.0f / 1024.0f);  // 1024 x 1366: the width kept

INSTANTIATE_TEST_SUITE_P(
    Screens, CameraAreaTest,
    ::testing::Values(AreaCase{"2732x2048", 0, 5, 0, {4, 3}}, AreaCase{"1366x1024", 0.5f, 5, 0, {4, 3}},
                      // Wider: the height stays, more shows at the sides (half width 10 at 2:1).
                      AreaCase{"2048x1024", 0, 5, 0, {4 + 10 - 6.6699f, 3}},
                      // Taller: the width stays; the design's bottom, middle or top meets the screen's.
                      AreaCase{"1024x1366", 0, kTall, kTall - 5, {4, 3 + 2 * (kTall - 5)}},
                      AreaCase{"1024x1366", 0.5f, kTall, 0, {4, 3 + (kTall - 5)}},
                      AreaCase{"1024x1366", 1, kTall, 5 - kTall, {4, 3}}));

}  // namespace
}  // namespace kp::test
