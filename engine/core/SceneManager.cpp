/*
 * Keeps the build list and the active scene, and replaces that scene on request. LoadScene and
 * LoadScenePath only record a path; ApplyPending later hands it to Switch, which builds the next
 * scene beside the active one and unloads the old one only once the build has succeeded.
 * PrepareScene starts work on a listed scene ahead of time, and Switch uses it when the paths
 * match. buildList, buildNames and isNameKnown run in parallel, so one index must fit all three.
 */
#include "engine/core/SceneManager.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonPosition.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"

namespace kp {

// There is an active scene from the start, so UnloadActive can use it without a null test on the
// first switch.
SceneManager::SceneManager() : active(std::make_unique<Scene>()) { active->name = "Untitled"; }
SceneManager::~SceneManager() = default;

bool SceneManager::LoadBuildList(const std::string& buildListPath) {
  std::string text, error;
  nlohmann::json doc;
  if (!ReadTextFile(buildListPath, text, error) || !ParseJson(text, buildListPath, doc, error)) {
    Log::Error(error);
    return false;
  }
  std::vector<BuildEntry> entries;
  if (!ReadBuildList(doc, buildListPath, &text, entries, error)) {
    Log::Error(error);
    return false;
  }
  // Reached only when the file was read, parsed and accepted as a whole; after a failure the
  // previous list stays in force.
  SetBuildList(std::move(entries));
  return true;
}

// Stops at the first bad entry. Entries read before it remain in the output, so the list counts
// only when the result is true.
bool SceneManager::ReadBuildList(const nlohmann::json& doc, const std::string& file, const std::string* text,
                                 std::vector<BuildEntry>& entries, std::string& error) {
  auto at = [&](const nlohmann::json& value) {
    TextPosition p = text ? PositionOfValue(*text, doc, &value) : TextPosition{};
    return file + (p.IsKnown() ? ":" + p.ToString() : "");
  };
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = at(doc.is_object() && doc.contains("scenes") ? doc["scenes"] : doc) +
            ": scenes: expected a list of scenes ({\"name\", \"path\"} or a file path)";
    return false;
  }
  const nlohmann::json& scenes = doc["scenes"];
  for (size_t i = 0; i < scenes.size(); ++i) {
    const nlohmann::json& entry = scenes[i];
    BuildEntry e;
    // A bare path leaves the name empty, which SetBuildList takes as not known yet. That is why
    // the object form must give a name that is not empty.
    if (entry.is_string()) {
      e.path = entry.get<std::string>();
    } else if (entry.is_object() && entry.contains("path") && entry["path"].is_string() && entry.contains("name") &&
               entry["name"].is_string() && !entry["name"].get<std::string>().empty()) {
      e.path = entry["path"].get<std::string>();
      e.name = entry["name"].get<std::string>();
    } else {
      error = at(entry) + ": scenes[" + std::to_string(i) +
              "]: expected {\"name\": NAME, \"path\": FILE} or a scene file path";
      return false;
    }
    entries.push_back(std::move(e));
  }
  return true;
}

void SceneManager::SetBuildList(std::vector<BuildEntry> entries) {
  buildList.clear();
  buildNames.clear();
  isNameKnown.clear();
  for (auto& e : entries) {
    // The name is tested before it is moved from two lines further down; in the other order the
    // test could see an emptied string.
    isNameKnown.push_back(!e.name.empty());
    buildList.push_back(std::move(e.path));
    buildNames.push_back(std::move(e.name));
  }
}

void SceneManager::SetBuildList(const std::vector<std::string>& scenePaths) {
  std::vector<BuildEntry> entries;
  entries.reserve(scenePaths.size());
  for (const auto& p : scenePaths) entries.push_back({p, {}});
  SetBuildList(std::move(entries));
}

namespace {
// Reads a scene file only as far as its top-level "name" (a scene file's first key, as written).
class NameReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string name;
  bool isFound = false;
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  // For {"name": "Home", "objects": [...]} the opening brace makes depth 1, the key sets
  // isNameKey, and "Home" is stored here. Returning false ends the parse before the objects are
  // read.
  bool string(string_t& value) override {
    if (depth == 1 && isNameKey) {
      name = value;
      isFound = true;
      return false;  // stop reading
    }
    return Value();
  }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool key(string_t& key) override {
    // Set anew for each key, and only at depth 1, so a "name" inside a nested object does not
    // count.
    isNameKey = depth == 1 && key == "name";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool Value() { return !(depth == 1 && isNameKey); }  // a "name" that is not a string: stop
  bool Open() {
    if (depth == 1 && isNameKey) return false;
    isNameKey = false;
    // Arrays count as levels too. The 256th open level ends the read, and the name then counts as
    // not found.
    return ++depth < 256;
  }
  bool Close() {
    --depth;
    return true;
  }
  int depth = 0;
  bool isNameKey = false;
};
}  // namespace

// The index must lie within the build list. A name that was not given is read from the scene file
// on first use.
const std::string& SceneManager::BuildName(size_t index) {
  if (!isNameKnown[index]) {
    // Set before the read, so a file without a usable name is reported once and not opened again
    // until a new build list is set.
    isNameKnown[index] = true;
    std::ifstream file(Engine::Current().Assets().ResolvePath(buildList[index]), std::ios::binary);
    NameReader reader;
    // The parse result is not used, because stopping at the name also makes it false; isFound
    // tells whether a name was read.
    if (file) nlohmann::json::sax_parse(file, &reader, nlohmann::json::input_format_t::json, false);
    if (reader.isFound)
      buildNames[index] = reader.name;
    else
      Log::Error("Build list: scene file '" + buildList[index] + "' has no readable \"name\"");
  }
  return buildNames[index];
}

