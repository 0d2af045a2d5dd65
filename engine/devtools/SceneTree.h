// The object tree of a running scene with each object's components and their current field values,
// made from the registry (a new component shows with no code of its own): as JSON for
// --dump-scene, and as indented lines for the F2 inspector.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kp {

class Scene;

// {"name", "path", "buildIndex", "objects": [{"name", "active", "activeInHierarchy",
//  "transform": {"type", FIELD: VALUE...}, "components": [{"type", "enabled", FIELD: VALUE...}],
//  "children": [...]}]} (values in the scene-file form).
nlohmann::json DumpScene(const Scene& scene);
// The same as the text --dump-scene writes.
std::string DumpSceneText(const Scene& scene);
// One line per object, component and field, indented by depth.
std::vector<std::string> SceneTreeLines(const Scene& scene);

}  // namespace kp
