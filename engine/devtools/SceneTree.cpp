/*
 * Walks a scene from its root transforms down through their children and writes out what it finds,
 * in one of two forms. DumpScene builds nested JSON through ObjectEntry, and SceneTreeLines builds
 * flat indented text through ObjectLines. Both take the field values from CurrentValues and treat
 * an object's component 0 as its transform.
 */
#include "engine/devtools/SceneTree.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/devtools/TypeFacts.h"

namespace kp {

namespace {

// The type is set after the values, so it replaces a field that happens to be called "type". A
// component without type information shows "?".
nlohmann::json ComponentEntry(const Component& c) {
  nlohmann::json entry = CurrentValues(c);
  entry["type"] = c.Type() ? c.Type()->name : "?";
  return entry;
}

nlohmann::json ObjectEntry(const SceneObject& o) {
  nlohmann::json entry = {
      {"name", o.name}, {"active", o.IsActiveSelf()}, {"activeInHierarchy", o.IsActiveInHierarchy()}};
  entry["transform"] = ComponentEntry(o.GetTransform());
  nlohmann::json components = nlohmann::json::array();
  // Starts at 1 because component 0 is the transform, already written under its own key and
  // without "enabled".
  for (size_t i = 1; i < o.Components().size(); ++i) {
    const Component& c = *o.Components()[i];
    nlohmann::json e = ComponentEntry(c);
    e["enabled"] = c.IsEnabled();
    components.push_back(std::move(e));
  }
  entry["components"] = std::move(components);
  nlohmann::json children = nlohmann::json::array();
  for (const Transform* child : o.GetTransform().Children()) children.push_back(ObjectEntry(child->GetObject()));
  entry["children"] = std::move(children);
  return entry;
}

void ComponentLines(const Component& c, const std::string& indent, bool isTransform, std::vector<std::string>& out) {
  std::string head = indent + "  \u00b7 " + (c.Type() ? c.Type()->name : "?");
  if (!isTransform && !c.IsEnabled()) head += "  (disabled)";
  out.push_back(std::move(head));
  nlohmann::json values = CurrentValues(c);
  for (auto it = values.begin(); it != values.end(); ++it) {
    std::string value = it.value().dump();
    // A value of 200 bytes becomes 157 plus three dots, 160 in all; one of exactly 160 stays
    // whole.
    if (value.size() > 160) value = value.substr(0, 157) + "...";
    out.push_back(indent + "      " + it.key() + ": " + value);
  }
}

void ObjectLines(const SceneObject& o, int depth, std::vector<std::string>& out) {
  // Four spaces a level: at depth 2 the object's name is indented by 8, its components by 10 and
  // their fields by 14.
  std::string indent(static_cast<size_t>(depth) * 4, ' ');
  out.push_back(indent + o.name + (o.IsActiveSelf() ? "" : "  (inactive)"));
  for (size_t i = 0; i < o.Components().size(); ++i) ComponentLines(*o.Components()[i], indent, i == 0, out);
  for (const Transform* child : o.GetTransform().Children()) ObjectLines(child->GetObject(), depth + 1, out);
}

}  // namespace

nlohmann::json DumpScene(const Scene& scene) {
  nlohmann::json objects = nlohmann::json::array();
  for (const Transform* root : scene.Roots()) objects.push_back(ObjectEntry(root->GetObject()));
  return {
      {"name", scene.name}, {"path", scene.path}, {"buildIndex", scene.buildIndex}, {"objects", std::move(objects)}};
}

std::string DumpSceneText(const Scene& scene) { return DumpScene(scene).dump(1) + "\n"; }

std::vector<std::string> SceneTreeLines(const Scene& scene) {
  std::vector<std::string> lines;
  for (const Transform* root : scene.Roots()) ObjectLines(root->GetObject(), 0, lines);
  return lines;
}

}  // namespace kp
