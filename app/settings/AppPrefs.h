// The app's stored settings in the settings store: sound on/off, watched-episode count and whether
// the store review was requested. Static accessors; absent keys read as their defaults.
#pragma once

namespace kp::app {

class AppPrefs {
 public:
  // "sound": 1 on, any other value off; absent reads as on.
  static void SetSoundEnabled(bool isEnabled);
  static bool IsSoundEnabled();
  // "review_popup": 1 once the review was requested; absent reads as 0.
  static void SetReviewPopupShown();
  static bool IsReviewPopupShown();
  // "videos_watched": absent reads as 0.
  static void IncreaseWatchedVideos();
  static int GetWatchedVideos();

  static constexpr const char* kSoundKey = "sound";
  static constexpr const char* kVideosWatchedKey = "videos_watched";
  static constexpr const char* kReviewPopupKey = "review_popup";
};

// The settings-store value under key, or defaultValue when the key is absent or no store is open.
int ReadSetting(const char* key, int defaultValue);
// Stores a value; without an open store the value is lost and an error is logged.
void WriteSetting(const char* key, int value);

}  // namespace kp::app
