// Boots the engine with every engine module for a process: parses the app's flags, owns the
// engine, the settings store and the modules, and tears them down in order.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kp {

class Engine;
class EngineModule;
class SettingsStore;

struct BootOptions {
  bool isHeadless = false;
  bool isSimulatedClock = false;  // headless runs and tests
  double seconds = -1;            // quit after this much real (or simulated) time; < 0 runs until quit
  std::string dataDir;            // settings store folder; empty: the user's data folder
  std::string logFile;
  bool hasSeed = false;
  uint64_t seed = 0;
  std::string assetsRoot;         // empty: the built-in assets folder
  std::string startScene;         // a scene file to start from instead of build index 0
  // Flags of the screen, input, media and content modules.
  int width = 1366, height = 1024;
  std::string scriptFile;
  std::string screenshotsDir;
  std::string contentUrl;
  std::string cacheDir;
  bool isAudioSilent = false;     // headless runs get a silent device
};

// Parses the command line. False with a message naming the flag when it is not understood.
bool ParseBootArgs(int argc, const char* const* argv, BootOptions& options, std::string& error);
std::string BootUsage();
// The assets folder compiled into the build (the source tree's assets/).
std::string DefaultAssetsRoot();

class EngineHost {
 public:
  explicit EngineHost(const BootOptions& options);
  ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  // False when a module could not start (the reason is logged).
  bool IsReady() const { return isReady; }
  Engine& GetEngine() { return *engine; }
  const BootOptions& Options() const { return options; }
  // Loads the build list and build index 0, then runs the frame loop until quit or options.seconds.
  int RunApp();

  // For module installers: keep a module for the host's lifetime, or report that one cannot start.
  void AddModule(std::unique_ptr<EngineModule> module);
  void Fail(const std::string& reason);

 private:
  BootOptions options;
  bool isReady = true;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<Engine> engine;
  std::vector<std::unique_ptr<EngineModule>> modules;
};

}  // namespace kp
