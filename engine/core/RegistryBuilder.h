// Template bodies of the registry's builders. Include it only in the .cpp files that hold
// registration blocks; Registry.h alone keeps component headers light. The codecs reach JSON values
// through functions defined elsewhere, so registering files do not compile the JSON library.
#pragma once
#include <memory>
#include <tuple>

#include "engine/core/FieldCodec.h"
#include "engine/core/FieldRemap.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"  // reference fields (Ref<Transform>, Ref<SceneObject>) read and copy through it

namespace kp {

template <class T, class Base>
TypeBuilder<T> Registry::Add(std::string name) {  // NOLINT(performance-unnecessary-value-param): moved below
  static_assert(std::is_base_of_v<Base, T>);
  TypeInfo& info = NewType(std::move(name), TypeKey<T>());
  LinkBase(info, TypeKey<Base>());
  MapRtti(typeid(T), info);
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.factory = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
  }
  info.fromObject = [](Object* o) -> void* { return static_cast<void*>(static_cast<T*>(o)); };
  return TypeBuilder<T>(*this, info);
}

template <class T>
TypeBuilder<T> Registry::AddRecord(std::string name) {  // NOLINT(performance-unnecessary-value-param): moved below
  TypeInfo& info = NewType(std::move(name), TypeKey<T>());
  info.isRecord = true;
  if constexpr (std::is_default_constructible_v<T>)
    info.recordDefaults = [](nlohmann::json& out) {
      T fresh{};
      WriteRecord(TypeKey<T>(), &fresh, out);
    };
  return TypeBuilder<T>(*this, info);
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::Field(const char* name, F T::*member, const char* description) {
  FieldInfo f;
  f.name = name;
  f.typeName = FieldCodec<F>::kName;
  if (description) f.description = description;
  f.declaredBy = &info;
  f.describe = &FieldCodec<F>::Describe;
  f.schema = &FieldCodec<F>::Schema;
  f.write = [member](const void* instance, nlohmann::json& out) {
    FieldCodec<F>::Write(static_cast<const T*>(instance)->*member, out);
  };
  f.read = [member](void* instance, const nlohmann::json& value, LoadContext& context) {
    return FieldCodec<F>::Read(value, static_cast<T*>(instance)->*member, context);
  };
  if constexpr (std::is_copy_assignable_v<F>) {
    f.copy = [member](void* destination, const void* source) {
      static_cast<T*>(destination)->*member = static_cast<const T*>(source)->*member;
    };
  }
  if constexpr (FieldRemap<F>::kHoldsReferences) {
    f.remap = [member](void* instance, const ObjectRemap& remap) {
      FieldRemap<F>::Apply(static_cast<T*>(instance)->*member, remap);
    };
  }
  info.fields.push_back(std::move(f));
  return *this;
}

// How an operation's parameter is stored when scene data fixes it: values as they are,
// pointers to scene objects and components as weak handles resolved at call time.
template <class P>
struct OperationArg {
  using Stored = P;
  static bool Decode(const nlohmann::json& v, LoadContext& c, Stored& out) { return FieldCodec<P>::Read(v, out, c); }
  static const P& Get(const Stored& s) { return s; }
  static constexpr const char* Name() { return FieldCodec<P>::kName; }
  static void Schema(nlohmann::json& out) { FieldCodec<P>::Schema(out); }
  static std::string Describe() { return FieldCodec<P>::Describe(); }
};
// A reference is resolved by a fix-up once every object of the scene exists, so it is read into a
// slot of its own whose address stays put however the stored argument is moved; the last fix-up
// holds the slot too, so the one that fills it never writes into freed memory.
template <class T>
struct OperationArg<T*> {
  using Stored = std::shared_ptr<Ref<T>>;
  static bool Decode(const nlohmann::json& v, LoadContext& c, Stored& out) {
    auto slot = std::make_shared<Ref<T>>();
    if (!FieldCodec<Ref<T>>::Read(v, *slot, c)) return false;
    c.Defer([slot](LoadContext&) { return true; });
    out = std::move(slot);
    return true;
  }
  static T* Get(const Stored& s) { return s ? s->Get() : nullptr; }
  static constexpr const char* Name() { return "reference"; }
  static void Schema(nlohmann::json& out) { FieldCodec<Ref<T>>::Schema(out); }
  static std::string Describe() { return FieldCodec<Ref<T>>::Describe(); }
  // The slot is shared with the original's copy of the argument, so the copy gets a fresh one.
  static void Remap(Stored& s, const ObjectRemap& remap) {
    if (!s) return;
    auto slot = std::make_shared<Ref<T>>(*s);
    FieldRemap<Ref<T>>::Apply(*slot, remap);
    s = std::move(slot);
  }
};

namespace detail {
// A short name of an operation's parameter type: its codec's, or "value" for types scene data
// cannot write (operations that only code calls).
template <class P>
std::string DescribeParameter() {
  if constexpr (std::is_pointer_v<P>)
    return OperationArg<P>::Describe();
  else if constexpr (requires { FieldCodec<P>::Describe(); })
    return FieldCodec<P>::Describe();
  else
    return "value";
}

template <class T, class Fn, class... P, size_t... I>
void InvokeUnpacked(T& self, Fn fn, const void* const* args, std::index_sequence<I...>) {
  (self.*fn)(*static_cast<const std::decay_t<P>*>(args[I])...);
}

template <class T, class Fn, class... P>
void FillOperation(OperationInfo& op, Fn fn) {
  static_assert(sizeof...(P) <= 3, "operations take at most three arguments");
  op.arity = static_cast<int>(sizeof...(P));
  const void* keys[] = {TypeKey<std::decay_t<P>>()..., nullptr};
  for (int i = 0; i < op.arity; ++i) op.argKeys[i] = keys[i];
  std::string (*describe[])() = {&DescribeParameter<std::decay_t<P>>..., nullptr};
  for (int i = 0; i < op.arity; ++i) op.argDescribe[i] = describe[i];
  op.invoke = [fn](void* instance, const void* const* args) {
    InvokeUnpacked<T, Fn, P...>(*static_cast<T*>(instance), fn, args, std::index_sequence_for<P...>{});
  };
  if constexpr (sizeof...(P) == 1) {
    using Param = std::tuple_element_t<0, std::tuple<std::decay_t<P>...>>;
    using Arg = OperationArg<Param>;
    op.argTypeName = Arg::Name();
    op.argSchema = &Arg::Schema;
    // The value lives in a box the target keeps: a reference resolves in a fix-up after decoding
    // has returned, and must land where the target will read it.
    using Box = std::shared_ptr<typename Arg::Stored>;
    op.decodeFixed = [](const nlohmann::json& v, LoadContext& c, std::any& stored) {
      Box box = std::make_shared<typename Arg::Stored>();
      if (!Arg::Decode(v, c, *box)) return false;
      stored = std::move(box);
      return true;
    };
    op.invokeFixed = [fn](void* instance, const std::any& stored) {
      if (const Box* box = std::any_cast<Box>(&stored)) (static_cast<T*>(instance)->*fn)(Arg::Get(**box));
    };
    if constexpr (std::is_pointer_v<Param>) {
      op.remapFixed = [](std::any& stored, const ObjectRemap& remap) {
        const Box* box = std::any_cast<Box>(&stored);
        if (!box || !*box) return;
        Box copy = std::make_shared<typename Arg::Stored>(**box);
        Arg::Remap(*copy, remap);
        stored = std::move(copy);
      };
    }
  }
}
}  // namespace detail

template <class T>
template <class R, class... P>
TypeBuilder<T>& TypeBuilder<T>::Operation(const char* name, R (T::*fn)(P...), const char* description) {
  OperationInfo op;
  op.name = name;
  if (description) op.description = description;
  op.declaredBy = &info;
  detail::FillOperation<T, R (T::*)(P...), P...>(op, fn);
  info.operations.push_back(std::move(op));
  return *this;
}

template <class T>
template <class R, class... P>
TypeBuilder<T>& TypeBuilder<T>::Operation(const char* name, R (T::*fn)(P...) const, const char* description) {
  OperationInfo op;
  op.name = name;
  if (description) op.description = description;
  op.declaredBy = &info;
  detail::FillOperation<T, R (T::*)(P...) const, P...>(op, fn);
  info.operations.push_back(std::move(op));
  return *this;
}

}  // namespace kp
