// The launch scene as the app ships it: from the logo and the content update to the home scene.
#include <filesystem>

#include "app/AppTypes.h"
#include "app/content/AssetBundleManager.h"
#include "app/content/DownloadLevelPopup.h"
#include "app/launch/PreloaderScreen.h"
#include "app/launch/UIScreen.h"
#include "engine/core/AssetStore.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/media/MediaPlayer.h"
#include "engine/ui/Canvas.h"
#include "tests/support/LaunchTestSupport.h"
#include "tests/support/ShippedApp.h"

namespace kp::test {
namespace {

using app::PreloaderScreen;

// Indices of the "Loaded scene" lines in the log, in order.
std::vector<std::string> LoadedScenes(const LogCapture& log) {
  // Keeps the whole text of each line that starts with the prefix, so a test can compare scene
  // names in load order, and a scene loaded twice shows up as an extra entry.
  std::vector<std::string> out;
  for (const auto& line : log.Lines())
    if (line.text.rfind("Loaded scene \"", 0) == 0) out.push_back(line.text);
  return out;
}

// The harness h and ActiveSceneName come from ShippedApp; the fixture itself adds only the way the
// launch begins.
class LaunchFlowTest : public ::testing::Test, public ShippedApp {
 protected:
  // Index 0 is the launch scene, and it is requested only if the build list could be read. True
  // does not mean that the scene is active yet: the load is carried out by a later step, so
  // callers must step before they look up objects.
  bool StartApp() {
    auto& engine = h.GetEngine();
    return engine.Scenes().LoadBuildList(engine.Assets().ResolvePath("build.json")) && engine.Scenes().LoadScene(0);
  }
};

TEST_F(LaunchFlowTest, BuildListHasTheLaunchSceneFirstAndHomeAtIndexOne) {
  ASSERT_TRUE(StartApp());
  h.Step();
  EXPECT_EQ(ActiveSceneName(), "Preloader");
  h.GetEngine().Scenes().LoadScene(1);
  h.Step();
  EXPECT_EQ(ActiveSceneName(), "Home");
  EXPECT_TRUE(h.Find("Canvas/HomeScreen")->GetComponent<app::UIScreen>());
  // The comparison is exact, so a further load that nobody asked for would fail here too.
  EXPECT_EQ(LoadedScenes(h.Log()), (std::vector<std::string>{"Loaded scene \"Preloader\"", "Loaded scene \"Home\""}));
}

TEST_F(LaunchFlowTest, LaunchSceneLoadedAgainStaysSilentButUpdatesAgain) {
  // Sets PreloaderScreen::appJustLaunched, which the first launch screen clears in its first
  // frame; the second load finds it false and raises nothing.
  app::RunLaunchStartupHooks();
  int launched = 0;
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(StartApp());
    // Exactly one step: the listener below must be in place before the screen's first frame raises
    // onAppLaunched, or the first load would count 0.
    h.Step();  // loaded and created; its first frame comes next
    auto* screen = h.Find("Launch")->GetComponent<PreloaderScreen>();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->logoPlayed || screen->bundlesUpdated) << "load " << load;
    screen->onAppLaunched.AddListener([&launched] { ++launched; });
    EXPECT_TRUE(StepUntil(h, [screen] { return screen->bundlesUpdated; })) << "the content update ran on load " << load;
    // The counter is shared by both loads: the first raises it to 1, and the second, with its own
    // new screen and listener, must leave it at 1.
    EXPECT_EQ(launched, 1) << "load " << load;
  }
}

TEST_F(LaunchFlowTest, BootsThePreloaderAndArrivesHome) {
  std::string demo = DemoDir();
  if (demo.empty()) GTEST_SKIP() << "no demo media in " << KP_BINARY_DIR << " (scripts/make-demo-content makes it)";
  h.GetEngine().Assets().Mount(demo);
  app::RunLaunchStartupHooks();
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(StepUntil(h, [this] { return ActiveSceneName() == "Home"; })) << testing::PrintToString(h.Log().Texts());
  EXPECT_EQ(LoadedScenes(h.Log()), (std::vector<std::string>{"Loaded scene \"Preloader\"", "Loaded scene \"Home\""}));
  EXPECT_TRUE(h.Log().Contains("READY!")) << "the logo played";
  // Home opens covered and shows its picture.
  auto* cover = h.Find("FadeCanvas/Cover")->GetComponent<UIGroup>();
  EXPECT_FLOAT_EQ(cover->alpha, 1);
  // These 0.6 s must outlast the fade. The blocking flag is checked as well as the alpha, because
  // an invisible cover that still blocks input would leave Home unable to react.
  h.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(cover->alpha, 0);
  EXPECT_FALSE(cover->isBlockingInput);
}

