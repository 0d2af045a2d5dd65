/*
 * Turns a sprite's transform, picture size and flips into a world-space quad, and settles which of
 * two renderers is drawn later. Draw and Bounds both go through UpdateCorners, which recomputes
 * three cached corners only when one of their inputs has changed. IsDrawnAfter compares the
 * sorting keys first and walks the transform hierarchy only on a tie. The Register functions
 * publish the fields and operations by name.
 */
#include "engine/render/SpriteRenderer.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"

namespace kp {

Vec2 SpriteRenderer::LocalSize() const {
  const Texture* t = sprite.Get();
  if (!t || pixelsPerUnit <= 0) return {0, 0};
  return {t->Width() / pixelsPerUnit, t->Height() / pixelsPerUnit};
}

// Fields may be written directly as well as through setters, so nothing marks the cache dirty;
// each input is compared with the value last used. A new field that affects the corners must join
// both this test and the assignments at the end.
void SpriteRenderer::UpdateCorners() const {
  const Transform& t = GetTransform();
  const Texture* tex = sprite.Get();
  if (cornersVersion == t.Version() && cornersTexture == tex && cornersPpu == pixelsPerUnit && cornersFlipX == flipX &&
      cornersFlipY == flipY)
    return;
  Vec2 size = LocalSize();
  // A flip negates a half extent, which swaps the corners and so mirrors the picture. A 200x100
  // picture at 100 pixels per unit gives hx = 1, hy = 0.5 and a first corner of (-1, 0.5); with
  // flipX that corner becomes (1, 0.5).
  float hx = size.x * 0.5f * (flipX ? -1.0f : 1.0f), hy = size.y * 0.5f * (flipY ? -1.0f : 1.0f);
  corners[0] = t.TransformPoint({-hx, hy, 0});
  corners[1] = t.TransformPoint({hx, hy, 0});
  corners[2] = t.TransformPoint({-hx, -hy, 0});
  cornersVersion = t.Version();
  cornersTexture = tex;
  cornersPpu = pixelsPerUnit;
  cornersFlipX = flipX;
  cornersFlipY = flipY;
}

Rect SpriteRenderer::Bounds() const {
  if (!sprite.Get()) {
    Vec3 p = GetTransform().Position();
    return {p.x, p.y, 0, 0};
  }
  UpdateCorners();
  // The quad is a parallelogram, so three corners fix the fourth: (1, 0.5) + (-1, -0.5) - (-1,
  // 0.5) = (1, -0.5).
  Vec3 fourth = corners[1] + corners[2] - corners[0];
  // Rotation or a flip can make any corner the outermost, so all four are compared on both axes.
  float x0 = std::min({corners[0].x, corners[1].x, corners[2].x, fourth.x});
  float x1 = std::max({corners[0].x, corners[1].x, corners[2].x, fourth.x});
  float y0 = std::min({corners[0].y, corners[1].y, corners[2].y, fourth.y});
  float y1 = std::max({corners[0].y, corners[1].y, corners[2].y, fourth.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(Painter& painter, const CameraView& view) {
  const Texture* tex = sprite.Get();
  if (!tex || color.a <= 0) return;
  UpdateCorners();
  painter.DrawQuad(tex, {}, view.WorldToScreen(corners[0]), view.WorldToScreen(corners[1]),
                   view.WorldToScreen(corners[2]), color);
}

namespace {
// Counts the ancestors: 0 for a root, 1 for its child.
int Depth(const Transform* t) {
  int depth = 0;
  for (; t->Parent(); t = t->Parent()) ++depth;
  return depth;
}
}  // namespace

bool Renderer::IsDrawnAfter(const Renderer& a, const Renderer& b) {
  if (SortsBefore(b, a)) return true;
  if (SortsBefore(a, b)) return false;
  const Transform* ta = &a.GetTransform();
  const Transform* tb = &b.GetTransform();
  if (ta == tb) {  // one object: component order
    // The component met first is drawn first. Comparing a renderer with itself ends at the first
    // test with false.
    for (const auto& c : a.GetObject().Components()) {
      if (c.get() == &a) return false;
      if (c.get() == &b) return true;
    }
    return false;
  }
  // Depth-first order without building paths: lift the deeper one to the other's depth; an ancestor
  // comes first; otherwise the sibling order where the two lines meet decides.
  int da = Depth(ta), db = Depth(tb);
  // At most one of these two loops runs. With depths 3 and 1, a climbs two levels, and meeting tb
  // on the way means b is its ancestor.
  for (; da > db; --da) {
    ta = ta->Parent();
    if (ta == tb) return true;  // b is an ancestor of a: a comes later
  }
  for (; db > da; --db) {
    tb = tb->Parent();
    if (tb == ta) return false;
  }
  // Both are now at equal depth and distinct, so they climb in step until they share a parent. Two
  // roots both have a null parent, which ends the loop at the latest there.
  while (ta->Parent() != tb->Parent()) {
    ta = ta->Parent();
    tb = tb->Parent();
  }
  // Sibling indices of roots in different scenes are not comparable, so neither renderer counts as
  // after the other.
  if (ta->GetObject().GetScene() != tb->GetObject().GetScene()) return false;
  return ta->SiblingIndex() > tb->SiblingIndex();
}

void Renderer::Register(Registry& r) {
  r.Add<Renderer, Component>("Renderer")
      .Description("base of world-space drawables: draw order")
      .Field("sortingLayer", &Renderer::sortingLayer, "layers draw in ascending order")
      .Field("sortingOrder", &Renderer::sortingOrder, "order within the layer")
      .Operation("SetSortingOrder", &Renderer::SetSortingOrder,
                 "sets the order within the sorting layer; higher draws later");
}

void SpriteRenderer::Register(Registry& r) {
  r.Add<SpriteRenderer, Renderer>("SpriteRenderer")
      .Description("draws one picture centred on its object")
      .Field("sprite", &SpriteRenderer::sprite, "the picture")
      .Field("color", &SpriteRenderer::color, "tint and alpha")
      .Field("flipX", &SpriteRenderer::flipX, "mirror left to right")
      .Field("flipY", &SpriteRenderer::flipY, "mirror top to bottom")
      .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit, "picture pixels per world unit")
      .Operation("SetSprite", &SpriteRenderer::SetSprite, "draws another picture")
      .Operation("SetColor", &SpriteRenderer::SetColor, "sets the tint colour")
      .Operation("SetAlpha", &SpriteRenderer::SetAlpha, "sets the tint's alpha, 0..1")
      .Operation("SetFlipX", &SpriteRenderer::SetFlipX, "mirrors the picture left to right")
      .Operation("SetFlipY", &SpriteRenderer::SetFlipY, "mirrors the picture top to bottom");
}

}  // namespace kp
