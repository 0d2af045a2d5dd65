// Feeds arbitrary build lists to the scene manager, with one scene file beside them: the input is
// the build list, then (after a line "---") the file scenes/a.json. The list is read, scenes are
// looked up by name (reading plain paths' files up to their "name") and by index, and loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/SceneManager.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kp::fuzz::FuzzEngine fixture("build-list");
  kp::Engine& engine = fixture.GetEngine();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view list = input, scene;
  if (size_t split = input.find("\n---\n"); split != std::string_view::npos) {
    list = input.substr(0, split);
    scene = input.substr(split + 5);
  }
  fixture.Write("scenes/a.json", scene);
  kp::SceneManager& scenes = engine.Scenes();
  if (scenes.LoadBuildList(fixture.Write("build.json", list))) {
    for (const char* name : {"A", "Preloader", ""}) {
      if (scenes.LoadScene(std::string_view(name))) engine.Step();
    }
    for (int index : {0, 1, -1}) {
      if (scenes.LoadScene(index)) engine.Step();
    }
  }
  scenes.SetBuildList(std::vector<std::string>{});
  scenes.LoadScenePath(fixture.EmptyScene());
  engine.Step();
  return 0;
}
