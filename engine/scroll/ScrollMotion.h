// Inside of the scroll folder: the arithmetic of scrolling motion, kept apart so it is tested alone.
#pragma once

namespace kp::scroll {

// How far content shows when pulled `overshoot` beyond an edge of a viewport `viewSize` long:
// grows ever slower and never reaches the viewport's length.
double RubberDelta(double overshoot, double viewSize);

// Moves current towards target like a critically damped spring that arrives in about smoothTime
// seconds; velocity carries over between calls.
double SmoothDamp(double current, double target, double& velocity, double smoothTime, double deltaTime);

}  // namespace kp::scroll
