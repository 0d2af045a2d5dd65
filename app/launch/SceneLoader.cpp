#include "app/launch/SceneLoader.h"

#include "app/launch/ScreenFader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

ScreenFader* SceneLoader::Fader(const char* operation) const {
  ScreenFader* fader = screenFader.Get();
  if (!fader) {
    Log::Error(std::string("SceneLoader on '") + GetObject().name + "': " + operation +
               " needs screenFader, which is not set");
  }
  return fader;
}

void SceneLoader::OnCreate() {
  if (!fadeScreenInOnStart) return;
  if (ScreenFader* fader = Fader("fadeScreenInOnStart")) fader->FadeScreenInImmediate();
}

void SceneLoader::OnStart() {
  if (!fadeScreenOutOnStart) return;
  if (ScreenFader* fader = Fader("fadeScreenOutOnStart")) fader->FadeScreenOut();
}

namespace {

// A load that does not happen would leave the opaque cover swallowing every tap: take it away
// again so the current scene stays usable. The engine refuses an unknown name or index at once;
// a scene that fails to build (a missing file, an unknown type) fails at the end of the frame,
// after which this scene, and so the fader, is still there (a scene that loaded has ended it).
void UncoverUnlessLoaded(bool isAccepted, Ref<ScreenFader> fader) {
  auto uncover = [fader] {
    if (ScreenFader* f = fader.Get()) f->FadeScreenOut();
  };
  if (!isAccepted) {
    uncover();
    return;
  }
  Engine::Current().AtEndOfFrame(uncover);
}

}  // namespace

void SceneLoader::LoadScene(const std::string& sceneName) {
  if (sceneName.empty()) return;
  ScreenFader* fader = Fader("LoadScene");
  if (!fader) return;
  // The name is captured now: the caller's string may be gone when the cover is opaque.
  fader->FadeScreenIn([name = sceneName, faderRef = Ref<ScreenFader>(fader)] {
    UncoverUnlessLoaded(Engine::Current().Scenes().LoadScene(name), faderRef);
  });
}

void SceneLoader::LoadScene(int index) {
  ScreenFader* fader = Fader("LoadScene");
  if (!fader) return;
  fader->FadeScreenIn([index, faderRef = Ref<ScreenFader>(fader)] {
    UncoverUnlessLoaded(Engine::Current().Scenes().LoadScene(index), faderRef);
  });
}

void SceneLoader::Register(Registry& r) {
  r.Add<SceneLoader, Component>("SceneLoader")
      .Description("changes scenes behind the cover of its fader")
      .Field("fadeScreenInOnStart", &SceneLoader::fadeScreenInOnStart, "the cover is opaque at creation")
      .Field("fadeScreenOutOnStart", &SceneLoader::fadeScreenOutOnStart, "the cover vanishes from the first frame")
      .Field("screenFader", &SceneLoader::screenFader, "this scene's fader (required)")
      .Operation("LoadScene", static_cast<void (SceneLoader::*)(const std::string&)>(&SceneLoader::LoadScene))
      .Operation("LoadSceneByIndex", static_cast<void (SceneLoader::*)(int)>(&SceneLoader::LoadScene))
      .Operation("LoadPreloader", &SceneLoader::LoadPreloader)
      .Operation("LoadHomeScreen", &SceneLoader::LoadHomeScreen);
}

}  // namespace kp::app
