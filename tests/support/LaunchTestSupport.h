// Shared set-up of the launch tests: the headless harness with the tweens running and the app's
// launch and menu types registered, plus small helpers for covers and scene files.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/launch/LaunchTypes.h"
#include "app/ui/UiTypes.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UITypes.h"
#include "tests/support/Easing.h"
#include "tests/support/Harness.h"

namespace kp::test {

class LaunchTest : public ::testing::Test {
 protected:
  LaunchTest() : tweens(InstallTweens(h.GetEngine())) {
    app::RegisterUiTypes(Registry::Get());
    app::RegisterLaunchTypes(Registry::Get());
  }

  // Writes scene files {"name": N, "objects": ...} and makes them the build list, in order, each
  // entry named as build.json names them.
  void SetBuildList(const std::vector<std::pair<std::string, std::string>>& nameAndObjects) {
    std::vector<SceneManager::BuildEntry> entries;
    for (const auto& [name, objects] : nameAndObjects) {
      std::string file = name + ".json";
      h.Temp().Write(file, R"({"name": ")" + name + R"(", "objects": )" + objects + "}");
      entries.push_back({h.Temp().File(file), name});
    }
    h.GetEngine().Scenes().SetBuildList(std::move(entries));
  }
  std::string ActiveSceneName() { return h.GetEngine().Scenes().ActiveScene().name; }

  Harness h;
  TweenEngine& tweens;
};

}  // namespace kp::test