// When names repeat, the first entry wins, and entries after a match are not opened.
int SceneManager::FindBuildIndex(std::string_view name) {
  for (size_t i = 0; i < buildList.size(); ++i)  // names not given are read in order, as far as needed
    if (BuildName(i) == name) return static_cast<int>(i);
  return -1;
}

// True means that the load was recorded, not that the scene could be built; that shows in
// ApplyPending.
bool SceneManager::LoadScene(std::string_view name) {
  if (int index = FindBuildIndex(name); index >= 0) return LoadScene(index);
  Log::Error("Scene '" + std::string(name) + "' is not in the build list");
  return false;
}

// An unknown name is passed over without a log entry; LoadScene reports it if the scene is really
// asked for.
void SceneManager::PrepareScene(std::string_view name) {
  if (int index = FindBuildIndex(name); index >= 0) PrepareScene(index);
}

void SceneManager::PrepareScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) return;
  const std::string& path = buildList[static_cast<size_t>(buildIndex)];
  // Asking again for the same scene keeps the work under way; another path replaces it, as one
  // preparation is held at a time.
  if (prepared && prepared->Path() == path) return;
  prepared = std::make_unique<AssetStore::BackgroundReadAhead>(Engine::Current().Assets(), path);
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) {
    Log::Error("Scene build index " + std::to_string(buildIndex) + " is not in the build list (" +
               std::to_string(buildList.size()) + " scenes)");
    return false;
  }
  // A later request before ApplyPending overwrites this one, so the last one wins.
  pendingPath = buildList[static_cast<size_t>(buildIndex)];
  pendingIndex = buildIndex;
  return true;
}

bool SceneManager::LoadScenePath(const std::string& path) {
  pendingPath = path;
  // -1 marks a scene loaded by path, for which Switch skips the comparison with the build list's
  // name.
  pendingIndex = -1;
  return true;
}

// With nothing pending this counts as success. An empty path stands for no request.
bool SceneManager::ApplyPending() {
  if (pendingPath.empty()) return true;
  std::string path = std::move(pendingPath);
  // Cleared before Switch runs, so that a load requested by an OnCreate during the switch stays
  // pending for the next call instead of being wiped.
  pendingPath.clear();
  return Switch(path, pendingIndex);
}

bool SceneManager::Switch(const std::string& path, int buildIndex) {
  auto& engine = Engine::Current();
  // What a preparation of this scene decoded is there for its build, and goes after it.
  std::unique_ptr<AssetStore::BackgroundReadAhead> readAhead = std::move(prepared);
  // The preparation has left the prepared member by now, so one made for another scene is not
  // adopted and ends with this call, even if the load fails.
  if (readAhead && readAhead->Path() == path) readAhead->Adopt();
  std::string fullPath = engine.Assets().ResolvePath(path);
  std::string text, error;
  nlohmann::json doc;
  // The preparation read and parsed the file already (unchanged since): its document is built.
  const bool isHandedOver = readAhead && readAhead->Path() == path && readAhead->TakeDocument(fullPath, text, doc);
  if (!isHandedOver && (!ReadTextFile(fullPath, text, error) || !ParseJson(text, fullPath, doc, error))) {
    Log::Error("Scene not loaded: " + error);
    return false;
  }
  auto next = std::make_unique<Scene>();
  next->name =
      doc.is_object() && doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : path;
  next->buildIndex = buildIndex;
  next->path = path;
  std::vector<std::string> errors;
  std::vector<SceneObject*> built;
  // The objects go into next while the active scene is untouched, so a failed build only has to
  // report its errors and return.
  if (!SceneFile::Build(*next, doc, fullPath, errors, &built, &text)) {
    for (const auto& e : errors) Log::Error(e);
    Log::Error("Scene '" + next->name + "' not loaded; the current scene stays");
    return false;
  }
  if (buildIndex >= 0 && static_cast<size_t>(buildIndex) < buildList.size() &&
      isNameKnown[static_cast<size_t>(buildIndex)] && buildNames[static_cast<size_t>(buildIndex)] != next->name)
    Log::Error("Build list: scene " + std::to_string(buildIndex) + " is named \"" +
               buildNames[static_cast<size_t>(buildIndex)] + "\" there, but its file '" + path + "' says \"" +
               next->name + "\"");
  // The old objects are destroyed while their scene is still active, and the new scene becomes
  // active before Commit, so its OnCreate calls already find it as the active one.
  UnloadActive();
  active = std::move(next);
  Log::Info("Loaded scene \"" + active->name + "\"");
  SceneFile::Commit(built);
  return true;
}

void SceneManager::UnloadActive() {
  auto& engine = Engine::Current();
  // Works on a copy of the roots, because destroying an object may change the scene's own list
  // during the loop. The last root goes first.
  std::vector<Transform*> roots = active->roots;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) engine.DestroyObjectNow(&(*it)->GetObject());
}

}  // namespace kp
