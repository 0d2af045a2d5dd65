// The shake curve read through its segment cache gives the very values of the direct evaluation,
// whichever way and however far the time jumps.
#include <gtest/gtest.h>

#include "engine/tween/TweenShake.h"

namespace kp::tween_detail {
namespace {

TEST(ShakeCurveTest, CachedSegmentsGiveTheDirectValues) {
  struct Case {
    Vec3 strength;
    float randomness;
    int swings;
    bool isFadeOut;
  };
  const Case cases[] = {{{0.2f, 0.2f, 0}, 90, 21, true}, {{1, 2, 3}, 45, 41, false}, {{0, 0, 10}, 0, 5, true}};
  // Forward frames, a jump back, a jump far ahead, repeats, and both ends.
  const float times[] = {0.0f, 0.01f, 0.02f, 0.03f, 0.05f, 0.05f, 0.2f, 0.19f, 0.9f, 0.5f, 0.999f, 1.0f, 0.3f};
  for (const Case& c : cases) {
    ShakeSegment cache;
    for (float t : times) {
      Vec3 direct = ShakeOffset(1234u, c.strength, c.randomness, c.swings, c.isFadeOut, t);
      Vec3 cached = ShakeOffset(1234u, c.strength, c.randomness, c.swings, c.isFadeOut, t, cache);
      EXPECT_EQ(direct.x, cached.x) << t;
      EXPECT_EQ(direct.y, cached.y) << t;
      EXPECT_EQ(direct.z, cached.z) << t;
    }
  }
}

}  // namespace
}  // namespace kp::tween_detail
