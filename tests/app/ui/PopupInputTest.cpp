/*
 * Sends simulated taps through the input system to a popup lying over a full-screen button, and
 * counts the clicks that reach the button. The count runs on through the whole test, so a tap was
 * swallowed when the number stays as it was. Taps take frames of their own, which matters for the
 * steps that must fall within a running scaling.
 */
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "tests/support/MenuTestSupport.h"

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
  // The listener captures this and adds to underClicks, so the fixture must outlive the taps it
  // simulates.
  PopupInputTest() {
    std::vector<std::string> errors;
    EXPECT_TRUE(h.BuildScene(kTapScene, &errors)) << testing::PrintToString(errors);
    popup = h.Find("Canvas/Popup")->GetComponent<app::PopupBase>();
    h.Find("Canvas/Under")->GetComponent<Button>()->onClick.AddListener([this] { ++underClicks; });
    h.Step();
  }
  // A press and release (two frames) in the middle of the screen, on the window, or near a corner,
  // beside it.
  void Tap(Vec2 at) {
    Input::SimulatePress(0, at);
    Input::SimulateRelease(0, at);
    h.Step(2);
  }
  void TapMiddle() { Tap({Screen::Width() / 2.0f, Screen::Height() / 2.0f}); }
  // The window is 600 x 400 units around the middle of a 1366 x 1024 canvas, so this point lies on
  // the backdrop alone.
  void TapCorner() { Tap({20.0f, 20.0f}); }
  app::PopupBase* popup = nullptr;
  int underClicks = 0;
};

TEST_F(PopupInputTest, NoTapPassesAPopupThatIsOpeningOrClosing) {
  TapMiddle();
  ASSERT_EQ(underClicks, 1) << "a closed popup lets taps through";

  popup->Show();
  // One frame plus two taps of two frames each ends at frame 5 of the 12 that a 0.2 s scaling
  // takes, so both taps fall within the opening.
  h.Step(1);
  TapMiddle();
  TapCorner();
  EXPECT_EQ(underClicks, 1) << "opening: the window is still small, the backdrop takes the taps";
  h.StepSeconds(0.2);
  TapMiddle();
  TapCorner();
  EXPECT_EQ(underClicks, 1) << "open";

  popup->Hide();
  // Three frames and two taps end at frame 7 of 12, still within the closing.
  h.Step(3);
  TapMiddle();
  TapCorner();
  EXPECT_EQ(underClicks, 1) << "closing: the popup still swallows taps on the window and beside it";
  h.StepSeconds(0.2);
  TapMiddle();
  EXPECT_EQ(underClicks, 2) << "closed again";
}

}  // namespace
}  // namespace kp::test
