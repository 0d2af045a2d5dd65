#include "app/ui/PopupBase.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

void PopupBase::SetPopupVisibilitySmooth(bool isVisible) {
  const char* operation = isVisible ? "Show" : "Hide";
  UIGroup* group = Group(operation);
  RectTransform* window = popupWindow.Get();
  Image* backdrop = semitransparentBackground.Get();
  if (!window || !backdrop) {
    Log::Error(std::string(Type() ? Type()->name : "PopupBase") + " on '" + GetObject().name + "': " + operation +
               " needs " + (!window ? "popupWindow" : "semitransparentBackground") + ", which is not set");
  }
  if (!group || !window || !backdrop) return;
  // Hiding a popup that is hidden or already closing changes nothing: restarting the close would
  // first put the window back at full size, a flash of a popup that was never meant to show.
  if (!isVisible && (windowTween.IsActive() ? !isGrowing : group->alpha <= 0.0f && !group->isBlockingInput)) return;

  // The newer change wins outright: the older one's end would otherwise reset the group's alpha and
  // input blocking under it (a popup reopened while closing would vanish mid-grow).
  windowTween.Kill();
  window->SetLocalScale(isVisible ? Vec3{0, 0, 0} : Vec3{1, 1, 1});
  group->SetAlpha(1.0f);
  // A popup on its way in or out swallows every tap: one on a small window still growing, or
  // beside one shrinking, would otherwise land on what lies under it (a card starting an episode).
  // The closing backdrop is no longer drawn but still catches taps until the window is gone.
  group->SetBlockingInput(true);
  RestoreBackdropColour(*backdrop);
  backdrop->SetEnabled(true);
  if (!isVisible) {
    backdropColour = backdrop->color;
    backdrop->color.a = 0.0f;
  }
  windowTween = TweenLocalScale(*window, isVisible ? Vec3{1, 1, 1} : Vec3{0, 0, 0}, fadeTime);
  isGrowing = isVisible;
  Ref<PopupBase> self(this);
  windowTween.OnComplete([self, isVisible] {
    PopupBase* popup = self.Get();
    if (!popup) return;
    if (Image* b = popup->semitransparentBackground.Get()) {
      popup->RestoreBackdropColour(*b);
      b->SetEnabled(isVisible);
    }
    if (UIGroup* g = popup->canvasGroup.Get()) {
      g->SetBlockingInput(isVisible);
      g->SetAlpha(isVisible ? 1.0f : 0.0f);
    }
  });
}

void PopupBase::RestoreBackdropColour(Image& backdrop) {
  if (!backdropColour) return;
  backdrop.color = *backdropColour;
  backdropColour.reset();
}

void PopupBase::StopAnimation(UIGroup& group) {
  // Finish the window's change first (its scale ends where it was going), so its end cannot
  // override the group state an immediate show or hide is about to set.
  windowTween.Complete();
  BaseMenu::StopAnimation(group);
}

void PopupBase::Register(Registry& r) {
  r.Add<PopupBase, BaseMenu>("PopupBase")
      .Field("popupWindow", &PopupBase::popupWindow)
      .Field("semitransparentBackground", &PopupBase::semitransparentBackground)
      .Field("headerText", &PopupBase::headerText);
}

}  // namespace kp::app
