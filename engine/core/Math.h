// Small value types shared by every layer: vectors, quaternions, colours, rectangles.
#pragma once
#include <cmath>

namespace kp {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec3 Scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr Vec2 XY() const { return {x, y}; }
};

// t is not clamped: 0 gives a, and 1.5 goes past b, so from 0 to 10 it returns 15.
inline constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Unit quaternion. Euler angles are degrees applied Z, then X, then Y (the usual game-engine order).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;

  static Quat AxisAngle(Vec3 axis, float degrees);
  static Quat Euler(Vec3 degrees);
  Vec3 EulerAngles() const;  // each in [0, 360)
  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;  // rotates v
  // Negating the vector part undoes the rotation at unit length; at another length the result is
  // off by the squared length.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  float Dot(Quat o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
  Quat Normalized() const;
  // Spherical interpolation the short way round.
  static Quat Slerp(Quat a, Quat b, float t);
};

// Inline: transform setters and tweens run these for every object, every frame.
inline Quat Quat::operator*(Quat o) const {
  // The product applies o first and then this quaternion, so operand order matters: (a * b) * v
  // equals a * (b * v).
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix and expects unit length. For 90 degrees about z, u is (0, 0,
// 0.707) and w is 0.707: rotating (1, 0, 0) gives t = (0, 1.414, 0), then t * w adds (0, 1, 0),
// the last cross product adds (-1, 0, 0), and the sum is (0, 1, 0).
inline Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

inline Quat Quat::Normalized() const {
  float n = std::sqrt(Dot(*this));
  // A zero quaternion has no direction to keep, so it becomes the identity, not four NaNs.
  if (n == 0) return {};
  return {x / n, y / n, z / n, w / n};
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  // The low edges belong to the rectangle and the high edges do not: with x 0 and width 10, 0 is
  // inside and 10 is not. A zero or negative size contains nothing.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace kp
