// The app's current language: a name such as "English" or "Russian", kept in the settings store
// and announced when it changes. Localized texts and pictures follow it.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/SceneEvent.h"

namespace kp {

class ModuleContext;

// LocalizationManager (one per engine host; Get() reaches it)
//   CurrentLanguage(): the stored language (settings key kSettingsKey, "language"); on a first run,
//     before anything is stored, the system's: "Russian" when LC_ALL (or, unset, LANG) starts with
//     "ru", else "English".
//   SetCurrentLanguage(name): stores name and raises onLanguageChanged with it when it differs from
//     the current one; an empty name is refused with an error line.
//   onLanguageChanged: raised with the new language name.
//   SystemLanguage(): the language the locale variables ask for.
// Main thread only.
class LocalizationManager {
 public:
  static constexpr const char* kSettingsKey = "language";
  static constexpr const char* kEnglish = "English";
  static constexpr const char* kRussian = "Russian";

  // The installed manager; without an engine host, a process-wide one that stores nothing.
  static LocalizationManager& Get();
  static std::string SystemLanguage();

  const std::string& CurrentLanguage();
  void SetCurrentLanguage(std::string_view language);

  StringEvent onLanguageChanged;

 private:
  friend void InstallL10n(ModuleContext& host);
  bool isStoring = false;
  bool isLoaded = false;
  std::string current;
};

// Registers the l10n folder's types; installs the host's manager.
void RegisterL10nTypes(class Registry& registry);
void InstallL10n(ModuleContext& host);

}  // namespace kp
