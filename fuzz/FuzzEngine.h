// The headless engine the engine-level harnesses share: every engine and app type registered, the
// simulated clock, a scratch folder (removed at exit) for the files an input becomes. Log lines are
// not echoed: refusals are expected.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppTypes.h"
#include "engine/Boot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace kp::fuzz {

struct FuzzEngine {
  std::filesystem::path dir;
  std::unique_ptr<EngineHost> host;

  explicit FuzzEngine(const std::string& name) {
    Log::SetEcho(false);
    dir = std::filesystem::temp_directory_path() / ("kiteplay-fuzz-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "empty.json") << R"({"name": "Empty", "objects": []})";
    app::RegisterAppTypes(Registry::Get());
    std::vector<std::string> args = {"kiteplay",    "--headless",
                                     "--size",      "320x240",
                                     "--data-dir",  (dir / "data").string(),
                                     "--cache-dir", (dir / "cache").string()};
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    BootOptions options;
    std::string error;
    ParseBootArgs(static_cast<int>(argv.size()), argv.data(), options, error);
    options.isSimulatedClock = true;
    host = std::make_unique<EngineHost>(options);
  }
  ~FuzzEngine() {
    host.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  FuzzEngine(const FuzzEngine&) = delete;
  FuzzEngine& operator=(const FuzzEngine&) = delete;

  Engine& GetEngine() { return host->GetEngine(); }
  // Writes bytes to a file in the scratch folder and returns its path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    const auto file = dir / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::string EmptyScene() const { return (dir / "empty.json").string(); }
};

}  // namespace kp::fuzz
