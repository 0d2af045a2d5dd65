// Shared set-up of the tests that run the shipped scene files on the demo content: the launch scene
// through to the home scene with its cards listed and the cover faded out.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "app/home/HomeScreen.h"
#include "app/home/LevelsListAdapter.h"
#include "tests/support/ShippedApp.h"

namespace kp::test {

class HomeSceneTest : public ::testing::Test, public ShippedApp {
 protected:
  // Runs the shipped build list from the launch scene until the home scene lists its cards and the
  // cover has faded out; skips without the demo content.
  void OpenHome(const std::string& language = "English") {
    if (DemoDir().empty())
      GTEST_SKIP() << "no demo content in " << KP_BINARY_DIR << " (scripts/make-demo-content makes it)";
    ASSERT_TRUE(StartBuildList(language) && h.GetEngine().Scenes().LoadScene(0));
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
  app::HomeScreen* home = nullptr;
  app::LevelsListAdapter* list = nullptr;
  UIGroup* cover = nullptr;
};

}  // namespace kp::test
