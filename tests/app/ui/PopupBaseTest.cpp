/*
 * Drives a popup's show and hide frame by frame and checks what changes together: the window's
 * scale, the group's alpha and input blocking, and the backdrop. A test first builds its start
 * state with Open, Closed or BuildPopup, which fill the window and backdrop pointers, and then
 * calls the menu. The harness steps 60 frames a second, so a scaling of 0.2 s takes 12 frames, and
 * a step of 6 lands half way through. Many of the tests interrupt one change with another and then
 * wait past the end of both, because a late end of the replaced change would show up there.
 */
#include "tests/support/MenuTestSupport.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace kp::test {
namespace {

class PopupTest : public MenuTest {
 protected:
  // Window scale and backdrop are set by hand after the build, so a start state need not match
  // what the popup itself would leave. The extra text is pasted behind the component's fields in
  // the scene JSON and therefore has to begin with a comma.
  void BuildPopup(float alpha, bool isBlocking, Vec3 windowScale, bool isBackdropOn, const std::string& extra = "") {
    BuildOverlay("PopupBase", alpha, isBlocking, kPopupFields + extra);
    window = &h.Find("Menu/Window")->GetTransform();
    backdrop = h.Find("Menu/Backdrop")->GetComponent<Image>();
    window->SetLocalScale(windowScale);
    backdrop->SetEnabled(isBackdropOn);
  }
  void Open() { BuildPopup(1, true, {1, 1, 1}, true); }
  void Closed() { BuildPopup(0, false, {0, 0, 0}, false); }
  // Drawn: enabled and not clear (a closing backdrop still catches taps but is no longer seen).
  bool IsBackdropDrawn() const { return backdrop->IsEnabled() && backdrop->color.a > 0; }
  Transform* window = nullptr;
  Image* backdrop = nullptr;
};

struct ScaleCase {
  const char* name;
  bool isShowing;
  float startScale, endScale;
  bool blockingDuring;  // on in both directions: neither an opening nor a closing popup passes a tap
  bool blockingAtEnd;
  float alphaAtEnd;
};

class PopupScaling : public PopupTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(PopupScaling, WindowScalesOverTheBackdropAndTheGroupChangesAtTheEnd) {
  const ScaleCase& c = GetParam();
  if (c.isShowing)
    Closed();
  else
    Open();
  // Sent by name, so the popup must also answer to messages; the other tests call the methods
  // directly.
  Registry::Get().SendMessage(menu->GetObject(), c.isShowing ? "Show" : "Hide");
  // Checked before any frame has run: the call itself puts the window at its start scale.
  EXPECT_EQ(window->LocalScale(), (Vec3{c.startScale, c.startScale, c.startScale}));
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(IsBackdropDrawn(), c.isShowing);
  EXPECT_TRUE(backdrop->IsEnabled()) << "the backdrop catches taps while the window scales";
  EXPECT_EQ(group->isBlockingInput, c.blockingDuring);
  double start = h.Now();
  // Frames 1 to 11 lie inside the scaling; frame 12 is at 12/60 = 0.2 s and is stepped separately,
  // since the end values apply from there.
  for (int i = 1; i < 12; ++i) {
    h.Step();
    // The span is negative when closing: from 1 to 0, an eased share of 0.25 gives 1 - 0.25 =
    // 0.75.
    float expected = c.startScale + (c.endScale - c.startScale) * EasedAt(h.Now() - start, 0.2);
    ASSERT_NEAR(window->LocalScale().x, expected, 1e-4) << "frame " << i;
    ASSERT_EQ(group->isBlockingInput, c.blockingDuring) << "frame " << i;
    ASSERT_FLOAT_EQ(group->alpha, 1) << "frame " << i;
  }
  h.Step();  // 0.2 s
  EXPECT_EQ(window->LocalScale(), (Vec3{c.endScale, c.endScale, c.endScale}));
  EXPECT_EQ(group->isBlockingInput, c.blockingAtEnd);
  EXPECT_FLOAT_EQ(group->alpha, c.alphaAtEnd);
  EXPECT_EQ(backdrop->IsEnabled(), c.isShowing);
  // While closing, the backdrop is enabled but clear. Its alpha has to be restored at the end, or
  // the next opening would have an invisible backdrop.
  EXPECT_FLOAT_EQ(backdrop->color.a, 1.0f) << "the backdrop's own colour is back";
  // Both counters only go up, so a sum of 0 means that neither event was raised.
  EXPECT_EQ(shows + hides, 0) << "popups raise neither onShow nor onHide";
}

INSTANTIATE_TEST_SUITE_P(Directions, PopupScaling,
                         ::testing::Values(ScaleCase{"Open", true, 0, 1, true, true, 1},
                                           ScaleCase{"Close", false, 1, 0, true, false, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PopupTest, ShowOnAnOpenPopupGrowsItAgainAndKeepsBlocking) {
  Open();
  // Show on an open popup is not ignored: the window drops to 0 and grows again, with blocking on
  // throughout.
  menu->Show();
  EXPECT_EQ(window->LocalScale(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(group->isBlockingInput);
  h.StepSeconds(0.2);
  EXPECT_EQ(window->LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(group->isBlockingInput);
}

// A change replaces one still running: the older scaling's end must not reset the group.
TEST_F(PopupTest, ReopenedWhileClosingStaysVisibleAndEndsOpen) {
  Open();
  menu->Hide();
  h.Step(6);
  menu->Show();
  // The replaced close would have ended 6 frames into this loop and the new opening ends after 12,
  // so 30 frames cover both.
  for (int i = 0; i < 30; ++i) {
    h.Step();
    ASSERT_FLOAT_EQ(group->alpha, 1) << "frame " << i;
  }
  EXPECT_EQ(window->LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(group->isBlockingInput);
  EXPECT_TRUE(IsBackdropDrawn());
}

TEST_F(PopupTest, ClosedWhileOpeningEndsClosed) {
  Closed();
  menu->Show();
  h.Step(6);
  menu->Hide();
  // Hide does not shrink from the half-grown size: the window first jumps to full scale and closes
  // from there.
  EXPECT_EQ(window->LocalScale(), (Vec3{1, 1, 1}));
  h.StepSeconds(0.5);
  EXPECT_EQ(window->LocalScale(), (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_FALSE(backdrop->IsEnabled());
}

// A hide that first showed the window at full size made every start that downloads nothing flash
// the download popup.
TEST_F(PopupTest, HideOnAHiddenPopupChangesNothing) {
  Closed();
  for (int frame = 0; frame < 15; ++frame) {
    // The second hide comes some frames after the first, and the checks follow each call before
    // the next step, so a window shown for a single frame is caught as well.
    if (frame == 0 || frame == 7) menu->Hide();
    ASSERT_EQ(window->LocalScale(), (Vec3{0, 0, 0})) << "frame " << frame;
    ASSERT_FLOAT_EQ(group->alpha, 0) << "frame " << frame;
    ASSERT_FALSE(group->isBlockingInput) << "frame " << frame;
    ASSERT_FALSE(backdrop->IsEnabled()) << "frame " << frame;
    h.Step();
  }
  // No scaling may have been started at all, not even one from 0 to 0.
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(PopupTest, HideWhileClosingLetsTheCloseGoOn) {
  Open();
  menu->Hide();
  h.Step(6);
  float halfway = window->LocalScale().x;
  // Unlike a hide during opening, this one must not jump to full size or start the 0.2 s again.
  menu->Hide();
  EXPECT_FLOAT_EQ(window->LocalScale().x, halfway) << "the running close goes on from where it is";
  h.StepSeconds(0.3);
  EXPECT_EQ(window->LocalScale(), (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);
}

TEST_F(PopupTest, ImmediateFormsActOnTheGroupAndLeaveWindowAndBackdrop) {
  Closed();
  menu->ShowImmediate();
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->isBlockingInput);
  // The immediate forms do raise onShow and onHide, unlike the scaled ones.
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(window->LocalScale(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(backdrop->IsEnabled());
  menu->HideImmediate();
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_EQ(hides, 1);
}

TEST_F(PopupTest, ImmediateHideDuringOpeningStaysHidden) {
  Closed();
  menu->Show();
  h.Step(6);
  menu->HideImmediate();
  EXPECT_EQ(window->LocalScale(), (Vec3{1, 1, 1})) << "the window ends where its change was going";
  // Longer than the rest of the opening, whose end would otherwise turn input blocking on for a
  // hidden popup.
  h.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);
}

TEST_F(PopupTest, FadeTimeIsTheScalingTime) {
  BuildPopup(0, false, {0, 0, 0}, false, R"(, "fadeTime": 0.5)");
  menu->Show();
  // 0.5 s is 30 frames, so the window is still below full size after 29.
  h.Step(29);
  EXPECT_LT(window->LocalScale().x, 1);
  h.Step();
  EXPECT_EQ(window->LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(group->isBlockingInput);
}

TEST_F(PopupTest, MissingWindowIsReportedAndNothingChanges) {
  Closed();
  // The field belongs to PopupBase, while menu points to a more general type, hence the cast.
  static_cast<app::PopupBase*>(menu)->popupWindow = nullptr;
  menu->Show();
  EXPECT_TRUE(h.Log().Contains("PopupBase on 'Menu': Show needs popupWindow, which is not set"));
  // The reference is checked before anything is changed, so the popup does not end up half shown.
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(backdrop->IsEnabled());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace kp::test
