// The shipped scene files end to end on the demo content: the launch, the home scene, a tap on the
// first available card, every available episode played to its end one after the other, and the
// player closed after the last one.
#include <filesystem>

#include "app/AppTypes.h"
#include "app/home/ContentPrefs.h"
#include "app/home/HomeScreen.h"
#include "app/home/LevelButton.h"
#include "app/home/LevelsListAdapter.h"
#include "app/home/UserData.h"
#include "app/launch/LaunchTypes.h"
#include "app/launch/PreloaderScreen.h"
#include "app/video/VideoPlayerController.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"
#include "tests/catalog/CatalogTestSupport.h"

namespace kp::test {
namespace {

// An empty result tells the test to skip; the catalog file stands for the whole demo content.
std::string DemoDir() {
  std::string dir = std::string(KP_BINARY_DIR) + "/demo";
  return std::filesystem::exists(dir + "/content/catalog.json") ? dir : std::string();
}

// Boots the harness on the project's own assets folder. Tweens and app types are registered in the
// constructor, before a test loads a scene that needs them.
class HomeFlowTest : public ::testing::Test {
 protected:
  HomeFlowTest() : h(Options()) {
    InstallTweens(h.GetEngine());
    app::RegisterAppTypes(Registry::Get());
    // This flag is static and outlives the fixture, so it is cleared both here and in the
    // destructor; otherwise one test's launch would carry over into the next in the same process.
    app::PreloaderScreen::appJustLaunched = false;
  }
  ~HomeFlowTest() override { app::PreloaderScreen::appJustLaunched = false; }
  static BootOptions Options() {
    BootOptions options;
    options.assetsRoot = std::string(KP_SOURCE_DIR) + "/assets";
    return options;
  }
  std::string ActiveSceneName() { return h.GetEngine().Scenes().ActiveScene().name; }
  // Press and release each get a frame of their own, so the widget sees a finger go down and then
  // come up. The point is the middle of the widget's screen rectangle: x 100 and width 40 give
  // 120.
  void Tap(RectTransform& widget) {
    Rect r = widget.ScreenRect();
    Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    Input::SimulatePress(0, centre);
    h.Step();
    Input::SimulateRelease(0, centre);
    h.Step();
  }
  Harness h;
};

TEST_F(HomeFlowTest, TapTheFirstCardAndWatchEveryAvailableEpisodeToTheEnd) {
  const std::string demo = DemoDir();
  if (demo.empty()) GTEST_SKIP() << "no demo content in " << KP_BINARY_DIR << " (scripts/make-demo-content makes it)";
  // The content, the language and the startup hooks must be in place before scene 0 loads, since
  // the launch runs from there by itself.
  h.GetEngine().Assets().Mount(demo);
  LocalizationManager::Get().SetCurrentLanguage("English");
  app::RunLaunchStartupHooks();
  auto& scenes = h.GetEngine().Scenes();
  ASSERT_TRUE(scenes.LoadBuildList(h.GetEngine().Assets().ResolvePath("build.json")) && scenes.LoadScene(0));

  app::HomeScreen* home = nullptr;
  app::LevelsListAdapter* list = nullptr;
  UIGroup* cover = nullptr;
  // The widgets are looked up only once Home is the active scene, and the pointers kept from the
  // last pass serve the rest of the test. Waiting for the cover to stop blocking input matters:
  // until then it could swallow the tap below.
  ASSERT_TRUE(StepUntil(h, [&] {
    if (ActiveSceneName() != "Home") return false;
    SceneObject* screen = h.Find("Canvas/HomeScreen");
    home = screen ? screen->GetComponent<app::HomeScreen>() : nullptr;
    list = h.Find("Canvas/Episodes")->GetComponent<app::LevelsListAdapter>();
    cover = h.Find("FadeCanvas/Cover")->GetComponent<UIGroup>();
    return home && list->GetItemsCount() > 0 && !cover->isBlockingInput;
  })) << testing::PrintToString(h.Log().Texts());

  const app::ContentPrefs* prefs = home->getContentPrefs();
  ASSERT_TRUE(prefs);
  const app::LocalizedContentData* english = prefs->FindLanguage("English");
  ASSERT_TRUE(english);
  // Two is the least that lets one episode follow another, which the checks after the first ending
  // rely on.
  ASSERT_GE(english->videosCount, 2);
  // There is a card for each preview image, a number kept apart from videosCount, which counts the
  // episodes that play.
  EXPECT_EQ(list->GetItemsCount(), static_cast<int>(english->previewImageList.size()));

  auto* player = h.Find("Video")->GetComponent<app::VideoPlayerController>();
  auto* screen = h.Find("Canvas/VideoPlayer")->GetComponent<UIGroup>();
  // The listeners are added before the tap so that the first start is counted. While an episode
  // plays, started is one ahead of ended; with three episodes both finish at 3 and closed at 1.
  int started = 0, ended = 0, closed = 0;
  player->onSeekStarted.AddListener([&started] { ++started; });
  player->onSeekCompleted.AddListener([&ended] { ++ended; });
  player->onPlayerClosed.AddListener([&closed] { ++closed; });

  // The cast gives null both when the first card is not visible and when its holder is of another
  // type; the assertion catches either.
  auto* first = dynamic_cast<app::ScrollViewItemHolder*>(list->GetItemViewsHolderIfVisible(0));
  ASSERT_TRUE(first && first->root);
  Tap(*first->root);
  EXPECT_TRUE(h.Log().Contains("Selected video url: " + prefs->EpisodeUrl(*english, 0)))
      << testing::PrintToString(h.Log().Texts());
  EXPECT_EQ(started, 1);

  ASSERT_TRUE(StepUntil(h, [&] { return ended >= 1; }, 60000)) << "the first episode plays to its end";
  EXPECT_EQ(started, 2) << "the next one starts at once";
  // Levels count from zero, so 1 is the second episode, and after the last one the selection stays
  // at videosCount - 1.
  EXPECT_EQ(app::UserData::Instance->GetSelectedLevel(), 1);

  ASSERT_TRUE(StepUntil(h, [&] { return closed == 1; }, 200000)) << testing::PrintToString(h.Log().Texts());
  EXPECT_EQ(started, english->videosCount) << "every available episode played";
  EXPECT_EQ(ended, english->videosCount);
  EXPECT_EQ(app::UserData::Instance->GetSelectedLevel(), english->videosCount - 1);
  EXPECT_TRUE(h.Log().Contains("No any In-App review errors")) << "the third episode asked for the review";
  // Gives the player's screen time to disappear; it must end both transparent and letting input
  // through, or it would block the cards unseen.
  h.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(screen->alpha, 0);
  EXPECT_FALSE(screen->isBlockingInput);
  // Covers the whole run from boot, so an error logged at any stage fails the test even if the
  // flow completed.
  for (const auto& line : h.Log().Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace kp::test
