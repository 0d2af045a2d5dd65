#include "engine/Boot.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "engine/core/AssetStore.h"
#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/SettingsStore.h"

#ifndef KP_ASSETS_DIR
#define KP_ASSETS_DIR "assets"
#endif
#ifndef KP_DEMO_DIR
#define KP_DEMO_DIR "demo"
#endif

namespace kp {

std::string DefaultAssetsRoot() { return KP_ASSETS_DIR; }

std::string BootUsage() {
  return "usage: kiteplay [--headless] [--seconds S] [--data-dir DIR] [--log FILE] [--seed N] [--assets DIR] [--scene FILE]\n"
         "                [--size WxH] [--script FILE] [--screenshots DIR] [--content URL] [--cache-dir DIR]";
}

bool ParseBootArgs(int argc, const char* const* argv, BootOptions& o, std::string& error) {
  auto number = [&](std::string_view flag, std::string_view text, auto& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || p != text.data() + text.size()) {
      error = std::string(flag) + ": not a number: '" + std::string(text) + "'";
      return false;
    }
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = std::string(flag) + ": needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (flag == "--headless") {
      o.isHeadless = true;
    } else if (flag == "--seconds") {
      if (!value(v) || !number(flag, v, o.seconds)) return false;
    } else if (flag == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (flag == "--log") {
      if (!value(o.logFile)) return false;
    } else if (flag == "--seed") {
      if (!value(v) || !number(flag, v, o.seed)) return false;
      o.hasSeed = true;
    } else if (flag == "--assets") {
      if (!value(o.assetsRoot)) return false;
    } else if (flag == "--scene") {
      if (!value(o.startScene)) return false;
    } else if (flag == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      if (x == std::string::npos || !number(flag, std::string_view(v).substr(0, x), o.width) ||
          !number(flag, std::string_view(v).substr(x + 1), o.height) || o.width <= 0 || o.height <= 0) {
        error = "--size: expected WxH, got '" + v + "'";
        return false;
      }
    } else if (flag == "--script") {
      if (!value(o.scriptFile)) return false;
    } else if (flag == "--screenshots") {
      if (!value(o.screenshotsDir)) return false;
    } else if (flag == "--content") {
      if (!value(o.contentUrl)) return false;
    } else if (flag == "--cache-dir") {
      if (!value(o.cacheDir)) return false;
    } else {
      error = "unknown flag '" + std::string(flag) + "'";
      return false;
    }
  }
  return true;
}

EngineHost::EngineHost(const BootOptions& opts) : options(opts) {
  if (options.isHeadless) options.isSimulatedClock = true, options.isAudioSilent = true;
  if (!options.logFile.empty() && !Log::OpenFile(options.logFile)) {
    Log::Error("Cannot open the log file '" + options.logFile + "'");
    isReady = false;
  }
  if (options.hasSeed) Random::Seed(options.seed);
  if (options.assetsRoot.empty()) options.assetsRoot = DefaultAssetsRoot();
  settings = SettingsStore::Open(options.dataDir.empty() ? SettingsStore::DefaultDataDir() : options.dataDir);
  SettingsStore::SetCurrent(settings.get());

  EngineOptions e;
  e.isSimulatedClock = options.isSimulatedClock;
  e.isHeadless = options.isHeadless;
  e.assetsRoot = options.assetsRoot;
  engine = std::make_unique<Engine>(e);
  // The generated demo media (videos, sounds) sit in the build folder, found like assets.
  if (options.assetsRoot == DefaultAssetsRoot() && std::filesystem::is_directory(KP_DEMO_DIR))
    engine->Assets().Mount(KP_DEMO_DIR);
  RegisterEngineTypes(Registry::Get());
  InstallEngineModules(*this);
}

EngineHost::~EngineHost() {
  // Scene objects go first, while every module they use is still there; then modules, newest first.
  engine->Shutdown();
  while (!modules.empty()) modules.pop_back();
  engine.reset();
  SettingsStore::SetCurrent(nullptr);
  settings.reset();
  Log::CloseFile();
}

void EngineHost::AddModule(std::unique_ptr<EngineModule> module) { modules.push_back(std::move(module)); }

void EngineHost::Fail(const std::string& reason) {
  Log::Error(reason);
  isReady = false;
}

int EngineHost::RunApp() {
  if (!isReady) return 1;
  auto& scenes = engine->Scenes();
  if (!scenes.LoadBuildList(engine->Assets().ResolvePath("build.json"))) return 1;
  if (!options.startScene.empty()) scenes.LoadScenePath(options.startScene);
  else if (!scenes.LoadScene(0)) return 1;
  engine->Run(options.seconds);
  return 0;
}

}  // namespace kp
