#include "app/launch/PreloaderScreen.h"

#include "app/content/AssetBundleManager.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"

namespace kp::app {

void PreloaderScreen::OnStart() {
  if (appJustLaunched) {
    onAppLaunched.Invoke();
    appJustLaunched = false;
  } else {
    // The logo is started only by onAppLaunched, once per run: on a later load of the launch scene
    // it never plays, so it never reports its end. It counts as played, or the scene waits for ever.
    logoPlayed = true;
  }
  // The manager publishes itself when created, before any component of the scene starts.
  if (AssetBundleManager* manager = AssetBundleManager::Instance.Get()) {
    manager->UpdateBundlesIfNeeded();
  } else {
    Log::Error("PreloaderScreen on '" + GetObject().name +
               "': no AssetBundleManager in the scene, the content update does not start");
  }
}

void PreloaderScreen::OnLogoPlayingFinished() {
  logoPlayed = true;
  CheckIfReadyToLoadNextScene();
}

void PreloaderScreen::OnBundlesUpdated() {
  bundlesUpdated = true;
  CheckIfReadyToLoadNextScene();
}

void PreloaderScreen::CheckIfReadyToLoadNextScene() {
  if (logoPlayed && bundlesUpdated) onReadyToLoadNextScene.Invoke();
}

void PreloaderScreen::ExitApp() { Application::Quit(); }

void PreloaderScreen::Register(Registry& r) {
  r.Add<PreloaderScreen, Component>("PreloaderScreen")
      .Field("onAppLaunched", &PreloaderScreen::onAppLaunched,
             "raised once per run, by the first preloader to start (plays the logo)")
      .Field("onReadyToLoadNextScene", &PreloaderScreen::onReadyToLoadNextScene,
             "raised once both the logo and the content update have finished")
      .Field("logoPlayed", &PreloaderScreen::logoPlayed, "the logo video has been reported finished")
      .Field("bundlesUpdated", &PreloaderScreen::bundlesUpdated, "the content update has been reported finished")
      .Operation("OnLogoPlayingFinished", &PreloaderScreen::OnLogoPlayingFinished, "reports the logo video finished")
      .Operation("OnBundlesUpdated", &PreloaderScreen::OnBundlesUpdated, "reports the content update finished")
      .Operation("ExitApp", &PreloaderScreen::ExitApp, "quits the app");
}

}  // namespace kp::app
