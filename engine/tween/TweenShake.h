// Internal: the shake curve. A shake swings from its start value to one side, through to the
// other, and so on, ending back at the start; each swing's direction comes from a hash of the
// shake's seed, so a shake can be evaluated at any time without stored waypoints.
#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace kp::tween_detail {

// The offset at fraction t of the shake (0 at t = 0 and t = 1). swings is the number of swings
// between turning points (twice the oscillations, plus one); randomness in degrees.
Vec3 ShakeOffset(uint32_t seed, Vec3 strength, float randomness, int swings, bool isFadeOut, float t);

// What a shake's curve is made of (MakeShake sets it).
struct ShakeShape {
  uint32_t seed = 0;
  float randomness = 0;
  int32_t swings = 2;
  bool isFadeOut = true;
  Vec3 strength;
};

// The turning points around the segment last evaluated: a segment spans a few frames, and its
// points cost hashes, square roots and a rotation each.
struct ShakeSegment {
  int32_t index = -1;  // -1: none yet
  Vec3 from, to;
};
// ShakeOffset through the shake's segment cache (same values).
Vec3 ShakeOffset(uint32_t seed, Vec3 strength, float randomness, int swings, bool isFadeOut, float t,
                 ShakeSegment& cache);

}  // namespace kp::tween_detail
