/*
 * Finds the problems in a file by running the loader for its kind and collecting what it complains
 * about. CheckFile gathers messages from two sources, the errors the loaders return and the error
 * lines they log, which a temporary log sink catches. AsProblem then brings each message to one
 * printed form, and repeats are dropped. RunCheck does this for a list of files and turns the
 * total into an exit code.
 */
#include "engine/devtools/FileCheck.h"

#include <filesystem>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonPosition.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"

namespace kp {

// The keys are tested before the name, so a ".prefab.json" file with a "type" key counts as a
// DataAsset, and a document with both "scenes" and "type" counts as a build list.
CheckedKind KindOfFile(const std::string& path, bool hasScenes, bool hasType) {
  if (hasScenes) return CheckedKind::BuildList;
  if (hasType) return CheckedKind::DataAsset;
  if (path.ends_with(".prefab.json")) return CheckedKind::Prefab;
  return CheckedKind::Scene;
}

namespace {

// Loader messages start with the file they are about, most with its line and column; those that
// name no position are placed at the top of the file being checked.
std::string AsProblem(const std::string& message, const std::string& shownPath, const std::string& readPath) {
  // The file part is matched lazily, so it ends at the first ":LINE:COL: ". "a.json:3:7: bad
  // value" splits into a.json, 3, 7 and "bad value".
  static const std::regex located(R"(^(.+?):(\d+):(\d+): (.*)$)");
  std::smatch m;
  if (std::regex_match(message, m, located)) {
    // Only the checked file is renamed to the path the user gave; a message about another file,
    // such as a prefab, keeps that file's name.
    std::string file = m[1].str() == readPath ? shownPath : m[1].str();
    return file + ":" + m[2].str() + ":" + m[3].str() + ": error: " + m[4].str();
  }
  std::string rest = message;
  // A leading file name is cut so that it is not printed twice: "a.json: cannot open" becomes
  // "a.json:1:1: error: cannot open".
  for (const std::string& prefix : {readPath + ": ", shownPath + ": "})
    if (rest.starts_with(prefix)) {
      rest.erase(0, prefix.size());
      break;
    }
  return shownPath + ":1:1: error: " + rest;
}

// Reads the list first and stops if that fails; otherwise it opens each listed scene and compares
// names. The scenes' own objects are not checked here.
void CheckBuildList(Engine& engine, const nlohmann::json& doc, const std::string& readPath, const std::string& text,
                    std::vector<std::string>& messages) {
  std::vector<SceneManager::BuildEntry> entries;
  std::string error;
  if (!SceneManager::ReadBuildList(doc, readPath, &text, entries, error)) {
    messages.push_back(error);
    return;
  }
  const nlohmann::json& scenes = doc["scenes"];
  for (size_t i = 0; i < entries.size(); ++i) {
    // Problems with a listed scene are placed at its entry in the build list, as in
    // "list.json:4:5: scenes[1]: ". Entry i is taken to be element i of "scenes".
    std::string at =
        readPath + ":" + PositionOfValue(text, doc, &scenes[i]).ToString() + ": scenes[" + std::to_string(i) + "]: ";
    std::string scenePath = engine.Assets().ResolvePath(entries[i].path);
    std::string sceneText;
    nlohmann::json scene;
    if (!ReadTextFile(scenePath, sceneText, error) || !ParseJson(sceneText, scenePath, scene, error)) {
      messages.push_back(at + error);
      continue;
    }
    const nlohmann::json* name = scene.is_object() && scene.contains("name") ? &scene["name"] : nullptr;
    // A scene file must have a string "name". It is compared with the entry's name only when the
    // entry gives one.
    if (!name || !name->is_string())
      messages.push_back(at + "the scene file '" + entries[i].path + "' has no \"name\"");
    else if (!entries[i].name.empty() && name->get<std::string>() != entries[i].name)
      messages.push_back(at + "named \"" + entries[i].name + "\" here, but its file says \"" +
                         name->get<std::string>() + "\"");
  }
}

}  // namespace

std::vector<std::string> CheckFile(Engine& engine, const std::string& path) {
  std::error_code ec;
  // The error_code overload keeps a failed lookup from throwing; the path is then tried under the
  // assets folder.
  std::string readPath = std::filesystem::exists(path, ec) ? path : engine.Assets().ResolvePath(path);
  std::vector<std::string> messages;
  // Files the checked one loads (DataAssets it names) report some of their problems to the log.
  int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) messages.emplace_back(text);
  });
  std::string text, error;
  nlohmann::json doc;
  if (!ReadTextFile(readPath, text, error) || !ParseJson(text, readPath, doc, error)) {
    messages.push_back(error);
  } else {
    bool hasScenes = doc.is_object() && doc.contains("scenes");
    bool hasType = doc.is_object() && doc.contains("type");
    std::vector<std::string> errors;
    switch (KindOfFile(readPath, hasScenes, hasType)) {
      case CheckedKind::BuildList: CheckBuildList(engine, doc, readPath, text, messages); break;
      case CheckedKind::DataAsset: {
        // Read afresh, as a file of its own, whatever the store holds for the path.
        std::string absolute = std::filesystem::absolute(readPath, ec).string();
        engine.Assets().Release(absolute);
        if (!engine.Assets().Load(absolute, nullptr, error)) {
          // The loader was given the absolute path, so its message starts with that. Putting
          // readPath back lets AsProblem recognise the checked file and show the path as the user
          // typed it.
          if (error.starts_with(absolute)) error = readPath + error.substr(absolute.size());
          messages.push_back(error);
        }
        // Released again so that the asset loaded for the check does not stay in the store.
        engine.Assets().Release(absolute);
        break;
      }
      case CheckedKind::Prefab: {
        const nlohmann::json* root = &doc;
        std::vector<std::string> prefix;
        // A prefab may also be written as a scene of one object. The check then starts at that
        // object, and the prefix "objects", "0" tells where it sits in the whole text, so
        // positions can still be found.
        if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array() && doc["objects"].size() == 1)
          root = &doc["objects"][0], prefix = {"objects", "0"};
        if (!SceneFile::Check(*root, readPath, &text, true, errors, prefix))
          messages.insert(messages.end(), errors.begin(), errors.end());
        break;
      }
      case CheckedKind::Scene: {
        std::vector<const Prefab*> prefabs;
        if (!SceneFile::Check(doc, readPath, &text, false, errors, {}, &prefabs))
          messages.insert(messages.end(), errors.begin(), errors.end());
        // The prefabs it names are built when instantiated: they are checked now, each in its own file.
        for (const Prefab* prefab : prefabs) {
          std::string prefabFile = engine.Assets().ResolvePath(prefab->path);
          std::vector<std::string> prefabErrors;
          // A prefab without source text passes null, as there is nothing to look positions up in.
          const std::string* prefabText = prefab->sourceText.empty() ? nullptr : &prefab->sourceText;
          if (!SceneFile::Check(prefab->Root(), prefabFile, prefabText, true, prefabErrors, prefab->sourcePrefix))
            messages.insert(messages.end(), prefabErrors.begin(), prefabErrors.end());
        }
        break;
      }
    }
  }
  // The sink writes into the local message list, so it must be gone before this function returns.
  Log::RemoveSink(sink);
  std::vector<std::string> problems;
  // The same problem can arrive both as a returned error and through the log. It is kept once, in
  // the place where it first came; the comparison is on the finished text, after paths are
  // rewritten.
  std::set<std::string> seen;
  for (const std::string& m : messages) {
    std::string problem = AsProblem(m, path, readPath);
    if (seen.insert(problem).second) problems.push_back(std::move(problem));
  }
  return problems;
}

int RunCheck(Engine& engine, const std::vector<std::string>& paths, std::ostream& out) {
  // The problems are the output; the log's own echo of them would say everything twice.
  Log::SetEcho(false);
  size_t problems = 0;
  for (const std::string& path : paths) {
    std::vector<std::string> found = CheckFile(engine, path);
    for (const std::string& p : found) out << p << "\n";
    problems += found.size();
  }
  Log::SetEcho(true);
  // The total is reduced to 0 or 1, since a POSIX exit status keeps only the low 8 bits and 256
  // problems would otherwise read as success.
  return problems > 0 ? 1 : 0;
}

}  // namespace kp