// The logo plays only on the first launch scene of the run; a later load must still move on.
TEST_F(LaunchFlowTest, TheLaunchSceneLoadedAgainArrivesHomeAgain) {
  std::string demo = DemoDir();
  if (demo.empty()) GTEST_SKIP() << "no demo media in " << KP_BINARY_DIR << " (scripts/make-demo-content makes it)";
  h.GetEngine().Assets().Mount(demo);
  app::RunLaunchStartupHooks();
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(StepUntil(h, [this] { return ActiveSceneName() == "Home"; })) << testing::PrintToString(h.Log().Texts());
  // By now appJustLaunched is false, so no logo is started and no logo end will arrive. The screen
  // has to count the logo as played by itself, and the content update alone then leads on to Home.
  ASSERT_TRUE(h.GetEngine().Scenes().LoadScene("Preloader"));
  h.Step();
  ASSERT_EQ(ActiveSceneName(), "Preloader");
  // Far longer than the logo and a cached update take.
  EXPECT_TRUE(StepUntil(
      h, [this] { return ActiveSceneName() == "Home"; }, 3000))
      << testing::PrintToString(h.Log().Texts());
  // Preloader, Home, Preloader, Home.
  EXPECT_EQ(LoadedScenes(h.Log()).size(), 4u);
}

// Everything cached: the update completes at once, and its completion (wired to the download popup's
// Hide) must not flash the popup that never opened.
TEST_F(LaunchFlowTest, AStartThatDownloadsNothingNeverShowsTheDownloadPopup) {
  ASSERT_TRUE(StartApp());
  h.Step();
  auto* screen = h.Find("Launch")->GetComponent<PreloaderScreen>();
  ASSERT_TRUE(StepUntil(h, [screen] { return screen->bundlesUpdated; })) << "the first start fills the cache";
  // Drops the lines of the first start, which had to fill the cache, so that the check for a
  // started download sees the second start alone.
  h.Log().Clear();
  ASSERT_TRUE(h.GetEngine().Scenes().LoadScene("Preloader"));
  h.Step();
  // The reload builds new objects, so the screen is looked up again; the old pointer belonged to
  // the scene that was replaced.
  screen = h.Find("Launch")->GetComponent<PreloaderScreen>();
  auto* group = h.Find("Canvas/DownloadPopup")->GetComponent<UIGroup>();
  Transform& window = h.Find("Canvas/DownloadPopup/Window")->GetTransform();
  // Runs for at least 30 frames and on until the update has ended. If it ends in frame 3, frames 4
  // to 29 are still checked, which is where a popup flashed by the completion's Hide would show.
  // The limit of 5000 keeps an update that never ends from hanging the test.
  for (int frame = 0; frame < 30 || !screen->bundlesUpdated; ++frame) {
    ASSERT_LT(frame, 5000);
    ASSERT_FLOAT_EQ(group->alpha, 0) << "frame " << frame;
    // A closed popup has both alpha 0 and a window scaled to zero, so an opening or closing
    // animation would be noticed through either value.
    ASSERT_EQ(window.LocalScale(), (Vec3{0, 0, 0})) << "frame " << frame;
    h.Step();
  }
  EXPECT_FALSE(h.Log().Contains("DOWNLOAD STARTED"));
}

