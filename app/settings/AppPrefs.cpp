/*
 * Keeps the app's flags and its counter as integers in whichever settings store is open at the
 * moment of the call. The accessors hold no copy: they go through ReadSetting and WriteSetting,
 * which look the store up anew each time.
 */
#include "app/settings/AppPrefs.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

namespace kp::app {

int ReadSetting(const char* key, int defaultValue) {
  SettingsStore* store = SettingsStore::Current();
  return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void WriteSetting(const char* key, int value) {
  SettingsStore* store = SettingsStore::Current();
  if (!store) {
    Log::Error(std::string("No settings store is open; \"") + key + "\" was not saved");
    return;
  }
  store->SetInt(key, value);
}

void AppPrefs::SetSoundEnabled(bool isEnabled) { WriteSetting(kSoundKey, isEnabled ? 1 : 0); }
bool AppPrefs::IsSoundEnabled() { return ReadSetting(kSoundKey, 1) == 1; }
void AppPrefs::SetReviewPopupShown() { WriteSetting(kReviewPopupKey, 1); }
bool AppPrefs::IsReviewPopupShown() { return ReadSetting(kReviewPopupKey, 0) == 1; }
// The first call stores 1, the next 2. With no store open the read gives 0 and the write is
// dropped.
void AppPrefs::IncreaseWatchedVideos() { WriteSetting(kVideosWatchedKey, ReadSetting(kVideosWatchedKey, 0) + 1); }
int AppPrefs::GetWatchedVideos() { return ReadSetting(kVideosWatchedKey, 0); }

}  // namespace kp::app
