// Live reload (--watch): watches the files the active scene was built from (its scene file, and
// the prefabs, DataAssets, pictures, sounds and string tables it loaded, with what those loaded in
// turn) and, when one is saved, builds the scene afresh in place at the end of the frame. Saves that
// come as a burst (an editor's temporary file renamed over the old one) reload once, after the
// files have been quiet for kQuietSeconds of wall time. The settings store, the content cache and
// the assets whose files did not change stay as they are; a changed asset, and each asset made with
// it, is read afresh (downloaded content, in mounted folders, is left to the content catalogue). A file
// with errors leaves the running scene as it was, and the errors (file,
// line, column, field) show in a small panel until a save fixes them.
#pragma once
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineModule.h"

namespace kp {

class Engine;
class FileWatcher;
class ModuleContext;
class Scene;
class TextPanel;

class LiveReload : public EngineModule {
 public:
  static constexpr double kQuietSeconds = 0.04;
  LiveReload(Engine& engine, std::unique_ptr<FileWatcher> watcher);
  ~LiveReload() override;
  // Null when no live reload is installed.
  static LiveReload* Current();

  // Reloads that built the scene, reloads refused, and the errors of the last refused one (empty
  // once a reload succeeds): for tests and tools.
  int Reloads() const { return reloads; }
  int Refusals() const { return refusals; }
  const std::vector<std::string>& Errors() const { return errors; }
  bool IsShowingErrors() const;
  // The files watched now.
  const std::vector<std::string>& WatchedFiles() const { return watched; }

 private:
  void Frame();
  void Reload();
  void ShowErrors();
  void Watch();

  Engine& engine;
  std::unique_ptr<FileWatcher> watcher;
  int systemId = 0;
  int passId = 0;
  // What the store loaded: each asset's file, and which assets each asset's own loading asked for.
  std::unordered_map<std::string, std::string> fileOf;
  std::unordered_map<std::string, std::set<std::string>> madeWith;  // asset -> assets it loaded
  std::set<std::string> loadedSinceLook;                            // since the last frame's look
  std::set<std::string> sceneAssets;                                // loaded while the scene runs
  const Scene* scene = nullptr;
  std::string scenePath;
  std::vector<std::string> watched;
  std::set<std::string> changed;
  std::chrono::steady_clock::time_point lastChange;
  bool isReloadQueued = false;
  int reloads = 0, refusals = 0;
  std::vector<std::string> errors;
  std::unique_ptr<TextPanel> panel;
};

// Installs live reload when --watch is given (and the platform can watch files).
void InstallLiveReload(ModuleContext& host);

}  // namespace kp
