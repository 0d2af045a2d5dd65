/*
 * Checks the easing curves as pure functions of progress, and the conversion between eases and
 * their names. A table pins chosen points of the curves, while two sweeps cast 0 to kEaseCount - 1
 * to Ease, so the enum's values must stay contiguous from zero. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace kp::test {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, KnownPoints) {
  const float s = std::sqrt(0.5f);
  // InOut curves are the In curve at double speed and half height, then the Out curve: InOutQuad
  // at 0.25 is 0.5 * 0.5 / 2 = 0.125. Back and Elastic may leave the range 0 to 1. OutBounce is
  // sampled at 0.2 and 0.5 because these fall on different parabolas, the first ending at 1 /
  // 2.75.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1 - s},
      {Ease::OutSine, 0.5f, s},
      {Ease::InOutSine, 0.25f, (1 - s) / 2},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.75f, 0.96875f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InOutCirc, 0.75f, (std::sqrt(0.75f) + 1) / 2},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.5f, 0.5f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
  }
}

// The tolerance is tight enough to catch a bare exponential: 2^(10 (t - 1)) gives about 0.00098 at
// 0, not 0.
TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_NEAR(EvaluateEase(e, 0), 0, 1e-5f) << EaseName(e);
    EXPECT_NEAR(EvaluateEase(e, 1), 1, 1e-5f) << EaseName(e);
  }
}

TEST(EaseTest, UnsetIsTheDefaultOutQuad) {
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  for (float t : {0.1f, 0.5f, 0.9f}) EXPECT_EQ(EvaluateEase(Ease::Unset, t), EvaluateEase(Ease::OutQuad, t));
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRefused) {
  for (int i = 0; i < kEaseCount; ++i) {
    auto e = static_cast<Ease>(i);
    // Linear is only a starting value that the parse must overwrite; for Linear itself, the
    // returned true is the sole evidence.
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(EaseFromName(EaseName(e), parsed)) << EaseName(e);
    EXPECT_EQ(parsed, e);
  }
  EXPECT_EQ(EaseName(Ease::InOutBounce), "InOutBounce");
  Ease untouched = Ease::OutBack;
  // Names are case-sensitive, and a refused name must leave the output as it was. OutBack differs
  // from OutQuad, so a lenient match would show.
  EXPECT_FALSE(EaseFromName("outquad", untouched));
  EXPECT_EQ(untouched, Ease::OutBack);
}

}  // namespace
}  // namespace kp::test
