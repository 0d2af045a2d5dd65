/*
 * Switches an overlay between shown and hidden by changing its group's alpha and input blocking,
 * then raises onShow or onHide. Show and Hide only delegate to the virtual
 * SetPopupVisibilitySmooth, so a derived overlay can replace the animation and keep the entry
 * points; the immediate pair stops running animations and writes the end state itself. Without a
 * group a call ends after the logged error and raises no event.
 */
#include "app/ui/BaseMenu.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

// The message takes the name from Type(), so a derived overlay is reported under its own type;
// "BaseMenu" is used when there is no type.
UIGroup* BaseMenu::Group(const char* operation) const {
  UIGroup* group = canvasGroup.Get();
  if (!group) {
    Log::Error(std::string(Type() ? Type()->name : "BaseMenu") + " on '" + GetObject().name + "': " + operation +
               " needs canvasGroup, which is not set");
  }
  return group;
}

void BaseMenu::Show() { SetPopupVisibilitySmooth(true); }

void BaseMenu::Hide() { SetPopupVisibilitySmooth(false); }

void BaseMenu::SetPopupVisibilitySmooth(bool isVisible) {
  UIGroup* group = Group(isVisible ? "Show" : "Hide");
  if (!group) return;
  // Showing restarts from 0 even if the overlay is partly visible. Hiding keeps the alpha it
  // finds, so an overlay hidden at 0.6 fades from 0.6 to 0.
  if (isVisible) group->SetAlpha(0.0f);
  group->SetBlockingInput(isVisible);
  // A running fade is left alone: the newer tween writes after it each frame and ends later.
  TweenAlpha(*group, isVisible ? 1.0f : 0.0f, fadeTime);
  (isVisible ? onShow : onHide).Invoke();
}

// Tweens are found by their target, here the group's address. An override that animates other
// objects has to end those tweens too.
void BaseMenu::StopAnimation(UIGroup& group) {
  // A fade still running would carry the overlay away from the state just set.
  Tweens().KillAll(&group);
}

void BaseMenu::ShowImmediate() {
  UIGroup* group = Group("ShowImmediate");
  if (!group) return;
  StopAnimation(*group);
  group->SetAlpha(1.0f);
  group->SetBlockingInput(true);
  // Raised last, so listeners find the alpha and the blocking already in their final state.
  onShow.Invoke();
}

void BaseMenu::HideImmediate() {
  UIGroup* group = Group("HideImmediate");
  if (!group) return;
  StopAnimation(*group);
  group->SetAlpha(0.0f);
  group->SetBlockingInput(false);
  onHide.Invoke();
}

void BaseMenu::Register(Registry& r) {
  r.Add<BaseMenu, Component>("BaseMenu")
      .Field("onShow", &BaseMenu::onShow, "raised when the overlay starts to show")
      .Field("onHide", &BaseMenu::onHide, "raised when the overlay starts to hide")
      .Field("canvasGroup", &BaseMenu::canvasGroup, "the overlay's root group, faded and made blocking; required")
      .Field("fadeTime", &BaseMenu::fadeTime, "seconds of the fade; default 0.2")
      .Operation("Show", &BaseMenu::Show, "fades in from the current alpha, then blocks input")
      .Operation("Hide", &BaseMenu::Hide, "fades out from the current alpha and stops blocking input")
      .Operation("ShowImmediate", &BaseMenu::ShowImmediate, "shown and blocking at once, stopping running fades")
      .Operation("HideImmediate", &BaseMenu::HideImmediate, "hidden and not blocking at once, stopping running fades");
}

}  // namespace kp::app
