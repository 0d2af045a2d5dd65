// Ease curves of the tweening engine (the usual Penner set) and their names as scene files use them.
#pragma once
#include <cstdint>
#include <string_view>

namespace kp {

// Unset (the zero value) means "no ease chosen": a tween then uses kDefaultEase.
enum class Ease : uint8_t {
  Unset,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The ease of property tweens that are given none (or Unset). Sequence timelines and shakes run
// linear unless given an ease of their own (see docs/tween.md).
constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for t in [0, 1]; Unset evaluates as kDefaultEase. Back and Elastic overshoot.
float EvaluateEase(Ease ease, float t);

// "OutQuad" for Ease::OutQuad; "Unset" for Unset.
std::string_view EaseName(Ease ease);
// Parses a member name ("InOutSine"); false (ease untouched) for an unknown name.
bool EaseFromName(std::string_view name, Ease& ease);

}  // namespace kp
