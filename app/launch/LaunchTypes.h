// The launch folder's type list and its process start-up hook.
#pragma once

namespace kp {
class Registry;
namespace app {
// PreloaderScreen, ScreenFader, SceneLoader, UIScreen, OnAppLoaded, AppSettings, ZZZSetAudioSessionCategory.
void RegisterLaunchTypes(Registry& registry);
// Runs the launch folder's start-up hooks; the app calls it once, before the first scene loads.
void RunLaunchStartupHooks();
}  // namespace app
}  // namespace kp
