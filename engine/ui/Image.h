// A picture (or a plain colour when it has none) filling its rectangle, optionally only a part of
// it (fill amount) for progress bars, or sliced: fixed corners and edges around a stretched middle
// (rounded panels and buttons keep their corners at any size).
#pragma once
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace kp {

enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
 public:
  // Fields: sprite (picture, by path; none draws a plain colour), fillAmount (0..1, the part shown),
  // fillMethod (Horizontal or Vertical), fillOrigin (0: from the left/bottom, 1: from the right/top),
  // isPreserveAspect (fit the picture inside the rectangle keeping its shape), sliceBorder (left,
  // right, top, bottom in the picture's pixels: any border above 0 draws the picture sliced in nine,
  // corners unscaled, edges stretched along, the middle both ways, all filtered smoothly; fill and
  // aspect settings do not apply then), sliceScale (canvas units per picture pixel of the borders;
  // borders wider than the rectangle shrink to fit).
  // Operations: SetSprite, SetFillAmount, SetNativeSize.
  Ref<Texture> sprite;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool isPreserveAspect = false;
  RectOffset sliceBorder;
  float sliceScale = 1;

  void SetSprite(Texture* texture) { sprite = texture; }
  Texture* GetSprite() const { return sprite.Get(); }
  void SetFillAmount(float amount);
  // Sizes the rectangle to the picture's pixel size (anchors collapse to anchorMin).
  void SetNativeSize();

  bool IsSliced() const;
  void Draw(UIDrawContext& context) override;
  static void Register(Registry& r);

 private:
  void DrawSliced(UIDrawContext& context, Rect r, const Texture& texture);
};

}  // namespace kp
