// The registry of component, DataAsset and record types: names, bases, factories, named fields
// and named operations. Scene files, SceneEvent wiring, by-name dispatch and field copying use it.
//
//   void Fader::Register(Registry& r) {
//     r.Add<Fader, Component>("Fader")
//         .Description("fades the screen to a colour and back")
//         .Field("fadeDuration", &Fader::fadeDuration, "seconds a fade takes")
//         .Field("onFaded", &Fader::onFaded)
//         .Operation("FadeIn", &Fader::FadeIn);
//   }
// Descriptions are optional; the component reference (kiteplay --components) shows them.
#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"

namespace kp {

struct LoadContext;

// Originals to their copies (objects and components), for pointing a cloned subtree's references at itself.
using ObjectRemap = std::unordered_map<const Object*, Object*>;

struct TypeInfo;

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::string description;
  const TypeInfo* declaredBy = nullptr;
  // The field's codec: a short type name for people, and a JSON Schema of what reading accepts.
  std::string (*describe)() = nullptr;
  void (*schema)(nlohmann::json& out) = nullptr;
  // The field's current value as scene data (instance points at the declaring type).
  std::function<void(const void* instance, nlohmann::json& out)> write;
  // instance points at the declaring type (or record).
  std::function<bool(void* instance, const nlohmann::json& value, LoadContext& context)> read;
  std::function<void(void* destination, const void* source)> copy;
  // Points every reference held in the field at its copy when the remap has one (others stay).
  std::function<void(void* instance, const ObjectRemap& remap)> remap;
};

struct OperationInfo {
  std::string name;
  const TypeInfo* declaredBy = nullptr;
  int arity = 0;
  const void* argKeys[3] = {nullptr, nullptr, nullptr};
  std::string argTypeName;  // of the single argument, for messages
  std::string description;
  std::string (*argDescribe[3])() = {nullptr, nullptr, nullptr};
  void (*argSchema)(nlohmann::json& out) = nullptr;  // of a fixed argument (single-argument operations)
  // args point at decayed argument values of the operation's parameter types.
  std::function<void(void* instance, const void* const* args)> invoke;
  // Single-argument operations: decode a fixed argument from scene data, and call with it.
  std::function<bool(const nlohmann::json& value, LoadContext& context, std::any& stored)> decodeFixed;
  std::function<void(void* instance, const std::any& stored)> invokeFixed;
  // Gives a fixed reference argument a slot of its own pointing at the copy (null for value arguments).
  std::function<void(std::any& stored, const ObjectRemap& remap)> remapFixed;
};

struct TypeInfo {
  std::string name;
  std::string description;
  const TypeInfo* base = nullptr;
  const void* baseKey = nullptr;  // lets a base registered later still be found
  const void* key = nullptr;
  bool isRecord = false;
  std::function<std::unique_ptr<Object>()> factory;  // empty for abstract types and records
  std::function<void*(Object*)> fromObject;          // Object* to a pointer of this type
  // The fields of a fresh instance as scene data (records; objects are made with factory).
  std::function<void(nlohmann::json& out)> recordDefaults;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  bool IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == other) return true;
    return false;
  }
  // Searches this type and its bases (most derived first).
  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationInfo* FindOperation(std::string_view operationName) const;
  template <class C>
  std::unique_ptr<C> Create() const {
    if (!factory) return nullptr;
    std::unique_ptr<Object> o = factory();
    if (!dynamic_cast<C*>(o.get())) return nullptr;
    std::unique_ptr<C> c(static_cast<C*>(o.release()));
    c->SetType(this);
    return c;
  }
};

class Registry;

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& r, TypeInfo& i) : registry(r), info(i) {}
  TypeBuilder& Description(const char* text) {
    info.description = text;
    return *this;
  }
  template <class F>
  TypeBuilder& Field(const char* name, F T::*member, const char* description = nullptr);
  template <class R, class... P>
  TypeBuilder& Operation(const char* name, R (T::*fn)(P...), const char* description = nullptr);
  template <class R, class... P>
  TypeBuilder& Operation(const char* name, R (T::*fn)(P...) const, const char* description = nullptr);

 private:
  Registry& registry;
  TypeInfo& info;
};

class Registry {
 public:
  static Registry& Get();

  // Registers T (a component, DataAsset or other Object type) under name, deriving from Base.
  template <class T, class Base>
  TypeBuilder<T> Add(std::string name);
  // Registers a plain struct that scene files write as a nested object (for list items).
  template <class T>
  TypeBuilder<T> AddRecord(std::string name);
  template <class E>
  void AddEnum(std::string name, std::vector<std::pair<std::string, E>> members) {
    EnumInfo& e = enums[TypeKey<E>()];
    e.name = std::move(name);
    e.members.clear();
    for (auto& [n, v] : members) e.members.emplace_back(n, static_cast<long long>(v));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(const void* key) const;
  const TypeInfo* Find(const std::type_info& type) const;
  template <class T>
  const TypeInfo* Of() const {
    return Find(TypeKey<T>());
  }

  struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> members;
  };
  const EnumInfo* FindEnum(const void* key) const;
  // Every registered type and enum, in registration order (types) and by name (enums).
  const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return types; }
  std::vector<const EnumInfo*> Enums() const;

  // Calls the operation named operationName (no argument) on every component of the object that has one.
  // Returns how many were called.
  int SendMessage(class SceneObject& object, std::string_view operationName) const;
  // Copies the fields declared by type (and its bases) from source to destination of the same type.
  bool CopyFields(const Object& source, Object& destination) const;
  // Points the references held in instance's declared fields at their copies in remap.
  void RemapReferences(Object& instance, const ObjectRemap& remap) const;

 private:
  TypeInfo& NewType(std::string name, const void* key);
  void LinkBase(TypeInfo& info, const void* baseKey);
  void MapRtti(const std::type_info& type, const TypeInfo& info) { byRtti[std::type_index(type)] = &info; }
  std::unordered_map<std::type_index, const TypeInfo*> byRtti;
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::unordered_map<std::string, TypeInfo*> byName;
  std::unordered_map<const void*, TypeInfo*> byKey;
  std::unordered_map<const void*, EnumInfo> enums;
};

}  // namespace kp
