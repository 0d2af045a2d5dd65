// The download popup: the bar follows the progress and the label shows it as a whole percentage,
// rounded half to even; wired from the manager's progress event as the launch scene wires it.
#include "app/content/DownloadLevelPopup.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UITypes.h"
#include "tests/support/ContentTestSupport.h"

namespace kp::test {
namespace {

using app::DownloadLevelPopup;

// Checks the download popup in two ways: the percentage text is compared with a table of inputs,
// and the popup component is driven inside small scenes built from JSON. Progress enters through
// the manager's event or a direct call and is read back from the fill image and the label. Show
// and Hide are checked by stepping frames and reading the group's alpha and the window's scale.
// Tweens have to be installed before a scene whose popup is shown or hidden.
TEST(DownloadPercentText, RoundsHalfToEven) {
  // The products below are exact in single precision (0.995f * 100 is 99.5f, and so on).
  static_assert(0.995f * 100.0f == 99.5f && 0.425f * 100.0f == 42.5f && 0.435f * 100.0f == 43.5f);
  // The ties tell half to even from half up: 0.425 gives 42.5 and must become 42, while 0.435
  // gives 43.5 and must become 44. 0.125 and 0.375 repeat this with 12.5 to 12 and 37.5 to 38.
  // Negative zero must not print a minus sign.
  const std::vector<std::pair<float, const char*>> cases = {
      {0.5f, "50%"},  {0.994f, "99%"}, {0.995f, "100%"}, {0.425f, "42%"},  {0.435f, "44%"}, {0.0f, "0%"},
      {1.0f, "100%"}, {0.125f, "12%"}, {0.375f, "38%"},  {0.7549f, "75%"}, {-0.0f, "0%"}};
  for (const auto& [progress, text] : cases) EXPECT_EQ(app::DownloadPercentText(progress), text) << progress;
}

class DownloadLevelPopupTest : public ManagerTest {
 protected:
  void SetUp() override { Boot(SizedLocation(300, 100).FileUrl()); }
};

TEST_F(DownloadLevelPopupTest, ShowsTheProgressWiredFromTheManager) {
  std::vector<std::string> errors;
  // The event entry finds its receiver by object path, component type and operation name, so
  // renaming any of the three breaks the wiring. Invoking the event by hand then needs no
  // download.
  ASSERT_TRUE(h->BuildScene(R"({"name": "Launch", "objects": [
    {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Popup", "transform": {"type": "RectTransform"},
       "components": [{"type": "UIGroup", "alpha": 0},
                      {"type": "DownloadLevelPopup", "canvasGroup": "Canvas/Popup",
                       "progressFillImage": "Canvas/Popup/Fill", "progressText": "Canvas/Popup/Percent"}],
       "children": [
         {"name": "Fill", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "fillAmount": 0}]},
         {"name": "Percent", "transform": {"type": "RectTransform"}, "components": [{"type": "Text", "text": "0%"}]}]}]},
    {"name": "Launch", "components": [{"type": "AssetBundleManager",
      "onBundleDownloadProgressUpdated": [{"target": "Canvas/Popup", "component": "DownloadLevelPopup",
                                           "operation": "OnDownloadProgressUpdated"}]}]}]})",
                            &errors))
      << testing::PrintToString(errors);
  auto* bundles = h->Find("Launch")->GetComponent<app::AssetBundleManager>();
  auto* fill = h->Find("Canvas/Popup/Fill")->GetComponent<Image>();
  auto* label = h->Find("Canvas/Popup/Percent")->GetComponent<Text>();
  // The scene leaves fadeTime out, so this pins the component's default.
  EXPECT_FLOAT_EQ(h->Find("Canvas/Popup")->GetComponent<DownloadLevelPopup>()->fadeTime, 0.2f);
  bundles->onBundleDownloadProgressUpdated.Invoke(0.5f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);
  EXPECT_EQ(label->GetText(), "50%");
  // Going back to zero shows that the bar and label follow the latest value and do not hold the
  // highest one.
  bundles->onBundleDownloadProgressUpdated.Invoke(0.0f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
  EXPECT_EQ(label->GetText(), "0%");
}

TEST_F(DownloadLevelPopupTest, AMissingWidgetIsReportedOnceAndTheOtherStillUpdates) {
  auto* popup = h->Add<DownloadLevelPopup>("Popup");
  auto* label = h->Add<Text>("Label");
  popup->progressText = label;
  // Three updates meet the missing image three times, yet only one report may be logged. The label
  // ending at 30% shows that the missing image does not cut an update short.
  for (float p : {0.1f, 0.2f, 0.3f}) popup->OnDownloadProgressUpdated(p);
  EXPECT_EQ(label->GetText(), "30%");
  int reports = 0;
  for (const auto& line : h->Log().Lines())
    if (line.text.find("progressFillImage is not set") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
}

// A download over within 0.3 s flashed the popup at 100 %: with showDelay the popup grows only once
// the delay has passed, and a Hide before then leaves it hidden throughout.
TEST_F(DownloadLevelPopupTest, AHideWithinTheShowDelayShowsNothing) {
  InstallTweens(h->GetEngine());
  std::vector<std::string> errors;
  ASSERT_TRUE(h->BuildScene(R"({"name": "Launch", "objects": [
    {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Popup", "transform": {"type": "RectTransform"},
       "components": [{"type": "UIGroup", "alpha": 0, "isBlockingInput": false},
                      {"type": "DownloadLevelPopup", "canvasGroup": "Canvas/Popup", "showDelay": 0.3,
                       "popupWindow": "Canvas/Popup/Window", "semitransparentBackground": "Canvas/Popup/Backdrop"}],
       "children": [
         {"name": "Backdrop", "transform": {"type": "RectTransform"}, "components": [{"type": "Image", "enabled": false}]},
         {"name": "Window", "transform": {"type": "RectTransform", "scale": [0, 0, 0]}}]}]}]})",
                            &errors))
      << testing::PrintToString(errors);
  auto* popup = h->Find("Canvas/Popup")->GetComponent<DownloadLevelPopup>();
  auto* group = h->Find("Canvas/Popup")->GetComponent<UIGroup>();
  Transform& window = h->Find("Canvas/Popup/Window")->GetTransform();
  popup->Show();
  // 15 frames stay below the 0.3 s showDelay, so the popup is still waiting when Hide is called.
  for (int frame = 0; frame < 15; ++frame) {  // 0.25 s
    h->Step();
    ASSERT_FLOAT_EQ(group->alpha, 0) << frame;
  }
  popup->Hide();
  // 60 frames are one second, well past the moment the delay would have ended. A pending show that
  // Hide failed to cancel would raise the alpha here.
  for (int frame = 0; frame < 60; ++frame) {
    h->Step();
    ASSERT_FLOAT_EQ(group->alpha, 0) << frame;
    ASSERT_EQ(window.LocalScale(), (Vec3{0, 0, 0})) << frame;
  }
  popup->Show();
  // The second Show has to wait its full delay again, so 0.25 s is still too early.
  h->StepSeconds(0.25);
  EXPECT_FLOAT_EQ(group->alpha, 0) << "still waiting";
  // The total is now 0.55 s, which covers the 0.3 s delay and the default 0.2 s fadeTime with 0.05
  // s to spare.
  h->StepSeconds(0.3);
  EXPECT_FLOAT_EQ(group->alpha, 1) << "a longer download shows it";
  EXPECT_EQ(window.LocalScale(), (Vec3{1, 1, 1}));
  popup->Hide();
  h->StepSeconds(0.3);
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

}  // namespace
}  // namespace kp::test
