// Changes scenes behind the screen fader: the cover comes up, and once it is opaque the engine
// loads the next scene; in the new scene the loader can open covered and let the cover vanish.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kp {
class Registry;
}

namespace kp::app {

class ScreenFader;

// SceneLoader
//   Fields: fadeScreenInOnStart (cover opaque at creation), fadeScreenOutOnStart (cover vanishes from
//   the first frame), screenFader (this scene's fader; required).
//   Operations: LoadScene(name) (an empty name does nothing), LoadSceneByIndex(index) (the C++
//   LoadScene(int)), LoadPreloader ("Preloader"), LoadHomeScreen (build index 1). Each load waits
//   for the cover to be opaque and then replaces every loaded scene; when the scene does not load
//   (not in the build list, or it fails to build at the end of the frame) the cover vanishes again.
class SceneLoader : public Component {
 public:
  static constexpr const char* kPreloaderScene = "Preloader";
  static constexpr int kHomeSceneIndex = 1;

  bool fadeScreenInOnStart = false;
  bool fadeScreenOutOnStart = false;
  Ref<ScreenFader> screenFader;

  void OnCreate() override;
  void OnStart() override;

  void LoadScene(const std::string& sceneName);
  void LoadScene(int index);
  void LoadPreloader() { LoadScene(std::string(kPreloaderScene)); }
  void LoadHomeScreen() { LoadScene(kHomeSceneIndex); }

  static void Register(Registry& r);

 private:
  ScreenFader* Fader(const char* operation) const;
};

}  // namespace kp::app
