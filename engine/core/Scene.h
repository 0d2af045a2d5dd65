// A loaded scene: its name, build index and root objects in order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kp {

class Transform;
class SceneObject;

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  std::string path;

  const std::vector<Transform*>& Roots() const { return roots; }
  // Finds an object by a slash-separated path from the root ("Canvas/Popup/Title").
  SceneObject* Find(std::string_view path) const;

 private:
  friend class Transform;
  friend class SceneObject;
  friend class SceneManager;
  friend class Engine;
  friend struct SceneBuildAccess;
  std::vector<Transform*> roots;
};

}  // namespace kp
