// How each field type is read from scene data, and described: each codec has Read, Write (the
// current value as scene data, for inspecting a running scene and for defaults), Schema (a JSON
// Schema of what Read accepts) and Describe (a short type name for people). Reading never
// half-applies a value: it parses into a local and assigns on success; references and SceneEvents
// resolve in fix-ups.
// The codecs of plain values live in BasicCodecs.cpp, and the templates here reach JSON values only
// through the functions below: this header, which every registering file includes, needs no more
// than the JSON library's forward declarations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace kp {

class Component;
class Registry;
class SceneObject;
struct TypeInfo;
struct FieldInfo;
class SceneEventBase;

// What a value is, for messages: its kind, with numbers and strings cut to a short prefix, so a
// message never grows with the input (nor walks a deeply nested value).
std::string JsonKind(const nlohmann::json& v);
// Field values nested deeper than this are refused before any codec walks them.
inline constexpr int kMaxFieldDepth = 64;
// True when v nests lists or objects more than limit levels deep (walks at most limit levels).
bool JsonDeeperThan(const nlohmann::json& v, int limit);
const TypeInfo* FindTypeByKey(const void* key);
// Shared pieces of the codecs, defined once in FieldCodec.cpp.
// Reads one named field, refusing values nested beyond kMaxFieldDepth.
bool ReadField(const FieldInfo& field, void* instance, const nlohmann::json& v, LoadContext& c);
bool ReadRecord(const TypeInfo& type, void* instance, const nlohmann::json& v, LoadContext& c);
bool ReadEnum(const void* enumKey, const nlohmann::json& v, long long& out, LoadContext& c);
bool ReadObjectRef(const nlohmann::json& v, LoadContext& c, std::function<void(SceneObject*)> assign);
bool ReadComponentRef(const nlohmann::json& v, LoadContext& c, const void* typeKey,
                      std::function<bool(Component*)> assign);
bool ReadAssetRef(const nlohmann::json& v, LoadContext& c, const void* typeKey,
                  const std::function<bool(Object*)>& assign);
bool ReadFloats(const nlohmann::json& v, LoadContext& c, float* out, int minCount, int maxCount, const char* what);
bool ReadColor(const nlohmann::json& v, LoadContext& c, Color& out);
bool IsJsonNull(const nlohmann::json& v);
// Lists: the length of v (false, with a message naming what v is, when it is not a list), and each
// item read by readItem(item, items, index, context) within a "[index]" field scope; every item is
// read even after one fails, so that all their errors are reported.
bool JsonListLength(const nlohmann::json& v, LoadContext& c, size_t& length);
bool ReadJsonItems(const nlohmann::json& v, LoadContext& c, void* items,
                   bool (*readItem)(const nlohmann::json& item, void* items, size_t index, LoadContext& c));
// Shared pieces of Write, Schema and Describe; each sets out whole.
void SetJsonNull(nlohmann::json& out);
void SetJsonList(nlohmann::json& out);                 // an empty list
nlohmann::json& AppendJsonItem(nlohmann::json& list);  // a new null item at the end of a list
void WriteFloat(float f, nlohmann::json& out);         // the shortest decimal that reads back as f
void WriteFloats(const float* f, int count, nlohmann::json& out);
void WriteColor(const Color& c, nlohmann::json& out);
void WriteEnum(const void* enumKey, long long value, nlohmann::json& out);
void WriteRecord(const void* recordKey, const void* record, nlohmann::json& out);
void WriteObjectRef(const SceneObject* o, nlohmann::json& out);
void WriteComponentRef(const Component* c, nlohmann::json& out);
void WriteAssetRef(const Object* asset, nlohmann::json& out);
void FloatsSchema(int minCount, int maxCount, nlohmann::json& out);
void ColorSchema(nlohmann::json& out);
void ListSchema(void (*itemSchema)(nlohmann::json&), nlohmann::json& out);
void NullableSchema(void (*valueSchema)(nlohmann::json&), nlohmann::json& out);
void EnumSchema(const void* enumKey, nlohmann::json& out);
void RecordSchema(const void* recordKey, nlohmann::json& out);
void ObjectRefSchema(nlohmann::json& out);
void ComponentRefSchema(const void* typeKey, nlohmann::json& out);
void AssetRefSchema(const void* typeKey, nlohmann::json& out);
void EventSchema(nlohmann::json& out);
std::string EnumName(const void* enumKey);
std::string DescribeEvent(const SceneEventBase& event);  // "event(bool)"
std::string TypeName(const void* typeKey);

