#include "engine/core/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"

namespace kp {

SceneManager::SceneManager() : active(std::make_unique<Scene>()) { active->name = "Untitled"; }
SceneManager::~SceneManager() = default;

bool SceneManager::LoadBuildList(const std::string& buildListPath) {
  std::string text, error;
  nlohmann::json doc;
  if (!ReadTextFile(buildListPath, text, error) || !ParseJson(text, buildListPath, doc, error)) {
    Log::Error(error);
    return false;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    Log::Error(buildListPath + ": scenes: expected a list of scene file paths");
    return false;
  }
  std::vector<std::string> paths;
  for (const auto& p : doc["scenes"]) {
    if (!p.is_string()) {
      Log::Error(buildListPath + ": scenes: expected a list of scene file paths");
      return false;
    }
    paths.push_back(p.get<std::string>());
  }
  SetBuildList(std::move(paths));
  return true;
}

void SceneManager::SetBuildList(std::vector<std::string> scenePaths) {
  buildList = std::move(scenePaths);
  buildNames.clear();
  auto& assets = Engine::Current().Assets();
  for (const auto& path : buildList) {
    std::string text, error, name;
    nlohmann::json doc;
    if (ReadTextFile(assets.ResolvePath(path), text, error) && ParseJson(text, path, doc, error) && doc.is_object() &&
        doc.contains("name") && doc["name"].is_string())
      name = doc["name"].get<std::string>();
    else
      Log::Error("Build list: scene file '" + path + "' has no readable \"name\"" + (error.empty() ? "" : ": " + error));
    buildNames.push_back(name);
  }
}

bool SceneManager::LoadScene(std::string_view name) {
  for (size_t i = 0; i < buildNames.size(); ++i)
    if (buildNames[i] == name) return LoadScene(static_cast<int>(i));
  Log::Error("Scene '" + std::string(name) + "' is not in the build list");
  return false;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) {
    Log::Error("Scene build index " + std::to_string(buildIndex) + " is not in the build list (" +
               std::to_string(buildList.size()) + " scenes)");
    return false;
  }
  pendingPath = buildList[static_cast<size_t>(buildIndex)];
  pendingIndex = buildIndex;
  return true;
}

bool SceneManager::LoadScenePath(const std::string& path) {
  pendingPath = path;
  pendingIndex = -1;
  return true;
}

bool SceneManager::ApplyPending() {
  if (pendingPath.empty()) return true;
  std::string path = std::move(pendingPath);
  pendingPath.clear();
  return Switch(path, pendingIndex);
}

bool SceneManager::Switch(const std::string& path, int buildIndex) {
  auto& engine = Engine::Current();
  std::string fullPath = engine.Assets().ResolvePath(path);
  std::string text, error;
  nlohmann::json doc;
  if (!ReadTextFile(fullPath, text, error) || !ParseJson(text, fullPath, doc, error)) {
    Log::Error("Scene not loaded: " + error);
    return false;
  }
  auto next = std::make_unique<Scene>();
  next->name = doc.is_object() && doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : path;
  next->buildIndex = buildIndex;
  next->path = path;
  std::vector<std::string> errors;
  std::vector<SceneObject*> built;
  if (!SceneFile::Build(*next, doc, fullPath, errors, &built)) {
    for (const auto& e : errors) Log::Error(e);
    Log::Error("Scene '" + next->name + "' not loaded; the current scene stays");
    return false;
  }
  UnloadActive();
  active = std::move(next);
  Log::Info("Loaded scene \"" + active->name + "\"");
  SceneFile::Commit(built);
  return true;
}

void SceneManager::UnloadActive() {
  auto& engine = Engine::Current();
  std::vector<Transform*> roots = active->roots;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) engine.DestroyObjectNow(&(*it)->GetObject());
}

}  // namespace kp
