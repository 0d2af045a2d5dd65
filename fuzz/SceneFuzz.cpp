// Feeds arbitrary scene files (every registered engine and app type) and DataAssets to the loaders:
// each is built, run for a few frames and unloaded, headless. Refusals are fine; crashes, leaks and
// undefined behaviour are not. The first byte picks the loader (scene, DataAsset or prefab).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "engine/Boot.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"

namespace {

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<kp::EngineHost> host;

  Fixture() {
    kp::Log::SetEcho(false);
    dir = std::filesystem::temp_directory_path() / ("kiteplay-fuzz-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "empty.json") << R"({"name": "Empty", "objects": []})";
    kp::app::RegisterAppTypes(kp::Registry::Get());
    std::vector<std::string> args = {"kiteplay", "--headless", "--size", "320x240", "--data-dir", (dir / "data").string(),
                                     "--cache-dir", (dir / "cache").string()};
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    kp::BootOptions options;
    std::string error;
    kp::ParseBootArgs(static_cast<int>(argv.size()), argv.data(), options, error);
    options.isSimulatedClock = true;
    host = std::make_unique<kp::EngineHost>(options);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  if (size == 0) return 0;
  kp::Engine& engine = fixture.host->GetEngine();
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    const auto file = fixture.dir / "scene.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    engine.Scenes().LoadScenePath(file.string());
    for (int i = 0; i < 4; ++i) engine.Step();
    engine.Scenes().LoadScenePath((fixture.dir / "empty.json").string());
    engine.Step();
  } else {
    const auto file = fixture.dir / (data[0] % 4 == 1 ? "data.json" : "thing.prefab.json");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::string error;
    engine.Assets().Load(file.string(), nullptr, error);
    engine.Assets().Release(file.string());
  }
  return 0;
}