template <class T, class = void>
struct FieldCodec;

// NOLINTBEGIN(bugprone-macro-parentheses): T is a type and NAME a string literal
// Codecs of plain values (BasicCodecs.cpp).
#define KP_BASIC_CODEC(T, NAME)                                        \
  template <>                                                          \
  struct FieldCodec<T> {                                               \
    static constexpr const char* kName = NAME;                         \
    static bool Read(const nlohmann::json& v, T& out, LoadContext& c); \
    static void Write(const T& value, nlohmann::json& out);            \
    static void Schema(nlohmann::json& out);                           \
    static std::string Describe();                                     \
  };
KP_BASIC_CODEC(bool, "bool")
KP_BASIC_CODEC(int32_t, "int")
KP_BASIC_CODEC(int64_t, "long")
KP_BASIC_CODEC(uint64_t, "unsigned long")
KP_BASIC_CODEC(double, "double")
KP_BASIC_CODEC(float, "float")
KP_BASIC_CODEC(std::string, "string")
KP_BASIC_CODEC(Vec2, "vector2")
KP_BASIC_CODEC(Vec3, "vector3")
// Rotations are written as Euler angles in degrees, [x, y, z] (or [x, y]).
KP_BASIC_CODEC(Quat, "rotation")
// Rectangles (camera viewports and the like): [x, y, width, height] or {"x", "y", "width", "height"}.
KP_BASIC_CODEC(Rect, "rectangle")
KP_BASIC_CODEC(Color, "colour")
#undef KP_BASIC_CODEC
// NOLINTEND(bugprone-macro-parentheses)

