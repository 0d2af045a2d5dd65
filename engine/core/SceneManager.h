// Scene switching: the build list (assets/build.json), loading by name or build index in single
// mode at the end of the frame, and the active scene.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Scene.h"

namespace kp {

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  // Reads the build list: {"scenes": [{"name": "Preloader", "path": "scenes/Preloader.json"}, ...]},
  // where an entry may also be a plain path ("scenes/Preloader.json"). A scene's name is its file's
  // "name"; a named entry says it so that no scene file is read until it is loaded, and a plain
  // path's name is read (only up to it) the first time a scene is asked for by name.
  bool LoadBuildList(const std::string& buildListPath);
  struct BuildEntry {
    std::string path;
    std::string name;  // empty: read from the file when a name is first looked up
  };
  // Reads a build list document into entries; false with a message naming the file (its line and
  // column given the text) and the entry.
  static bool ReadBuildList(const nlohmann::json& doc, const std::string& file, const std::string* text,
                            std::vector<BuildEntry>& entries, std::string& error);
  void SetBuildList(std::vector<BuildEntry> entries);
  void SetBuildList(const std::vector<std::string>& scenePaths);
  const std::vector<std::string>& BuildList() const { return buildList; }

  // Requests a scene change at the end of this frame. False (with an error logged) when the
  // build list does not know the scene; the current scene then stays.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  // Loads a scene file that is not in the build list (tests, tools).
  bool LoadScenePath(const std::string& path);
  bool HasPendingLoad() const { return !pendingPath.empty(); }
  // Builds the active scene afresh from its file now, in place of the running one (live reload).
  // False when it cannot be built (the errors are logged; the running scene stays).
  bool ReloadActive() { return Switch(active->path, active->buildIndex); }

  Scene& ActiveScene() { return *active; }
  // Applies a requested change now (the engine calls this at the end of the frame). False when the
  // requested scene could not be loaded (the errors are logged; the current scene stays).
  bool ApplyPending();
  // Tears down every object of the active scene.
  void UnloadActive();

 private:
  bool Switch(const std::string& path, int buildIndex);
  const std::string& BuildName(size_t index);
  std::vector<std::string> buildList;
  std::vector<std::string> buildNames;
  std::vector<bool> isNameKnown;
  std::unique_ptr<Scene> active;
  std::string pendingPath;
  int pendingIndex = -1;
};

}  // namespace kp
