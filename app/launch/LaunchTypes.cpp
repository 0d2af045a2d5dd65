/*
 * Gathers the launch types' registration in one function and the start-up hook in another. The
 * hook sets appJustLaunched, which the first PreloaderScreen to start clears, so a second run
 * would let onAppLaunched be raised again.
 */
#include "app/launch/LaunchTypes.h"

#include "app/launch/PreloaderScreen.h"
#include "app/launch/SceneLoader.h"
#include "app/launch/ScreenFader.h"
#include "app/launch/StartupComponents.h"
#include "app/launch/UIScreen.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterLaunchTypes(Registry& registry) {
  ScreenFader::Register(registry);
  SceneLoader::Register(registry);
  UIScreen::Register(registry);
  PreloaderScreen::Register(registry);
  OnAppLoaded::Register(registry);
  AppSettings::Register(registry);
  ZZZSetAudioSessionCategory::Register(registry);
}

void RunLaunchStartupHooks() { PreloaderScreen::Initialize(); }

}  // namespace kp::app
