// A picture (or a plain colour when it has none) filling its rectangle, optionally only a part of
// it (fill amount) for progress bars.
#pragma once
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace kp {

enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
 public:
  // Fields: sprite (picture, by path; none draws a plain colour), fillAmount (0..1, the part shown),
  // fillMethod (Horizontal or Vertical), fillOrigin (0: from the left/bottom, 1: from the right/top),
  // isPreserveAspect (fit the picture inside the rectangle keeping its shape).
  // Operations: SetSprite, SetFillAmount, SetNativeSize.
  Ref<Texture> sprite;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool isPreserveAspect = false;

  void SetSprite(Texture* texture) { sprite = texture; }
  Texture* GetSprite() const { return sprite.Get(); }
  void SetFillAmount(float amount);
  // Sizes the rectangle to the picture's pixel size (anchors collapse to anchorMin).
  void SetNativeSize();

  void Draw(UIDrawContext& context) override;
  static void Register(Registry& r);
};

}  // namespace kp
