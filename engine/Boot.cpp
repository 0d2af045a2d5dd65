#include "engine/Boot.h"

#include <cstdlib>
#include <filesystem>

#include "engine/EngineModules.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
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

void RegisterBootOptions(OptionRegistry& r) {
  r.Add({"--headless", "",
         "no window, no audio device: software rendering into memory and the simulated clock (1/60 s a frame, as "
         "fast as the machine runs)",
         nullptr});
  r.Add({"--seconds", "S", "quit after S seconds of real time (simulated time when headless)", CheckNonNegativeNumber});
  r.Add({"--data-dir", "DIR", "folder of the settings store (default $XDG_DATA_HOME/kiteplay)", nullptr});
  r.Add({"--log", "FILE", "also write every log line to FILE (info TEXT / error TEXT)", nullptr});
  r.Add({"--seed", "N", "seed the shared random generator", CheckInteger});
  r.Add({"--assets", "DIR",
         "the assets folder, holding build.json (the build list) and the files scenes name (default: the source "
         "tree's assets/); the generated demo media are found beside any assets folder",
         nullptr});
  r.Add({"--scene", "FILE", "start from this scene file (relative to the assets folder) instead of build index 0",
         nullptr});
  RegisterEngineOptions(r);
}

ParseOutcome ParseBootArgs(int argc, const char* const* argv, BootOptions& o, std::string& error) {
  OptionRegistry& registry = OptionRegistry::Get();
  RegisterBootOptions(registry);  // the app's are added by the app before
  ParseOutcome outcome = ParseOptions(argc, argv, registry, o.flags, error);
  if (outcome != ParseOutcome::Ok) return outcome;
  const Options& f = o.flags;
  o.isHeadless = o.isHeadless || f.Has("--headless");
  // A tool flag runs in place of the app: nothing to show.
  for (const OptionSpec& declaration : registry.All())
    if (declaration.isCommand && f.Has(declaration.flag)) o.isHeadless = true;
  o.isRealClock = o.isRealClock || f.Has("--watch");
  o.seconds = f.Number("--seconds", o.seconds);
  o.dataDir = f.Text("--data-dir", o.dataDir);
  o.logFile = f.Text("--log", o.logFile);
  if (f.Has("--seed")) o.seed = f.Number<uint64_t>("--seed", 0);
  o.assetsRoot = f.Text("--assets", o.assetsRoot);
  o.startScene = f.Text("--scene", o.startScene);
  return ParseOutcome::Ok;
}

EngineHost::EngineHost(const BootOptions& opts) : options(opts) {
  if (options.isHeadless && !options.isRealClock) options.isSimulatedClock = true;
  if (std::string reason; !options.logFile.empty() && !Log::OpenFile(options.logFile, &reason)) {
    Log::Error("--log: cannot open the log file '" + options.logFile + "' (" + reason + ")");
    isReady = false;
  }
  if (options.seed) Random::Seed(*options.seed);
  if (options.assetsRoot.empty()) options.assetsRoot = DefaultAssetsRoot();
  settings = SettingsStore::Open(options.dataDir.empty() ? SettingsStore::DefaultDataDir() : options.dataDir);
  SettingsStore::SetCurrent(settings.get());

  EngineOptions e;
  e.isSimulatedClock = options.isSimulatedClock;
  e.isHeadless = options.isHeadless;
  e.assetsRoot = options.assetsRoot;
  e.flags = options.flags;
  engine = std::make_unique<Engine>(e);
  // The generated demo media (videos, sounds) sit in the build folder, found after the assets folder
  // whichever assets folder the run uses.
  if (std::filesystem::is_directory(KP_DEMO_DIR)) engine->Assets().AddFallback(KP_DEMO_DIR);
  RegisterBootOptions(OptionRegistry::Get());
  RegisterEngineTypes(Registry::Get());
  // A start scene that cannot be read fails the run before any window opens.
  if (!options.startScene.empty()) {
    std::string text, error;
    std::string path = engine->Assets().ResolvePath(options.startScene);
    if (!ReadTextFile(path, text, error) || !CheckJson(text, path, error)) Fail("--scene: " + error);
  }
  if (isReady) InstallEngineModules(*this);
}

const Options& EngineHost::GetOptions() const { return engine->Options().flags; }

EngineHost::~EngineHost() {
  // Scene objects go first, while every module they use is still there; then modules, newest first.
  engine->Shutdown();
  while (!modules.empty()) modules.pop_back();
  // The current-settings pointer is cleared before its store is freed, and the log closes last so
  // that teardown messages can still reach the file.
  engine.reset();
  SettingsStore::SetCurrent(nullptr);
  settings.reset();
  Log::CloseFile();
}

void EngineHost::AddModule(std::unique_ptr<EngineModule> module) { modules.push_back(std::move(module)); }

// Does not stop the caller. Nothing sets isReady back to true, so one failure is final.
void EngineHost::Fail(const std::string& reason) {
  Log::Error(reason);
  isReady = false;
}

int EngineHost::RunApp() {
  if (!isReady) return 1;
  if (command) return command();
  auto& scenes = engine->Scenes();
  const std::string buildList = engine->Assets().ResolvePath("build.json");
  if (std::error_code ec; !std::filesystem::is_regular_file(buildList, ec)) {
    Log::Error("--assets: '" + options.assetsRoot + "' holds no build.json (the list of scenes by build index)");
    return 1;
  }
  if (!scenes.LoadBuildList(buildList)) return 1;
  if (!options.startScene.empty()) {
    scenes.LoadScenePath(options.startScene);
    if (!scenes.ApplyPending()) return 1;  // the errors are logged
  } else if (!scenes.LoadScene(0) || !scenes.ApplyPending()) {
    return 1;  // the errors are logged
  }
  engine->Run(options.seconds);
  // A run whose log file lost lines (a full disk) does not end as a success; the loss was logged.
  return !options.logFile.empty() && Log::HasFileFailed() ? 1 : 0;
}

}  // namespace kp
