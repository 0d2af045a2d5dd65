/*
 * Describes the developer flags for the command line and connects the tools behind them to the
 * host. RegisterDevToolsOptions adds only the descriptions; InstallDevTools reads the given
 * options and turns a check, components or schema flag into a command on the host. Live reload and
 * the tree panel are handed the host before that, whichever flags are set.
 */
#include "engine/devtools/DevTools.h"

#include <iostream>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Options.h"
#include "engine/core/Registry.h"
#include "engine/devtools/ComponentPage.h"
#include "engine/devtools/FileCheck.h"
#include "engine/devtools/LiveReload.h"
#include "engine/devtools/Schema.h"
#include "engine/devtools/TreePanel.h"

namespace kp {

void RegisterDevToolsOptions(OptionRegistry& r) {
  OptionSpec check{"--check", "FILE...",
                   "load each scene, prefab, DataAsset or build-list file as the app would, without running it, and "
                   "print each problem as FILE:LINE:COL: error: MESSAGE; exit 1 on any problem, 0 otherwise",
                   nullptr};
  check.isList = check.isCommand = true;
  r.Add(std::move(check));
  OptionSpec schema{"--schema", "",
                    "print the JSON Schema of scene, prefab, DataAsset and build-list files (made from the registered "
                    "types; docs/kiteplay.schema.json holds a copy) and exit",
                    nullptr};
  schema.isCommand = true;
  r.Add(std::move(schema));
  OptionSpec components{"--components", "",
                        "print the component reference (every registered type with its fields and operations; "
                        "docs/components.md holds a copy) and exit",
                        nullptr};
  components.isCommand = true;
  r.Add(std::move(components));
  r.Add({"--watch", "",
         "live reload: when a file the active scene was built from is saved (the scene, its prefabs, DataAssets, "
         "pictures, sounds, string tables), build the scene afresh in place; a file with errors keeps the running "
         "scene and shows them; a headless run keeps the real clock",
         nullptr});
  r.Add({"--dump-scene", "FILE",
         "write the active scene's object tree (components and their field values) as JSON to FILE in the first "
         "frame the start scene has run",
         nullptr});
}

void InstallDevTools(ModuleContext& host) {
  InstallLiveReload(host);
  InstallTreePanel(host);
  const Options& flags = host.GetOptions();
  Engine& engine = host.GetEngine();
  // At most one command is set: with several flags given, --check wins over --components, and
  // --components over --schema.
  if (flags.Has("--check")) {
    // The command holds its own copy of the list, so it does not depend on this local; the engine
    // is held by reference and must outlive the command.
    std::vector<std::string> files = flags.List("--check");
    host.SetCommand([&engine, files] { return RunCheck(engine, files, std::cout); });
  } else if (flags.Has("--components")) {
    // The registry is read when the command runs, so types registered after this call are still
    // listed.
    host.SetCommand([] {
      std::cout << MakeComponentPage(Registry::Get());
      return 0;
    });
  } else if (flags.Has("--schema")) {
    // The schema needs the asset store as well, which knows the file extensions of each asset
    // type.
    host.SetCommand([&engine] {
      std::cout << FileSchemaText(Registry::Get(), engine.Assets());
      return 0;
    });
  }
}

}  // namespace kp
