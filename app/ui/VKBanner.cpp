#include "app/ui/VKBanner.h"

#include "app/animation/MoveToPointAnimation.h"
#include "engine/l10n/LocalizationManager.h"
#include "app/ui/OutsideLink.h"
#include "app/ui/ParentalGateScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

namespace {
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
  button->SetActive(isActive && LocalizationManager::Get().CurrentLanguage() == kBannerLanguage);
}

void VKBanner::OpenVKLink() {
  ParentalGateScreen* gate = parentalGateScreen.Get();
  if (!gate) {
    // The page is never opened around the gate.
    Log::Error("VKBanner on '" + GetObject().name + "': parentalGateScreen is not set; the page was not opened");
    return;
  }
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
  isLabelVisible = true;
  animation->Play();
}

void VKBanner::Register(Registry& r) {
  r.Add<VKBanner, Component>("VKBanner")
      .Field("vkLink", &VKBanner::vkLink)
      .Field("buttonRoot", &VKBanner::buttonRoot)
      .Field("parentalGateScreen", &VKBanner::parentalGateScreen)
      .Field("showLabelAnimation", &VKBanner::showLabelAnimation)
      .Operation("SetButtonActive", &VKBanner::SetButtonActive)
      .Operation("OpenVKLink", &VKBanner::OpenVKLink)
      .Operation("ShowLabel", &VKBanner::ShowLabel)
      .Operation("OnLabelHide", &VKBanner::OnLabelHide);
}

}  // namespace kp::app
