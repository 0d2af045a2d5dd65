// Internal: the sine and cosine that the tweens' per-frame turns use (rotation tweens, a shake's
// turn), inline and without branches on the usual angles, so a pass over many turns overlaps them.
#pragma once
#include <cmath>
#include <cstdint>

namespace kp::tween_detail {

constexpr float kTrigLimit = 8192.0f;  // past this the reduction below loses digits

// sin x and cos x within about one float rounding for |x| <= kTrigLimit: x is reduced to r in
// [-pi/4, pi/4] about the nearest multiple q of pi/2 (pi/2 split in three, so q * the first part
// is exact), then two short series (Cephes' single-precision coefficients), swapped and signed by
// q's quadrant. No branches and no calls, so a loop over many angles runs them side by side; a
// batch then gives its angles past the limit to FixFarSinCos.
[[gnu::always_inline]] inline void SinCosNear(float x, float& sine, float& cosine) {
  constexpr float kTwoOverPi = 0.636619772367581343f;
  constexpr float kRound = 12582912.0f;  // 1.5 * 2^23: adding and taking it away rounds to an integer
  constexpr float kPart1 = 1.5703125f, kPart2 = 4.837512969970703125e-4f, kPart3 = 7.54978995489188216e-8f;
  const float q = std::fabs(x) <= kTrigLimit ? (x * kTwoOverPi + kRound) - kRound : 0.0f;  // 0 for NaN too
  const float r = ((x - q * kPart1) - q * kPart2) - q * kPart3;
  const float z = r * r;
  const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
  const float c = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z -
                  0.5f * z + 1.0f;
  const int32_t quadrant = static_cast<int32_t>(q);
  const bool isSwapped = (quadrant & 1) != 0;
  const float a = isSwapped ? c : s;
  const float b = isSwapped ? s : c;
  sine = (quadrant & 2) ? -a : a;
  cosine = ((quadrant + 1) & 2) ? -b : b;
}

// Angles past the limit (and NaN) go to the library.
inline void FixFarSinCos(float x, float& sine, float& cosine) {
  if (!(std::fabs(x) <= kTrigLimit)) sine = std::sin(x), cosine = std::cos(x);
}

// One angle: the same bits as SinCosNear then FixFarSinCos.
[[gnu::always_inline]] inline void SinCos(float x, float& sine, float& cosine) {
  SinCosNear(x, sine, cosine);
  FixFarSinCos(x, sine, cosine);
}

}  // namespace kp::tween_detail
