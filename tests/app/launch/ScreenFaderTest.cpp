/*
 * Checks ScreenFader by itself: both directions, the callback, the immediate forms, two fades at
 * once and a missing cover. The fixture makes a cover and a fader and joins them by pointer. A
 * test calls the fader, steps frames at sixty per second and reads alpha and input blocking from
 * the cover, with EasedAt giving the alpha expected between the two ends.
 */
#include "app/launch/ScreenFader.h"

#include "tests/support/LaunchTestSupport.h"

namespace kp::test {
namespace {

using app::ScreenFader;

class ScreenFaderTest : public LaunchTest {
 protected:
  ScreenFaderTest() {
    cover = h.Add<UIGroup>("Cover");
    fader = h.Add<ScreenFader>("Fader");
    fader->canvasGroup = cover;
    fader->screenFadeInTime = 0.5f;
    fader->screenFadeOutTime = 0.25f;  // unlike the fade-in, so a swapped duration shows
  }
  UIGroup* cover;
  ScreenFader* fader;
};

// The saved values are put on the cover before the fade; the others say what must hold from the
// call on, whatever was saved.
struct FadeCase {
  const char* name;
  bool isComingUp;
  float savedAlpha;  // whatever the cover showed before
  bool savedBlocking;
  float startAlpha, endAlpha;
  bool isBlocking;  // from the first moment of the fade
  float duration;
};

class ScreenFaderFade : public ScreenFaderTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(ScreenFaderFade, SwitchesInputAtOnceAndTweensAlphaFromItsFixedStart) {
  const FadeCase& c = GetParam();
  cover->alpha = c.savedAlpha;
  cover->isBlockingInput = c.savedBlocking;
  int calls = 0;
  auto done = [&calls] { ++calls; };
  if (c.isComingUp)
    fader->FadeScreenIn(done);
  else
    fader->FadeScreenOut(done);

  EXPECT_EQ(cover->isBlockingInput, c.isBlocking);
  EXPECT_FLOAT_EQ(cover->alpha, c.startAlpha);
  // Taken before the first step, so that h.Now() - start is the time the fade has run.
  double start = h.Now();
  // 0.5 s gives 30 frames and 0.25 s gives 15. Adding 0.5 before the cast rounds to the nearest
  // whole number, so a product a hair below 15 does not become 14.
  int frames = static_cast<int>(c.duration * 60 + 0.5);
  // Stops one frame early, at 14 of 15 for the short fade; the step after the loop is the one that
  // must reach the end value and run the callback.
  for (int i = 1; i < frames; ++i) {
    h.Step();
    float expected = c.startAlpha + (c.endAlpha - c.startAlpha) * EasedAt(h.Now() - start, c.duration);
    ASSERT_NEAR(cover->alpha, expected, 1e-4) << "frame " << i;
    ASSERT_EQ(cover->isBlockingInput, c.isBlocking) << "frame " << i;
    ASSERT_EQ(calls, 0) << "callback before the fade ended, frame " << i;
  }
  h.Step();
  EXPECT_FLOAT_EQ(cover->alpha, c.endAlpha);
  EXPECT_EQ(calls, 1);
  h.StepSeconds(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cover->isBlockingInput, c.isBlocking);
}

// CoverUpFromOpaque begins with alpha 1 and must still drop to 0 at the call, and
// CoverAwayFromHidden must jump from 0 to 1: the start does not depend on what was shown.
INSTANTIATE_TEST_SUITE_P(Directions, ScreenFaderFade,
                         ::testing::Values(FadeCase{"CoverUp", true, 0.6f, false, 0, 1, true, 0.5f},
                                           FadeCase{"CoverUpFromOpaque", true, 1, true, 0, 1, true, 0.5f},
                                           FadeCase{"CoverAway", false, 0.2f, true, 1, 0, false, 0.25f},
                                           FadeCase{"CoverAwayFromHidden", false, 0, false, 1, 0, false, 0.25f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ScreenFaderTest, FadesWithoutCallbackEndQuietly) {
  fader->FadeScreenIn();
  h.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(cover->alpha, 1);
  fader->FadeScreenOut();
  h.StepSeconds(0.25);
  EXPECT_FLOAT_EQ(cover->alpha, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(ScreenFaderTest, ImmediateFormsJumpToCoveredOrHidden) {
  cover->alpha = 0.4f;
  cover->isBlockingInput = false;
  Registry::Get().SendMessage(fader->GetObject(), "FadeScreenInImmediate");
  EXPECT_FLOAT_EQ(cover->alpha, 1);
  EXPECT_TRUE(cover->isBlockingInput);
  Registry::Get().SendMessage(fader->GetObject(), "FadeScreenOutImmediate");
  EXPECT_FLOAT_EQ(cover->alpha, 0);
  EXPECT_FALSE(cover->isBlockingInput);
  // No tween is left behind, so nothing can move the cover after the jump.
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(ScreenFaderTest, ANewFadeStartsFromItsFixedValueAndLeavesTheRunningOne) {
  fader->FadeScreenIn();
  h.StepSeconds(0.25);
  // Halfway through its time the eased fade is already past half, so the drop to 0 after the next
  // call is plain to see.
  ASSERT_GT(cover->alpha, 0.5f);
  int calls = 0;
  fader->FadeScreenIn([&calls] { ++calls; });
  EXPECT_FLOAT_EQ(cover->alpha, 0);
  // The first fade is not stopped and both write to the same alpha. The first ends after another
  // 0.25 s and the second after 0.5 s, so the second has the last word.
  EXPECT_EQ(tweens.ActiveCount(), 2);
  h.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(cover->alpha, 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(ScreenFaderTest, WithoutCoverLogsTheMissingFieldAndStillCallsBack) {
  fader->canvasGroup = nullptr;
  int calls = 0;
  fader->FadeScreenIn([&calls] { ++calls; });
  // No frame has been stepped: with no cover to fade, the callback runs within the call, and
  // whoever waits for it is not left hanging.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(h.Log().Contains("ScreenFader on 'Fader': FadeScreenIn needs canvasGroup, which is not set"));
  fader->FadeScreenOutImmediate();
  EXPECT_TRUE(h.Log().ContainsPrefix("ScreenFader on 'Fader': FadeScreenOutImmediate needs canvasGroup"));
}

}  // namespace
}  // namespace kp::test
