/*
 * Boots one engine host per harness and lets a test drive it frame by frame. The constructor
 * completes the options before the host starts, scenes then go into the active scene or through a
 * temp file, and nothing advances until a Step method runs.
 */
#include "tests/support/Harness.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"

namespace kp::test {

Harness::Harness(BootOptions options) {
  kp::Log::SetEcho(std::getenv("KP_TEST_LOG") != nullptr);
  // Made before the host, so the capture already exists while the engine boots.
  capture = std::make_unique<LogCapture>();
  options.isHeadless = true;
  options.isSimulatedClock = true;
  // The source tree's assets, also where the build's own default names the page's packed copy (the
  // suites under node read the host's files).
  if (options.assetsRoot.empty()) options.assetsRoot = KP_SOURCE_DIR "/assets";
  if (options.dataDir.empty()) options.dataDir = temp.File("data");
  if (!options.flags.Has("--cache-dir")) options.flags.Set("--cache-dir", temp.File("cache"));
  host = std::make_unique<EngineHost>(options);
}

// The host goes first, while the capture and the temp folder still exist.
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
  // A failed build returns before Commit, so its objects are never committed.
  if (!SceneFile::Build(GetEngine().Scenes().ActiveScene(), doc, "test scene", out, &built)) return false;
  SceneFile::Commit(built);
  return true;
}

void Harness::LoadSceneText(const std::string& json, const std::string& fileName) {
  temp.Write(fileName, json);
  GetEngine().Scenes().LoadScenePath(temp.File(fileName));
}

SceneObject* Harness::Find(const std::string& path) { return GetEngine().Scenes().ActiveScene().Find(path); }

// Tests done() before each step and once after the last, so maxFrames of 0 still checks it.
bool Harness::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return done();
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) GetEngine().Step();
}

void Harness::StepSeconds(double seconds) {
  // The slack absorbs rounding: at 1/60 s per frame, 0.5 s takes 30 frames, not 31.
  double until = Now() + seconds - 1e-9;
  while (Now() < until) GetEngine().Step();
}

}  // namespace kp::test
