// State of one scene, prefab or DataAsset file while it is read: where we are (for error
// messages), the errors so far, and the reference fix-ups that run once every object exists.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kp {

class SceneObject;
class Object;

struct LoadContext {
  std::string file;
  std::string objectPath;  // "Canvas/Popup"
  std::string component;   // type name of the component being read
  std::string field;       // "fadeDuration" or "steps[2].target"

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

  // Scoped field name (restored when the guard ends).
  struct FieldScope {
    LoadContext& context;
    std::string saved;
    FieldScope(LoadContext& c, std::string_view name);
    ~FieldScope() { context.field = std::move(saved); }
  };

 private:
  struct Fixup {
    std::string objectPath, component, field;
    std::function<bool(LoadContext&)> run;
  };
  std::vector<Fixup> fixups;
};

}  // namespace kp
