// Steady-state frames of the home screen, reached through the launch as the app runs it, make no
// heap allocations (counted by this program's own operator new over 600 headless frames), and
// redraw only the little that moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "app/AppTypes.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderInternal.h"
#include "engine/render/Screen.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {
namespace {

// Runs the launch into the home screen.
void ReachHome(Harness& h) {
  SceneManager& scenes = h.GetEngine().Scenes();
  ASSERT_TRUE(scenes.LoadBuildList(h.GetEngine().Assets().ResolvePath("build.json")));
  ASSERT_TRUE(scenes.LoadScene(0));
  ASSERT_TRUE(h.StepUntil([&] { return scenes.ActiveScene().name == "Home"; })) << "the launch never reached Home";
}

TEST(SteadyFrameTest, TheStillHomeScreenAllocatesNothingFrameAfterFrame) {
  if (!kp::heap::IsCounted()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  app::RegisterAppTypes(Registry::Get());
  Harness h;
  ReachHome(h);
  // Warm-up: ten seconds of home frames build the list and bring every picture in (the clouds
  // drift on, so the screen itself never stands still).
  h.Step(600);
  const uint64_t before = kp::heap::Allocations();
  h.Step(600);
  const uint64_t allocationCount = kp::heap::Allocations() - before;
  EXPECT_EQ(allocationCount, 0u) << "heap allocations in 600 steady frames";
}

// The drifting clouds are all that changes: each frame redraws a small part of the screen, and
// that part drawn over the last frame gives the same picture as the whole frame drawn afresh.
TEST(SteadyFrameTest, TheHomeScreenRedrawsOnlyWhatMoves) {
  app::RegisterAppTypes(Registry::Get());
  Harness h;
  ReachHome(h);
  h.Step(120);
  RenderDevice& device = *RenderDevice::Current();
  const long screenArea = static_cast<long>(device.Width()) * device.Height();
  long drawn = 0;
  for (int frame = 0; frame < 120; ++frame) {
    h.Step();
    EXPECT_LT(device.LastDrawnArea(), screenArea / 10) << "frame " << frame;
    drawn += device.LastDrawnArea();
    ASSERT_TRUE(IsSameDrawnWhole()) << "frame " << frame;
  }
  EXPECT_GT(drawn, 0) << "the clouds drift, so something is redrawn";
}

}  // namespace
}  // namespace kp::test
