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
// Moves the cache to segment k (out of line: it changes once in a few frames).
void MoveSegment(uint32_t seed, Vec3 strength, float randomness, int swings, bool isFadeOut, int k,
                 ShakeSegment& cache);

// The swing's curve between two turning points, 0.5 - 0.5 cos(pi f) for f in [0, 1): written as
// 0.5 + 0.5 sin(pi (f - 0.5)), whose odd series to the 11th power is exact to float precision on
// that half turn, at a fraction of a library cosine's cost.
inline float SwingCurve(float f) {
  const float y = 3.14159265f * (f - 0.5f);
  const float y2 = y * y;
  const float sine =
      y * (1.0f +
           y2 * (-1.0f / 6 + y2 * (1.0f / 120 + y2 * (-1.0f / 5040 + y2 * (1.0f / 362880 + y2 * (-1.0f / 39916800))))));
  return 0.5f + 0.5f * sine;
}

// The segment of the curve at fraction t (swings per shake), and the fraction f into it; false
// where the offset is zero (at or outside the ends).
inline bool ShakeSegmentAt(int swings, float t, int& k, float& f) {
  if (!(t > 0) || t >= 1 || swings < 1) return false;
  float x = t * static_cast<float>(swings);
  k = static_cast<int>(x);
  f = x - static_cast<float>(k);
  return true;
}

// ShakeOffset through the shake's segment cache (same values), inline for the frame's update.
inline Vec3 ShakeOffset(uint32_t seed, Vec3 strength, float randomness, int swings, bool isFadeOut, float t,
                        ShakeSegment& cache) {
  int k = 0;
  float f = 0;
  if (!ShakeSegmentAt(swings, t, k, f)) return {};
  float s = SwingCurve(f);
  if (k != cache.index) MoveSegment(seed, strength, randomness, swings, isFadeOut, k, cache);
  return Lerp(cache.from, cache.to, s);
}

}  // namespace kp::tween_detail