template <class T>
struct FieldCodec<std::optional<T>> {
  static constexpr const char* kName = FieldCodec<T>::kName;
  static bool Read(const nlohmann::json& v, std::optional<T>& out, LoadContext& c) {
    if (IsJsonNull(v)) {
      out.reset();
      return true;
    }
    T value{};
    if (!FieldCodec<T>::Read(v, value, c)) return false;
    out = std::move(value);
    return true;
  }
  static void Write(const std::optional<T>& value, nlohmann::json& out) {
    if (value)
      FieldCodec<T>::Write(*value, out);
    else
      SetJsonNull(out);
  }
  static void Schema(nlohmann::json& out) { NullableSchema(&FieldCodec<T>::Schema, out); }
  static std::string Describe() { return FieldCodec<T>::Describe() + " or null"; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kName = "enum";
  static bool Read(const nlohmann::json& v, E& out, LoadContext& c) {
    long long value = 0;
    if (!ReadEnum(TypeKey<E>(), v, value, c)) return false;
    out = static_cast<E>(value);
    return true;
  }
  static void Write(const E& value, nlohmann::json& out) {
    WriteEnum(TypeKey<E>(), static_cast<long long>(value), out);
  }
  static void Schema(nlohmann::json& out) { EnumSchema(TypeKey<E>(), out); }
  static std::string Describe() { return EnumName(TypeKey<E>()); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr const char* kName = "list";
  static bool Read(const nlohmann::json& v, std::vector<T>& out, LoadContext& c) {
    size_t length = 0;
    if (!JsonListLength(v, c, length)) return false;
    // Fix-ups capture element addresses; a moved vector keeps its buffer, so they stay valid.
    std::vector<T> items(length);
    bool isOk = ReadJsonItems(v, c, &items, [](const nlohmann::json& item, void* list, size_t i, LoadContext& context) {
      return FieldCodec<T>::Read(item, (*static_cast<std::vector<T>*>(list))[i], context);
    });
    if (isOk) out = std::move(items);
    return isOk;
  }
  static void Write(const std::vector<T>& value, nlohmann::json& out) {
    SetJsonList(out);
    for (const T& item : value) FieldCodec<T>::Write(item, AppendJsonItem(out));
  }
  static void Schema(nlohmann::json& out) { ListSchema(&FieldCodec<T>::Schema, out); }
  static std::string Describe() { return "list of " + FieldCodec<T>::Describe(); }
};

// References: objects by path, components by path (first of the field's type there), assets by path.
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr const char* kName = "reference";
  static bool Read(const nlohmann::json& v, Ref<T>& out, LoadContext& c) {
    if (IsJsonNull(v)) {
      out = nullptr;
      return true;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      return ReadObjectRef(v, c, [&out](SceneObject* o) { out = o; });
    } else if constexpr (std::is_base_of_v<Component, T>) {
      return ReadComponentRef(v, c, TypeKey<T>(), [&out](Component* comp) {
        auto* t = dynamic_cast<T*>(comp);
        out = t;
        return t != nullptr;
      });
    } else {
      static_assert(std::is_base_of_v<Asset, T>, "references are to scene objects, components or assets");
      return ReadAssetRef(v, c, TypeKey<T>(), [&out](Object* o) {
        auto* t = dynamic_cast<T*>(o);
        out = t;
        return t != nullptr;
      });
    }
  }
  static void Write(const Ref<T>& value, nlohmann::json& out) {
    if constexpr (std::is_same_v<T, SceneObject>)
      WriteObjectRef(value.Get(), out);
    else if constexpr (std::is_base_of_v<Component, T>)
      WriteComponentRef(value.Get(), out);
    else
      WriteAssetRef(value.Get(), out);
  }
  static void Schema(nlohmann::json& out) {
    if constexpr (std::is_same_v<T, SceneObject>)
      ObjectRefSchema(out);
    else if constexpr (std::is_base_of_v<Component, T>)
      ComponentRefSchema(TypeKey<T>(), out);
    else
      AssetRefSchema(TypeKey<T>(), out);
  }
  static std::string Describe() {
    if constexpr (std::is_same_v<T, SceneObject>)
      return "object path";
    else if constexpr (std::is_base_of_v<Component, T>)
      return TypeName(TypeKey<T>()) + " reference";
    else
      return TypeName(TypeKey<T>()) + " asset path";
  }
};

// SceneEvents: a list of targets, bound once every object exists.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_base_of_v<SceneEventBase, T>>> {
  static constexpr const char* kName = "event";
  static bool Read(const nlohmann::json& v, T& out, LoadContext& c) { return out.ReadTargets(v, c); }
  static void Write(const T& value, nlohmann::json& out) { value.WriteTargets(out); }
  static void Schema(nlohmann::json& out) { EventSchema(out); }
  static std::string Describe() {
    T probe;
    return DescribeEvent(probe);
  }
};

// Records: registered plain structs written as nested objects.
template <class T>
    struct FieldCodec < T,
    std::enable_if_t < std::is_class_v<T> && !std::is_base_of_v<SceneEventBase, T> && !std::is_base_of_v<Object, T> &&
        std::is_default_constructible_v<T> && requires {
  typename T::IsRecord;
} >> {
  static constexpr const char* kName = "record";
  static bool Read(const nlohmann::json& v, T& out, LoadContext& c) {
    const TypeInfo* type = FindTypeByKey(TypeKey<T>());
    if (!type) return c.Fail("record type is not registered");
    return ReadRecord(*type, &out, v, c);
  }
  static void Write(const T& value, nlohmann::json& out) { WriteRecord(TypeKey<T>(), &value, out); }
  static void Schema(nlohmann::json & out) { RecordSchema(TypeKey<T>(), out); }
  static std::string Describe() { return TypeName(TypeKey<T>()); }
};

}  // namespace kp
