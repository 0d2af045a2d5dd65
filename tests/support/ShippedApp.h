// The app as it ships, headless: a harness on the project's assets with every app type registered and
// the tweens running, the once-a-run state (the launch event, the gate's attempts, the review prompt)
// fresh; the shipped build list started on the demo media of this build; taps through the event system.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/AppTypes.h"
#include "app/home/ReviewPrompt.h"
#include "app/launch/LaunchTypes.h"
#include "app/launch/PreloaderScreen.h"
#include "app/ui/ParentalGateScreen.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"
#include "tests/support/Harness.h"

namespace kp::test {

// The demo media and content of this build (scripts/make-demo-content makes them), or empty when they
// are not there.
inline std::string DemoDir() {
  const std::string dir = std::string(KP_BINARY_DIR) + "/demo";
  for (const char* made : {"content/catalog.json", "games/Balloons.ora", "voices", "videos/logo.mp4"})
    if (!std::filesystem::exists(dir + "/" + made)) return {};
  return dir;
}

// Boot options on the project's own assets, at a screen size ("WxH") when one is given.
inline BootOptions ShippedOptions(const std::string& size = "") {
  BootOptions options;
  options.assetsRoot = std::string(KP_SOURCE_DIR) + "/assets";
  if (!size.empty()) options.flags.Set("--size", size);
  return options;
}

class ShippedApp {
 public:
  explicit ShippedApp(const std::string& size = "") : h(ShippedOptions(size)) {
    InstallTweens(h.GetEngine());
    app::RegisterAppTypes(Registry::Get());
    ResetRun();
  }
  ~ShippedApp() { ResetRun(); }
  ShippedApp(const ShippedApp&) = delete;
  ShippedApp& operator=(const ShippedApp&) = delete;

  // Mounts the demo media, sets the language, runs the launch's start-up hooks and reads the shipped
  // build list; false when the list cannot be read.
  bool StartBuildList(const std::string& language = "English") {
    h.GetEngine().Assets().Mount(DemoDir());
    LocalizationManager::Get().SetCurrentLanguage(language);
    app::RunLaunchStartupHooks();
    return h.GetEngine().Scenes().LoadBuildList(h.GetEngine().Assets().ResolvePath("build.json"));
  }
  std::string ActiveSceneName() { return h.GetEngine().Scenes().ActiveScene().name; }
  // The named scene is active and its fader has let go.
  bool SceneReady(const std::string& name) {
    if (ActiveSceneName() != name) return false;
    SceneObject* cover = h.Find("FadeCanvas/Cover");
    return cover && !cover->GetComponent<UIGroup>()->isBlockingInput;
  }

  // A press and a release, a frame apart, at a screen point or in the middle of a widget.
  void TapAt(Vec2 at) {
    Input::SimulatePress(0, at);
    h.Step();
    Input::SimulateRelease(0, at);
    h.Step();
  }
  void Tap(RectTransform& widget) {
    Rect r = widget.ScreenRect();
    TapAt({r.x + r.width / 2, r.y + r.height / 2});
  }
  void Tap(const SceneObject& widget) { Tap(dynamic_cast<RectTransform&>(widget.GetTransform())); }
  void Tap(const std::string& path) {
    SceneObject* o = h.Find(path);
    ASSERT_TRUE(o) << path;
    auto* rect = o->GetComponent<RectTransform>();
    ASSERT_TRUE(rect) << path;
    Tap(*rect);
  }

  Harness h;

 private:
  static void ResetRun() {
    app::PreloaderScreen::appJustLaunched = false;
    app::ParentalGateScreen::ResetAttempts();
    app::ReviewPrompt::ResetRun();
  }
};

}  // namespace kp::test
