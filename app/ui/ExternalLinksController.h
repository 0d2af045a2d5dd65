// Opens the app's outside pages (terms of use, privacy policy, support) in the current language,
// through the parental gate when the calling button asks for it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kp {
class Registry;
}

namespace kp::app {

class ParentalGateScreen;

// One page address for one language.
struct LocalizedURL {
  // Fields: language (a language name exactly as the localization manager names it), url.
  using IsRecord = void;
  std::string language;
  std::string url;
};

// ExternalLinksController
//   Fields: parentalGateScreen (the gate used when a link asks for it), privacyPolicyURLs,
//   termsOfUseURLs, supportURLs (one record per language; the first record of the current language
//   is used). Operations: OpenTermsOfUse, OpenPrivacyPolicy, OpenSupportURL (each with the button's
//   parentalGateEnabled: on, the gate is asked first; off, the link opens only while the gate holds
//   a grown-up's pass, such as the grown-ups panel opened through it, and is refused and logged
//   otherwise: no link ever opens around the gate). A list without a record for the current language logs an error
//   naming the list and the language and opens nothing. The address is picked when the button is pressed, so a language
//   change while the gate is open does not change what opens.
class ExternalLinksController : public Component {
 public:
  Ref<ParentalGateScreen> parentalGateScreen;
  std::vector<LocalizedURL> privacyPolicyURLs;
  std::vector<LocalizedURL> termsOfUseURLs;
  std::vector<LocalizedURL> supportURLs;

  void OpenTermsOfUse(bool parentalGateEnabled);
  void OpenPrivacyPolicy(bool parentalGateEnabled);
  void OpenSupportURL(bool parentalGateEnabled);

  static void Register(Registry& r);

 private:
  void OpenFrom(const std::vector<LocalizedURL>& list, const char* listName, bool parentalGateEnabled);
  void OpenLink(const std::string& link, bool parentalGateEnabled);
};

}  // namespace kp::app
