/*
 * Boots the engine without a window on a simulated clock, inside a temporary folder, and gives
 * tests short ways to build scenes and run frames. The constructor needs the folder and the log
 * capture before the host, and the destructor takes them down the other way round. Scenes, objects
 * and time all live in the engine, so the remaining methods pass through to it.
 */
#include "tests/harness/Harness.h"

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"

namespace kp::test {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate = base / ("kiteplay-test-" + std::to_string(rd()));
    std::error_code ec;
    // Returns false when the folder already exists, so a number another process has drawn leads to
    // a new draw and not to a shared folder.
    if (std::filesystem::create_directory(candidate, ec)) {
      path = candidate.string();
      break;
    }
  }
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

// The name may contain folders, which are made as needed. The stream is a temporary, so the file
// is closed before Write returns.
void TempDir::Write(const std::string& name, const std::string& text) const {
  auto full = std::filesystem::path(path) / name;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << text;
}

Harness::Harness(BootOptions options) {
  kp::Log::SetEcho(std::getenv("KP_TEST_LOG") != nullptr);
  // Made before the host so that messages logged during boot are captured too.
  capture = std::make_unique<LogCapture>();
  options.isHeadless = true;
  options.isSimulatedClock = true;
  // A data folder or cache flag set by the caller wins over the temporary one.
  if (options.dataDir.empty()) options.dataDir = temp.File("data");
  if (!options.flags.Has("--cache-dir")) options.flags.Set("--cache-dir", temp.File("cache"));
  host = std::make_unique<EngineHost>(options);
}

Harness::~Harness() {
  host.reset();
  capture.reset();
}

SceneObject* Harness::Create(const std::string& name, SceneObject* parent) {
  return SceneObject::Create(name, parent ? &parent->GetTransform() : nullptr);
}

bool Harness::BuildScene(const std::string& json, std::vector<std::string>* errors) {
  std::vector<std::string> local;
  auto& out = errors ? *errors : local;
  nlohmann::json doc;
  std::string error;
  if (!ParseJson(json, "test scene", doc, error)) {
    out = {error};
    return false;
  }
  std::vector<SceneObject*> built;
  // On failure this returns before Commit, so the objects are committed only when the whole
  // document was built.
  if (!SceneFile::Build(GetEngine().Scenes().ActiveScene(), doc, "test scene", out, &built)) return false;
  SceneFile::Commit(built);
  return true;
}

void Harness::LoadSceneText(const std::string& json, const std::string& fileName) {
  temp.Write(fileName, json);
  GetEngine().Scenes().LoadScenePath(temp.File(fileName));
}

SceneObject* Harness::Find(const std::string& path) { return GetEngine().Scenes().ActiveScene().Find(path); }

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) GetEngine().Step();
}

void Harness::StepSeconds(double seconds) {
  // The slack absorbs rounding in the summed frame times: 0.6 s is 36 frames of 1/60 s, and a sum
  // a hair short would otherwise cost a 37th.
  double until = Now() + seconds - 1e-9;
  while (Now() < until) GetEngine().Step();
}

}  // namespace kp::test
