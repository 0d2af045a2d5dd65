// Boots the engine with every engine module for a process: parses the app's flags, owns the
// engine, the settings store and the modules, and tears them down in order.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ModuleContext.h"
#include "engine/core/Options.h"

namespace kp {

class Engine;
class EngineModule;
class SettingsStore;

// The host's own settings, and every module's flag values.
struct BootOptions {
  bool isHeadless = false;
  bool isSimulatedClock = false;  // headless runs and tests
  bool isRealClock = false;       // keeps the real clock headless too (--watch: saves arrive in wall time)
  double seconds = -1;            // quit after this much real (or simulated) time; < 0 runs until quit
  std::string dataDir;            // settings store folder; empty: the user's data folder
  std::string logFile;
  std::optional<uint64_t> seed;  // the random generator's seed; none: its own
  std::string assetsRoot;        // empty: the built-in assets folder
  std::string startScene;        // a scene file to start from instead of build index 0
  Options flags;                 // the modules' flags, e.g. flags.Set("--size", "320x200")
};

// Declares the host's flags and every engine module's (the app adds its own before parsing).
void RegisterBootOptions(OptionRegistry& registry);
// Parses the command line against OptionRegistry::Get() (which RegisterBootOptions fills; the app
// adds its own flags before) into options.
ParseOutcome ParseBootArgs(int argc, const char* const* argv, BootOptions& options, std::string& error);
// The assets folder compiled into the build (the source tree's assets/).
std::string DefaultAssetsRoot();

class EngineHost : public ModuleContext {
 public:
  explicit EngineHost(const BootOptions& options);
  virtual ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  // False when a module could not start (the reason is logged).
  bool IsReady() const { return isReady; }
  Engine& GetEngine() override { return *engine; }
  const Options& GetOptions() const override;
  const BootOptions& Boot() const { return options; }
  // Loads the build list and build index 0, then runs the frame loop until quit or options.seconds.
  int RunApp();

  void AddModule(std::unique_ptr<EngineModule> module) override;
  void Fail(const std::string& reason) override;
  void SetCommand(std::function<int()> run) override { command = std::move(run); }

 private:
  BootOptions options;
  bool isReady = true;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<Engine> engine;
  std::vector<std::unique_ptr<EngineModule>> modules;
  std::function<int()> command;
};

}  // namespace kp
