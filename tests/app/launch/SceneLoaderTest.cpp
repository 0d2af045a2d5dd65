/*
 * Runs SceneLoader inside small real scenes and checks which scene ends up active, what the cover
 * looks like and what is logged. StartIn sets a list of three scenes and loads one; a test then
 * asks that scene's loader for another and steps frames, sixty to the second, until the 0.5 s fade
 * has ended and the engine switches at the end of that frame. Cover, fader and loader belong to a
 * scene, so they have to be looked up again after a switch. Separate tests cover a loader with no
 * fader and the home button event of UIScreen.
 */
#include "app/launch/SceneLoader.h"

#include <filesystem>
#include <functional>

#include "app/launch/ScreenFader.h"
#include "app/launch/UIScreen.h"
#include "tests/support/LaunchTestSupport.h"

namespace kp::test {
namespace {

using app::SceneLoader;
using app::ScreenFader;
using app::UIScreen;

// Every test scene holds a cover, its fader and a loader; loaderFlags adds the loader's flags.
std::string LoaderObjects(const std::string& loaderFlags = "", const std::string& coverFields = "") {
  // Both arguments are pasted in right behind a component's last field, so a non-empty one has to
  // start with a comma, as in , "alpha": 0 and an empty one leaves the defaults in place. The
  // objects refer to each other by name: the fader finds "Cover" and the loader finds "Fader".
  return R"([
    {"name": "Cover", "components": [{"type": "UIGroup")" +
         coverFields + R"(}]},
    {"name": "Fader", "components": [{"type": "ScreenFader", "canvasGroup": "Cover"}]},
    {"name": "Loader", "components": [{"type": "SceneLoader", "screenFader": "Fader")" +
         loaderFlags + R"(}]}
  ])";
}

class SceneLoaderTest : public LaunchTest {
 protected:
  // Build list: 0 "Preloader", 1 "Home", 2 "Game"; returns after the first frame of scene `first`.
  void StartIn(int first, const std::string& gameLoaderFlags = "", const std::string& gameCoverFields = "") {
    // The flags and cover fields go to "Game" alone. A test of them either starts in scene 2 or
    // starts in Home and switches there.
    SetBuildList({{"Preloader", LoaderObjects()},
                  {"Home", LoaderObjects()},
                  {"Game", LoaderObjects(gameLoaderFlags, gameCoverFields)}});
    // ASSERT_TRUE returns from the function it stands in, which is why this helper has to be void.
    ASSERT_TRUE(h.GetEngine().Scenes().LoadScene(first));
    h.Step(2);  // loaded at the end of the first frame; the scene's own first frame
    // Drops the lines of this first load. Otherwise a test that reloads "Game" would count two
    // "Loaded scene" lines where it expects one.
    h.Log().Clear();
  }
  // Searches at the time of the call, so after a switch it gives the loader of the scene that is
  // now active.
  SceneLoader* Loader() { return h.Find("Loader")->GetComponent<SceneLoader>(); }
  UIGroup* Cover() { return h.Find("Cover")->GetComponent<UIGroup>(); }
};

// One way of asking for a scene: load receives the loader of the running "Game" scene, and
// expectedScene is the name that must be active once the fade is over.
struct LoadCase {
  const char* name;
  std::function<void(SceneLoader&)> load;
  const char* expectedScene;
};

class SceneLoaderLoads : public SceneLoaderTest, public ::testing::WithParamInterface<LoadCase> {};

// Follows one load frame by frame: input is blocked at the call, the old scene stays through frame
// 29, and the new one is there after frame 30.
TEST_P(SceneLoaderLoads, ChangesSceneOnceTheCoverIsOpaque) {
  StartIn(2);
  const LoadCase& c = GetParam();
  UIGroup* cover = Cover();
  // The cover is first made hidden and open to input, so that the blocking seen right after the
  // call can only come from the load.
  cover->alpha = 0;
  cover->isBlockingInput = false;
  c.load(*Loader());
  EXPECT_TRUE(cover->isBlockingInput) << "input is blocked from the first moment of the fade";
  // 29 frames are about 0.483 s of the 0.5 s fade: one frame short, so the cover is not yet opaque
  // and the old scene must still be active.
  h.Step(29);
  EXPECT_EQ(ActiveSceneName(), "Game");
  EXPECT_LT(cover->alpha, 1);
  EXPECT_TRUE(cover->isBlockingInput);
  h.Step();  // 0.5 s: the cover is opaque and the engine switches at the end of this frame
  EXPECT_EQ(ActiveSceneName(), c.expectedScene);
  EXPECT_EQ(h.Log().Count(std::string("Loaded scene \"") + c.expectedScene + "\""), 1);
  // One more second shows that the load happens once and is not repeated in the new scene.
  h.StepSeconds(1);
  EXPECT_EQ(h.Log().Count(std::string("Loaded scene \"") + c.expectedScene + "\""), 1);
}

// LoadScene takes a name or an index, so the name cases build a std::string explicitly. For
// SameSceneAgain the active name is "Game" before and after and proves little; there the log count
// shows that the scene was really loaded again.
INSTANTIATE_TEST_SUITE_P(
    Targets, SceneLoaderLoads,
    ::testing::Values(LoadCase{"ByName", [](SceneLoader& l) { l.LoadScene(std::string("Home")); }, "Home"},
                      LoadCase{"ByIndex", [](SceneLoader& l) { l.LoadScene(0); }, "Preloader"},
                      LoadCase{"HomeScreenIsBuildIndexOne", [](SceneLoader& l) { l.LoadHomeScreen(); }, "Home"},
                      LoadCase{"Preloader", [](SceneLoader& l) { l.LoadPreloader(); }, "Preloader"},
                      LoadCase{"SameSceneAgain", [](SceneLoader& l) { l.LoadScene(std::string("Game")); }, "Game"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Calls the four operations by their registered names, the way events reach them. The route is
// Game, Preloader, Game, Home, Preloader: neighbours differ, so a call that did nothing fails its
// own check.
TEST_F(SceneLoaderTest, RegisteredOperationsReachTheLoads) {
  StartIn(2);
  IntEvent byIndex;  // each scene has its own loader: wire the one that is there
  // The index form is registered under a name of its own, because "LoadScene" is the form that
  // takes a string.
  ASSERT_TRUE(byIndex.AddSceneTarget(*Loader(), "LoadSceneByIndex"));
  byIndex.Invoke(0);
  // The whole fade has to pass before the next lookup, or Loader() would still return the loader
  // of the scene that is about to go.
  h.StepSeconds(0.5);
  EXPECT_EQ(ActiveSceneName(), "Preloader");
  StringEvent byName;
  ASSERT_TRUE(byName.AddSceneTarget(*Loader(), "LoadScene"));
  byName.Invoke("Game");
  h.StepSeconds(0.5);
  EXPECT_EQ(ActiveSceneName(), "Game");
  NoArgsEvent home;
  ASSERT_TRUE(home.AddSceneTarget(*Loader(), "LoadHomeScreen"));
  home.Invoke();
  h.StepSeconds(0.5);
  EXPECT_EQ(ActiveSceneName(), "Home");
  NoArgsEvent preloader;
  ASSERT_TRUE(preloader.AddSceneTarget(*Loader(), "LoadPreloader"));
  preloader.Invoke();
  h.StepSeconds(0.5);
  EXPECT_EQ(ActiveSceneName(), "Preloader");
}

TEST_F(SceneLoaderTest, EmptyNameDoesNothingAtAll) {
  StartIn(2);
  UIGroup* cover = Cover();
  // 0.3 is neither hidden nor opaque, so a fade or a jump to either end would show.
  cover->alpha = 0.3f;
  cover->isBlockingInput = false;
  Loader()->LoadScene(std::string());
  EXPECT_EQ(tweens.ActiveCount(), 0);
  EXPECT_FLOAT_EQ(cover->alpha, 0.3f);
  EXPECT_FALSE(cover->isBlockingInput);
  // Waits twice the length of the fade, to catch a load that starts late.
  h.StepSeconds(1);
  EXPECT_EQ(ActiveSceneName(), "Game");
  EXPECT_TRUE(h.Log().Lines().empty());
}

TEST_F(SceneLoaderTest, RefusedSceneIsReportedAndTheCoverGoesAwayAgain) {
  StartIn(2);
  Loader()->LoadScene(std::string("Nowhere"));
  // The first half second is the fade that covers the screen. When it ends the name is refused and
  // input is let through at once; the second half second is the time the cover needs to vanish.
  h.StepSeconds(0.5);
  EXPECT_TRUE(h.Log().Contains("Scene 'Nowhere' is not in the build list"));
  EXPECT_EQ(ActiveSceneName(), "Game");
  EXPECT_FALSE(Cover()->isBlockingInput);
  h.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(Cover()->alpha, 0);
}

// Scenes that the build list knows but that fail to build once the engine tries them, at the end of
// the frame: the loader hears of it and lifts the cover.
TEST_F(SceneLoaderTest, ASceneThatFailsToBuildLiftsTheCoverAgain) {
  // breakGame damages the scene on disk, and logged is a piece of text that an error line must
  // contain afterwards.
  struct Case {
    const char* name;
    std::function<void()> breakGame;
    const char* logged;  // in an error line
  };
  const std::vector<Case> cases = {
      {"missing file", [this] { std::filesystem::remove(h.Temp().File("Game.json")); }, "Scene not loaded"},
      {"unknown type",
       [this] {
         h.Temp().Write("Game.json",
                        R"({"name": "Game", "objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
       },
       "NoSuchType"},
      {"not JSON", [this] { h.Temp().Write("Game.json", "{ nope"); }, "Scene not loaded"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartIn(1);
    // The damage comes after StartIn, which needs an intact list, and before the load, so the
    // scene is already broken when the engine tries to build it.
    c.breakGame();
    Loader()->LoadScene(std::string("Game"));
    h.StepSeconds(0.5);
    // One matching line is enough, but it must have the level Error; the same text in a line of
    // another level does not count.
    bool isLogged = false;
    for (const auto& line : h.Log().Lines())
      isLogged |= line.level == LogLevel::Error && line.text.find(c.logged) != std::string::npos;
    EXPECT_TRUE(isLogged) << testing::PrintToString(h.Log().Texts());
    EXPECT_EQ(ActiveSceneName(), "Home");
    EXPECT_FALSE(Cover()->isBlockingInput) << "taps reach the scene again";
    h.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Cover()->alpha, 0);
  }
}

TEST_F(SceneLoaderTest, NextSceneWithBothFlagsOpensCoveredAndThenShowsItsPicture) {
  // Game's cover is saved hidden and open to input, so an opaque, blocking cover right after the
  // switch must come from the loader's flags.
  StartIn(1, R"(, "fadeScreenInOnStart": true, "fadeScreenOutOnStart": true)",
          R"(, "alpha": 0, "isBlockingInput": false)");
  Loader()->LoadScene(std::string("Game"));
  h.StepSeconds(0.5);
  ASSERT_EQ(ActiveSceneName(), "Game");
  UIGroup* cover = Cover();
  EXPECT_FLOAT_EQ(cover->alpha, 1) << "covered from creation, before the first drawn frame";
  EXPECT_TRUE(cover->isBlockingInput);
  h.Step();  // first frame: the cover starts to vanish and lets input through
  EXPECT_FALSE(cover->isBlockingInput);
  EXPECT_FLOAT_EQ(cover->alpha, 1);
  // The fade starts within the scene's first frame with alpha still at 1, so it ends 30 frames
  // after that one: 29 here and one more below.
  h.Step(29);
  EXPECT_GT(cover->alpha, 0);
  h.Step();
  EXPECT_FLOAT_EQ(cover->alpha, 0);
}

// The state of the cover at two moments: when StartIn returns, which is after the scene's first
// frame, and half a second later.
struct FlagCase {
  const char* name;
  const char* flags;
  float alphaAfterFirstFrame;
  bool isBlockingAfterFirstFrame;
  float alphaAtEnd;
};

class SceneLoaderFlags : public SceneLoaderTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(SceneLoaderFlags, ShapeTheCoverOfTheOpeningScene) {
  const FlagCase& c = GetParam();
  // The cover as the scene saved it: half visible, blocking.
  StartIn(2, c.flags, R"(, "alpha": 0.5, "isBlockingInput": true)");
  EXPECT_FLOAT_EQ(Cover()->alpha, c.alphaAfterFirstFrame);
  EXPECT_EQ(Cover()->isBlockingInput, c.isBlockingAfterFirstFrame);
  h.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(Cover()->alpha, c.alphaAtEnd);
}

// The saved alpha of 0.5 keeps the outcomes apart: without flags it stays 0.5, with the first flag
// it goes to 1 and stays, with the second it goes to 1 and then down to 0. In the last case input
// is free after the first frame, long before the cover is gone.
INSTANTIATE_TEST_SUITE_P(
    Flags, SceneLoaderFlags,
    ::testing::Values(FlagCase{"NoneLeavesTheSavedCover", "", 0.5f, true, 0.5f},
                      FlagCase{"InOnlyStaysCovered", R"(, "fadeScreenInOnStart": true)", 1, true, 1},
                      FlagCase{"OutOnlyJumpsOpaqueThenVanishes", R"(, "fadeScreenOutOnStart": true)", 1, false, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SceneLoaderTest, MissingFaderIsReportedAndNothingLoads) {
  // The list is written out here because LoaderObjects would wire a fader.
  SetBuildList(
      {{"Preloader", R"([{"name": "Loader", "components": [{"type": "SceneLoader", "fadeScreenInOnStart": true}]}])"},
       {"Home", "[]"}});
  ASSERT_TRUE(h.GetEngine().Scenes().LoadScene(0));
  // One frame is enough: the scene is loaded at its end, and the complaint about the flag is
  // already logged before the scene has had a frame of its own.
  h.Step();
  EXPECT_TRUE(h.Log().Contains("SceneLoader on 'Loader': fadeScreenInOnStart needs screenFader, which is not set"));
  h.Find("Loader")->GetComponent<SceneLoader>()->LoadHomeScreen();
  // Longer than a fade, to show that without a fader the load is dropped, not merely done without
  // a cover.
  h.StepSeconds(1);
  EXPECT_EQ(ActiveSceneName(), "Preloader");
  EXPECT_TRUE(h.Log().Contains("SceneLoader on 'Loader': LoadScene needs screenFader, which is not set"));
}

TEST_F(SceneLoaderTest, HomeButtonRaisesTheScreensEvent) {
  auto* screen = h.Add<UIScreen>("Screen");
  int clicks = 0;
  screen->homeButtonClicked.AddListener([&clicks] { ++clicks; });
  // Sent by name, so the test also fails if the method is not registered under it.
  Registry::Get().SendMessage(screen->GetObject(), "HomeButtonClickEvent");
  EXPECT_EQ(clicks, 1);
  h.Add<UIScreen>("Unwired")->HomeButtonClickEvent();  // nothing wired: nothing happens
}

}  // namespace
}  // namespace kp::test
