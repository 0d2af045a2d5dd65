// Shared set-up of the tests that run the shipped scene files on the demo content: the launch scene
// through to the home scene with its cards listed and the cover faded out, and taps on widgets.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/AppTypes.h"
#include "app/home/HomeScreen.h"
#include "app/home/LevelsListAdapter.h"
#include "app/home/ReviewPrompt.h"
#include "app/launch/LaunchTypes.h"
#include "app/launch/PreloaderScreen.h"
#include "app/ui/ParentalGateScreen.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"
#include "tests/support/Harness.h"

namespace kp::test {

inline std::string DemoDir() {
  std::string dir = std::string(KP_BINARY_DIR) + "/demo";
  return std::filesystem::exists(dir + "/content/catalog.json") ? dir : std::string();
}

class HomeSceneTest : public ::testing::Test {
 protected:
  HomeSceneTest() : h(Options()) {
    InstallTweens(h.GetEngine());
    app::RegisterAppTypes(Registry::Get());
    app::PreloaderScreen::appJustLaunched = false;
    app::ParentalGateScreen::ResetAttempts();
    app::ReviewPrompt::ResetRun();
  }
  ~HomeSceneTest() override {
    app::PreloaderScreen::appJustLaunched = false;
    app::ParentalGateScreen::ResetAttempts();
  }
  static BootOptions Options() {
    BootOptions options;
    options.assetsRoot = std::string(KP_SOURCE_DIR) + "/assets";
    return options;
  }
  std::string ActiveSceneName() { return h.GetEngine().Scenes().ActiveScene().name; }
  // A press and a release in the middle of the widget, a frame apart, through the event system.
  void Tap(RectTransform& widget) {
    Rect r = widget.ScreenRect();
    TapAt({r.x + r.width / 2, r.y + r.height / 2});
  }
  void Tap(const std::string& path) {
    SceneObject* o = h.Find(path);
    ASSERT_TRUE(o) << path;
    auto* rect = o->GetComponent<RectTransform>();
    ASSERT_TRUE(rect) << path;
    Tap(*rect);
  }
  void TapAt(Vec2 at) {
    Input::SimulatePress(0, at);
    h.Step();
    Input::SimulateRelease(0, at);
    h.Step();
  }
  // Runs the shipped build list from the launch scene until the home scene lists its cards and the
  // cover has faded out; skips without the demo content.
  void OpenHome(const std::string& language = "English") {
    const std::string demo = DemoDir();
    if (demo.empty()) GTEST_SKIP() << "no demo content in " << KP_BINARY_DIR << " (scripts/make-demo-content makes it)";
    h.GetEngine().Assets().Mount(demo);
    LocalizationManager::Get().SetCurrentLanguage(language);
    app::RunLaunchStartupHooks();
    auto& scenes = h.GetEngine().Scenes();
    ASSERT_TRUE(scenes.LoadBuildList(h.GetEngine().Assets().ResolvePath("build.json")) && scenes.LoadScene(0));
    WaitForHome();
  }
  void WaitForHome() {
    ASSERT_TRUE(StepUntil(h, [&] {
      if (ActiveSceneName() != "Home") return false;
      SceneObject* screen = h.Find("Canvas/HomeScreen");
      home = screen ? screen->GetComponent<app::HomeScreen>() : nullptr;
      SceneObject* episodes = h.Find("Canvas/Episodes");
      list = episodes ? episodes->GetComponent<app::LevelsListAdapter>() : nullptr;
      SceneObject* fade = h.Find("FadeCanvas/Cover");
      cover = fade ? fade->GetComponent<UIGroup>() : nullptr;
      return home && list && cover && list->GetItemsCount() > 0 && !cover->isBlockingInput;
    })) << testing::PrintToString(h.Log().Texts());
  }
  Harness h;
  app::HomeScreen* home = nullptr;
  app::LevelsListAdapter* list = nullptr;
  UIGroup* cover = nullptr;
};

}  // namespace kp::test
