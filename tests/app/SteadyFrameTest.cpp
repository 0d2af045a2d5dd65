// Steady-state frames of the home screen, reached through the launch as the app runs it, make no
// heap allocations: counted by this program's own operator new over 600 headless frames.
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
#include "engine/render/Screen.h"
#include "tests/harness/Harness.h"

namespace kp::test {
namespace {

TEST(SteadyFrameTest, TheStillHomeScreenAllocatesNothingFrameAfterFrame) {
  if (!kp::heap::IsCounted()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  app::RegisterAppTypes(Registry::Get());
  Harness h;
  SceneManager& scenes = h.GetEngine().Scenes();
  ASSERT_TRUE(scenes.LoadBuildList(h.GetEngine().Assets().ResolvePath("build.json")));
  ASSERT_TRUE(scenes.LoadScene(0));
  ASSERT_TRUE(h.StepUntil([&] { return scenes.ActiveScene().name == "Home"; })) << "the launch never reached Home";
  // Warm-up: ten seconds of home frames build the list and bring every picture in (the clouds
  // drift on, so the screen itself never stands still).
  h.Step(600);
  const uint64_t before = kp::heap::Allocations();
  h.Step(600);
  const uint64_t allocationCount = kp::heap::Allocations() - before;
  EXPECT_EQ(allocationCount, 0u) << "heap allocations in 600 steady frames";
}

}  // namespace
}  // namespace kp::test
