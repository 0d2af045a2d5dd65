/*
 * Implements three independent start-up components that share no state. One compares the run's age
 * with a fixed window and raises its event, one forwards to the platform's sleep setting, and one
 * answers that no audio category was applied. Each has a Register that exposes its fields and
 * operations by name.
 */
#include "app/launch/StartupComponents.h"

#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace kp::app {

// The comparison is strict: an instance created at 9.9 seconds raises the event, one created at
// exactly 10.0 does not.
void OnAppLoaded::OnCreate() {
  // Real time: a slowed or stopped game clock must not stretch the launch window.
  if (Time::RealtimeSinceStartup() < kLaunchWindowSeconds) onAppLoaded.Invoke();
}

void OnAppLoaded::Register(Registry& r) {
  r.Add<OnAppLoaded, Component>("OnAppLoaded").Field("onAppLoaded", &OnAppLoaded::onAppLoaded);
}

// Nothing is kept in the component, so two AppSettings instances do not hold separate settings.
void AppSettings::SetScreenTimeoutNeverSleep() { Application::SetSleepTimeout(Application::kSleepNever); }

void AppSettings::SetScreenTimeoutSystemSetting() { Application::SetSleepTimeout(Application::kSleepSystemSetting); }

void AppSettings::Register(Registry& r) {
  r.Add<AppSettings, Component>("AppSettings")
      .Operation("SetScreenTimeoutNeverSleep", &AppSettings::SetScreenTimeoutNeverSleep)
      .Operation("SetScreenTimeoutSystemSetting", &AppSettings::SetScreenTimeoutSystemSetting);
}

bool ZZZSetAudioSessionCategory::SetAudioSessionCategory(AudioSessionCategory category) {
  (void)category;  // desktop audio has no session categories
  // False tells the caller that the category was not applied; the audioSessionCategory field is
  // left unchanged too.
  return false;
}

void ZZZSetAudioSessionCategory::Register(Registry& r) {
  // Names and enumerators are paired by hand, so a new category needs an entry here as well.
  r.AddEnum<AudioSessionCategory>("AudioSessionCategory", {{"SoloAmbient", AudioSessionCategory::SoloAmbient},
                                                           {"Playback", AudioSessionCategory::Playback}});
  r.Add<ZZZSetAudioSessionCategory, Component>("ZZZSetAudioSessionCategory")
      .Field("audioSessionCategory", &ZZZSetAudioSessionCategory::audioSessionCategory)
      .Operation("SetAudioSessionCategory", &ZZZSetAudioSessionCategory::SetAudioSessionCategory);
}

}  // namespace kp::app
