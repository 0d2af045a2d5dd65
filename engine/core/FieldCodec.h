// How each field type is read from scene data, and described: each codec has Read, Write (the
// current value as scene data, for inspecting a running scene and for defaults), Schema (a JSON
// Schema of what Read accepts) and Describe (a short type name for people). Reading never
// half-applies a value: it parses into a local and assigns on success; references and SceneEvents
// resolve in fix-ups.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace kp {

class Registry;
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
bool ReadAssetRef(const nlohmann::json& v, LoadContext& c, const void* typeKey, std::function<bool(Object*)> assign);
bool ReadFloats(const nlohmann::json& v, LoadContext& c, float* out, int minCount, int maxCount, const char* what);
bool ReadColor(const nlohmann::json& v, LoadContext& c, Color& out);
// Shared pieces of Write, Schema and Describe.
nlohmann::json WriteFloat(float f);  // the shortest decimal that reads back as f
nlohmann::json WriteFloats(const float* f, int count);
nlohmann::json WriteColor(const Color& c);
nlohmann::json WriteEnum(const void* enumKey, long long value);
nlohmann::json WriteRecord(const void* recordKey, const void* record);
nlohmann::json WriteObjectRef(const SceneObject* o);
nlohmann::json WriteComponentRef(const Component* c);
nlohmann::json WriteAssetRef(const Object* asset);
nlohmann::json WriteEvent(const SceneEventBase& event);
nlohmann::json FloatsSchema(int minCount, int maxCount);
nlohmann::json ColorSchema();
nlohmann::json EnumSchema(const void* enumKey);
nlohmann::json RecordSchema(const void* recordKey);
nlohmann::json ObjectRefSchema();
nlohmann::json ComponentRefSchema(const void* typeKey);
nlohmann::json AssetRefSchema(const void* typeKey);
nlohmann::json EventSchema();
std::string EnumName(const void* enumKey);
std::string DescribeEvent(const SceneEventBase& event);  // "event(bool)"
std::string TypeName(const void* typeKey);

template <class T, class = void>
struct FieldCodec;

#define KP_NUMBER_CODEC(T, NAME, CHECK, SCHEMA)                                     \
  template <>                                                                       \
  struct FieldCodec<T> {                                                            \
    static constexpr const char* kName = NAME;                                      \
    static bool Read(const nlohmann::json& v, T& out, LoadContext& c) {             \
      if (!(CHECK)) return c.Fail(std::string("expected ") + NAME + ", got " + JsonKind(v)); \
      out = v.get<T>();                                                             \
      return true;                                                                  \
    }                                                                               \
    static nlohmann::json Write(const T& value) { return value; }                   \
    static nlohmann::json Schema() { return SCHEMA; }                               \
    static std::string Describe() { return NAME; }                                  \
  };
KP_NUMBER_CODEC(bool, "bool", v.is_boolean(), (nlohmann::json{{"type", "boolean"}}))
KP_NUMBER_CODEC(int32_t, "int", v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX,
                (nlohmann::json{{"type", "integer"}, {"minimum", INT32_MIN}, {"maximum", INT32_MAX}}))
KP_NUMBER_CODEC(int64_t, "long", v.is_number_integer(), (nlohmann::json{{"type", "integer"}}))
KP_NUMBER_CODEC(uint64_t, "unsigned long", v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0),
                (nlohmann::json{{"type", "integer"}, {"minimum", 0}}))
KP_NUMBER_CODEC(double, "double", v.is_number(), (nlohmann::json{{"type", "number"}}))
#undef KP_NUMBER_CODEC

