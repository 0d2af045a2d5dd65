#include "engine/devtools/DevTools.h"

#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Options.h"
#include "engine/devtools/FileCheck.h"

namespace kp {

void RegisterDevToolsOptions(OptionRegistry& r) {
  OptionSpec check{"--check", "FILE...",
                   "load each scene, prefab, DataAsset or build-list file as the app would, without running it, and "
                   "print each problem as FILE:LINE:COL: error: MESSAGE; exit 1 on any problem, 0 otherwise", nullptr};
  check.isList = check.isCommand = true;
  r.Add(std::move(check));
}

void InstallDevTools(ModuleContext& host) {
  const Options& flags = host.GetOptions();
  Engine& engine = host.GetEngine();
  if (flags.Has("--check")) {
    std::vector<std::string> files = flags.List("--check");
    host.SetCommand([&engine, files] { return RunCheck(engine, files, std::cout); });
  }
}

}  // namespace kp
