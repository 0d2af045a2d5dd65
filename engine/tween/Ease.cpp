/*
 * Maps the Ease enum to the names used for it in text and back, and gives callers one out-of-line
 * entry to the inline curve evaluation.
 */
#include "engine/tween/Ease.h"

#include "engine/tween/EaseMath.h"

namespace kp {
namespace {
// Indexed by the enum's numeric value, so the order must follow Ease exactly. A forgotten last
// entry would still compile and leave an empty name.
constexpr std::string_view kNames[kEaseCount] = {
    "Unset",      "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",
    "InCubic",    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",
    "InOutQuint", "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",
    "OutBack",    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};
}  // namespace

float EvaluateEase(Ease ease, float t) { return ease_math::Evaluate(ease, t); }

std::string_view EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view{};
}

bool EaseFromName(std::string_view name, Ease& ease) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (kNames[i] == name) {
      ease = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace kp
