/*
 * Answers casts and point queries by walking one shared list of enabled colliders. The list is
 * kept in creation order, which decides between equal hits and sets the order of the point
 * queries. Each query filters by active state and layer before it asks a collider for its world
 * shape. Raycast is a circle cast of radius 0 that keeps the first hit.
 */
#include "engine/physics2d/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"

namespace kp {
namespace {

// The pointers are not owned; colliders enter and leave through List and Unlist.
std::vector<Collider2D*>& Live() {
  static std::vector<Collider2D*> live;  // sorted by creation index
  return live;
}

bool InMask(const Collider2D& c, int32_t mask) {
  // The range is checked first because shifting by 32 or more, or by a negative count, is
  // undefined. Mask 4 holds layer 2: 4 >> 2 is 1.
  return c.layer >= 0 && c.layer < 32 && (static_cast<uint32_t>(mask) >> c.layer) & 1u;
}

struct Ranked {
  RaycastHit2D hit;
  float separation;  // cast centre at the hit to the contact point
  uint64_t creation;
};

}  // namespace

void Physics2D::List(Collider2D* c) {
  auto& live = Live();
  // A collider enabled again returns to its old place by creation index, and listing it twice has
  // no effect.
  auto at = std::lower_bound(live.begin(), live.end(), c, [](const Collider2D* a, const Collider2D* b) {
    return a->CreationIndex() < b->CreationIndex();
  });
  if (at == live.end() || *at != c) live.insert(at, c);
}

void Physics2D::Unlist(Collider2D* c) { std::erase(Live(), c); }

void Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, int32_t layerMask,
                              std::vector<RaycastHit2D>& hits) {
  hits.clear();
  radius = std::abs(radius);
  float length = direction.Length();
  // With no usable direction or distance the cast becomes an overlap test at origin, and its hits
  // have distance 0.
  bool isMoving = length > 0 && std::isfinite(length) && distance > 0;
  // Direction gives only the heading: (3, 4) becomes (0.6, 0.8), and distance stays in world
  // units.
  Vec2 unit = isMoving ? direction / length : Vec2{};
  std::vector<Ranked> ranked;
  for (Collider2D* c : Live()) {
    if (!c->IsActiveAndEnabled() || !InMask(*c, layerMask)) continue;
    Shape2D shape = c->WorldShape();
    float travel = 0;
    if (isMoving) {
      // A shape exactly radius away still counts as touched.
      if (!shape.Sweep(origin, radius, unit, distance, travel)) continue;
    } else if ((shape.ClosestPoint(origin) - origin).Length() > radius) {
      continue;
    }
    Vec2 at = origin + unit * travel;
    Ranked r;
    r.hit.collider = c;
    r.hit.point = shape.ClosestPoint(at);
    r.hit.distance = travel;
    r.separation = (r.hit.point - at).Length();
    r.creation = c->CreationIndex();
    ranked.push_back(r);
  }
  // Nearest hit first. Hits at the same distance, such as all those of an overlap test, are
  // ordered by how close the contact is to the circle's centre, then by age, so the order is
  // repeatable.
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
    if (a.separation != b.separation) return a.separation < b.separation;
    return a.creation < b.creation;
  });
  hits.reserve(ranked.size());
  for (const Ranked& r : ranked) hits.push_back(r.hit);
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   int32_t layerMask) {
  std::vector<RaycastHit2D> hits;
  CircleCastAll(origin, radius, direction, distance, layerMask, hits);
  return hits;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int32_t layerMask) {
  std::vector<RaycastHit2D> hits;
  CircleCastAll(origin, 0, direction, distance, layerMask, hits);
  // A miss gives a default hit.
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

// Where colliders overlap, the one created first is returned.
Collider2D* Physics2D::OverlapPoint(Vec2 point, int32_t layerMask) {
  for (Collider2D* c : Live())
    if (c->IsActiveAndEnabled() && InMask(*c, layerMask) && c->WorldShape().Contains(point)) return c;
  return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int32_t layerMask) {
  std::vector<Collider2D*> out;
  for (Collider2D* c : Live())
    if (c->IsActiveAndEnabled() && InMask(*c, layerMask) && c->WorldShape().Contains(point)) out.push_back(c);
  return out;
}

bool Physics2D::ScreenToWorldPoint(Vec2 screenPosition, Vec3& world) {
  Camera* camera = Camera::Main();
  // Without a main camera, world is left as it was.
  if (!camera) return false;
  world = camera->ScreenToWorld(screenPosition);
  return true;
}

}  // namespace kp
