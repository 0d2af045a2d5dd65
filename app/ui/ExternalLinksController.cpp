/*
 * Picks a page address for the current language and opens it, with or without asking the parental
 * gate first. Each public operation hands its own list to OpenFrom, which selects the record, and
 * OpenLink then chooses the route. Both routes end in OpenOutsideLink, which is given the gate,
 * the address and a text naming this component.
 */
#include "app/ui/ExternalLinksController.h"

#include "app/ui/OutsideLink.h"
#include "app/ui/ParentalGateScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/l10n/LocalizationManager.h"

namespace kp::app {

void ExternalLinksController::OpenTermsOfUse(bool parentalGateEnabled) {
  OpenFrom(termsOfUseURLs, "termsOfUseURLs", parentalGateEnabled);
}

void ExternalLinksController::OpenPrivacyPolicy(bool parentalGateEnabled) {
  OpenFrom(privacyPolicyURLs, "privacyPolicyURLs", parentalGateEnabled);
}

void ExternalLinksController::OpenSupportURL(bool parentalGateEnabled) {
  OpenFrom(supportURLs, "supportURLs", parentalGateEnabled);
}

// The listName argument serves only the error message, where it tells which of the three lists
// lacks the language.
void ExternalLinksController::OpenFrom(const std::vector<LocalizedURL>& list, const char* listName,
                                       bool parentalGateEnabled) {
  const std::string language = LocalizationManager::Get().CurrentLanguage();
  for (const LocalizedURL& record : list) {
    // The match is exact, including case: a record for "english" is passed over when the current
    // language is "English". There is no fallback to another language.
    if (record.language == language) {
      OpenLink(record.url, parentalGateEnabled);
      // Leaves even when OpenLink refuses the link, so the error below is logged only for a
      // missing record.
      return;
    }
  }
  Log::Error("ExternalLinksController on '" + GetObject().name + "': " + listName + " has no record for language \"" +
             language + "\"; nothing opened");
}

void ExternalLinksController::OpenLink(const std::string& link, bool parentalGateEnabled) {
  const std::string who = "ExternalLinksController on '" + GetObject().name + "'";
  // May be null here: the route without asking passes it on as it is, while the gated route stops
  // with an error.
  ParentalGateScreen* gate = parentalGateScreen.Get();
  if (!parentalGateEnabled) {
    // Without asking, a link opens only while a grown-up's pass is held (the grown-ups panel).
    OpenOutsideLink(gate, link, who);
    return;
  }
  if (!gate) {
    // Never around the gate: a link that asks for it stays closed without one.
    Log::Error(who + ": parentalGateScreen is not set; the link behind the gate was not opened");
    return;
  }
  Ref<ParentalGateScreen> gateRef(gate);
  // The callback can run after this function has returned, so it copies the address and the name
  // instead of referring to the list. The gate is held as a Ref and resolved again when the
  // callback runs. Nothing of this controller is captured, so the callback does not depend on it
  // still existing.
  gate->Show([gateRef, link, who] { OpenOutsideLink(gateRef.Get(), link, who); });
}

void ExternalLinksController::Register(Registry& r) {
  r.AddRecord<LocalizedURL>("LocalizedURL")
      .Field("language", &LocalizedURL::language, "the language the address is for")
      .Field("url", &LocalizedURL::url, "the page's address in that language");
  r.Add<ExternalLinksController, Component>("ExternalLinksController")
      .Field("parentalGateScreen", &ExternalLinksController::parentalGateScreen,
             "the gate asked first when a link's button asks for it")
      .Field("privacyPolicyURLs", &ExternalLinksController::privacyPolicyURLs,
             "the privacy policy page, one record per language")
      .Field("termsOfUseURLs", &ExternalLinksController::termsOfUseURLs,
             "the terms of use page, one record per language")
      .Field("supportURLs", &ExternalLinksController::supportURLs, "the support page, one record per language")
      .Operation("OpenTermsOfUse", &ExternalLinksController::OpenTermsOfUse,
                 "opens the terms of use in the current language; true: through the gate first")
      .Operation("OpenPrivacyPolicy", &ExternalLinksController::OpenPrivacyPolicy,
                 "opens the privacy policy in the current language; true: through the gate first")
      .Operation("OpenSupportURL", &ExternalLinksController::OpenSupportURL,
                 "opens the support page in the current language; true: through the gate first");
}

}  // namespace kp::app
