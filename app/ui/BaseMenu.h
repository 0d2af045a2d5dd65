// Base of overlays (menus, screens, popups): shows and hides a widget group by fading its alpha,
// switches its input blocking, and raises an event as it starts to show or hide.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Registry;
class UIGroup;
}  // namespace kp

namespace kp::app {

// BaseMenu
//   Fields: onShow (raised when the overlay starts to show), onHide (raised when it starts to hide),
//   canvasGroup (the overlay's root group; required), fadeTime (seconds of the fade; default 0.2).
//   Operations: Show, Hide (animated, through SetPopupVisibilitySmooth), ShowImmediate, HideImmediate.
//   Nothing happens on creation or start: the initial look is what the scene saved.
//   A fade starts from the group's current alpha (0 when showing) and does not stop a running one;
//   the immediate forms do stop running fades of the group, so that the state they set stays.
class BaseMenu : public Component {
 public:
  NoArgsEvent onShow;
  NoArgsEvent onHide;
  Ref<UIGroup> canvasGroup;
  float fadeTime = 0.2f;

  virtual void Show();
  virtual void Hide();
  virtual void ShowImmediate();  // alpha 1, input blocking on, onShow
  virtual void HideImmediate();  // alpha 0, input blocking off, onHide

  static void Register(Registry& r);

 protected:
  // The animated change; derived overlays replace it (popups grow instead of fading).
  virtual void SetPopupVisibilitySmooth(bool isVisible);
  // Ends animations that would carry the overlay away from the state an immediate show or hide
  // sets; the base kills the group's running fades.
  virtual void StopAnimation(UIGroup& group);
  // The group, or null with an error naming this overlay when canvasGroup is not set or gone.
  UIGroup* Group(const char* operation) const;
};

}  // namespace kp::app
