/*
 * Boots a harness at each screen size, builds a scene whose camera has a partial viewport, and
 * checks the size and viewport after one step. The screen size is a boot flag, so it is set before
 * the harness is made. The object without a camera checks that the component tolerates that.
 */
#include "app/game/FixCameraWidth.h"
#include "engine/render/Camera.h"
#include "tests/game/GameKitSupport.h"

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

// Expected size is 5 times the reference aspect, 2732 / 2048 = 1.334, over the screen's aspect. A
// 2048x1024 screen has aspect 2, giving about 3.335; 1024x1366 gives about 8.898.
INSTANTIATE_TEST_SUITE_P(Screens, CameraFitTest,
                         ::testing::Values(FitCase{"2732x2048", 5.0f}, FitCase{"1366x1024", 5.0f},
                                           FitCase{"2048x1024", 5.0f * (2732.0f / 2048.0f) * (1024.0f / 2048.0f)},
                                           FitCase{"1024x1366", 5.0f * (2732.0f / 2048.0f) * (1366.0f / 1024.0f)}));

}  // namespace
}  // namespace kp::test
