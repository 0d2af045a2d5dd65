/*
 * Checks when the launch screen reports that the next scene may load. The logo's end and the
 * content update's end each set a flag, and a completion that finds both set raises the ready
 * event. The static appJustLaunched outlives single screens: the startup hooks set it, the first
 * screen's first frame clears it, and a screen that starts with it clear counts its logo as
 * played. The remaining tests cover neighbouring startup components: the time window of the
 * app-loaded event, the display sleep timeout and the audio session category.
 */
#include "app/launch/PreloaderScreen.h"

#include "app/launch/StartupComponents.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "tests/support/LaunchTestSupport.h"

namespace kp::test {
namespace {

using app::PreloaderScreen;

class PreloaderScreenTest : public LaunchTest {
 protected:
  // The flag is static and would carry over from one test to the next. Starting from false, a
  // screen raises no launch event unless the test sets the flag first.
  PreloaderScreenTest() { PreloaderScreen::appJustLaunched = false; }
  ~PreloaderScreenTest() override { PreloaderScreen::appJustLaunched = false; }

  // Listeners are attached before any step, so they also hear what the screen raises in its first
  // frame. A null counter means no listener. The lambdas keep the pointers, so the counters must
  // live as long as the screen can raise events.
  PreloaderScreen* NewScreen(const std::string& name, int* launched = nullptr, int* ready = nullptr) {
    auto* screen = h.Add<PreloaderScreen>(name);
    if (launched) screen->onAppLaunched.AddListener([launched] { ++*launched; });
    if (ready) screen->onReadyToLoadNextScene.AddListener([ready] { ++*ready; });
    return screen;
  }
};

// 'L' is the logo's end, 'B' the content update's; readyAfter[i] is the count of ready events
// once step i has been handled.
struct ReadyCase {
  const char* name;
  const char* steps;
  // Needs one entry for each letter of steps, as both are read with the same index.
  std::vector<int> readyAfter;
};

class PreloaderReady : public PreloaderScreenTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(PreloaderReady, RaisedBySecondCompletionInEitherOrderAndByEveryLaterOne) {
  const ReadyCase& c = GetParam();
  int ready = 0;
  PreloaderScreen* screen = NewScreen("Preloader", nullptr, &ready);
  EXPECT_FALSE(screen->logoPlayed);
  EXPECT_FALSE(screen->bundlesUpdated);
  // No frame is stepped here, so the screen's first frame never marks the logo as played, and the
  // flags change through these messages alone.
  for (size_t i = 0; c.steps[i]; ++i) {
    Registry::Get().SendMessage(screen->GetObject(), c.steps[i] == 'L' ? "OnLogoPlayingFinished" : "OnBundlesUpdated");
    EXPECT_EQ(ready, c.readyAfter[i]) << "after step " << i << " of " << c.steps;
  }
}

// In LBBL the L sets one flag and raises nothing, the first B completes the pair and raises 1, and
// the next B and L each find both flags set and raise again, giving 2 and 3. LL never sets the
// content flag, so it stays at 0.
INSTANTIATE_TEST_SUITE_P(Orders, PreloaderReady,
                         ::testing::Values(ReadyCase{"LogoFirst", "LB", {0, 1}},
                                           ReadyCase{"ContentFirst", "BL", {0, 1}},
                                           ReadyCase{"RepeatedContentBeforeLogo", "BBL", {0, 0, 1}},
                                           ReadyCase{"NoLatchOnceReady", "LBBL", {0, 1, 2, 3}},
                                           ReadyCase{"LogoAloneNeverReady", "LL", {0, 0}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Ready with nothing wired: no log line, no error, no scene change (though there is a next scene to go to);
// the screen is ready all the same (a listener added later hears the next completion).
TEST_F(PreloaderScreenTest, ReadyWithoutListenersIsQuiet) {
  SetBuildList(
      {{"Preloader", R"([{"name": "Preloader", "components": [{"type": "PreloaderScreen"}]}])"}, {"Next", "[]"}});
  ASSERT_TRUE(h.GetEngine().Scenes().LoadScene(0));
  h.Step();  // loaded and started (without a content manager here, which it reports)
  ASSERT_EQ(ActiveSceneName(), "Preloader");
  auto* screen = h.Find("Preloader")->GetComponent<PreloaderScreen>();
  // Lets the screen's first frame pass before the log is cleared, so that a line found later can
  // only come from the two completions or the frames after them.
  h.Step();
  h.Log().Clear();
  screen->OnLogoPlayingFinished();
  screen->OnBundlesUpdated();
  // Asked before the next step, because a load is first only pending; the steps below then confirm
  // that the scene stays.
  EXPECT_FALSE(h.GetEngine().Scenes().HasPendingLoad());
  h.Step(2);
  ASSERT_EQ(ActiveSceneName(), "Preloader") << "the scene changed";
  EXPECT_TRUE(screen->logoPlayed && screen->bundlesUpdated);
  EXPECT_TRUE(h.Log().Lines().empty()) << ::testing::PrintToString(h.Log().Texts());
  int ready = 0;
  screen->onReadyToLoadNextScene.AddListener([&ready] { ++ready; });
  // Both flags are still set, so this one repeated completion is enough to raise the event.
  screen->OnBundlesUpdated();
  EXPECT_EQ(ready, 1);
}

TEST_F(PreloaderScreenTest, OnlyTheFirstScreenOfTheRunRaisesAppLaunched) {
  app::RunLaunchStartupHooks();
  EXPECT_TRUE(PreloaderScreen::appJustLaunched);
  int first = 0, second = 0;
  NewScreen("First", &first);
  h.Step();
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(PreloaderScreen::appJustLaunched);
  // Created after the first screen's frame has cleared the flag, so its listener must stay at 0
  // however many frames follow.
  NewScreen("Second", &second);
  h.Step(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(PreloaderScreenTest, AScreenThatPlaysNoLogoWaitsForTheContentUpdateAlone) {
  app::RunLaunchStartupHooks();
  int firstReady = 0, laterReady = 0;
  PreloaderScreen* first = NewScreen("First", nullptr, &firstReady);
  h.Step();
  PreloaderScreen* later = NewScreen("Later", nullptr, &laterReady);
  EXPECT_FALSE(later->logoPlayed) << "false at creation";
  // The later screen's first frame, in which it finds the flag already cleared and marks its logo
  // as played; at creation that had not happened yet.
  h.Step();
  EXPECT_FALSE(first->logoPlayed) << "the first screen waits for its logo";
  EXPECT_TRUE(later->logoPlayed) << "no logo was started on this load";
  // Both screens get the same completion. The first still lacks its logo and stays silent, while
  // the later one now has both flags and raises once.
  first->OnBundlesUpdated();
  later->OnBundlesUpdated();
  EXPECT_EQ(firstReady, 0);
  EXPECT_EQ(laterReady, 1);
}

TEST_F(PreloaderScreenTest, UnsetLaunchEventStillClearsTheFlag) {
  PreloaderScreen::Initialize();
  // No listener is attached. If clearing the flag depended on one, the next launch screen would
  // take itself for the first of the run.
  NewScreen("Preloader");
  h.Step();
  EXPECT_FALSE(PreloaderScreen::appJustLaunched);
}

TEST_F(PreloaderScreenTest, ExitAppRequestsTheEnginesQuit) {
  PreloaderScreen* screen = NewScreen("Preloader");
  EXPECT_FALSE(h.GetEngine().IsQuitRequested());
  Registry::Get().SendMessage(screen->GetObject(), "ExitApp");
  EXPECT_TRUE(h.GetEngine().IsQuitRequested());
}

// Real seconds since the start of the run when the object is created, and whether it raises.
struct LaunchWindowCase {
  const char* name;
  int framesBefore;
  bool isRaised;
  // Speed of the game clock. At 0.1, 600 frames are 10 s of real time but only 1 s of game time,
  // so a window measured on the game clock would wrongly still be open.
  float timeScale = 1;
};

class OnAppLoadedWindow : public LaunchTest, public ::testing::WithParamInterface<LaunchWindowCase> {};

TEST_P(OnAppLoadedWindow, RaisesOnlyForScenesCreatedInTheFirstTenSeconds) {
  const LaunchWindowCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  h.Step(c.framesBefore);
  // The hook's event switches the Flag object off, so an inactive Flag after the load shows that
  // the event was raised.
  h.Temp().Write("late.json", R"({"name": "Late", "objects": [{"name": "Hook", "components": [
      {"type": "OnAppLoaded", "onAppLoaded": [{"target": "Flag", "operation": "SetActive", "argument": false}]}]},
      {"name": "Flag"}]})");
  h.GetEngine().Scenes().LoadScenePath(h.Temp().File("late.json"));
  h.Step();
  ASSERT_EQ(ActiveSceneName(), "Late");
  EXPECT_EQ(!h.Find("Flag")->IsActiveSelf(), c.isRaised) << "created at " << h.Now() << " s";
}

INSTANTIATE_TEST_SUITE_P(Times, OnAppLoadedWindow,
                         ::testing::Values(LaunchWindowCase{"AtStart", 0, true},
                                           LaunchWindowCase{"At9_9Seconds", 593, true},  // created at 9.9 s
                                           LaunchWindowCase{"JustAfter10Seconds", 600, false},
                                           LaunchWindowCase{"Later", 1200, false},
                                           // real time counts: a slow game clock does not stretch the window
                                           LaunchWindowCase{"SlowGameClockAfter10Seconds", 600, false, 0.1f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LaunchTest, AppSettingsSwitchTheDisplaySleepTimeout) {
  auto* settings = h.Add<app::AppSettings>("Settings");
  Application::ResetRecord();
  Registry::Get().SendMessage(settings->GetObject(), "SetScreenTimeoutNeverSleep");
  EXPECT_EQ(Application::SleepTimeout(), Application::kSleepNever);
  Registry::Get().SendMessage(settings->GetObject(), "SetScreenTimeoutSystemSetting");
  EXPECT_EQ(Application::SleepTimeout(), Application::kSleepSystemSetting);
}

TEST_F(LaunchTest, AudioSessionCategoryIsRefusedWithoutAnAudioSession) {
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(R"({"name": "S", "objects": [{"name": "Session", "components": [
      {"type": "ZZZSetAudioSessionCategory", "audioSessionCategory": "Playback"}]}]})",
                           &errors))
      << testing::PrintToString(errors);
  auto* session = h.Find("Session")->GetComponent<app::ZZZSetAudioSessionCategory>();
  EXPECT_EQ(session->audioSessionCategory, app::AudioSessionCategory::Playback);
  // The call returns false for a category other than the scene's and for the same one, so the
  // refusal does not depend on whether the value would change.
  EXPECT_FALSE(session->SetAudioSessionCategory(app::AudioSessionCategory::SoloAmbient));
  EXPECT_FALSE(session->SetAudioSessionCategory(app::AudioSessionCategory::Playback));
}

}  // namespace
}  // namespace kp::test
