// Base of popup windows: the window grows from nothing to full size over a dimmed backdrop when
// shown and shrinks back to nothing when hidden.
#pragma once
#include "app/ui/BaseMenu.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

#include <optional>

namespace kp {
class RectTransform;
class Image;
class Text;
}  // namespace kp

namespace kp::app {

// PopupBase (a BaseMenu; fadeTime is the window's scaling time, default 0.2)
//   Fields: popupWindow (the window that grows and shrinks; required), semitransparentBackground
//   (the dimming backdrop, enabled only while shown; required), headerText (the title label).
//   Show/Hide raise neither onShow nor onHide. Showing: window scale 0, alpha 1, backdrop on, grow
//   to 1; hiding: scale 1, alpha 1, backdrop no longer drawn, shrink to 0. The popup blocks input
//   from the first moment of either change, the closing backdrop still catching taps (drawn clear)
//   until the window is gone: a popup opening or closing never passes a tap to what lies under it.
//   When the scaling ends, input blocking and the alpha settle (on and 1 shown, off and 0 hidden)
//   and the hidden popup's backdrop is switched off. A new Show or Hide replaces a scaling still running, except
//   that Hide on a popup that is hidden (alpha 0, not blocking) or already closing does nothing. The
//   immediate forms act on the group, after finishing a running scaling at its end size.
class PopupBase : public BaseMenu {
 public:
  Ref<RectTransform> popupWindow;
  Ref<Image> semitransparentBackground;
  Ref<Text> headerText;

  static void Register(Registry& r);

 protected:
  void SetPopupVisibilitySmooth(bool isVisible) override;
  void StopAnimation(UIGroup& group) override;

 private:
  void RestoreBackdropColour(Image& backdrop);

  Tween windowTween;
  std::optional<Color> backdropColour;  // the backdrop's own colour while a closing one is drawn clear
  bool isGrowing = false;               // the direction of windowTween while it runs
};

}  // namespace kp::app
