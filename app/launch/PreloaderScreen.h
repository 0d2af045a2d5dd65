// The launch scene's coordinator: starts the content update, and announces that the app may move
// on once both the logo video and the content update have been reported finished, in either order.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Registry;
}

namespace kp::app {

// PreloaderScreen
//   Fields: onAppLaunched (raised once per run, by the first PreloaderScreen to start; wired to the
//   logo video), onReadyToLoadNextScene (raised by whichever completion arrives second, and again on
//   every later completion), logoPlayed, bundlesUpdated (runtime flags, false at creation).
//   Operations: OnLogoPlayingFinished, OnBundlesUpdated (the two completions), ExitApp (quits).
//   Initialize() is the process start-up hook (RunLaunchStartupHooks calls it before the first scene).
//   On start it asks AssetBundleManager.Instance to UpdateBundlesIfNeeded, on every load of the scene.
//   A screen that does not raise onAppLaunched (a later load in the run) starts with logoPlayed set:
//   no logo plays on that load, so only the content update is waited for.
class PreloaderScreen : public Component {
 public:
  NoArgsEvent onAppLaunched;
  NoArgsEvent onReadyToLoadNextScene;
  static inline bool appJustLaunched = false;
  bool logoPlayed = false;
  bool bundlesUpdated = false;

  static void Initialize() { appJustLaunched = true; }

  void OnStart() override;
  void OnLogoPlayingFinished();
  void OnBundlesUpdated();
  void ExitApp();

  static void Register(Registry& r);

 private:
  void CheckIfReadyToLoadNextScene();
};

}  // namespace kp::app