template <>
struct FieldCodec<float> {
  static constexpr const char* kName = "float";
  static bool Read(const nlohmann::json& v, float& out, LoadContext& c) {
    if (!(v.is_number() && std::abs(v.get<double>()) <= 3.4028234663852886e38))
      return c.Fail("expected float, got " + JsonKind(v));
    out = v.get<float>();
    return true;
  }
  static nlohmann::json Write(const float& value) { return WriteFloat(value); }
  static nlohmann::json Schema() { return {{"type", "number"}}; }
  static std::string Describe() { return kName; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kName = "string";
  static bool Read(const nlohmann::json& v, std::string& out, LoadContext& c) {
    if (!v.is_string()) return c.Fail("expected string, got " + JsonKind(v));
    out = v.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const std::string& value) { return value; }
  static nlohmann::json Schema() { return {{"type", "string"}}; }
  static std::string Describe() { return kName; }
};

// A value that may be missing: null in scene data.
template <class T>
struct FieldCodec<std::optional<T>> {
  static constexpr const char* kName = FieldCodec<T>::kName;
  static bool Read(const nlohmann::json& v, std::optional<T>& out, LoadContext& c) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    T value{};
    if (!FieldCodec<T>::Read(v, value, c)) return false;
    out = std::move(value);
    return true;
  }
  static nlohmann::json Write(const std::optional<T>& value) { return value ? FieldCodec<T>::Write(*value) : nullptr; }
  static nlohmann::json Schema() { return {{"anyOf", {FieldCodec<T>::Schema(), {{"type", "null"}}}}}; }
  static std::string Describe() { return FieldCodec<T>::Describe() + " or null"; }
};

template <>
struct FieldCodec<Vec2> {
  static constexpr const char* kName = "vector2";
  static bool Read(const nlohmann::json& v, Vec2& out, LoadContext& c) {
    float f[2] = {0, 0};
    if (!ReadFloats(v, c, f, 2, 2, kName)) return false;
    out = {f[0], f[1]};
    return true;
  }
  static nlohmann::json Write(const Vec2& value) {
    float f[2] = {value.x, value.y};
    return WriteFloats(f, 2);
  }
  static nlohmann::json Schema() { return FloatsSchema(2, 2); }
  static std::string Describe() { return "[x, y]"; }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr const char* kName = "vector3";
  static bool Read(const nlohmann::json& v, Vec3& out, LoadContext& c) {
    float f[3] = {0, 0, 0};
    if (!ReadFloats(v, c, f, 2, 3, kName)) return false;
    out = {f[0], f[1], f[2]};
    return true;
  }
  static nlohmann::json Write(const Vec3& value) {
    float f[3] = {value.x, value.y, value.z};
    return WriteFloats(f, 3);
  }
  static nlohmann::json Schema() { return FloatsSchema(2, 3); }
  static std::string Describe() { return "[x, y, z]"; }
};

// Rotations are written as Euler angles in degrees, [x, y, z] (or [x, y]).
template <>
struct FieldCodec<Quat> {
  static constexpr const char* kName = "rotation";
  static bool Read(const nlohmann::json& v, Quat& out, LoadContext& c) {
    float f[3] = {0, 0, 0};
    if (!ReadFloats(v, c, f, 2, 3, "rotation (Euler degrees)")) return false;
    out = Quat::Euler({f[0], f[1], f[2]});
    return true;
  }
  static nlohmann::json Write(const Quat& value) {
    Vec3 e = value.EulerAngles();
    float f[3] = {e.x, e.y, e.z};
    for (float& a : f) a = std::round(a * 1000.0f) / 1000.0f;  // 90, not 89.99999
    return WriteFloats(f, 3);
  }
  static nlohmann::json Schema() { return FloatsSchema(2, 3); }
  static std::string Describe() { return "[x, y, z] degrees"; }
};

