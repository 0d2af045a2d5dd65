// Inline ease evaluation shared by the public EvaluateEase and the tween update loop.
#pragma once
#include <cmath>

#include "engine/tween/Ease.h"

namespace kp::ease_math {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPiF = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

inline float Pow2(float x) { return std::exp2(x); }

inline float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Does not clamp t, so the caller keeps it in [0, 1]; the curves with end guards are those whose
// formula misses 0 or 1 there.
[[gnu::always_inline]] inline float Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -(std::cos(kPiF * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return t * t;
    // Shares the OutQuad case, so changing kDefaultEase means moving this label too. At t = 0.5
    // the result is 0.75.
    case Ease::Unset:
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      // The second half is the first one mirrored, with u running from 1 down to 0. Both sides
      // give 0.5 at t = 0.5, and t = 0.75 gives u = 0.5 and 0.875. The other InOut powers use the
      // same scheme.
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * 0.5f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
      float u = 1.0f - t;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u * u * 0.5f;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = 1.0f - t;
      return 1.0f - u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u * u * u * 0.5f;
    }
    // The formula alone would start at 2^-10, about 0.001, so zero is returned explicitly to avoid
    // a small jump.
    case Ease::InExpo: return t <= 0.0f ? 0.0f : Pow2(10.0f * t - 10.0f);
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? Pow2(20.0f * t - 10.0f) * 0.5f : (2.0f - Pow2(-20.0f * t + 10.0f)) * 0.5f;
    // The fmax keeps rounding, or a t slightly above 1, from giving sqrt a negative argument and
    // so a NaN.
    case Ease::InCirc: return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc: {
      float u = t - 1.0f;
      return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) {
        float u = 2.0f * t;
        return (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - u * u))) * 0.5f;
      }
      float u = -2.0f * t + 2.0f;
      return (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f) * 0.5f;
    }
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      constexpr float c = kBackInOut;
      if (t < 0.5f) {
        float u = 2.0f * t;
        return u * u * ((c + 1.0f) * u - c) * 0.5f;
      }
      float u = 2.0f * t - 2.0f;
      return (u * u * ((c + 1.0f) * u + c) + 2.0f) * 0.5f;
    }
    case Ease::InElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // One oscillation spans 0.3 of t, as 10t advances by 3. At t = 1 the sine's argument is -90
      // degrees, so the curve arrives at 1.
      constexpr float c = 2.0f * kPiF / 3.0f;
      return -Pow2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      constexpr float c = 2.0f * kPiF / 3.0f;
      return Pow2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
    }
    case Ease::InOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      constexpr float c = 2.0f * kPiF / 4.5f;
      // The phase makes s equal -1 at t = 0.5, where both branches below give 0.5 and therefore
      // join.
      float s = std::sin((20.0f * t - 11.125f) * c);
      return t < 0.5f ? -(Pow2(20.0f * t - 10.0f) * s) * 0.5f : Pow2(-20.0f * t + 10.0f) * s * 0.5f + 1.0f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached only for a value outside the enum, which then runs linear.
  return t;
}

}  // namespace kp::ease_math
