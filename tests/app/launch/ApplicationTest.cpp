/*
 * Checks that a headless run records the static platform calls so they can be read back, that the
 * target frame rate also reaches the engine's clock, and that a quit request shows on the
 * harness's engine; the record is reset around the checks.
 */
#include "engine/platform/Application.h"

#include "engine/core/Time.h"
#include "tests/support/LaunchTestSupport.h"

namespace kp::test {
namespace {

TEST_F(LaunchTest, HeadlessApplicationRecordsWhatItWasAsked) {
  Application::ResetRecord();
  Application::OpenUrl("https://example.org/terms");
  Application::OpenUrl("");  // nothing to open
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.org/terms");
  EXPECT_EQ(Application::OpenedUrlCount(), 1);

  Application::SetSleepTimeout(120);
  EXPECT_EQ(Application::SleepTimeout(), 120);

  Application::SetTargetFrameRate(30);
  EXPECT_EQ(Time::TargetFrameRate(), 30);
  EXPECT_EQ(Application::TargetFrameRate(), 30);

  EXPECT_FALSE(h.GetEngine().IsQuitRequested());
  Application::Quit();
  EXPECT_TRUE(h.GetEngine().IsQuitRequested());
  Application::ResetRecord();
}

}  // namespace
}  // namespace kp::test
