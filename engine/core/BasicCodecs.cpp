// The codecs of plain field values: numbers, strings, vectors, rotations, rectangles and colours.
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"

namespace kp {

// NOLINTBEGIN(bugprone-macro-parentheses): T is a type
#define KP_NUMBER_CODEC(T, CHECK, SCHEMA)                                                   \
  bool FieldCodec<T>::Read(const nlohmann::json& v, T& out, LoadContext& c) {               \
    if (!(CHECK)) return c.Fail(std::string("expected ") + kName + ", got " + JsonKind(v)); \
    out = v.get<T>();                                                                       \
    return true;                                                                            \
  }                                                                                         \
  void FieldCodec<T>::Write(const T& value, nlohmann::json& out) { out = value; }           \
  void FieldCodec<T>::Schema(nlohmann::json& out) { out = SCHEMA; }                         \
  std::string FieldCodec<T>::Describe() { return kName; }
// Each check runs before get, which would convert silently. So 2147483648 fails int32_t instead of
// wrapping, 1.0 fails the integer types, and 0 or 1 is not a bool. uint64_t also takes a
// non-negative signed value, since JSON built in code may store one that way. The schemas sit in
// parentheses because the preprocessor would split their commas into extra arguments.
KP_NUMBER_CODEC(bool, v.is_boolean(), (nlohmann::json{{"type", "boolean"}}))
KP_NUMBER_CODEC(int32_t, v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX,
                (nlohmann::json{{"type", "integer"}, {"minimum", INT32_MIN}, {"maximum", INT32_MAX}}))
KP_NUMBER_CODEC(int64_t, v.is_number_integer(), (nlohmann::json{{"type", "integer"}}))
KP_NUMBER_CODEC(uint64_t, v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0),
                (nlohmann::json{{"type", "integer"}, {"minimum", 0}}))
KP_NUMBER_CODEC(double, v.is_number(), (nlohmann::json{{"type", "number"}}))
#undef KP_NUMBER_CODEC
// NOLINTEND(bugprone-macro-parentheses)

bool FieldCodec<float>::Read(const nlohmann::json& v, float& out, LoadContext& c) {
  // Tested as a double, before narrowing: 1e39 is refused here, while an integer such as 3 passes
  // and becomes 3.0f.
  if (!(v.is_number() && std::abs(v.get<double>()) <= 3.4028234663852886e38))
    return c.Fail("expected float, got " + JsonKind(v));
  out = v.get<float>();
  return true;
}
void FieldCodec<float>::Write(const float& value, nlohmann::json& out) { WriteFloat(value, out); }
void FieldCodec<float>::Schema(nlohmann::json& out) { out = {{"type", "number"}}; }
std::string FieldCodec<float>::Describe() { return kName; }

bool FieldCodec<std::string>::Read(const nlohmann::json& v, std::string& out, LoadContext& c) {
  // No conversion: the number 5 is refused, not turned into "5".
  if (!v.is_string()) return c.Fail("expected string, got " + JsonKind(v));
  out = v.get<std::string>();
  return true;
}
void FieldCodec<std::string>::Write(const std::string& value, nlohmann::json& out) { out = value; }
void FieldCodec<std::string>::Schema(nlohmann::json& out) { out = {{"type", "string"}}; }
std::string FieldCodec<std::string>::Describe() { return kName; }

// Reads into a local array first, so out keeps its old value when the input is refused. The other
// vector codecs, Quat and Rect do the same.
bool FieldCodec<Vec2>::Read(const nlohmann::json& v, Vec2& out, LoadContext& c) {
  float f[2] = {0, 0};
  if (!ReadFloats(v, c, f, 2, 2, kName)) return false;
  out = {f[0], f[1]};
  return true;
}
void FieldCodec<Vec2>::Write(const Vec2& value, nlohmann::json& out) {
  float f[2] = {value.x, value.y};
  WriteFloats(f, 2, out);
}
void FieldCodec<Vec2>::Schema(nlohmann::json& out) { FloatsSchema(2, 2, out); }
std::string FieldCodec<Vec2>::Describe() { return "[x, y]"; }

