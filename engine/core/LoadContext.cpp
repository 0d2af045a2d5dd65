/*
 * Builds error messages that name the place a load has reached, and runs work put off until later.
 * Both rely on the same current-place fields, so a deferred fix-up gets its saved place back
 * before it runs and its errors point to where it was requested.
 */
#include "engine/core/LoadContext.h"

#include "engine/core/JsonPosition.h"

namespace kp {

std::string LoadContext::Location() const {
  std::string s = file;
  if (node && sourceText && sourceRoot) {
    TextPosition at = PositionOfValue(*sourceText, *sourceRoot, node, sourcePrefix);
    if (at.IsKnown()) s += ":" + at.ToString();
  }
  if (!objectPath.empty()) s += ": object '" + objectPath + "'";
  if (!component.empty() || !field.empty()) {
    s += ": ";
    s += component;
    if (!component.empty() && !field.empty()) s += ".";
    s += field;
  }
  return s;
}

bool LoadContext::Fail(std::string_view message) {
  errors.push_back(Location() + ": " + std::string(message));
  return false;
}

void LoadContext::Defer(std::function<bool(LoadContext&)> fixup) {
  fixups.push_back({objectPath, component, field, node, std::move(fixup)});
}

bool LoadContext::RunFixups() {
  bool isOk = true;
  // By index, with the callable moved out first: a running fix-up may call Defer, which can
  // reallocate the list.
  for (size_t i = 0; i < fixups.size(); ++i) {
    objectPath = fixups[i].objectPath;
    component = fixups[i].component;
    field = fixups[i].field;
    node = fixups[i].node;
    auto run = std::move(fixups[i].run);
    if (!run(*this)) isOk = false;
  }
  fixups.clear();
  objectPath.clear();
  component.clear();
  field.clear();
  node = nullptr;
  // Errors recorded before the fix-ups also make the result false.
  return isOk && errors.empty();
}

LoadContext::FieldScope::FieldScope(LoadContext& c, std::string_view name, const nlohmann::json* value)
    : context(c), saved(c.field), savedNode(c.node) {
  // Without a value the enclosing node stays, so messages point at the nearest known value.
  if (value) context.node = value;
  // Nested scopes "steps", "[2]" and "target" build "steps[2].target".
  if (context.field.empty())
    context.field = std::string(name);
  else if (name.starts_with('['))
    context.field += std::string(name);
  else
    context.field += "." + std::string(name);
}

}  // namespace kp
