// Drawing onto the screen for the renderer's passes: textured and plain quads in screen pixels,
// with clipping. The sprite pass and the user-interface pass draw through it.
#pragma once
#include <functional>

#include "engine/core/Math.h"

namespace kp {

class Texture;

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this after other: Apply(other.Apply(p)).
  constexpr Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr float Determinant() const { return a * d - b * c; }
  // False when the map is collapsed and has no inverse.
  bool Inverse(Affine2D& out) const;
};

class Painter {
 public:
  virtual ~Painter() = default;
  // Draws the source rectangle of the texture (its pixels, from the top left; width 0 means the
  // whole picture) onto the parallelogram whose image corners land on topLeft, topRight and
  // bottomLeft (screen pixels). Colour multiplies the picture; a null texture fills with colour.
  virtual void DrawQuad(const Texture* texture, Rect source, Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft,
                        Color color) = 0;
  // The same, filtering the picture smoothly (bilinear) when it is scaled; sampling stays inside
  // the source rectangle. Sliced pictures draw their pieces this way.
  virtual void DrawQuadSmooth(const Texture* texture, Rect source, Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft,
                              Color color) {
    DrawQuad(texture, source, topLeft, topRight, bottomLeft, color);
  }
  void FillRect(Rect screenRect, Color color) {
    DrawQuad(nullptr, {}, {screenRect.x, screenRect.y}, {screenRect.x + screenRect.width, screenRect.y},
             {screenRect.x, screenRect.y + screenRect.height}, color);
  }
  // Clipping to screen rectangles; nested clips intersect.
  virtual void PushClip(Rect screenRect) = 0;
  virtual void PopClip() = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

// Passes drawn every frame after the sprites, lower order first (the user interface is 100).
// Returns an id for RemoveRenderPass. Passes live with the screen module.
int AddRenderPass(int order, std::function<void(Painter&)> pass);
void RemoveRenderPass(int id);

}  // namespace kp
