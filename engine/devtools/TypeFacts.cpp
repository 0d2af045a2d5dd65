#include "engine/devtools/TypeFacts.h"

#include <algorithm>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace kp {

namespace {
std::vector<const TypeInfo*> Chain(const TypeInfo& type) {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  std::reverse(chain.begin(), chain.end());
  return chain;
}
}  // namespace

std::vector<const FieldInfo*> AllFields(const TypeInfo& type) {
  std::vector<const FieldInfo*> all;
  for (const TypeInfo* t : Chain(type))
    for (const FieldInfo& f : t->fields) {
      auto same = std::find_if(all.begin(), all.end(), [&](const FieldInfo* o) { return o->name == f.name; });
      if (same != all.end()) *same = &f;
      else all.push_back(&f);
    }
  return all;
}

std::vector<const OperationInfo*> AllOperations(const TypeInfo& type) {
  std::vector<const OperationInfo*> all;
  for (const TypeInfo* t : Chain(type))
    for (const OperationInfo& o : t->operations) {
      auto same = std::find_if(all.begin(), all.end(), [&](const OperationInfo* x) { return x->name == o.name; });
      if (same != all.end()) *same = &o;
      else all.push_back(&o);
    }
  return all;
}

nlohmann::json CurrentValues(const Object& object) {
  nlohmann::json values = nlohmann::json::object();
  if (!object.Type()) return values;
  for (const FieldInfo* f : AllFields(*object.Type())) {
    if (!f->write || !f->declaredBy->fromObject) continue;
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
  fresh->SetType(&type);
  return CurrentValues(*fresh);
}

std::string PathOf(const SceneObject& object) {
  std::string path = object.name;
  for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) path = t->GetObject().name + "/" + path;
  return path;
}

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
