/*
 * Computes how far content shows past an edge and how a damped spring moves it back; velocity
 * lives with the caller between steps.
 */
#include "engine/scroll/ScrollMotion.h"

#include <algorithm>
#include <cmath>

namespace kp::scroll {

double RubberDelta(double overshoot, double viewSize) {
  if (viewSize <= 0) return 0;
  // An overshoot of 100 in a viewport of 100 shows about 35.5.
  double shown = (1 - 1 / (std::fabs(overshoot) * 0.55 / viewSize + 1)) * viewSize;
  return overshoot < 0 ? -shown : shown;
}

double SmoothDamp(double current, double target, double& velocity, double smoothTime, double deltaTime) {
  // The floor keeps omega finite when smoothTime is 0.
  smoothTime = std::max(0.0001, smoothTime);
  double omega = 2 / smoothTime;
  double x = omega * deltaTime;
  double decay = 1 / (1 + x + 0.48 * x * x + 0.235 * x * x * x);
  double change = current - target;
  double temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  double output = target + (change + temp) * decay;
  // Never shoot past the target.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

}  // namespace kp::scroll
