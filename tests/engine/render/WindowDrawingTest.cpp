// A window (SDL's offscreen video driver: no display needed) redraws only the damage of each frame,
// on the system's renderer (into its kept back buffer, or its kept texture) and drawn in memory
// (into the window surface's own pixels): after frames drawn in parts, every pixel is what drawing
// the frame whole gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/RenderInternal.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {
namespace {

// SDL_VIDEODRIVER set to offscreen for the scope, restored after.
class OffscreenDriver {
 public:
  OffscreenDriver() {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    hadOld = old != nullptr;
    if (hadOld) saved = old;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  ~OffscreenDriver() {
    if (hadOld)
      setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }
  OffscreenDriver(const OffscreenDriver&) = delete;
  OffscreenDriver& operator=(const OffscreenDriver&) = delete;

 private:
  bool hadOld = false;
  std::string saved;
};

class WindowDrawingTest : public ::testing::TestWithParam<RenderDevice::WindowDrawing> {};

TEST_P(WindowDrawingTest, FramesDrawnInPartsLeaveThePictureOfTheWholeFrame) {
  OffscreenDriver driver;
  // SDL's own software renderer as the system's: it draws on the processor and keeps its back
  // buffer, as llvmpipe does (whose driver's own allocations would outlive the test; the real
  // window test, tests/window, runs that one).
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::unique_ptr<RenderDevice> device = RenderDevice::Open(false, 320, 240, "", GetParam());
  ASSERT_TRUE(device);
  if (device->IsHeadless()) GTEST_SKIP() << "no offscreen window here";
  // A grey backdrop, a still green square and a red square that moves right 40 pixels a frame.
  float x = 10;
  device->AddPass(0, [&](Painter& p) {
    p.DrawQuad(nullptr, {}, {0, 0}, {320, 0}, {0, 240}, {0.5f, 0.5f, 0.5f, 1});
    p.DrawQuad(nullptr, {}, {200, 150}, {260, 150}, {200, 210}, kGreen);
    p.DrawQuad(nullptr, {}, {x, 20}, {x + 30, 20}, {x, 50}, kRed);
  });
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    device->DrawFrame();
    if (frame > 0) {
      EXPECT_LT(device->LastDrawnArea(), 320L * 240) << "drawn whole";
    }
    for (int at = 0; at < 6; ++at) {
      const int centre = 25 + 40 * at;
      EXPECT_TRUE(Near(device->ReadPixel(centre, 35), at == frame ? kRed : grey)) << "square at " << at;
    }
    EXPECT_TRUE(Near(device->ReadPixel(230, 180), kGreen));
    EXPECT_TRUE(Near(device->ReadPixel(300, 230), grey));
    x += 40;
  }
  device.reset();
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowDrawingTest,
                         ::testing::Values(RenderDevice::WindowDrawing::System, RenderDevice::WindowDrawing::Memory),
                         [](const auto& mode) {
                           return mode.param == RenderDevice::WindowDrawing::System ? "System" : "Memory";
                         });

}  // namespace
}  // namespace kp::test
