/*
 * Turns a transform and its parent's node into the node that walks over a canvas pass down.
 * ChildNode starts from the parent's values and applies the object's rectangle, matrix, groups and
 * masks; UIKinds tells it cheaply which components matter. Parents must be computed before
 * children, since map, alpha, blocking and clip build up on the way down.
 */
#include "engine/ui/UIWalk.h"

#include <algorithm>
#include <unordered_map>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace kp {

namespace {
// Bits combine, as a component may match several casts.
unsigned KindsByCast(Component* c) {
  unsigned k = 0;
  if (dynamic_cast<Graphic*>(c)) k |= kGraphic;
  if (dynamic_cast<UIGroup*>(c)) k |= kGroup;
  if (dynamic_cast<RectMask*>(c)) k |= kMask;
  if (dynamic_cast<Slider*>(c)) k |= kSlider;
  if (dynamic_cast<LayoutGroup*>(c)) k |= kLayout;
  if (dynamic_cast<Canvas*>(c)) k |= kCanvas;
  return k;
}
}  // namespace

unsigned UIKinds(Component* c) {
  const TypeInfo* t = c->Type();
  // Without a registered type there is no key to cache under, so the casts run on each call.
  if (!t) return KindsByCast(c);
  static std::unordered_map<const TypeInfo*, unsigned> byType;
  auto it = byType.find(t);
  if (it != byType.end()) return it->second;
  unsigned k = KindsByCast(c);
  byType.emplace(t, k);
  return k;
}

Affine2D LocalMatrix(const Transform& t) {
  Vec3 p = t.LocalPosition();
  Quat q = t.LocalRotation();
  Vec3 s = t.LocalScale();
  // A rotation with no x, y or z part is the identity, so the axes need no turning.
  if (q.x == 0 && q.y == 0 && q.z == 0) return {s.x, 0, 0, s.y, p.x, p.y};
  Vec3 ex = q * Vec3{1, 0, 0}, ey = q * Vec3{0, 1, 0};
  // The first two pairs are the turned and scaled x and y axes. A quarter turn about z with scale
  // (2, 3) gives {0, 2, -3, 0}; depth is dropped.
  return {ex.x * s.x, ex.y * s.x, ey.x * s.y, ey.y * s.y, p.x, p.y};
}

Affine2D WorldToScreenMatrix(const Transform* parent) {
  // Flips y: at screen height 720, world y 100 lands at 620.
  Affine2D m{1, 0, 0, -1, 0, static_cast<float>(Screen::Height())};
  // Parents above a canvas are unusual; honour them anyway.
  std::vector<const Transform*> chain;
  for (const Transform* t = parent; t; t = t->Parent()) chain.push_back(t);
  // The chain was gathered from the nearest parent up, so it is read backwards to apply the root
  // first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * LocalMatrix(**it);
  return m;
}

Rect ScreenBounds(const Affine2D& m, const Rect& r) {
  // All four corners are needed, since a rotation can make any of them the extreme one.
  Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
               m.Apply({r.x + r.width, r.y + r.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

UINode ChildNode(Transform& t, const UINode& parent, bool runLayout) {
  // The copy is what hands alpha, blocking and clip down to objects without groups or masks.
  UINode n = parent;
  // Comparing types spares the dynamic cast in the common case.
  RectTransform* rt = t.Type() == Registry::Get().Of<RectTransform>() ? static_cast<RectTransform*>(&t)
                                                                      : dynamic_cast<RectTransform*>(&t);
  n.rect = rt ? rt->ResolveWith(parent.rect) : Rect{0, 0, 0, 0};
  n.toScreen = parent.toScreen * LocalMatrix(t);
  bool hasMask = false;
  for (const auto& c : t.GetObject().Components()) {
    unsigned k = UIKinds(c.get());
    if (!k || !c->IsEnabled()) continue;
    if (k & kGroup) {
      auto* g = static_cast<UIGroup*>(c.get());
      // Below a parent alpha of 0.5, a group of 0.4 gives 0.2, or 0.4 if it ignores its parents.
      n.alpha = g->isIgnoringParentGroups ? g->alpha : n.alpha * g->alpha;
      n.isBlocking = g->isIgnoringParentGroups ? g->isBlockingInput : (n.isBlocking && g->isBlockingInput);
    }
    if (k & kMask) hasMask = true;
    if (runLayout && (k & kSlider)) static_cast<Slider*>(c.get())->UpdateVisuals();
    if (runLayout && (k & kLayout)) static_cast<LayoutGroup*>(c.get())->Arrange();
  }
  // The clip applies to this object as well as to its children.
  if (hasMask) {
    Rect b = ScreenBounds(n.toScreen, n.rect);
    if (n.hasClip) {
      float x0 = std::max(b.x, n.clip.x), y0 = std::max(b.y, n.clip.y);
      float x1 = std::min(b.x + b.width, n.clip.x + n.clip.width),
            y1 = std::min(b.y + b.height, n.clip.y + n.clip.height);
      // Masks that do not meet give a zero size, not a negative one: spans 0..100 and 150..200
      // leave width 0 at 150.
      b = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    n.hasClip = true;
    n.clip = b;
  }
  return n;
}

}  // namespace kp
