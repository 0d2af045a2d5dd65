/*
 * Computes a shake's offset at any fraction of its run from its seed and shape alone. Hashes of
 * the seed give each turning point a direction, the points alternate sides, and the offset blends
 * between the two around the current time. MoveSegment fills the caller's cache with the same
 * points, so cached and direct evaluation agree.
 */
#include "engine/tween/TweenShake.h"

#include <cmath>

namespace kp::tween_detail {
namespace {

uint32_t Hash(uint32_t seed, uint32_t n) {
  uint32_t x = seed ^ (n * 0x9E3779B9u + 0x7f4a7c15u);
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// The top 24 bits fit a float exactly: 0 gives -1, 0x800000 gives 0.
float Signed(uint32_t h) { return static_cast<float>(h >> 8) * (2.0f / 16777216.0f) - 1.0f; }  // [-1, 1)

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Keeps only the axes that shake, as a unit vector (zero when none shakes).
Vec3 Masked(Vec3 v, Vec3 strength, Vec3 fallback) {
  Vec3 m{strength.x != 0 ? v.x : 0, strength.y != 0 ? v.y : 0, strength.z != 0 ? v.z : 0};
  float length = m.Length();
  // Too short to normalize reliably, so the caller's direction is used.
  if (length < 1e-4f) return fallback;
  return m / length;
}

Vec3 FirstAxis(Vec3 strength) {
  if (strength.x != 0) return {1, 0, 0};
  if (strength.y != 0) return {0, 1, 0};
  if (strength.z != 0) return {0, 0, 1};
  return {};
}

Vec3 SwingDirection(uint32_t seed, Vec3 strength, float randomness, int swing) {
  Vec3 first =
      Masked({Signed(Hash(seed, 0)), Signed(Hash(seed, 1)), Signed(Hash(seed, 2))}, strength, FirstAxis(strength));
  if (randomness <= 0 || swing <= 1) return first;
  int axes = (strength.x != 0) + (strength.y != 0) + (strength.z != 0);
  // On a single axis a turn could at most flip the sign, and SwingPoint already alternates sides.
  if (axes < 2) return first;
  Vec3 axis;
  if (axes == 2) {
    // Turning about the axis that does not shake keeps the direction in the plane of the other
    // two.
    axis = strength.x == 0 ? Vec3{1, 0, 0} : strength.y == 0 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
  } else {
    uint32_t base = 16 + 4 * static_cast<uint32_t>(swing);
    Vec3 r{Signed(Hash(seed, base)), Signed(Hash(seed, base + 1)), Signed(Hash(seed, base + 2))};
    // Perpendicular to first, so the angle is the full change of direction. If r is nearly
    // parallel to first, z is tried, then x for a first that lies along z.
    axis = Cross(first, r);
    if (axis.Length() < 1e-4f) axis = Cross(first, {0, 0, 1});
    if (axis.Length() < 1e-4f) axis = {1, 0, 0};
  }
  float angle = Signed(Hash(seed, 0x10000u + static_cast<uint32_t>(swing))) * randomness;
  return Masked(Quat::AxisAngle(axis, angle) * first, strength, first);
}

// Zero at both ends makes the shake leave from and return to its start. With 4 swings and
// fade-out, points 1 to 3 have factors 0.75, -0.5 and 0.25.
Vec3 SwingPoint(uint32_t seed, Vec3 strength, float randomness, int swings, bool isFadeOut, int j) {
  if (j <= 0 || j >= swings) return {};
  float amplitude = isFadeOut ? 1.0f - static_cast<float>(j) / static_cast<float>(swings) : 1.0f;
  float side = (j & 1) ? 1.0f : -1.0f;
  return SwingDirection(seed, strength, randomness, j).Scaled(strength) * (side * amplitude);
}

}  // namespace

Vec3 ShakeOffset(uint32_t seed, Vec3 strength, float randomness, int swings, bool isFadeOut, float t) {
  if (!(t > 0) || t >= 1 || swings < 1) return {};
  float x = t * static_cast<float>(swings);
  // With 5 swings, t = 0.5 gives x = 2.5: halfway from point 2 to point 3.
  int k = static_cast<int>(x);
  float f = x - static_cast<float>(k);
  float s = SwingCurve(f);
  return Lerp(SwingPoint(seed, strength, randomness, swings, isFadeOut, k),
              SwingPoint(seed, strength, randomness, swings, isFadeOut, k + 1), s);
}

void MoveSegment(uint32_t seed, Vec3 strength, float randomness, int swings, bool isFadeOut, int k,
                 ShakeSegment& cache) {
  // Moving on by one segment reuses the old end, which must be read before it is overwritten
  // below. An empty cache has index -1, so without the second test segment 0 would pass as its
  // successor.
  cache.from = k == cache.index + 1 && cache.index >= 0 ? cache.to
                                                        : SwingPoint(seed, strength, randomness, swings, isFadeOut, k);
  cache.to = SwingPoint(seed, strength, randomness, swings, isFadeOut, k + 1);
  cache.index = k;
}

}  // namespace kp::tween_detail
