/*
 * Finds the widgets under a screen point by walking the canvas tree with the same nodes the
 * drawing uses. HitNode collects hits with parents before children, and Raycast reports them in
 * reverse with a depth that also ranks the canvases.
 */
#include "engine/ui/UIRaycaster.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIWalk.h"

namespace kp {

namespace {

void HitNode(Transform& t, const UINode& parent, Vec2 point, std::vector<Graphic*>& out) {
  // An inactive object hides its whole subtree from the test.
  if (!t.GetObject().IsActiveSelf()) return;
  // Passing false keeps a hit test from moving sliders or arranging layouts.
  UINode n = ChildNode(t, parent, false);
  if (n.hasClip && !n.clip.Contains(point)) return;  // masked away, children included
  // Skips this object's graphics but not its children, as a group below that ignores its parents
  // may block input again.
  if (n.isBlocking) {
    for (const auto& c : t.GetObject().Components()) {
      if (!(UIKinds(c.get()) & kGraphic) || !c->IsActiveAndEnabled()) continue;
      auto* g = static_cast<Graphic*>(c.get());
      if (!g->isRaycastTarget) continue;
      Affine2D inverse;
      // A map without an inverse, as with a zero scale, leaves no area to hit.
      if (!n.toScreen.Inverse(inverse)) continue;
      if (g->IsHitLocal(inverse.Apply(point))) out.push_back(g);
    }
  }
  for (Transform* child : t.Children()) HitNode(*child, n, point, out);
}

// Keeps overwriting found while climbing, so the outermost active canvas wins.
Canvas* RootCanvasOf(const Component& c) {
  Canvas* found = nullptr;
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
    for (auto* canvas : t->GetObject().GetComponents<Canvas>())
      if (canvas->IsActiveAndEnabled()) found = canvas;
  return found;
}

}  // namespace

void UIRaycaster::Raycast(Vec2 screenPosition, std::vector<RaycastHit>& hits) {
  Canvas* canvas = RootCanvasOf(*this);
  if (!canvas || !canvas->GetRectTransform()) return;
  auto order = Canvas::RootsInDrawOrder();
  // The rank is scaled so it outweighs the widget index: rank 2 and index 3 give a depth of
  // 2097155.
  auto rank = static_cast<float>(std::find(order.begin(), order.end(), canvas) - order.begin());
  // Comes before the walk, which reads the canvas's transform.
  canvas->FitToScreen();
  UINode root;
  root.toScreen = WorldToScreenMatrix(canvas->GetTransform().Parent());
  std::vector<Graphic*> found;
  HitNode(canvas->GetTransform(), root, screenPosition, found);
  // Screen y runs down and world y up: at height 720, y 100 becomes 620.
  Vec3 world{screenPosition.x, static_cast<float>(Screen::Height()) - screenPosition.y, 0};
  // Depth: later drawn is nearer; canvases drawn later are above every widget of earlier ones.
  for (size_t i = found.size(); i-- > 0;)
    hits.push_back({&found[i]->GetObject(), world, kPriority, rank * 1048576.0f + static_cast<float>(i)});
}

void UIRaycaster::Register(Registry& r) { r.Add<UIRaycaster, PointerRaycaster>("UIRaycaster"); }

}  // namespace kp
