/*
 * Turns a screen point into hits ranked from the topmost object down. Raycast maps the point into
 * the world, collects the colliders there, and has Describe gather each one's sort keys once, so
 * that IsAbove compares plain values while sorting. The rank in the sorted list then becomes each
 * hit's depth.
 */
#include "engine/physics2d/Physics2DRaycaster.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace kp {
namespace {

struct Candidate {
  Collider2D* collider = nullptr;
  int sortingLayer = 0, sortingOrder = 0;
  float z = 0;
  std::vector<int> path;  // sibling indices from the root: depth-first order compares these
};

Candidate Describe(Collider2D* c) {
  Candidate d;
  d.collider = c;
  SceneObject& o = c->GetObject();
  if (Renderer* r = o.GetComponent<Renderer>(); r && r->IsActiveAndEnabled()) {
    d.sortingLayer = r->sortingLayer;
    d.sortingOrder = r->sortingOrder;
  }
  d.z = o.GetTransform().Position().z;
  // The walk goes from the object up to its root, so the indices need reversing: root 1, child 0,
  // grandchild 2 ends as {1, 0, 2}.
  for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) d.path.push_back(t->SiblingIndex());
  std::reverse(d.path.begin(), d.path.end());
  return d;
}

// True when a is drawn above b.
bool IsAbove(const Candidate& a, const Candidate& b) {
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.z != b.z) return a.z < b.z;
  // A parent's path is a prefix of its child's and so compares smaller: {1, 0} is above {1}, and
  // {1, 1} is above {1, 0, 5}.
  return a.path > b.path;  // an object's children are drawn after it, later siblings after earlier
}

}  // namespace

void Physics2DRaycaster::Raycast(Vec2 screenPosition, std::vector<RaycastHit>& hits) {
  Camera* camera = GetComponent<Camera>();
  if (!camera || !camera->IsActiveAndEnabled()) camera = Camera::Main();
  if (!camera || !camera->PixelRect().Contains(screenPosition)) return;
  Vec3 world = camera->ScreenToWorld(screenPosition);
  std::vector<Candidate> found;
  for (Collider2D* c : Physics2D::OverlapPointAll(world.XY(), eventMask)) found.push_back(Describe(c));
  // Colliders on one object compare equal; the stable sort keeps them in creation order.
  std::stable_sort(found.begin(), found.end(), IsAbove);
  for (size_t i = 0; i < found.size(); ++i) {
    RaycastHit h;
    h.object = &found[i].collider->GetObject();
    h.worldPoint = {world.x, world.y, found[i].z};
    h.priority = kPriority;
    // Depth falls with rank: 0 for the topmost hit, then -1, -2.
    h.depth = -static_cast<float>(i);
    hits.push_back(h);
  }
}

void Physics2DRaycaster::Register(Registry& r) {
  r.Add<Physics2DRaycaster, PointerRaycaster>("Physics2DRaycaster")
      .Field("eventMask", &Physics2DRaycaster::eventMask,
             "layers whose colliders are hit; every layer but Ignore Raycast at first");
}

}  // namespace kp
