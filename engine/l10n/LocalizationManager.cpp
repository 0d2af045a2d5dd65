/*
 * Holds the current language, loads it on first use and announces changes. InstallL10n wraps a
 * storing manager in an L10nModule, and that module's lifetime decides whether Get() returns it or
 * the fallback. The rating dialog asks for its texts through the same Get().
 */
#include "engine/l10n/LocalizationManager.h"

#include <cstdlib>
#include <memory>

#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/core/ModuleContext.h"
#include "engine/platform/SettingsStore.h"
#include "engine/review/ReviewDialog.h"

namespace kp {

namespace {

LocalizationManager* installed = nullptr;

// The desktop rating dialog's texts in each language.
ReviewDialogTexts ReviewDialogTextsFor(const std::string& language) {
  if (language == LocalizationManager::kRussian)
    return {"Вам нравится приложение?", "Коснитесь звезды, чтобы поставить оценку", "Не сейчас"};
  return {};
}

class L10nModule : public EngineModule {
 public:
  explicit L10nModule(std::unique_ptr<LocalizationManager> m) : manager(std::move(m)) {
    installed = manager.get();
    // The language is looked up at each call, so the dialog follows later changes.
    ReviewDialog::SetTextSource([] { return ReviewDialogTextsFor(LocalizationManager::Get().CurrentLanguage()); });
  }
  ~L10nModule() override {
    // If a newer module has installed its own manager, destroying this one must leave that manager
    // and the text source in place.
    if (installed != manager.get()) return;
    installed = nullptr;
    ReviewDialog::SetTextSource(nullptr);
  }

 private:
  std::unique_ptr<LocalizationManager> manager;
};

}  // namespace

LocalizationManager& LocalizationManager::Get() {
  if (installed) return *installed;
  static LocalizationManager fallback;
  return fallback;
}

std::string LocalizationManager::SystemLanguage() {
  const char* locale = std::getenv("LC_ALL");
  // An empty LC_ALL counts as unset. Only the first two letters matter below: "ru_RU.UTF-8" gives
  // Russian.
  if (!locale || !*locale) locale = std::getenv("LANG");
  std::string_view name = locale ? locale : "";
  return name.substr(0, 2) == "ru" ? kRussian : kEnglish;
}

const std::string& LocalizationManager::CurrentLanguage() {
  if (!isLoaded) {
    isLoaded = true;
    SettingsStore* store = isStoring ? SettingsStore::Current() : nullptr;
    current = store ? store->GetString(kSettingsKey, "") : "";
    // The system's language is not written to the store, so a later run asks the system again
    // until a language is set.
    if (current.empty()) current = SystemLanguage();
  }
  return current;
}

void LocalizationManager::SetCurrentLanguage(std::string_view language) {
  if (language.empty()) {
    Log::Error("LocalizationManager: an empty language name is not a language");
    return;
  }
  // Going through CurrentLanguage() forces the first load; otherwise a later load would overwrite
  // the language assigned here.
  if (language == CurrentLanguage()) return;
  current.assign(language);
  if (SettingsStore* store = isStoring ? SettingsStore::Current() : nullptr) store->SetString(kSettingsKey, current);
  std::string announced = current;  // a listener may change the language again
  onLanguageChanged.Invoke(announced);
}

void InstallL10n(ModuleContext& host) {
  auto manager = std::make_unique<LocalizationManager>();
  manager->isStoring = true;
  host.AddModule(std::make_unique<L10nModule>(std::move(manager)));
}

}  // namespace kp