// A logo that cannot be opened counts as played: the launch must not wait on it for ever.
TEST_F(LaunchFlowTest, ALogoThatCannotBeOpenedStillArrivesHome) {
  app::RunLaunchStartupHooks();
  ASSERT_TRUE(StartApp());
  h.Step();  // loaded, and the logo opened; it plays from the launch screen's first frame
  auto* logo = h.Find("Canvas/LogoScreen/LogoPlayer")->GetComponent<MediaPlayer>();
  ASSERT_TRUE(logo);
  // Replaces the logo the scene has opened with a path that does not exist. After a single step
  // the launch screen has not yet had its first frame, so the swap comes before the logo is
  // played.
  logo->OpenMedia("videos/no-such-logo.mp4", false);
  ASSERT_TRUE(StepUntil(h, [this] { return ActiveSceneName() == "Home"; })) << testing::PrintToString(h.Log().Texts());
  bool isReported = false;
  // The file name has to stand in a line of error level; the same name in a milder line does not
  // count.
  for (const auto& line : h.Log().Lines())
    isReported |= line.level == LogLevel::Error && line.text.find("no-such-logo.mp4") != std::string::npos;
  EXPECT_TRUE(isReported) << "the log names the logo that failed: " << testing::PrintToString(h.Log().Texts());
}

TEST_F(LaunchFlowTest, FailedUpdateOpensThePopupWithRetryAndQuit) {
  ASSERT_TRUE(StartApp());
  h.Step();
  ASSERT_EQ(ActiveSceneName(), "Preloader");
  auto* screen = h.Find("Launch")->GetComponent<PreloaderScreen>();
  // The scene's own update must be over first, so that the popup and the log lines seen later come
  // from the failure raised below and from the retry.
  ASSERT_TRUE(StepUntil(h, [screen] { return screen->bundlesUpdated; })) << "the first update has ended";
  auto* manager = h.Find("Launch")->GetComponent<app::AssetBundleManager>();
  auto* popupGroup = h.Find("Canvas/FailedPopup")->GetComponent<UIGroup>();
  ASSERT_TRUE(manager && popupGroup);
  EXPECT_FLOAT_EQ(popupGroup->alpha, 0);
  EXPECT_EQ(h.Find("Canvas/FailedPopup/Window/Header")->GetComponent<Text>()->text, "No cartoons yet");

  // Raising the event by hand tests the scene's wiring from the manager to the popup, without a
  // real failed download; LaunchWithBrokenContent covers that one.
  manager->OnBundlesUpdateFailed.Invoke();
  h.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(popupGroup->alpha, 1);
  EXPECT_TRUE(popupGroup->isBlockingInput);

  // Without this, a line from the first update could pass for the retry's. The retry is expected
  // to total 0 bytes because the first update has already run.
  h.Log().Clear();
  h.Find("Canvas/FailedPopup/Window/RetryButton")->GetComponent<Button>()->Click();
  h.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(popupGroup->alpha, 0) << "retry closes the popup";
  EXPECT_TRUE(StepUntil(h, [this] { return h.Log().ContainsPrefix("TOTAL BYTES 0: "); }))
      << "retry starts a new update";

  // Shows that neither the failure nor the retry asked to quit, so the request seen next comes
  // from the button.
  EXPECT_FALSE(h.GetEngine().IsQuitRequested());
  h.Find("Canvas/FailedPopup/Window/QuitButton")->GetComponent<Button>()->Click();
  EXPECT_TRUE(h.GetEngine().IsQuitRequested());
}