// Rectangles (camera viewports and the like): [x, y, width, height] or {"x", "y", "width", "height"}.
template <>
struct FieldCodec<Rect> {
  static constexpr const char* kName = "rectangle";
  static bool Read(const nlohmann::json& v, Rect& out, LoadContext& c) {
    float f[4] = {0, 0, 0, 0};
    if (v.is_object()) {
      const char* keys[] = {"x", "y", "width", "height"};
      for (int i = 0; i < 4; ++i) {
        if (!v.contains(keys[i]) || !v[keys[i]].is_number())
          return c.Fail(std::string("rectangle needs a number \"") + keys[i] + "\"");
        f[i] = v[keys[i]].get<float>();
      }
    } else if (!ReadFloats(v, c, f, 4, 4, kName)) {
      return false;
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
  }
  static nlohmann::json Write(const Rect& value) {
    float f[4] = {value.x, value.y, value.width, value.height};
    return WriteFloats(f, 4);
  }
  static nlohmann::json Schema() {
    nlohmann::json named = {{"type", "object"},
                            {"properties", {{"x", {{"type", "number"}}}, {"y", {{"type", "number"}}},
                                            {"width", {{"type", "number"}}}, {"height", {{"type", "number"}}}}},
                            {"required", {"x", "y", "width", "height"}}};
    return {{"anyOf", {FloatsSchema(4, 4), named}}};
  }
  static std::string Describe() { return "[x, y, width, height]"; }
};

template <>
struct FieldCodec<Color> {
  static constexpr const char* kName = "colour";
  static bool Read(const nlohmann::json& v, Color& out, LoadContext& c) { return ReadColor(v, c, out); }
  static nlohmann::json Write(const Color& value) { return WriteColor(value); }
  static nlohmann::json Schema() { return ColorSchema(); }
  static std::string Describe() { return "colour"; }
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
  static nlohmann::json Write(const E& value) { return WriteEnum(TypeKey<E>(), static_cast<long long>(value)); }
  static nlohmann::json Schema() { return EnumSchema(TypeKey<E>()); }
  static std::string Describe() { return EnumName(TypeKey<E>()); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr const char* kName = "list";
  static bool Read(const nlohmann::json& v, std::vector<T>& out, LoadContext& c) {
    if (!v.is_array()) return c.Fail("expected list, got " + JsonKind(v));
    // Fix-ups capture element addresses; a moved vector keeps its buffer, so they stay valid.
    std::vector<T> items(v.size());
    bool isOk = true;
    for (size_t i = 0; i < v.size(); ++i) {
      LoadContext::FieldScope scope(c, "[" + std::to_string(i) + "]", &v[i]);
      if (!FieldCodec<T>::Read(v[i], items[i], c)) isOk = false;
    }
    if (isOk) out = std::move(items);
    return isOk;
  }
  static nlohmann::json Write(const std::vector<T>& value) {
    nlohmann::json list = nlohmann::json::array();
    for (const T& item : value) list.push_back(FieldCodec<T>::Write(item));
    return list;
  }
  static nlohmann::json Schema() { return {{"type", "array"}, {"items", FieldCodec<T>::Schema()}}; }
  static std::string Describe() { return "list of " + FieldCodec<T>::Describe(); }
};

// References: objects by path, components by path (first of the field's type there), assets by path.
template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr const char* kName = "reference";
  static bool Read(const nlohmann::json& v, Ref<T>& out, LoadContext& c) {
    if (v.is_null()) {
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
  static nlohmann::json Write(const Ref<T>& value) {
    if constexpr (std::is_same_v<T, SceneObject>) return WriteObjectRef(value.Get());
    else if constexpr (std::is_base_of_v<Component, T>) return WriteComponentRef(value.Get());
    else return WriteAssetRef(value.Get());
  }
  static nlohmann::json Schema() {
    if constexpr (std::is_same_v<T, SceneObject>) return ObjectRefSchema();
    else if constexpr (std::is_base_of_v<Component, T>) return ComponentRefSchema(TypeKey<T>());
    else return AssetRefSchema(TypeKey<T>());
  }
  static std::string Describe() {
    if constexpr (std::is_same_v<T, SceneObject>) return "object path";
    else if constexpr (std::is_base_of_v<Component, T>) return TypeName(TypeKey<T>()) + " reference";
    else return TypeName(TypeKey<T>()) + " asset path";
  }
};

// SceneEvents: a list of targets, bound once every object exists.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_base_of_v<SceneEventBase, T>>> {
  static constexpr const char* kName = "event";
  static bool Read(const nlohmann::json& v, T& out, LoadContext& c) { return out.ReadTargets(v, c); }
  static nlohmann::json Write(const T& value) { return WriteEvent(value); }
  static nlohmann::json Schema() { return EventSchema(); }
  static std::string Describe() {
    T probe;
    return DescribeEvent(probe);
  }
};

// Records: registered plain structs written as nested objects.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<SceneEventBase, T> &&
                                      !std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
                                      requires { typename T::IsRecord; }>> {
  static constexpr const char* kName = "record";
  static bool Read(const nlohmann::json& v, T& out, LoadContext& c) {
    const TypeInfo* type = FindTypeByKey(TypeKey<T>());
    if (!type) return c.Fail("record type is not registered");
    return ReadRecord(*type, &out, v, c);
  }
  static nlohmann::json Write(const T& value) { return WriteRecord(TypeKey<T>(), &value); }
  static nlohmann::json Schema() { return RecordSchema(TypeKey<T>()); }
  static std::string Describe() { return TypeName(TypeKey<T>()); }
};

}  // namespace kp
