// Shared set-up of the menu tests: the headless harness with tweens and the menu types registered,
// and an overlay built from scene data (group, window, backdrop, title) with events counted.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "app/ui/BaseMenu.h"
#include "app/ui/PopupBase.h"
#include "app/ui/UiTypes.h"
#include "engine/core/Registry.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UITypes.h"
#include "tests/support/Easing.h"
#include "tests/support/Harness.h"

namespace kp::test {

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() : tweens(InstallTweens(h.GetEngine())) { app::RegisterUiTypes(Registry::Get()); }

  // Builds "Menu" (a `type` overlay) with its group, a window and a backdrop, the group saved
  // with the given alpha and input blocking; counts onShow and onHide.
  void BuildOverlay(const std::string& type, float alpha, bool isBlocking, const std::string& extraFields = "") {
    std::string json = R"({"name": "S", "objects": [{"name": "Menu", "transform": {"type": "RectTransform"},
      "components": [{"type": "UIGroup", "alpha": )" +
                       std::to_string(alpha) + R"(, "isBlockingInput": )" + (isBlocking ? "true" : "false") + R"(},
                     {"type": ")" +
                       type + R"(", "canvasGroup": "Menu")" + extraFields + R"(}],
      "children": [
        {"name": "Backdrop", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "enabled": false}]},
        {"name": "Window", "transform": {"type": "RectTransform", "scale": [0, 0, 0]},
         "children": [{"name": "Title", "transform": {"type": "RectTransform"}, "components": [{"type": "Text", "text": "Hi"}]}]}]}]})";
    std::vector<std::string> errors;
    ASSERT_TRUE(h.BuildScene(json, &errors)) << testing::PrintToString(errors);
    menu = h.Find("Menu")->GetComponent<app::BaseMenu>();
    group = h.Find("Menu")->GetComponent<UIGroup>();
    ASSERT_TRUE(menu && group);
    menu->onShow.AddListener([this] { ++shows; });
    menu->onHide.AddListener([this] { ++hides; });
  }

  static constexpr const char* kPopupFields =
      R"(, "popupWindow": "Menu/Window", "semitransparentBackground": "Menu/Backdrop", "headerText": "Menu/Window/Title")";

  Harness h;
  TweenEngine& tweens;
  app::BaseMenu* menu = nullptr;
  UIGroup* group = nullptr;
  int shows = 0, hides = 0;
};

}  // namespace kp::test
