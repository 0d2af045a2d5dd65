// World-space drawables: the Renderer base (draw order, bounds) and the sprite renderer that draws
// one picture centred on its object, pixelsPerUnit pixels to a world unit.
#pragma once
#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace kp {

class Registry;
class Painter;
struct CameraView;

// Renderers draw in the order (sortingLayer, sortingOrder, hierarchy order): lower first.
class Renderer : public Component {
 public:
  // Fields: sortingLayer (int; layers draw in ascending order), sortingOrder (within the layer).
  int sortingLayer = 0;
  int sortingOrder = 0;

  int GetSortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int order) { sortingOrder = order; }
  // The draw order's first two keys: a draws before b by (sortingLayer, sortingOrder) alone.
  static bool SortsBefore(const Renderer& a, const Renderer& b) {
    return a.sortingLayer != b.sortingLayer ? a.sortingLayer < b.sortingLayer : a.sortingOrder < b.sortingOrder;
  }
  // Whether a is drawn after b, so over it where they overlap: (sortingLayer, sortingOrder), then the
  // hierarchy order the frame collects renderers in (depth first; a parent before its children, an
  // object's renderers in component order). Input uses it to give a touch to what is seen on top.
  static bool IsDrawnAfter(const Renderer& a, const Renderer& b);
  // Axis-aligned world-space bounds of what is drawn; empty (zero size) when nothing is.
  virtual Rect Bounds() const = 0;
  // Draws for the camera's view; called in sorting order while the renderer is active and enabled.
  virtual void Draw(Painter& painter, const CameraView& view) = 0;
  static void Register(Registry& r);
};

class SpriteRenderer : public Renderer, public HasAlpha {
 public:
  // Fields: sprite (picture, by path), color (tint and alpha), flipX, flipY, pixelsPerUnit (picture
  // pixels per world unit). Operations: SetSprite, SetColor, SetAlpha, SetFlipX, SetFlipY.
  Ref<Texture> sprite;
  Color color{1, 1, 1, 1};
  bool flipX = false;
  bool flipY = false;
  float pixelsPerUnit = 100;

  void SetSprite(Texture* texture) { sprite = texture; }
  void SetColor(Color c) { color = c; }
  void SetFlipX(bool isFlipped) { flipX = isFlipped; }
  void SetFlipY(bool isFlipped) { flipY = isFlipped; }
  float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }

  // Size of the picture in world units before the object's scale.
  Vec2 LocalSize() const;
  Rect Bounds() const override;
  void Draw(Painter& painter, const CameraView& view) override;
  static void Register(Registry& r);

 private:
  // World corners (top left, top right, bottom left of the picture) cached by transform version.
  void UpdateCorners() const;
  mutable Vec3 corners[3];
  mutable uint64_t cornersVersion = ~0ull;
  mutable const Texture* cornersTexture = nullptr;
  mutable float cornersPpu = 0;
  mutable bool cornersFlipX = false, cornersFlipY = false;
};

}  // namespace kp
