/*
 * Turns anchors, pivot, size delta and anchored position into a local position and a rectangle
 * measured from the pivot. Resolve climbs through the RectTransform parents, then works back down,
 * each level using its parent's fresh lastRect; ResolveWith does the arithmetic of one level. The
 * corner, screen and hit queries resolve first, so they see the current fields.
 */
#include "engine/ui/RectTransform.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace kp {

SceneObject* RectTransform::CreateObject(std::string name, Transform* parent) {
  return SceneObject::Create(std::move(name), parent, Registry::Get().Of<RectTransform>());
}

// In a parent 800 wide, anchors 0.25 and 0.75 span 400; sizeDelta -20 makes that 380, and a pivot
// of 0.5 puts x at -190.
Rect RectTransform::ComputeRect(const Rect& p) const {
  float w = p.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
  float h = p.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

// The pivot picks a point inside the anchor box: a box from -200 to 200 with pivot 0.5 gives 0.
// Where the anchors meet, the pivot makes no difference.
Vec2 RectTransform::AnchorReference(const Rect& p) const {
  float x0 = p.x + p.width * anchorMin.x, x1 = p.x + p.width * anchorMax.x;
  float y0 = p.y + p.height * anchorMin.y, y1 = p.y + p.height * anchorMax.y;
  return {x0 + (x1 - x0) * pivot.x, y0 + (y1 - y0) * pivot.y};
}

// Compares both positions with those remembered from the last call. With the reference at 100 and
// anchored 20, local is 120; if a tween sets 150, anchored becomes 50. If anchoredPosition changed
// as well, or on the first call, the field wins. If only the parent changed, anchoredPosition
// holds and the position follows the new reference.
Rect RectTransform::ResolveWith(const Rect& parentRect) {
  Vec2 ref = AnchorReference(parentRect);
  Vec3 local = LocalPosition();
  // Someone moved the object (a tween of its position): the anchored position follows.
  if (isSynced && anchoredPosition == syncedAnchored && (local.x != syncedLocal.x || local.y != syncedLocal.y))
    anchoredPosition = {local.x - ref.x, local.y - ref.y};
  // Depth is not laid out, so z stays as it was set.
  Vec3 wanted{ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, local.z};
  if (wanted != local) SetLocalPosition(wanted);
  syncedAnchored = anchoredPosition;
  syncedLocal = wanted;
  isSynced = true;
  lastRect = ComputeRect(parentRect);
  return lastRect;
}

Rect RectTransform::ParentRect() {
  if (auto* p = dynamic_cast<RectTransform*>(Parent())) {
    p->Resolve();
    return p->lastRect;
  }
  return {0, 0, 0, 0};
}

void RectTransform::Resolve() {
  if (!Parent()) {
    // A root canvas sizes its own rectangle to the screen.
    if (Canvas* c = GetObject().GetComponent<Canvas>(); c && c->IsEnabled()) c->FitToScreen();
  }
  ResolveWith(ParentRect());
}

Rect RectTransform::LocalRect() {
  Resolve();
  return lastRect;
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) {
  Rect r = LocalRect();
  corners[0] = TransformPoint({r.x, r.y, 0});
  corners[1] = TransformPoint({r.x, r.y + r.height, 0});
  corners[2] = TransformPoint({r.x + r.width, r.y + r.height, 0});
  corners[3] = TransformPoint({r.x + r.width, r.y, 0});
}

Rect RectTransform::ScreenRect() {
  Vec3 c[4];
  GetWorldCorners(c);
  float h = static_cast<float>(Screen::Height());
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // Rotation or a negative scale can make any corner the outermost, so all four are compared.
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // World y runs up but the result counts from the top: with h 1000 and y1 900 the top edge is
  // 100.
  return {x0, h - y1, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenToLocal(Vec2 screenPosition, Vec2& local) {
  Resolve();
  Vec3 s = LossyScale();
  if (s.x == 0 || s.y == 0) return false;
  Vec3 p = InverseTransformPoint({screenPosition.x, static_cast<float>(Screen::Height()) - screenPosition.y, 0});
  local = {p.x, p.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPosition) {
  Vec2 local;
  // The order matters: ScreenToLocal resolves lastRect and fills local, which is set only on
  // success.
  return ScreenToLocal(screenPosition, local) && lastRect.Contains(local);
}

void RectTransform::Register(Registry& r) {
  r.Add<RectTransform, Transform>("RectTransform")
      .Description(
          "the transform of user-interface objects: a rectangle placed inside its parent by "
          "anchors, pivot, size delta and anchored position (canvas units)")
      .Field("anchorMin", &RectTransform::anchorMin, "bottom-left corner of the anchor box in the parent, 0..1, y up")
      .Field("anchorMax", &RectTransform::anchorMax, "top-right corner of the anchor box in the parent, 0..1, y up")
      .Field("pivot", &RectTransform::pivot, "the point of this rectangle that sits at its position, 0..1")
      .Field("sizeDelta", &RectTransform::sizeDelta,
             "size minus the anchor box (the size itself when "
             "both anchors meet)")
      .Field("anchoredPosition", &RectTransform::anchoredPosition, "the pivot's offset from the anchor point")
      .Operation("SetAnchoredPosition", &RectTransform::SetAnchoredPosition,
                 "moves the rectangle's pivot to that point from its anchors, canvas units")
      .Operation("SetSizeDelta", &RectTransform::SetSizeDelta,
                 "sets the size beyond what the anchors span, canvas units");
}

}  // namespace kp