// The popups read their texts from the launch string table: English texts under a Russian locale
// were placeholders.
TEST_F(LaunchFlowTest, ThePopupsSpeakTheCurrentLanguage) {
  struct Case {
    const char* language;
    const char* download;
    const char* failed;
    const char* retry;
    const char* quit;
  };
  for (const Case& c : {Case{"English", "Getting new cartoons", "No cartoons yet", "Retry", "Quit"},
                        Case{"Russian", "Загружаем мультфильмы", "Мультфильмы не загрузились", "Повторить", "Выйти"}}) {
    SCOPED_TRACE(c.language);
    // Set before the scene loads, so the texts are checked as the popups first get them, not after
    // a switch of language in a running scene.
    LocalizationManager::Get().SetCurrentLanguage(c.language);
    ASSERT_TRUE(StartApp());
    h.Step(2);
    auto text = [this](const std::string& path) { return h.Find(path)->GetComponent<Text>()->text; };
    EXPECT_EQ(text("Canvas/DownloadPopup/Window/Header"), c.download);
    EXPECT_EQ(text("Canvas/FailedPopup/Window/Header"), c.failed);
    EXPECT_EQ(text("Canvas/FailedPopup/Window/RetryButton/Label"), c.retry);
    EXPECT_EQ(text("Canvas/FailedPopup/Window/QuitButton/Label"), c.quit);
    EXPECT_FLOAT_EQ(h.Find("Canvas/DownloadPopup")->GetComponent<app::DownloadLevelPopup>()->showDelay, 0.3f)
        << "a download over within 0.3 s shows no popup";
  }
  // The manager is shared by the whole process, so the language is put back for the tests that
  // follow.
  LocalizationManager::Get().SetCurrentLanguage("English");
}

// A bundle that cannot be fetched opened the failure popup, and a second later the empty home
// screen took it away, with no Retry.
TEST(LaunchWithBrokenContent, AFailedBundleKeepsTheLaunchOnTheFailurePopupUntilRetry) {
  const std::string demo = std::string(KP_BINARY_DIR) + "/demo/content";
  if (!std::filesystem::exists(demo + "/catalog.json")) GTEST_SKIP() << "no demo content in " << demo;
  TempDir location;
  // The test takes a bundle away, so it works on its own copy and leaves the shared demo content
  // whole.
  std::filesystem::copy(demo, location.Path(), std::filesystem::copy_options::recursive);
  std::string previews;
  for (const auto& entry : std::filesystem::directory_iterator(location.Path() + "/bundles"))
    if (entry.path().filename().string().starts_with("previews-")) previews = entry.path().string();
  ASSERT_FALSE(previews.empty());
  const std::string kept = previews + ".away";
  // The rest of the copy, catalog included, stays as it was, so this bundle is the one that cannot
  // be fetched.
  std::filesystem::rename(previews, kept);

  BootOptions options = ShippedOptions();
  // The content location has to be in the options before the harness is built from them. That is
  // why this test sets up its own harness, tweens and types rather than using the fixture.
  options.flags.Set("--content", "file://" + location.Path());
  Harness h(options);
  InstallTweens(h.GetEngine());
  app::RegisterAppTypes(Registry::Get());
  // With the flag false no logo is played and the screen counts it as done, so the content update
  // alone decides whether the launch moves on.
  PreloaderScreen::appJustLaunched = false;
  auto& engine = h.GetEngine();
  ASSERT_TRUE(engine.Scenes().LoadBuildList(engine.Assets().ResolvePath("build.json")) && engine.Scenes().LoadScene(0));
  h.Step();
  auto* failed = h.Find("Canvas/FailedPopup")->GetComponent<UIGroup>();
  ASSERT_TRUE(StepUntil(h, [&] { return failed->alpha == 1.0f; })) << testing::PrintToString(h.Log().Texts());
  // Leaves ample time for a late move to Home, which used to come about a second after the
  // failure.
  h.StepSeconds(5);
  EXPECT_EQ(engine.Scenes().ActiveScene().name, "Preloader");
  EXPECT_FLOAT_EQ(failed->alpha, 1) << "the failure popup stays";
  EXPECT_FLOAT_EQ(h.Find("Canvas/DownloadPopup")->GetComponent<UIGroup>()->alpha, 0) << "the download popup went";
  EXPECT_TRUE(h.Log().ContainsPrefix("DOWNLOAD INCOMPLETE: "));
  EXPECT_FALSE(h.Log().Contains("DOWNLOAD COMPLETED"));

  // The bundle must be back under its old name before the click, so that the retry finds it where
  // the first attempt missed it.
  std::filesystem::rename(kept, previews);
  h.Find("Canvas/FailedPopup/Window/RetryButton")->GetComponent<Button>()->Click();
  EXPECT_TRUE(StepUntil(h, [&] { return engine.Scenes().ActiveScene().name == "Home"; }))
      << testing::PrintToString(h.Log().Texts());
}

}  // namespace
}  // namespace kp::test
