/*
 * Builds circles and rotated boxes and answers nearest-point, containment and sweep questions
 * about them. Points are projected onto a box's two unit axes, which turns it into an upright box
 * around zero. Sweep tests for contact at the start, then treats the moving circle as a ray
 * against the shape grown by the circle's radius.
 */
#include "engine/physics2d/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace kp {
namespace {

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// First travel at which a ray from outside a circle reaches it.
bool RayCircle(Vec2 origin, Vec2 direction, Vec2 center, float radius, float& t) {
  // The direction must have unit length, since the quadratic is solved with a leading coefficient
  // of 1. From (-5, 0) along (1, 0) to a circle of radius 2 at zero: b = -5, c = 21, disc = 4 and
  // t = 3.
  Vec2 m = origin - center;
  float b = Dot(m, direction);
  float c = Dot(m, m) - radius * radius;
  if (c > 0 && b > 0) return false;  // outside and moving away
  float disc = b * b - c;
  if (disc < 0) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

}  // namespace

Shape2D Shape2D::Circle(Vec2 center, float radius) {
  Shape2D s;
  s.kind = Kind::Circle;
  s.center = center;
  s.radius = std::abs(radius);
  return s;
}

Shape2D Shape2D::Box(Vec2 center, Vec2 halfSize, float radians) {
  Shape2D s;
  s.kind = Kind::Box;
  s.center = center;
  s.halfSize = {std::abs(halfSize.x), std::abs(halfSize.y)};
  s.axisX = {std::cos(radians), std::sin(radians)};
  s.axisY = {-s.axisX.y, s.axisX.x};
  return s;
}

Vec2 Shape2D::ClosestPoint(Vec2 p) const {
  Vec2 m = p - center;
  if (kind == Kind::Circle) {
    float d = m.Length();
    // This also catches p at the centre, so the division below never has d = 0.
    if (d <= radius) return p;
    return center + m * (radius / d);
  }
  float lx = Dot(m, axisX), ly = Dot(m, axisY);
  // Returning p itself, not a sum rebuilt from the axes, keeps the distance exactly 0 inside,
  // which a sweep of radius 0 relies on.
  if (std::abs(lx) <= halfSize.x && std::abs(ly) <= halfSize.y) return p;
  return center + axisX * std::clamp(lx, -halfSize.x, halfSize.x) + axisY * std::clamp(ly, -halfSize.y, halfSize.y);
}

bool Shape2D::Contains(Vec2 p) const {
  Vec2 m = p - center;
  if (kind == Kind::Circle) return Dot(m, m) <= radius * radius;
  return std::abs(Dot(m, axisX)) <= halfSize.x && std::abs(Dot(m, axisY)) <= halfSize.y;
}

bool Shape2D::Sweep(Vec2 origin, float r, Vec2 direction, float maxDistance, float& travel) const {
  r = std::abs(r);
  if ((ClosestPoint(origin) - origin).Length() <= r) {
    travel = 0;
    return true;
  }
  float best = INFINITY;
  if (kind == Kind::Circle) {
    float t;
    if (RayCircle(origin, direction, center, radius + r, t)) best = t;
  } else {
    // The box grown by r is two crossed slabs and four corner circles; the first of their
    // surfaces that the ray meets is where the circle first touches.
    Vec2 m = origin - center;
    Vec2 o{Dot(m, axisX), Dot(m, axisY)};
    Vec2 d{Dot(direction, axisX), Dot(direction, axisY)};
    Vec2 h = halfSize;
    for (float s : {-1.0f, 1.0f}) {
      if (d.x != 0) {
        // Travel to a side face moved out by r. With half size (1, 1), r = 0.5 and a start at (-4,
        // 0) along x, the near face gives t = 2.5. The hit counts only within the face's own
        // height; beyond it the corner circles take over.
        float t = (s * (h.x + r) - o.x) / d.x;
        if (t >= 0 && std::abs(o.y + d.y * t) <= h.y) best = std::min(best, t);
      }
      if (d.y != 0) {
        float t = (s * (h.y + r) - o.y) / d.y;
        if (t >= 0 && std::abs(o.x + d.x * t) <= h.x) best = std::min(best, t);
      }
    }
    if (r > 0)
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
          float t;
          if (RayCircle(o, d, {sx * h.x, sy * h.y}, r, t)) best = std::min(best, t);
        }
  }
  if (!(best <= maxDistance)) return false;
  travel = best;
  return true;
}

}  // namespace kp
