/*
 * Places the children of a group in a row (axis 0) or a column (axis 1) by rewriting their
 * anchors, size and anchored position. A group measures from its own LastRect, so it has to be
 * resolved before it is arranged. RebuildNode keeps that order: it resolves a node, arranges its
 * children, then descends, and each child's new fields become a position when that child is
 * resolved in turn.
 */
#include "engine/ui/LayoutGroup.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIWalk.h"

namespace kp {

namespace {

// Horizontal and vertical parts of an alignment: 0 start (left / top), 0.5 middle, 1 end.
float AlignX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// NOLINTNEXTLINE(bugprone-integer-division): the row of the anchor, a whole number
float AlignY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// Children that are switched off or have a plain Transform are left out, so they take neither room
// nor spacing.
std::vector<RectTransform*> LaidOutChildren(const Transform& t) {
  std::vector<RectTransform*> out;
  for (Transform* c : t.Children())
    if (c->GetObject().IsActiveSelf())
      if (auto* rt = dynamic_cast<RectTransform*>(c)) out.push_back(rt);
  return out;
}

}  // namespace

// Adds up the sizes along the axis and takes the largest across. In a row, children of 100 x 40
// and 60 x 50 with spacing 10 and padding 5 on each side need 180 x 60.
Vec2 LayoutGroup::PreferredAlong(int axis) {
  auto* self = dynamic_cast<RectTransform*>(&GetTransform());
  if (!self) return {0, 0};
  Rect own = self->LastRect();
  float along = 0, across = 0;
  auto children = LaidOutChildren(*self);
  for (RectTransform* c : children) {
    // Resolving also updates the child's position and LastRect, so measuring is not purely a read.
    Rect r = c->ResolveWith(own);
    along += axis == 0 ? r.width : r.height;
    across = std::max(across, axis == 0 ? r.height : r.width);
  }
  // On an empty list size() - 1 would wrap around to a huge unsigned number.
  if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
  float padAlong = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  float padAcross = axis == 0 ? padding.top + padding.bottom : padding.left + padding.right;
  along += padAlong;
  across += padAcross;
  return axis == 0 ? Vec2{along, across} : Vec2{across, along};
}

void LayoutGroup::ArrangeAlong(int axis) {
  auto* self = dynamic_cast<RectTransform*>(&GetTransform());
  if (!self) return;
  Rect own = self->LastRect();
  float left = own.x + padding.left, right = own.x + own.width - padding.right;
  float top = own.y + own.height - padding.top, bottom = own.y + padding.bottom;
  // Padding wider than the rectangle leaves an inner size of 0, not a negative one.
  float innerW = std::max(0.0f, right - left), innerH = std::max(0.0f, top - bottom);
  auto children = LaidOutChildren(*self);
  if (children.empty()) return;

  // Sizes first: children keep their own size except across the layout when that is controlled.
  std::vector<Vec2> sizes;
  sizes.reserve(children.size());
  float total = 0;
  for (RectTransform* c : children) {
    // The anchors meet after the first run, so later runs read back sizeDelta and the sizes stay
    // stable. A child stretched by its anchors has its size of that moment fixed in sizeDelta.
    Rect r = c->ResolveWith(own);
    Vec2 size{r.width, r.height};
    // Control applies only across the layout: width in a column, height in a row.
    if (isControllingChildWidth && axis == 1) size.x = innerW;
    if (isControllingChildHeight && axis == 0) size.y = innerH;
    sizes.push_back(size);
    total += axis == 0 ? size.x : size.y;
  }
  total += spacing * static_cast<float>(children.size() - 1);

  float ax = AlignX(childAlignment), ay = AlignY(childAlignment);
  // With 300 free, a total of 200 and middle alignment, a row starts 50 in from the left. A total
  // of 400 starts 50 before it, so the children stick out evenly on both sides.
  float cursor = axis == 0 ? left + (innerW - total) * ax : top - (innerH - total) * ay;
  for (size_t i = 0; i < children.size(); ++i) {
    RectTransform* c = children[i];
    Vec2 size = sizes[i];
    float x, y;  // the child's top left corner in this rectangle's space
    if (axis == 0) {
      x = cursor;
      y = top - (innerH - size.y) * ay;
      cursor += size.x + spacing;
    } else {
      x = left + (innerW - size.x) * ax;
      y = cursor;
      // Local y runs up, so a column moves its cursor down by subtracting.
      cursor -= size.y + spacing;
    }
    // Anchor every child at this rectangle's top left corner.
    c->anchorMin = {0, 1};
    c->anchorMax = {0, 1};
    c->sizeDelta = size;
    // The corner is turned into the pivot's place: a 100 x 40 child at x 10, y -5 with a centred
    // pivot gets 60, -25. The next step measures that from the top left corner, where the anchors
    // now sit.
    Vec2 pivotPoint{x + c->pivot.x * size.x, y - (1 - c->pivot.y) * size.y};
    c->anchoredPosition = {pivotPoint.x - own.x, pivotPoint.y - (own.y + own.height)};
  }
}

namespace {
// A node that is switched off ends the walk for its whole subtree. One without a RectTransform
// hands its children an empty rectangle at the origin, as RectTransform::ParentRect does.
void RebuildNode(Transform& t, const Rect& parentRect) {
  if (!t.GetObject().IsActiveSelf()) return;
  Rect own{0, 0, 0, 0};
  if (auto* rt = dynamic_cast<RectTransform*>(&t)) own = rt->ResolveWith(parentRect);
  for (const auto& c : t.GetObject().Components()) {
    if (!c->IsEnabled()) continue;
    // The static_casts below rely on UIKinds setting a bit only for components of that type.
    unsigned k = UIKinds(c.get());
    if (k & kSlider) static_cast<Slider*>(c.get())->UpdateVisuals();
    if (k & kLayout) static_cast<LayoutGroup*>(c.get())->Arrange();
  }
  for (Transform* child : t.Children()) RebuildNode(*child, own);
}
}  // namespace

void LayoutRebuilder::ForceRebuild(RectTransform& root) {
  // Resolving the root also resolves the RectTransforms directly above it, so the parent's
  // LastRect read next is current.
  root.Resolve();
  Rect parentRect{0, 0, 0, 0};
  if (auto* p = dynamic_cast<RectTransform*>(root.Parent())) parentRect = p->LastRect();
  RebuildNode(root, parentRect);
}

void LayoutGroup::Register(Registry& r) {
  r.AddRecord<RectOffset>("RectOffset")
      .Field("left", &RectOffset::left, "space at the left, canvas units")
      .Field("right", &RectOffset::right, "space at the right, canvas units")
      .Field("top", &RectOffset::top, "space at the top, canvas units")
      .Field("bottom", &RectOffset::bottom, "space at the bottom, canvas units");
  r.Add<LayoutGroup, Component>("LayoutGroup")
      .Field("padding", &LayoutGroup::padding, "space kept free inside the rectangle's edges")
      .Field("spacing", &LayoutGroup::spacing, "space between two children, canvas units")
      .Field("childAlignment", &LayoutGroup::childAlignment, "where the block of children sits inside the rectangle")
      .Field("isControllingChildWidth", &LayoutGroup::isControllingChildWidth,
             "children take the free width across the layout direction")
      .Field("isControllingChildHeight", &LayoutGroup::isControllingChildHeight,
             "children take the free height across the layout direction");
}

void VerticalLayoutGroup::Register(Registry& r) { r.Add<VerticalLayoutGroup, LayoutGroup>("VerticalLayoutGroup"); }
void HorizontalLayoutGroup::Register(Registry& r) {
  r.Add<HorizontalLayoutGroup, LayoutGroup>("HorizontalLayoutGroup");
}

}  // namespace kp
