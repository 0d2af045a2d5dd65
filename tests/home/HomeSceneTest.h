// The shipped launch and home scenes on the demo content, headless: a fixture that runs the build list
// from the launch to the home screen's cards, and taps widgets as a finger would.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/AppTypes.h"
#include "app/home/HomeScreen.h"
#include "app/home/LevelsListAdapter.h"
#include "app/launch/LaunchTypes.h"
#include "app/launch/PreloaderScreen.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"
#include "tests/harness/Harness.h"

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
  }
  ~HomeSceneTest() override { app::PreloaderScreen::appJustLaunched = false; }
  static BootOptions Options() {
    BootOptions options;
    options.assetsRoot = std::string(KP_SOURCE_DIR) + "/assets";
    return options;
  }
  std::string ActiveSceneName() { return h.GetEngine().Scenes().ActiveScene().name; }
  void Tap(RectTransform& widget) {
    Rect r = widget.ScreenRect();
    Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    Input::SimulatePress(0, centre);
    h.Step();
    Input::SimulateRelease(0, centre);
    h.Step();
  }
  // Runs the shipped build list from the launch scene until the home scene lists its cards and the
  // cover has faded out; skips without the demo content.
  void OpenHome() {
    const std::string demo = DemoDir();
    if (demo.empty()) GTEST_SKIP() << "no demo content in " << KP_BINARY_DIR << " (scripts/make-demo-content makes it)";
    h.GetEngine().Assets().Mount(demo);
    LocalizationManager::Get().SetCurrentLanguage("English");
    app::RunLaunchStartupHooks();
    auto& scenes = h.GetEngine().Scenes();
    ASSERT_TRUE(scenes.LoadBuildList(h.GetEngine().Assets().ResolvePath("build.json")) && scenes.LoadScene(0));
    ASSERT_TRUE(StepUntil(h, [&] {
      if (ActiveSceneName() != "Home") return false;
      SceneObject* screen = h.Find("Canvas/HomeScreen");
      home = screen ? screen->GetComponent<app::HomeScreen>() : nullptr;
      list = h.Find("Canvas/Episodes")->GetComponent<app::LevelsListAdapter>();
      cover = h.Find("FadeCanvas/Cover")->GetComponent<UIGroup>();
      return home && list->GetItemsCount() > 0 && !cover->isBlockingInput;
    })) << testing::PrintToString(h.Log().Texts());
  }
  Harness h;
  app::HomeScreen* home = nullptr;
  app::LevelsListAdapter* list = nullptr;
  UIGroup* cover = nullptr;
};

}  // namespace kp::test
