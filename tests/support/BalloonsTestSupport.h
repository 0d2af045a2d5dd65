// The shipped Balloons game on the demo media, headless: loading it (optionally from the home screen,
// at a given screen size), finding the round that is in play and tapping its balloons.
#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/support/ShippedApp.h"

namespace kp::test {

class GameScene : public ShippedApp {
 public:
  explicit GameScene(const std::string& size = "") : ShippedApp(size) {}

  // Loads the named scene from the shipped build list on the demo media, until its fader lets go.
  bool Open(const std::string& scene, const std::string& language = "English") {
    if (!StartBuildList(language) || !h.GetEngine().Scenes().LoadScene(scene)) return false;
    return StepUntil(h, [&] { return SceneReady(scene); });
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
  // Waits until the round's balloons have floated in and stand still enough to be tapped.
  bool WaitForRound() {
    return StepUntil(
               h, [&] { return Round() != nullptr; }, 600) &&
           (h.StepSeconds(3.2), true);
  }
};

}  // namespace kp::test
