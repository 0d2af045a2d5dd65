// A collider's shape in world space, and the geometry the casts need: closest points,
// containment and sweeping a circle along a line.
#pragma once
#include "engine/core/Math.h"

namespace kp {

struct Shape2D {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  Vec2 center;
  float radius = 0;               // circles
  Vec2 halfSize;                  // boxes, along axisX and axisY
  Vec2 axisX{1, 0}, axisY{0, 1};  // a box's unit axes

  static Shape2D Circle(Vec2 center, float radius);
  static Shape2D Box(Vec2 center, Vec2 halfSize, float radians);

  // The point of the shape nearest to p: p itself when the shape contains it.
  Vec2 ClosestPoint(Vec2 p) const;
  bool Contains(Vec2 p) const;
  // How far a circle of radius r moving from origin along the unit direction travels before it
  // first touches the shape (0 when it touches at the start). False when it does not within
  // maxDistance.
  bool Sweep(Vec2 origin, float r, Vec2 direction, float maxDistance, float& travel) const;
};

}  // namespace kp
