/*
 * Sends real taps through the canvas raycaster to find out when a popup lets them reach a
 * full-screen button underneath. The fixture counts clicks on that button, and the single test
 * taps the same spot while the popup is closed, opening, open, closing and closed again. Blocking
 * switches on when the opening ends and off when the closing ends, so the two changes treat a tap
 * differently.
 */
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "tests/appui/MenuTestSupport.h"

namespace kp::test {
namespace {

// A full-screen button under a popup whose window covers the middle of the screen.
const char* kTapScene = R"({"name": "S", "objects": [
  {"name": "Canvas", "transform": {"type": "RectTransform"},
   "components": [{"type": "Canvas", "referenceResolution": [1366, 1024]}, {"type": "UIRaycaster"}],
   "children": [
     {"name": "Under", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Image"}, {"type": "Button"}]},
     {"name": "Popup", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "UIGroup", "alpha": 0, "isBlockingInput": false},
                     {"type": "PopupBase", "canvasGroup": "Canvas/Popup", "popupWindow": "Canvas/Popup/Window",
                      "semitransparentBackground": "Canvas/Popup/Backdrop"}],
      "children": [
        {"name": "Backdrop", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Image", "color": "#00000080", "enabled": false}]},
        {"name": "Window", "transform": {"type": "RectTransform", "sizeDelta": [600, 400], "scale": [0, 0, 0]},
         "components": [{"type": "Image"}]}]}]}]})";

class PopupInputTest : public MenuTest {
 protected:
  PopupInputTest() {
    std::vector<std::string> errors;
    EXPECT_TRUE(h.BuildScene(kTapScene, &errors)) << testing::PrintToString(errors);
    popup = h.Find("Canvas/Popup")->GetComponent<app::PopupBase>();
    // The button lies under the popup and fills the screen, so a tap that the popup doesn't stop
    // raises this count by one.
    h.Find("Canvas/Under")->GetComponent<Button>()->onClick.AddListener([this] { ++underClicks; });
    // Lets the new scene run one frame before the first tap.
    h.Step();
  }
  // A press and release in the middle of the screen (two frames).
  void TapMiddle() {
    // Taken from the current screen size, not the canvas's reference resolution, because simulated
    // input is given in screen positions.
    Vec2 middle{Screen::Width() / 2.0f, Screen::Height() / 2.0f};
    Input::SimulatePress(0, middle);
    Input::SimulateRelease(0, middle);
    h.Step(2);
  }
  app::PopupBase* popup = nullptr;
  int underClicks = 0;
};

TEST_F(PopupInputTest, TapsPassAnOpeningPopupAndStopAtAClosingOne) {
  TapMiddle();
  ASSERT_EQ(underClicks, 1) << "a closed popup lets taps through";

  popup->Show();
  // Three frames plus the two used by the tap make 5, well inside the 12 frames of the opening.
  // The tap therefore arrives while the window is growing.
  h.Step(3);
  TapMiddle();
  EXPECT_EQ(underClicks, 2) << "opening: input blocking is still off";
  // Added to the 5 frames already run, this carries the popup past the end of its change.
  h.StepSeconds(0.2);
  TapMiddle();
  EXPECT_EQ(underClicks, 2) << "open";

  popup->Hide();
  // The same 5 frames into the closing, blocking is still on, so the count stays at 2.
  h.Step(3);
  TapMiddle();
  EXPECT_EQ(underClicks, 2) << "closing: the popup still swallows taps";
  h.StepSeconds(0.2);
  TapMiddle();
  EXPECT_EQ(underClicks, 3) << "closed again";
}

}  // namespace
}  // namespace kp::test
