/*
 * Ties the banner's button and label to the current language and sends the link through the
 * parental gate. The language is read afresh in each call and nothing here listens for a change of
 * it, so SetButtonActive has to be called again for the button to follow one.
 */
#include "app/ui/VKBanner.h"

#include "app/animation/MoveToPointAnimation.h"
#include "app/ui/OutsideLink.h"
#include "app/ui/ParentalGateScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/l10n/LocalizationManager.h"

namespace kp::app {

namespace {
// Compared whole with what CurrentLanguage() returns, so a short code or another spelling would
// keep the banner hidden.
constexpr const char* kBannerLanguage = "Russian";
}

void VKBanner::OnStart() {
  Instance = this;
  SetButtonActive(true);
}

void VKBanner::SetButtonActive(bool isActive) {
  SceneObject* button = buttonRoot.Get();
  if (!button) {
    Log::Error("VKBanner on '" + GetObject().name + "': buttonRoot is not set");
    return;
  }
  // Asking for true is not enough: with "English" as the language, SetButtonActive(true) switches
  // the button off.
  button->SetActive(isActive && LocalizationManager::Get().CurrentLanguage() == kBannerLanguage);
}

void VKBanner::OpenVKLink() {
  ParentalGateScreen* gate = parentalGateScreen.Get();
  if (!gate) {
    // The page is never opened around the gate.
    Log::Error("VKBanner on '" + GetObject().name + "': parentalGateScreen is not set; the page was not opened");
    return;
  }
  // The callback holds a Ref and copies of the link and the name, so it uses nothing of this
  // banner when it runs later.
  Ref<ParentalGateScreen> gateRef(gate);
  gate->Show([gateRef, link = vkLink, who = "VKBanner on '" + GetObject().name + "'"] {
    OpenOutsideLink(gateRef.Get(), link, who);
  });
}

void VKBanner::ShowLabel() {
  if (isLabelVisible || LocalizationManager::Get().CurrentLanguage() != kBannerLanguage) return;
  MoveToPointAnimation* animation = showLabelAnimation.Get();
  if (!animation) {
    Log::Error("VKBanner on '" + GetObject().name + "': showLabelAnimation is not set");
    return;
  }
  // Set after the missing-animation check, so a failed call can be repeated, and before Play, so
  // an OnLabelHide arriving during Play is not overwritten.
  isLabelVisible = true;
  animation->Play();
}

void VKBanner::Register(Registry& r) {
  r.Add<VKBanner, Component>("VKBanner")
      .Field("vkLink", &VKBanner::vkLink, "the social network page's URL")
      .Field("buttonRoot", &VKBanner::buttonRoot, "the banner's button, shown and hidden as a whole")
      .Field("parentalGateScreen", &VKBanner::parentalGateScreen, "the gate asked before the page opens")
      .Field("showLabelAnimation", &VKBanner::showLabelAnimation, "slides the label into view")
      .Operation("SetButtonActive", &VKBanner::SetButtonActive,
                 "shows the button only when asked and the language is Russian")
      .Operation("OpenVKLink", &VKBanner::OpenVKLink, "opens the page through the parental gate")
      .Operation("ShowLabel", &VKBanner::ShowLabel, "plays the label animation once until OnLabelHide (Russian only)")
      .Operation("OnLabelHide", &VKBanner::OnLabelHide, "reports the label gone, so ShowLabel may play again");
}

}  // namespace kp::app
