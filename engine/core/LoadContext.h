// State of one scene, prefab or DataAsset file while it is read: where we are (for error
// messages), the errors so far, and the reference fix-ups that run once every object exists.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kp {

class SceneObject;
class Object;

struct LoadContext {
  std::string file;
  std::string objectPath;  // "Canvas/Popup"
  std::string component;   // type name of the component being read
  std::string field;       // "fadeDuration" or "steps[2].target"
  // The value being read, and the text and document it came from: messages then name its line and
  // column (worked out only for a message). Without a text, messages name the file alone.
  const nlohmann::json* node = nullptr;
  const std::string* sourceText = nullptr;
  const nlohmann::json* sourceRoot = nullptr;
  std::vector<std::string> sourcePrefix;  // where sourceRoot sits in the text (see PositionOfValue)

  std::vector<std::string> errors;
  // Resolves "Canvas/Popup" against the file's own objects; null when absent.
  std::function<SceneObject*(std::string_view path)> resolveObject;
  // Loads an asset by path for a field of the given type key; sets error text when it fails.
  std::function<Object*(const std::string& path, const void* typeKey, std::string& error)> loadAsset;

  // Records an error at the current location and returns false.
  bool Fail(std::string_view message);
  std::string Location() const;

  // Runs after all objects exist, at the location current when deferred.
  void Defer(std::function<bool(LoadContext&)> fixup);
  // Runs the deferred fix-ups (including ones they add). False if any failed.
  bool RunFixups();

  // Scoped field name and value (restored when the guard ends).
  struct FieldScope {
    LoadContext& context;
    std::string saved;
    const nlohmann::json* savedNode;
    FieldScope(LoadContext& c, std::string_view name, const nlohmann::json* value = nullptr);
    ~FieldScope() {
      context.field = std::move(saved);
      context.node = savedNode;
    }
  };

 private:
  struct Fixup {
    std::string objectPath, component, field;
    const nlohmann::json* node;
    std::function<bool(LoadContext&)> run;
  };
  std::vector<Fixup> fixups;
};

}  // namespace kp