bool FieldCodec<Vec3>::Read(const nlohmann::json& v, Vec3& out, LoadContext& c) {
  float f[3] = {0, 0, 0};
  // Two numbers are enough: [4, 5] leaves the last slot at its initial zero and gives {4, 5, 0}.
  // The 2 and 3 must agree with those in Schema.
  if (!ReadFloats(v, c, f, 2, 3, kName)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}
void FieldCodec<Vec3>::Write(const Vec3& value, nlohmann::json& out) {
  float f[3] = {value.x, value.y, value.z};
  // Writes three numbers in any case, so a value read from [4, 5] is saved with its zero.
  WriteFloats(f, 3, out);
}
void FieldCodec<Vec3>::Schema(nlohmann::json& out) { FloatsSchema(2, 3, out); }
std::string FieldCodec<Vec3>::Describe() { return "[x, y, z]"; }

bool FieldCodec<Quat>::Read(const nlohmann::json& v, Quat& out, LoadContext& c) {
  float f[3] = {0, 0, 0};
  if (!ReadFloats(v, c, f, 2, 3, "rotation (Euler degrees)")) return false;
  // Files hold angles in degrees, memory holds a quaternion. Two numbers leave the z angle at 0.
  out = Quat::Euler({f[0], f[1], f[2]});
  return true;
}
void FieldCodec<Quat>::Write(const Quat& value, nlohmann::json& out) {
  // The angles are worked back from the quaternion, so they can differ from the ones read while
  // meaning the same rotation.
  Vec3 e = value.EulerAngles();
  float f[3] = {e.x, e.y, e.z};
  // Rounds to three decimals: 45.12345 becomes 45123.45, then 45123, then 45.123.
  for (float& a : f) a = std::round(a * 1000.0f) / 1000.0f;  // 90, not 89.99999
  WriteFloats(f, 3, out);
}
void FieldCodec<Quat>::Schema(nlohmann::json& out) { FloatsSchema(2, 3, out); }
std::string FieldCodec<Quat>::Describe() { return "[x, y, z] degrees"; }

bool FieldCodec<Rect>::Read(const nlohmann::json& v, Rect& out, LoadContext& c) {
  float f[4] = {0, 0, 0, 0};
  // Two forms are accepted, an object with four named numbers or an array of four. Both fill f in
  // the order x, y, width, height.
  if (v.is_object()) {
    const char* keys[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
      // contains must come first, since [] on a const object requires the key to exist. The first
      // key that fails is named: {"x": 1, "y": 2} reports "width".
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
void FieldCodec<Rect>::Write(const Rect& value, nlohmann::json& out) {
  float f[4] = {value.x, value.y, value.width, value.height};
  // Saves the array form, even for a rectangle read from an object.
  WriteFloats(f, 4, out);
}
void FieldCodec<Rect>::Schema(nlohmann::json& out) {
  // The JSON library turns a brace list into an object when each element is a pair starting with a
  // string, and into an array otherwise; that is why "required" becomes an array of names. It
  // lists the same four keys that Read insists on.
  nlohmann::json named = {{"type", "object"},
                          {"properties",
                           {{"x", {{"type", "number"}}},
                            {"y", {{"type", "number"}}},
                            {"width", {{"type", "number"}}},
                            {"height", {{"type", "number"}}}}},
                          {"required", {"x", "y", "width", "height"}}};
  nlohmann::json floats;
  FloatsSchema(4, 4, floats);
  // Either schema may match, mirroring the two branches of Read; a form added there needs an entry
  // here.
  out = {{"anyOf", {std::move(floats), std::move(named)}}};
}
std::string FieldCodec<Rect>::Describe() { return "[x, y, width, height]"; }

// The accepted and written forms are settled in the shared colour helpers, so a change to one of
// the three affects the others.
bool FieldCodec<Color>::Read(const nlohmann::json& v, Color& out, LoadContext& c) { return ReadColor(v, c, out); }
void FieldCodec<Color>::Write(const Color& value, nlohmann::json& out) { WriteColor(value, out); }
void FieldCodec<Color>::Schema(nlohmann::json& out) { ColorSchema(out); }
std::string FieldCodec<Color>::Describe() { return "colour"; }

}  // namespace kp
