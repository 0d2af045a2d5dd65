// The eased fraction the UI's fades and popups show: kDefaultEase at `elapsed` seconds into a move of
// `duration` seconds.
#pragma once
#include <algorithm>

#include "engine/tween/Ease.h"

namespace kp::test {

inline float EasedAt(double elapsed, double duration) {
  return EvaluateEase(kDefaultEase, static_cast<float>(std::min(1.0, elapsed / duration)));
}

}  // namespace kp::test
