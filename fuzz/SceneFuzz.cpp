// Feeds arbitrary scene files (every registered engine and app type) and DataAssets to the loaders:
// each is built, run for a few frames and unloaded, headless. Refusals are fine; crashes, leaks and
// undefined behaviour are not. The first byte picks the loader (scene, DataAsset or prefab).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kp::fuzz::FuzzEngine fixture("scene");
  if (size == 0) return 0;
  kp::Engine& engine = fixture.GetEngine();
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    engine.Scenes().LoadScenePath(fixture.Write("scene.json", text));
    for (int i = 0; i < 4; ++i) engine.Step();
    engine.Scenes().LoadScenePath(fixture.EmptyScene());
    engine.Step();
  } else {
    const std::string file = fixture.Write(data[0] % 4 == 1 ? "data.json" : "thing.prefab.json", text);
    std::string error;
    engine.Assets().Load(file, nullptr, error);
    engine.Assets().Release(file);
  }
  return 0;
}
