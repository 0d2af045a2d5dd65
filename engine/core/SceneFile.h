// Builds scene objects from the scene-file format (scenes and prefabs):
//   {"name": "Home", "objects": [ {"name": "Canvas", "active": true,
//      "transform": {"position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1]},
//      "components": [ {"type": "Image", "enabled": true, "color": "#ffffff"} ],
//      "children": [ ... ] } ]}
// Everything is built and checked before anything goes live: on any error nothing changes.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kp {

class Scene;
class SceneObject;
class Transform;
class Prefab;

class SceneFile {
 public:
  // Builds the objects of a scene document into scene (its roots). On failure nothing is added and
  // errors holds one line per problem, each naming file, object path and field (and, given the text
  // the document was parsed from, the line and column: "FILE:LINE:COL: object 'A/B': Type.field: ...").
  static bool Build(Scene& scene, const nlohmann::json& document, const std::string& file,
                    std::vector<std::string>& errors, std::vector<SceneObject*>* built = nullptr,
                    const std::string* text = nullptr);
  // Builds a scene document (or, for a prefab, its one object entry) as a load would and then drops
  // it: no lifecycle call runs, nothing stays. True when it would load; errors as Build's. prefabs,
  // when given, gets the prefabs the document names (built only when instantiated, so checked apart).
  static bool Check(const nlohmann::json& document, const std::string& file, const std::string* text, bool isPrefab,
                    std::vector<std::string>& errors, std::vector<std::string> prefix = {},
                    std::vector<const Prefab*>* prefabs = nullptr);
  // Runs creation and enabling of freshly built objects (after a successful Build).
  static void Commit(const std::vector<SceneObject*>& built);
  // Instantiates a prefab under parent (or at the root of the active scene). Null, with the errors
  // logged, when the prefab cannot be built.
  static SceneObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  // Clones a live object's subtree: same components with their fields copied. References to objects and
  // components inside the subtree point at their copies; references outside it are kept.
  static SceneObject* Clone(const SceneObject& original, Transform* parent);
};

}  // namespace kp
