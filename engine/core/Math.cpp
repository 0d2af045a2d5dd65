#include "engine/core/Math.h"

namespace kp {

Quat Quat::AxisAngle(Vec3 axis, float degrees) {
  float len = axis.Length();
  if (len == 0) return {};
  Vec3 n = axis / len;
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(Vec3 d) {
  // A turn about z alone (every 2D rotation) needs one sine and cosine, not three of each.
  if (d.x == 0 && d.y == 0) {
    const float half = d.z * kDegToRad * 0.5f;
    return {0, 0, std::sin(half), std::cos(half)};
  }
  return AxisAngle({0, 1, 0}, d.y) * AxisAngle({1, 0, 0}, d.x) * AxisAngle({0, 0, 1}, d.z);
}

static float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 359.9995f) r = 0;
  return r;
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): rotation matrix entries for R = Ry * Rx * Rz.
  float m12 = 2 * (y * z - w * x);  // -sin(ex)
  float ex, ey, ez;
  if (m12 > 0.99999f || m12 < -0.99999f) {
    ex = m12 > 0 ? -kPi / 2 : kPi / 2;
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    ez = 0;
  } else {
    ex = std::asin(-m12);
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  }
  return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  float d = a.Dot(b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  // sin((1 - t)θ) = sin θ cos tθ - cos θ sin tθ, with cos θ = d: one sine and cosine per call.
  float theta = std::acos(d);
  float tTheta = t * theta;
  float wb = std::sin(tTheta) / std::sqrt(1 - d * d);
  float wa = std::cos(tTheta) - d * wb;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace kp
