// The shipped Balloons game end to end on the demo media: from the home screen by its button, every
// balloon popped by taps, the level-complete star, and the home button back.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppTypes.h"
#include "app/events/ProgressEventController.h"
#include "app/launch/LaunchTypes.h"
#include "app/launch/PreloaderScreen.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"
#include "tests/harness/Harness.h"

namespace kp::test {
namespace {

// Takes the Balloons game file as the sign that the demo content was generated; an empty result
// makes the test skip.
std::string DemoDir() {
  std::string dir = std::string(KP_BINARY_DIR) + "/demo";
  return std::filesystem::exists(dir + "/games/Balloons.ora") ? dir : std::string();
}

class BalloonsFlowTest : public ::testing::Test {
 protected:
  // The harness needs its boot options at construction, so Options is static and does not touch
  // the unfinished fixture. The tweens and app types are installed before the test body loads a
  // scene.
  BalloonsFlowTest() : h(Options()) {
    InstallTweens(h.GetEngine());
    app::RegisterAppTypes(Registry::Get());
    // This flag is static and outlives a single harness, so it is set here and not left to
    // whatever ran before.
    app::PreloaderScreen::appJustLaunched = false;
  }
  static BootOptions Options() {
    BootOptions options;
    options.assetsRoot = std::string(KP_SOURCE_DIR) + "/assets";
    return options;
  }
  std::string ActiveSceneName() { return h.GetEngine().Scenes().ActiveScene().name; }
  // The named scene is active and its fader's cover has let go of input.
  bool SceneReady(const std::string& name) {
    // The name is checked first because the cover is looked up under the same path whichever scene
    // is awaited. An active scene alone is not enough: while the cover blocks input, a tap would
    // not reach the button.
    if (ActiveSceneName() != name) return false;
    SceneObject* cover = h.Find("FadeCanvas/Cover");
    return cover && !cover->GetComponent<UIGroup>()->isBlockingInput;
  }
  // Press and release each get a frame of their own, so the input code sees the finger down before
  // it sees it lifted.
  void TapAt(Vec2 at) {
    Input::SimulatePress(0, at);
    h.Step();
    Input::SimulateRelease(0, at);
    h.Step();
  }
  void Tap(RectTransform& widget) {
    Rect r = widget.ScreenRect();
    // Aims at the middle of the widget: x 100 with width 80 gives 140.
    TapAt({r.x + r.width / 2, r.y + r.height / 2});
  }
  Harness h;
};

TEST_F(BalloonsFlowTest, FromHomePopEveryBalloonSeeTheStarAndGoBack) {
  const std::string demo = DemoDir();
  if (demo.empty()) GTEST_SKIP() << "no demo media in " << KP_BINARY_DIR << " (scripts/make-demo-content makes it)";
  // Mounted before build.json is resolved and the first scene is loaded, since the game comes from
  // the demo folder.
  h.GetEngine().Assets().Mount(demo);
  LocalizationManager::Get().SetCurrentLanguage("English");
  app::RunLaunchStartupHooks();
  auto& scenes = h.GetEngine().Scenes();
  // LoadScene runs only if the build list was loaded.
  ASSERT_TRUE(scenes.LoadBuildList(h.GetEngine().Assets().ResolvePath("build.json")) && scenes.LoadScene("Home"));
  ASSERT_TRUE(StepUntil(h, [&] { return SceneReady("Home"); })) << testing::PrintToString(h.Log().Texts());

  SceneObject* button = h.Find("Canvas/TopBar/GamesButton");
  ASSERT_TRUE(button);
  Tap(*dynamic_cast<RectTransform*>(&button->GetTransform()));
  ASSERT_TRUE(StepUntil(h, [&] { return SceneReady("Balloons"); })) << testing::PrintToString(h.Log().Texts());

  const char* names[] = {"Balloon Red", "Balloon Yellow", "Balloon Green", "Balloon Pink", "Balloon Purple",
                         "Balloon Orange"};
  // Looked up only after the Balloons scene is ready, because these objects belong to it.
  auto* progress = h.Find("Balloons")->GetComponent<app::ProgressEventController>();
  SceneObject* star = h.Find("Star");
  ASSERT_TRUE(progress && star);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    SceneObject* balloon = h.Find(std::string("Balloons/Objects/") + name);
    ASSERT_TRUE(balloon && balloon->IsActiveSelf());
    // Checked before every tap, the sixth included, so a star that comes after five pops or fewer
    // fails here.
    EXPECT_EQ(star->GetTransform().LocalScale().x, 0) << "no star before the last pop";
    // Balloons are placed in the world, not laid out as widgets, so the tap goes to the position
    // of the Hint child, projected to the screen by the main camera.
    const Vec3 body = h.Find(std::string("Balloons/Objects/") + name + "/Hint")->GetTransform().Position();
    TapAt(Camera::Main()->WorldToScreen(body));
    // Each balloon must be gone before the next is tapped, so a failure is tied to the balloon
    // named in the trace.
    ASSERT_TRUE(StepUntil(h, [&] { return !balloon->IsActiveSelf(); }, 600)) << "the tapped balloon pops";
  }
  // One count for each of the six names above.
  EXPECT_EQ(progress->Progress(), 6);
  // The last pop raises the level-complete channel; its listener plays the star's sequence.
  ASSERT_TRUE(StepUntil(h, [&] { return star->GetTransform().LocalScale().x > 1.0f; }, 600));
  // The sequence rewinds: the star goes away again.
  ASSERT_TRUE(StepUntil(h, [&] { return star->GetTransform().LocalScale().x < 0.01f; }, 1200));

  // The way back starts only after the star has shrunk again, so the home button is tried with the
  // celebration over.
  SceneObject* home = h.Find("Canvas/HomeButton");
  ASSERT_TRUE(home);
  Tap(*dynamic_cast<RectTransform*>(&home->GetTransform()));
  ASSERT_TRUE(StepUntil(h, [&] { return SceneReady("Home"); })) << testing::PrintToString(h.Log().Texts());
  // Covers the log of the whole run, so an error logged in either scene or while changing between
  // them fails the test even when each step succeeded.
  EXPECT_FALSE(h.Log().Contains("error")) << testing::PrintToString(h.Log().Texts());
}

}  // namespace
}  // namespace kp::test
