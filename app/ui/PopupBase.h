// Base of popup windows: the window grows from nothing to full size over a dimmed backdrop when
// shown and shrinks back to nothing when hidden.
#pragma once
#include "app/ui/BaseMenu.h"
#include "engine/tween/Tween.h"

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
//   to 1; hiding: scale 1, alpha 1, backdrop off, shrink to 0. Input blocking and the final alpha
//   (1 shown, 0 hidden) change only when the scaling ends, so a closing popup still blocks taps and
//   an opening one lets them through. A new Show or Hide replaces a scaling still running, except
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
  Tween windowTween;
  bool isGrowing = false;  // the direction of windowTween while it runs
};

}  // namespace kp::app
