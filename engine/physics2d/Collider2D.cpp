/*
 * Turns colliders into world shapes and keeps Physics2D's list of them up to date. Enabling lists
 * a collider and disabling removes it. The shape is computed from the transform on each request,
 * so a moved object needs no update call.
 */
#include "engine/physics2d/Collider2D.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Physics2D.h"

namespace kp {
namespace {

// Grows with each collider constructed, giving every one a distinct place in the order.
uint64_t nextCreationIndex = 1;

// The world z rotation of a transform, from where its x axis points.
float WorldAngle(const Transform& t) {
  Vec3 axis = t.Rotation() * Vec3{1, 0, 0};
  // An x axis pointing straight along z has no direction in the plane, so the angle is taken as 0.
  // A quarter turn gives the axis (0, 1) and pi / 2.
  if (axis.x == 0 && axis.y == 0) return 0;
  return std::atan2(axis.y, axis.x);
}

}  // namespace

Collider2D::Collider2D() : creationIndex(nextCreationIndex++) {}

Collider2D::~Collider2D() {
  // The list holds plain pointers, so a collider destroyed while still listed would leave a
  // dangling one.
  if (isListed) Physics2D::Unlist(this);
}

void Collider2D::OnEnable() {
  Physics2D::List(this);
  isListed = true;
}

void Collider2D::OnDisable() {
  Physics2D::Unlist(this);
  isListed = false;
}

Shape2D BoxCollider2D::WorldShape() const {
  const Transform& t = GetTransform();
  Vec3 center = t.TransformPoint({offset.x, offset.y, 0});
  Vec3 scale = t.LossyScale();
  // Mirrored objects have negative scale, but extents must not be: size 2 by 1 at scale (-3, 2)
  // gives half extents 3 and 1.
  Vec2 half{size.x * std::abs(scale.x) * 0.5f, size.y * std::abs(scale.y) * 0.5f};
  return Shape2D::Box(center.XY(), half, WorldAngle(t));
}

Shape2D CircleCollider2D::WorldShape() const {
  const Transform& t = GetTransform();
  Vec3 center = t.TransformPoint({offset.x, offset.y, 0});
  Vec3 scale = t.LossyScale();
  // Stays a circle under uneven scale: radius 0.5 at scale (2, 3) becomes 1.5.
  return Shape2D::Circle(center.XY(), radius * std::max(std::abs(scale.x), std::abs(scale.y)));
}

void Collider2D::Register(Registry& r) {
  r.Add<Collider2D, Component>("Collider2D")
      .Field("offset", &Collider2D::offset, "shape centre in the object's local units")
      .Field("layer", &Collider2D::layer, "0..31; layer 2 (Ignore Raycast) is not in the default cast set");
}

void BoxCollider2D::Register(Registry& r) {
  r.Add<BoxCollider2D, Collider2D>("BoxCollider2D")
      .Field("size", &BoxCollider2D::size, "width and height in local units, before the object's scale");
}

void CircleCollider2D::Register(Registry& r) {
  r.Add<CircleCollider2D, Collider2D>("CircleCollider2D")
      .Field("radius", &CircleCollider2D::radius, "local units, scaled by the larger of the object's x and y scale");
}

}  // namespace kp
