/*
 * Keeps the run-time description of registered types and uses it to find, call, copy and repoint
 * members without knowing the C++ type. Registration creates or refreshes an entry and links it to
 * its base; member lookups then walk from the most derived type up the base links. Access goes
 * through type-erased functions, so an object is first converted to a pointer of the type that
 * declares the member.
 */
#include "engine/core/Registry.h"

#include <algorithm>

#include "engine/core/FieldRemap.h"
#include "engine/core/SceneObject.h"

namespace kp {

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

TypeInfo& Registry::NewType(std::string name, const void* key) {
  if (auto it = byKey.find(key); it != byKey.end()) {
    // Registering twice (a second engine in one process) refreshes the same entry.
    TypeInfo& t = *it->second;
    // The entry keeps its address, so base links to it stay valid; the lists are emptied because
    // the builder appends to them again.
    t.fields.clear();
    t.operations.clear();
    return t;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->key = key;
  TypeInfo* raw = info.get();
  types.push_back(std::move(info));
  byName[std::move(name)] = raw;
  byKey[key] = raw;
  // Types registered before this one that derive from it.
  for (auto& t : types)
    if (t->baseKey == key) t->base = raw;
  return *raw;
}

void Registry::LinkBase(TypeInfo& info, const void* baseKey) {
  info.baseKey = baseKey;
  // Null when the base is not registered yet; the stored key lets NewType fill in the link later.
  info.base = Find(baseKey);
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = byName.find(std::string(name));
  return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(const void* key) const {
  auto it = byKey.find(key);
  return it == byKey.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
  auto it = byRtti.find(std::type_index(type));
  return it == byRtti.end() ? nullptr : it->second;
}

const Registry::EnumInfo* Registry::FindEnum(const void* key) const {
  auto it = enums.find(key);
  return it == enums.end() ? nullptr : &it->second;
}

std::vector<const Registry::EnumInfo*> Registry::Enums() const {
  std::vector<const EnumInfo*> all;
  for (const auto& [key, info] : enums) all.push_back(&info);
  // The hash map has no fixed order, so sorting makes the listing repeatable.
  std::sort(all.begin(), all.end(), [](const EnumInfo* a, const EnumInfo* b) { return a->name < b->name; });
  return all;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OperationInfo& o : t->operations)
      if (o.name == operationName) return &o;
  return nullptr;
}

int Registry::SendMessage(SceneObject& object, std::string_view operationName) const {
  int called = 0;
  // Copy the list: an operation may add or remove components.
  std::vector<Ref<Component>> targets;
  for (auto& c : object.Components()) targets.emplace_back(c.get());
  // Weak handles let the loop skip a component that an earlier operation destroyed; ones added
  // meanwhile are not in the list.
  for (auto& ref : targets) {
    Component* c = ref.Get();
    if (!c || !c->Type()) continue;
    const OperationInfo* op = c->Type()->FindOperation(operationName);
    // invoke gets no argument array here, so an operation that takes arguments must be skipped.
    if (!op || op->arity != 0) continue;
    // The operation may come from a base, and invoke casts back from void*, so the pointer must be
    // of the declaring type.
    op->invoke(op->declaredBy->fromObject(c), nullptr);
    ++called;
  }
  return called;
}

bool Registry::CopyFields(const Object& source, Object& destination) const {
  const TypeInfo* type = source.Type();
  // Both objects must have the same registered type, not merely a related one, since the copiers
  // cast both pointers alike.
  if (!type || destination.Type() != type) return false;
  for (const TypeInfo* t = type; t; t = t->base) {
    if (!t->fromObject) continue;
    void* dst = t->fromObject(&destination);
    const void* src = t->fromObject(const_cast<Object*>(&source));
    for (const FieldInfo& f : t->fields)
      if (f.copy) f.copy(dst, src);
  }
  return true;
}

void Registry::RemapReferences(Object& instance, const ObjectRemap& remap) const {
  for (const TypeInfo* t = instance.Type(); t; t = t->base) {
    if (!t->fromObject) continue;
    void* fields = t->fromObject(&instance);
    for (const FieldInfo& f : t->fields)
      if (f.remap) f.remap(fields, remap);
  }
}

// record already points at the struct, so no conversion is needed; an unregistered key leaves it
// untouched.
void RemapRecordFields(const void* recordKey, void* record, const ObjectRemap& remap) {
  const TypeInfo* type = Registry::Get().Find(recordKey);
  if (!type) return;
  for (const FieldInfo& f : type->fields)
    if (f.remap) f.remap(record, remap);
}

const TypeInfo* FindTypeByKey(const void* key) { return Registry::Get().Find(key); }

}  // namespace kp
