/*
 * Gathers what a type and its bases declare and turns field values into JSON. Defaults of ordinary
 * types are read from a fresh instance through the same path as live values, so both have the same
 * form; records fill in their own. The type tests look up the engine's base types in the registry
 * and answer false for records.
 */
#include "engine/devtools/TypeFacts.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace kp {

namespace {
std::vector<const TypeInfo*> Chain(const TypeInfo& type) {
  std::vector<const TypeInfo*> chain;
  // The walk goes from the derived type to its root, and the reversal puts the root first.
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// What the type and its bases declare, base first; a name declared again takes the derived entry.
template <class Info>
std::vector<const Info*> Declared(const TypeInfo& type, std::vector<Info> TypeInfo::*list) {
  std::vector<const Info*> all;
  for (const TypeInfo* t : Chain(type))
    for (const Info& entry : t->*list) {
      // An override keeps the base entry's place: base fields a, b and derived fields b, c give a,
      // derived b, c. The pointers lead into the TypeInfo lists and last only as long as those
      // stay unchanged.
      auto same = std::find_if(all.begin(), all.end(), [&](const Info* o) { return o->name == entry.name; });
      if (same != all.end())
        *same = &entry;
      else
        all.push_back(&entry);
    }
  return all;
}
}  // namespace

std::vector<const FieldInfo*> AllFields(const TypeInfo& type) { return Declared(type, &TypeInfo::fields); }

std::vector<const OperationInfo*> AllOperations(const TypeInfo& type) { return Declared(type, &TypeInfo::operations); }

nlohmann::json CurrentValues(const Object& object) {
  nlohmann::json values = nlohmann::json::object();
  if (!object.Type()) return values;
  for (const FieldInfo* f : AllFields(*object.Type())) {
    // Fields without a writer, or whose declaring type has no conversion from Object, are left out
    // of the result.
    if (!f->write || !f->declaredBy->fromObject) continue;
    // The writer gets the object as the type that declared the field, which may be a base of the
    // object's own type. The const_cast is there because the conversion takes a non-const Object.
    f->write(f->declaredBy->fromObject(const_cast<Object*>(&object)), values[f->name]);
  }
  return values;
}

nlohmann::json DefaultValues(const TypeInfo& type) {
  if (type.isRecord) {
    nlohmann::json values = nlohmann::json::object();
    if (type.recordDefaults) type.recordDefaults(values);
    return values;
  }
  if (!type.factory) return nlohmann::json::object();
  std::unique_ptr<Object> fresh = type.factory();
  // CurrentValues returns an empty object for an instance without a type, so the type is set
  // first.
  fresh->SetType(&type);
  return CurrentValues(*fresh);
}

// Transforms are excluded here, so a type is never reported as both component and transform. An
// unregistered Component gives false.
bool IsComponentType(const TypeInfo& type) {
  const TypeInfo* component = Registry::Get().Of<Component>();
  return !type.isRecord && component && type.IsA(component) && !IsTransformType(type);
}

bool IsTransformType(const TypeInfo& type) {
  const TypeInfo* transform = Registry::Get().Of<Transform>();
  return !type.isRecord && transform && type.IsA(transform);
}

bool IsDataAssetType(const TypeInfo& type) {
  const TypeInfo* dataAsset = Registry::Get().Of<DataAsset>();
  return !type.isRecord && dataAsset && type.IsA(dataAsset);
}

}  // namespace kp
