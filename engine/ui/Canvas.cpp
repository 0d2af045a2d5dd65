/*
 * Keeps a list of the enabled canvases, fits each root one to the screen and draws its tree
 * through a Painter. For each call, DrawCanvases gathers the active roots in draw order, refits
 * each, then walks its nodes depth first, passing transform, alpha and clip down from parent to
 * child. A canvas below another enabled canvas is not a root: it is neither fitted nor sorted, and
 * draws as part of the tree above it. Static buffers are reused between calls, so drawing must
 * stay on one thread and must not re-enter itself.
 */
#include "engine/ui/Canvas.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIWalk.h"

namespace kp {

namespace {
std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> live;
  return live;
}

// Sibling indices from the scene root down, for ordering canvases by hierarchy; fills path, whose
// memory is kept from frame to frame.
void HierarchyPath(const Transform& t, std::vector<int>& path) {
  path.clear();
  for (const Transform* at = &t; at; at = at->Parent()) path.push_back(at->SiblingIndex());
  std::reverse(path.begin(), path.end());
}
}  // namespace

// This is the live list itself, in the order of enabling, so a canvas enabled or disabled during a
// loop over it changes the list under the loop.
const std::vector<Canvas*>& Canvas::All() { return LiveCanvases(); }

void Canvas::OnEnable() {
  LiveCanvases().push_back(this);
  if (!GetRectTransform())
    Log::Error("Canvas on '" + GetObject().name +
               "' needs a RectTransform (\"transform\": {\"type\": \"RectTransform\"}); it draws nothing");
  FitToScreen();
}

// The list holds raw pointers, so a canvas has to leave it here before it goes away.
void Canvas::OnDisable() { std::erase(LiveCanvases(), this); }

float Canvas::ScaleFactor() const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  float logW = std::log2(w / referenceResolution.x), logH = std::log2(h / referenceResolution.y);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending the logarithms makes opposite ratios cancel: at 2000x500 with a 1000x1000 reference
  // and match 0.5, the logs 1 and -1 average to 0 and the scale is 1, where a plain average of 2
  // and 0.5 would give 1.25.
  float scale = std::exp2(logW + (logH - logW) * match);
  // The limits only ever lower the scale. In the same example a safeArea.x of 2500 gives 2000 /
  // 2500 = 0.8, so the canvas becomes 2500 units wide.
  if (safeArea.x > 0) scale = std::min(scale, w / safeArea.x);
  if (safeArea.y > 0) scale = std::min(scale, h / safeArea.y);
  return scale;
}

RectTransform* Canvas::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
    for (auto* c : t->GetObject().GetComponents<Canvas>())
      if (c->IsEnabled()) return false;
  return true;
}

void Canvas::FitToScreen() {
  RectTransform* rt = GetRectTransform();
  if (!rt || !IsRootCanvas()) return;
  float s = ScaleFactor();
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  rt->anchorMin = {0, 0};
  rt->anchorMax = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  // Size times scale gives back the screen: 1920x1080 at scale 2 makes a 960x540 canvas centred on
  // (960, 540). Both the size and the position must use the same w and h.
  rt->sizeDelta = {w / s, h / s};
  rt->anchoredPosition = {w * 0.5f, h * 0.5f};
  if (rt->LocalScale() != Vec3{s, s, 1}) rt->SetLocalScale({s, s, 1});
}

std::vector<Canvas*> Canvas::RootsInDrawOrder() {
  std::vector<Canvas*> out;
  RootsInDrawOrder(out);
  return out;
}

