/*
 * Checks how BaseMenu shows and hides its overlay: with a fade, at once, and when one call
 * interrupts another. BuildOverlay creates the menu and its group from a starting alpha and
 * blocking state, and the tests then read the group along with the counters shows and hides, which
 * follow the menu's events. Input blocking and the event change at the call, while alpha follows
 * frame by frame.
 */
#include "tests/support/MenuTestSupport.h"

namespace kp::test {
namespace {

// startAlpha is what the group must have right after the call, which need not be the saved alpha.
struct FadeCase {
  const char* name;
  bool isShowing;
  float savedAlpha;
  bool savedBlocking;
  float startAlpha, endAlpha;
};

class BaseMenuFade : public MenuTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(BaseMenuFade, SwitchesInputAndRaisesAtOnceThenFadesOverFadeTime) {
  const FadeCase& c = GetParam();
  BuildOverlay("BaseMenu", c.savedAlpha, c.savedBlocking);
  Registry::Get().SendMessage(menu->GetObject(), c.isShowing ? "Show" : "Hide");
  EXPECT_EQ(shows, c.isShowing ? 1 : 0);
  EXPECT_EQ(hides, c.isShowing ? 0 : 1);
  EXPECT_EQ(group->isBlockingInput, c.isShowing) << "input blocking switches before the fade shows";
  EXPECT_FLOAT_EQ(group->alpha, c.startAlpha);
  double start = h.Now();
  // 0.2 s are 12 frames: the loop checks the first 11 and the step after it lands on the end
  // value.
  for (int i = 1; i < 12; ++i) {
    h.Step();
    float expected = c.startAlpha + (c.endAlpha - c.startAlpha) * EasedAt(h.Now() - start, 0.2);
    ASSERT_NEAR(group->alpha, expected, 1e-4) << "frame " << i;
    ASSERT_EQ(group->isBlockingInput, c.isShowing);
  }
  h.Step();  // 0.2 s
  EXPECT_FLOAT_EQ(group->alpha, c.endAlpha);
  EXPECT_EQ(shows + hides, 1);
}

// The two directions start differently. Show starts from 0 even on a visible overlay, while Hide
// goes on from the current alpha, so 0.5 fades to 0 without first jumping to 1.
INSTANTIATE_TEST_SUITE_P(States, BaseMenuFade,
                         ::testing::Values(FadeCase{"ShowHidden", true, 0, false, 0, 1},
                                           FadeCase{"ShowAlreadyShownDropsToZero", true, 1, true, 0, 1},
                                           FadeCase{"HideShown", false, 1, true, 1, 0},
                                           FadeCase{"HideFromCurrentAlpha", false, 0.5f, true, 0.5f, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MenuTest, FadeTimeSetsTheDuration) {
  BuildOverlay("BaseMenu", 0, false, R"(, "fadeTime": 0.5)");
  menu->Show();
  // 29 of 30 frames. With the 0.2 s fade of the other tests the overlay would have been opaque
  // since frame 12.
  h.Step(29);
  EXPECT_LT(group->alpha, 1);
  h.Step();
  EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(MenuTest, ImmediateFormsSetTheGroupAndRaise) {
  BuildOverlay("BaseMenu", 0.3f, false);
  Registry::Get().SendMessage(menu->GetObject(), "ShowImmediate");
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->isBlockingInput);
  EXPECT_EQ(shows, 1);
  Registry::Get().SendMessage(menu->GetObject(), "HideImmediate");
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_EQ(hides, 1);
}

// An immediate change is final: a fade still running must not carry the overlay back.
TEST_F(MenuTest, ImmediateChangeOutlastsARunningFade) {
  BuildOverlay("BaseMenu", 0, false);
  menu->Show();
  // Five of 12 frames, so the fade is still under way when the immediate call comes.
  h.Step(5);
  menu->HideImmediate();
  // Far longer than the rest of the fade, so a tween left running would have carried alpha back to
  // 1 by now.
  h.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);

  // The same in the other direction: a Hide in progress must not pull the overlay down after
  // ShowImmediate.
  menu->ShowImmediate();
  menu->Hide();
  h.Step(5);
  menu->ShowImmediate();
  h.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->isBlockingInput);
}

TEST_F(MenuTest, ShowDuringHideEndsShownAndHideDuringShowEndsHidden) {
  BuildOverlay("BaseMenu", 1, true);
  menu->Hide();
  // Half of the fade. The 0.4 s that follow outlast both the remaining 0.1 s of the first fade and
  // the full 0.2 s of the second, so the result is final.
  h.Step(6);
  menu->Show();
  h.StepSeconds(0.4);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->isBlockingInput);

  // The overlay is already shown here, and the call still raises the event. That makes two shows
  // and two hides in total.
  menu->Show();
  h.Step(6);
  menu->Hide();
  h.StepSeconds(0.4);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(hides, 2);
}

TEST_F(MenuTest, MissingGroupIsReportedAndNothingIsRaised) {
  BuildOverlay("BaseMenu", 0, false);
  menu->canvasGroup = nullptr;
  menu->Show();
  menu->HideImmediate();
  // The event is raised neither by the fading nor by the immediate form when there is no group to
  // change.
  EXPECT_EQ(shows + hides, 0);
  EXPECT_TRUE(h.Log().Contains("BaseMenu on 'Menu': Show needs canvasGroup, which is not set"));
  EXPECT_TRUE(h.Log().Contains("BaseMenu on 'Menu': HideImmediate needs canvasGroup, which is not set"));
}

TEST_F(MenuTest, NothingHappensOnCreationOrFirstFrame) {
  // 0.4 together with blocking is a state that neither Show nor Hide ends in, so a change made at
  // start would be seen.
  BuildOverlay("BaseMenu", 0.4f, true);
  h.Step(3);
  EXPECT_FLOAT_EQ(group->alpha, 0.4f);
  EXPECT_TRUE(group->isBlockingInput);
  EXPECT_EQ(shows + hides, 0);
}

}  // namespace
}  // namespace kp::test
