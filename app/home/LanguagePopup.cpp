/*
 * Keeps the language buttons' pictures in step with a chosen language and passes a new choice on
 * to the home screen. InitPopup and SetLanguage both go through UpdateButtons, which pairs buttons
 * with the catalogue's records purely by position. The catalogue is fetched from the home screen
 * on every call and not kept here.
 */
#include "app/home/LanguagePopup.h"

#include "app/home/ContentPrefs.h"
#include "app/home/HomeScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace kp::app {

namespace {
// Gives null both when the home screen reference is empty and when the screen has no catalogue, so
// one test covers the two cases.
const ContentPrefs* LoadedCatalogue(const Ref<HomeScreen>& homeScreen) {
  const HomeScreen* screen = homeScreen.Get();
  return screen ? screen->getContentPrefs() : nullptr;
}
}  // namespace

void LanguagePopup::InitPopup() {
  if (!LoadedCatalogue(homeScreen)) return;
  UpdateButtons(LocalizationManager::Get().CurrentLanguage());
}

void LanguagePopup::SetLanguage(const std::string& language) {
  if (language == LocalizationManager::Get().CurrentLanguage()) return;
  if (!LoadedCatalogue(homeScreen)) return;
  // The language is passed in because the home screen has not been told of the choice yet. The
  // check above also proves homeScreen is set, which the next call relies on.
  UpdateButtons(language);
  homeScreen->SetLanguage(language);
  Hide();
}

void LanguagePopup::UpdateButtons(const std::string& language) {
  const ContentPrefs* prefs = LoadedCatalogue(homeScreen);
  if (!prefs) return;
  const auto& records = prefs->contentDataList;
  for (size_t i = 0; i < records.size(); ++i) {
    const LocalizedContentData& record = records[i];
    // Buttons run out in index order, so every later record would lack one too and the loop ends.
    // Surplus buttons are left untouched.
    if (i >= buttons.size()) {
      Log::Error("LanguagePopup on '" + GetObject().name + "': no button for language record " + std::to_string(i) +
                 " (\"" + record.name + "\")");
      return;
    }
    Button* button = buttons[i].Get();
    Image* image = button ? button->GetComponent<Image>() : nullptr;
    if (!image) {
      Log::Error("LanguagePopup on '" + GetObject().name + "': button " + std::to_string(i) + " has no Image");
      continue;
    }
    // With records en, fr, de and language "fr", the elements picked are 1, 0, 1.
    const size_t picture = record.name == language ? 0 : 1;
    if (picture >= record.selectionButtonSprites.size()) {
      Log::Error("LanguagePopup on '" + GetObject().name + "': language \"" + record.name +
                 "\" has no selectionButtonSprites element " + std::to_string(picture));
      continue;
    }
    image->SetSprite(record.selectionButtonSprites[picture].Get());
    // Must follow SetSprite, since the size is taken from the picture now set.
    image->SetNativeSize();
  }
}

void LanguagePopup::Register(Registry& r) {
  r.Add<LanguagePopup, PopupBase>("LanguagePopup")
      .Field("homeScreen", &LanguagePopup::homeScreen, "source of the catalogue and receiver of the choice; required")
      .Field("buttons", &LanguagePopup::buttons, "button i stands for the catalogue's language record i")
      .Operation("InitPopup", &LanguagePopup::InitPopup, "sets each button's picture for the current language")
      .Operation("SetLanguage", &LanguagePopup::SetLanguage,
                 "a new language goes to the home screen and the popup closes; the current: nothing");
}

}  // namespace kp::app
