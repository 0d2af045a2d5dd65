/*
 * Holds three independent components that share no state: one raises an event from its creation
 * hook while the process is still young, one passes two fixed sleep modes to Application, and one
 * answers a request for an audio category with a refusal.
 */
#include "app/launch/StartupComponents.h"

#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace kp::app {

// The comparison is strict: an instance created at 9.9 seconds raises the event, one created at
// exactly 10.0 does not. No flag is kept, so several instances created within the window each
// raise their own event.
void OnAppLoaded::OnCreate() {
  // Real time: a slowed or stopped game clock must not stretch the launch window.
  if (Time::RealtimeSinceStartup() < kLaunchWindowSeconds) onAppLoaded.Invoke();
}

void OnAppLoaded::Register(Registry& r) {
  r.Add<OnAppLoaded, Component>("OnAppLoaded")
      .Field("onAppLoaded", &OnAppLoaded::onAppLoaded,
             "raised on creation when the run is less than 10 real seconds old");
}

void AppSettings::SetScreenTimeoutNeverSleep() { Application::SetSleepTimeout(Application::kSleepNever); }

void AppSettings::SetScreenTimeoutSystemSetting() { Application::SetSleepTimeout(Application::kSleepSystemSetting); }

void AppSettings::Register(Registry& r) {
  r.Add<AppSettings, Component>("AppSettings")
      .Operation("SetScreenTimeoutNeverSleep", &AppSettings::SetScreenTimeoutNeverSleep, "keeps the display on")
      .Operation("SetScreenTimeoutSystemSetting", &AppSettings::SetScreenTimeoutSystemSetting,
                 "gives the display's sleep back to the system setting");
}

// Gives false for either category and leaves the audioSessionCategory field as it was.
bool ZZZSetAudioSessionCategory::SetAudioSessionCategory(AudioSessionCategory category) {
  (void)category;  // desktop audio has no session categories
  return false;
}

void ZZZSetAudioSessionCategory::Register(Registry& r) {
  // These pairs give the enumerators their registry names; a new enumerator needs its own pair
  // here.
  r.AddEnum<AudioSessionCategory>("AudioSessionCategory", {{"SoloAmbient", AudioSessionCategory::SoloAmbient},
                                                           {"Playback", AudioSessionCategory::Playback}});
  r.Add<ZZZSetAudioSessionCategory, Component>("ZZZSetAudioSessionCategory")
      .Field("audioSessionCategory", &ZZZSetAudioSessionCategory::audioSessionCategory, "SoloAmbient or Playback")
      .Operation("SetAudioSessionCategory", &ZZZSetAudioSessionCategory::SetAudioSessionCategory,
                 "asks the audio session for the category; none here: does nothing");
}

}  // namespace kp::app
