/*
 * Drives the alpha and input blocking of one widget group so that it can hide a scene change. The
 * two animated calls meet in Fade and differ there only in direction and duration, while the
 * immediate pair writes the end state directly. Each path first resolves the group through Cover,
 * so a missing group is logged in one place, under the name of the requested operation. Code that
 * must act once the cover is up passes a callback, as SceneLoader does to start its load.
 */
#include "app/launch/ScreenFader.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

UIGroup* ScreenFader::Cover(const char* operation) const {
  UIGroup* group = canvasGroup.Get();
  if (!group) {
    Log::Error(std::string("ScreenFader on '") + GetObject().name + "': " + operation +
               " needs canvasGroup, which is not set");
  }
  return group;
}

void ScreenFader::Fade(bool isComingUp, float duration, Callback onComplete) {
  UIGroup* group = Cover(isComingUp ? "FadeScreenIn" : "FadeScreenOut");
  if (!group) {
    // Nothing to fade: whoever waits for the cover (a scene change) goes on at once.
    if (onComplete) onComplete();
    return;
  }
  // Input blocking switches first: a rising cover swallows taps from its first moment, a vanishing
  // one lets them through while it is still visible.
  group->SetBlockingInput(isComingUp);
  // The start value is written outright, so a fade does not continue from the present alpha: a
  // cover at 0.4 that is told to come up jumps to 0 and then climbs to 1 over duration seconds.
  group->SetAlpha(isComingUp ? 0.0f : 1.0f);
  Tween fade = TweenAlpha(*group, isComingUp ? 1.0f : 0.0f, duration);
  if (onComplete) fade.OnComplete(std::move(onComplete));
}

void ScreenFader::FadeScreenIn(Callback onComplete) { Fade(true, screenFadeInTime, std::move(onComplete)); }

void ScreenFader::FadeScreenOut(Callback onComplete) { Fade(false, screenFadeOutTime, std::move(onComplete)); }

void ScreenFader::FadeScreenInImmediate() {
  if (UIGroup* group = Cover("FadeScreenInImmediate")) {
    group->SetAlpha(1.0f);
    group->SetBlockingInput(true);
  }
}

void ScreenFader::FadeScreenOutImmediate() {
  if (UIGroup* group = Cover("FadeScreenOutImmediate")) {
    group->SetAlpha(0.0f);
    group->SetBlockingInput(false);
  }
}

void ScreenFader::Register(Registry& r) {
  // FadeScreenIn and FadeScreenOut are overloaded, so the casts are needed to select the forms
  // without arguments; a bare member pointer would be ambiguous.
  r.Add<ScreenFader, Component>("ScreenFader")
      .Description("fades the scene's cover in and out")
      .Field("screenFadeInTime", &ScreenFader::screenFadeInTime, "seconds of the cover coming up")
      .Field("screenFadeOutTime", &ScreenFader::screenFadeOutTime, "seconds of the cover vanishing")
      .Field("canvasGroup", &ScreenFader::canvasGroup, "the cover")
      .Operation("FadeScreenIn", static_cast<void (ScreenFader::*)()>(&ScreenFader::FadeScreenIn),
                 "blocks input at once and fades the cover up to opaque")
      .Operation("FadeScreenOut", static_cast<void (ScreenFader::*)()>(&ScreenFader::FadeScreenOut),
                 "lets input through at once and fades the cover away")
      .Operation("FadeScreenInImmediate", &ScreenFader::FadeScreenInImmediate, "opaque and blocking input at once")
      .Operation("FadeScreenOutImmediate", &ScreenFader::FadeScreenOutImmediate,
                 "transparent and letting input through at once");
}

}  // namespace kp::app