void Canvas::RootsInDrawOrder(std::vector<Canvas*>& out) {
  // Every frame draws through here: the paths keep their memory between calls (main thread only),
  // and no two canvases share a path, so a plain sort gives the same order as a stable one.
  static std::vector<std::pair<std::vector<int>, Canvas*>> roots;
  size_t count = 0;
  for (Canvas* c : LiveCanvases()) {
    // Being enabled does not rule out an inactive ancestor, and DrawNode tests only each object's
    // own flag from the canvas down, so the whole hierarchy is checked here.
    if (!c->IsRootCanvas() || !c->GetObject().IsActiveInHierarchy()) continue;
    if (count == roots.size()) roots.emplace_back();
    HierarchyPath(c->GetTransform(), roots[count].first);
    roots[count++].second = c;
  }
  auto byOrder = [](const auto& a, const auto& b) {
    if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
    // Paths compare index by index, so {0, 2} comes before {0, 2, 1}, and both before {1}.
    return a.first < b.first;
  };
  // Entries past count are left over from calls with more roots and may hold stale pointers, so
  // the sort and the copy stop here.
  auto end = roots.begin() + static_cast<std::ptrdiff_t>(count);
  if (!std::is_sorted(roots.begin(), end, byOrder)) std::sort(roots.begin(), end, byOrder);
  out.clear();
  for (auto it = roots.begin(); it != end; ++it) out.push_back(it->second);
}

void Canvas::Register(Registry& r) {
  r.Add<Canvas, Component>("Canvas")
      .Description(
          "the root of a user interface: scales a design made for referenceResolution to the "
          "screen and draws its widgets above the sprites")
      .Field("referenceResolution", &Canvas::referenceResolution, "design size in pixels")
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight,
             "0 scales to match the width, 1 the "
             "height, between a blend")
      .Field("safeArea", &Canvas::safeArea, "canvas units that always fit on the screen (0 on an axis: no limit)")
      .Field("sortingOrder", &Canvas::sortingOrder, "canvases draw in ascending order");
}

void RectMask::Register(Registry& r) { r.Add<RectMask, Component>("RectMask"); }

// ---- drawing

namespace {

void DrawNode(Transform& t, const UINode& parent, Painter& painter, float scale) {
  if (!t.GetObject().IsActiveSelf()) return;
  UINode n = ChildNode(t, parent, true);
  // An invisible node still walks its children: a group below may ignore its parents' alpha, and
  // layouts stay arranged for when the node shows again.
  const bool isVisible = n.alpha > 0;
  // A clip equal to the parent's is already in force, so only a changed one is pushed; the flag
  // also keeps the push and the pop paired.
  bool isClipping = n.hasClip && !(parent.hasClip && n.clip == parent.clip);
  if (isClipping) painter.PushClip(n.clip);
  // An empty clip skips this node's graphics and its whole subtree, but still falls through to the
  // pop below.
  if (!n.hasClip || (n.clip.width > 0 && n.clip.height > 0)) {
    for (const auto& c : t.GetObject().Components()) {
      if (!isVisible || !(UIKinds(c.get()) & kGraphic) || !c->IsActiveAndEnabled()) continue;
      UIDrawContext context{painter, n.toScreen, n.alpha, scale};
      // The cast relies on the kGraphic bit tested above. A node's own graphics draw before its
      // children, so the children appear on top.
      static_cast<Graphic*>(c.get())->Draw(context);
    }
    for (Transform* child : t.Children()) DrawNode(*child, n, painter, scale);
  }
  if (isClipping) painter.PopClip();
}

}  // namespace

void DrawCanvases(Painter& painter) {
  static std::vector<Canvas*> canvases;  // kept between frames: drawing allocates nothing
  Canvas::RootsInDrawOrder(canvases);
  for (Canvas* canvas : canvases) {
    if (!canvas->GetRectTransform()) continue;
    // Refits before any matrix is computed, so a changed screen size takes effect in the same
    // frame.
    canvas->FitToScreen();
    UINode root;
    // Starts from the parent's matrix because DrawNode passes the canvas's own transform through
    // ChildNode like that of any other node.
    root.toScreen = WorldToScreenMatrix(canvas->GetTransform().Parent());
    DrawNode(canvas->GetTransform(), root, painter, canvas->ScaleFactor());
  }
}

}  // namespace kp
