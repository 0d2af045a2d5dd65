// The root of a user interface: scales a design made for referenceResolution to the screen and
// draws its widgets above the sprites, in hierarchy order (later children on top). Canvases draw
// in ascending sortingOrder. Include this header for every widget type.
//
// Scale: with w = log2(screen width / reference width) and h = log2(screen height / reference
// height), the scale factor is 2^(w + (h - w) * matchWidthOrHeight): 0 matches the width, 1 the
// height, 0.5 a blend; with a safeArea it is at most screen width / safeArea.x and screen height /
// safeArea.y, so that centred content of that size (popups, say) fits every screen shape. The canvas
// object's RectTransform covers the screen in canvas units.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kp {

class Registry;
class RectTransform;

class Canvas : public Component {
 public:
  // Fields: referenceResolution (design size in pixels), matchWidthOrHeight (0..1), safeArea (canvas
  // units that always fit; 0 on an axis: no limit there), sortingOrder.
  Vec2 referenceResolution{2732, 2048};
  float matchWidthOrHeight = 0;
  Vec2 safeArea{0, 0};
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  RectTransform* GetRectTransform() const;
  // A canvas with no enabled canvas above it; nested canvases are part of their root's drawing.
  bool IsRootCanvas() const;
  // Fits the canvas rectangle to the screen (done every frame before layout and drawing).
  void FitToScreen();

  // Enabled canvases in the order they were enabled.
  static const std::vector<Canvas*>& All();
  // Enabled root canvases in drawing order (sortingOrder, then hierarchy order).
  static std::vector<Canvas*> RootsInDrawOrder();
  // The same into out (cleared first), for callers that keep the vector between frames.
  static void RootsInDrawOrder(std::vector<Canvas*>& out);

  void OnEnable() override;
  void OnDisable() override;
  static void Register(Registry& r);
};

}  // namespace kp

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UIRaycaster.h"
