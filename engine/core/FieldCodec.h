// How each field type is read from scene data. Reading never half-applies a value: it parses
// into a local and assigns on success; references and SceneEvents resolve in fix-ups.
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
bool ReadAssetRef(const nlohmann::json& v, LoadContext& c, const void* typeKey, const std::function<bool(Object*)>& assign);
bool ReadFloats(const nlohmann::json& v, LoadContext& c, float* out, int minCount, int maxCount, const char* what);
bool ReadColor(const nlohmann::json& v, LoadContext& c, Color& out);

template <class T, class = void>
struct FieldCodec;

// NOLINTBEGIN(bugprone-macro-parentheses): T is a type and NAME a string literal
#define KP_NUMBER_CODEC(T, NAME, CHECK)                                             \
  template <>                                                                       \
  struct FieldCodec<T> {                                                            \
    static constexpr const char* kName = NAME;                                      \
    static bool Read(const nlohmann::json& v, T& out, LoadContext& c) {             \
      if (!(CHECK)) return c.Fail(std::string("expected ") + NAME + ", got " + JsonKind(v)); \
      out = v.get<T>();                                                             \
      return true;                                                                  \
    }                                                                               \
  };
// NOLINTEND(bugprone-macro-parentheses)
KP_NUMBER_CODEC(bool, "bool", v.is_boolean())
KP_NUMBER_CODEC(int32_t, "int", v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
KP_NUMBER_CODEC(int64_t, "long", v.is_number_integer())
KP_NUMBER_CODEC(uint64_t, "unsigned long", v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0))
KP_NUMBER_CODEC(float, "float", v.is_number() && std::abs(v.get<double>()) <= 3.4028234663852886e38)
KP_NUMBER_CODEC(double, "double", v.is_number())
#undef KP_NUMBER_CODEC

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kName = "string";
  static bool Read(const nlohmann::json& v, std::string& out, LoadContext& c) {
    if (!v.is_string()) return c.Fail("expected string, got " + JsonKind(v));
    out = v.get<std::string>();
    return true;
  }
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
};

template <>
struct FieldCodec<Color> {
  static constexpr const char* kName = "colour";
  static bool Read(const nlohmann::json& v, Color& out, LoadContext& c) { return ReadColor(v, c, out); }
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
      LoadContext::FieldScope scope(c, "[" + std::to_string(i) + "]");
      if (!FieldCodec<T>::Read(v[i], items[i], c)) isOk = false;
    }
    if (isOk) out = std::move(items);
    return isOk;
  }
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
};

// SceneEvents: a list of targets, bound once every object exists.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_base_of_v<SceneEventBase, T>>> {
  static constexpr const char* kName = "event";
  static bool Read(const nlohmann::json& v, T& out, LoadContext& c) { return out.ReadTargets(v, c); }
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
};

}  // namespace kp
