// Small components of the app's start-up: an event for scenes created early in the run, the
// display's sleep setting, and the phone audio session's category.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Registry;
}

namespace kp::app {

// OnAppLoaded
//   Fields: onAppLoaded (raised on creation when the run is less than 10 real seconds old).
//   Tested once per instance, on creation; later scenes stay silent.
class OnAppLoaded : public Component {
 public:
  static constexpr double kLaunchWindowSeconds = 10.0;
  NoArgsEvent onAppLoaded;

  void OnCreate() override;
  static void Register(Registry& r);
};

// AppSettings
//   Operations: SetScreenTimeoutNeverSleep (the display stays on), SetScreenTimeoutSystemSetting
//   (the desktop's own sleep setting again).
class AppSettings : public Component {
 public:
  void SetScreenTimeoutNeverSleep();
  void SetScreenTimeoutSystemSetting();
  static void Register(Registry& r);
};

enum class AudioSessionCategory { SoloAmbient = 0, Playback = 1 };

// ZZZSetAudioSessionCategory
//   Fields: audioSessionCategory (SoloAmbient or Playback).
//   Operations: SetAudioSessionCategory(category) -> whether the audio session took it. This
//   platform has no audio session: it returns false and the component does nothing on its own.
class ZZZSetAudioSessionCategory : public Component {
 public:
  AudioSessionCategory audioSessionCategory = AudioSessionCategory::SoloAmbient;

  bool SetAudioSessionCategory(AudioSessionCategory category);
  static void Register(Registry& r);
};

}  // namespace kp::app
