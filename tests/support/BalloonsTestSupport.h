// The shipped Balloons game on the demo media, headless: loading it (optionally from the home screen,
// at a given screen size), finding the round that is in play and tapping its balloons.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTypes.h"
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
#include "tests/support/Harness.h"

namespace kp::test {

inline std::string DemoDir() {
  std::string dir = std::string(KP_BINARY_DIR) + "/demo";
  return std::filesystem::exists(dir + "/games/Balloons.ora") && std::filesystem::exists(dir + "/voices") ? dir
                                                                                                          : std::string();
}

inline BootOptions GameOptions(const std::string& size = "") {
  BootOptions options;
  options.assetsRoot = std::string(KP_SOURCE_DIR) + "/assets";
  if (!size.empty()) options.flags.Set("--size", size);
  return options;
}

class GameScene {
 public:
  explicit GameScene(const std::string& size = "") : h(GameOptions(size)) {
    InstallTweens(h.GetEngine());
    app::RegisterAppTypes(Registry::Get());
    app::PreloaderScreen::appJustLaunched = false;
  }

  // Mounts the demo media and loads the named scene (by the build list), until its fader lets go.
  bool Open(const std::string& scene, const std::string& language = "English") {
    h.GetEngine().Assets().Mount(DemoDir());
    LocalizationManager::Get().SetCurrentLanguage(language);
    app::RunLaunchStartupHooks();
    auto& scenes = h.GetEngine().Scenes();
    if (!scenes.LoadBuildList(h.GetEngine().Assets().ResolvePath("build.json")) || !scenes.LoadScene(scene)) return false;
    return StepUntil(h, [&] { return SceneReady(scene); });
  }
  std::string ActiveSceneName() { return h.GetEngine().Scenes().ActiveScene().name; }
  bool SceneReady(const std::string& name) {
    if (ActiveSceneName() != name) return false;
    SceneObject* cover = h.Find("FadeCanvas/Cover");
    return cover && !cover->GetComponent<UIGroup>()->isBlockingInput;
  }

  // The round in play: a top-level copy of a round template that is not on its way out.
  SceneObject* Round() {
    for (Transform* root : h.GetEngine().Scenes().ActiveScene().Roots()) {
      SceneObject& o = root->GetObject();
      if (o.name.rfind("Round ", 0) == 0 && !o.IsDestroyQueued() && o.IsActiveSelf()) return &o;
    }
    return nullptr;
  }
  std::vector<SceneObject*> Balloons(SceneObject& round) {
    std::vector<SceneObject*> out;
    for (int i = 1;; ++i) {
      Transform* t = round.GetTransform().Find("Slots/Slot " + std::to_string(i) + "/Balloon");
      if (!t) return out;
      out.push_back(&t->GetObject());
    }
  }
  Vec2 ScreenOf(const SceneObject& balloon) {
    return Camera::Main()->WorldToScreen(balloon.GetTransform().Find("Hint")->Position());
  }
  void TapAt(Vec2 at) {
    Input::SimulatePress(0, at);
    h.Step();
    Input::SimulateRelease(0, at);
    h.Step();
  }
  void Tap(const SceneObject& widget) {
    Rect r = dynamic_cast<RectTransform&>(widget.GetTransform()).ScreenRect();
    TapAt({r.x + r.width / 2, r.y + r.height / 2});
  }
  // Waits until the round's balloons have floated in and stand still enough to be tapped.
  bool WaitForRound() {
    return StepUntil(h, [&] { return Round() != nullptr; }, 600) && (h.StepSeconds(3.2), true);
  }

  Harness h;
};

}  // namespace kp::test
