// The arithmetic behind scrolling: the rubber band at the edges and the spring back.
#include <gtest/gtest.h>

#include "engine/scroll/ScrollMotion.h"

namespace kp::scroll {
namespace {

TEST(ScrollMotion, RubberBandGrowsSlowerThanThePullAndStaysInsideTheView) {
  EXPECT_EQ(RubberDelta(0, 1000), 0);
  double previous = 0;
  for (double pull : {10.0, 100.0, 1000.0, 10000.0, 1e7}) {
    double shown = RubberDelta(pull, 1000);
    EXPECT_GT(shown, previous);
    EXPECT_LT(shown, pull);
    EXPECT_LT(shown, 1000);
    EXPECT_DOUBLE_EQ(RubberDelta(-pull, 1000), -shown);
    previous = shown;
  }
  EXPECT_EQ(RubberDelta(50, 0), 0);  // no viewport, no stretch
}

TEST(ScrollMotion, SpringArrivesWithoutOvershooting) {
  for (double from : {-500.0, 300.0}) {
    double p = from, v = 0;
    int frames = 0;
    while (std::abs(p) > 0.5 && frames < 600) {
      double next = SmoothDamp(p, 0, v, 0.1, 1.0 / 60);
      EXPECT_LE(std::abs(next), std::abs(p));
      EXPECT_TRUE(from < 0 ? next <= 0 : next >= 0);
      p = next;
      ++frames;
    }
    EXPECT_LT(frames, 60);  // well within a second for a 0.1 s spring
  }
}

}  // namespace
}  // namespace kp::scroll
