/*
 * Converts between JSON and the values of registered fields, and builds JSON Schema pieces for the
 * same kinds of value. ReadRecord matches an object's keys to a type's fields, and ReadField hands
 * each value to that field's own reader. Problems are reported through LoadContext, with false as
 * the result. References to scene objects are checked for form at once but looked up in deferred
 * steps, while assets are loaded on the spot. Types and enums are found in the Registry by an
 * opaque key.
 */
#include "engine/core/FieldCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StdCharConv.h"

namespace kp {

namespace {
constexpr size_t kSnippetLength = 40;

std::string QuotedPrefix(const std::string& s) {
  if (s.size() <= kSnippetLength) return nlohmann::json(s).dump();
  // If byte 40 is the second byte of a two-byte character, the cut moves back to 39, so the
  // character is dropped whole and dump() is not handed half of it.
  size_t cut = kSnippetLength;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
  return nlohmann::json(s.substr(0, cut)).dump() + "... (" + std::to_string(s.size()) + " bytes)";
}
}  // namespace

// The limit counts nested containers: [1] is deeper than 0 but not deeper than 1, and [[1]] is
// deeper than 1. An empty list counts as a level too. The recursion ends once the limit is used
// up, however deep the value goes.
bool JsonDeeperThan(const nlohmann::json& v, int limit) {
  if (!v.is_structured()) return false;
  if (limit <= 0) return true;
  for (const auto& child : v)
    if (JsonDeeperThan(child, limit - 1)) return true;
  return false;
}

// Wording for error messages: numbers appear in full and strings shortened, but lists and objects
// by kind alone, so that a large value cannot flood the message.
std::string JsonKind(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer " + v.dump();
    case nlohmann::json::value_t::number_float: return "number " + v.dump();
    case nlohmann::json::value_t::string: return "string " + QuotedPrefix(v.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: return "list";
    case nlohmann::json::value_t::object: return "object";
    default: return "unknown value";
  }
}

bool ReadFloats(const nlohmann::json& v, LoadContext& c, float* out, int minCount, int maxCount, const char* what) {
  if (!v.is_array() || static_cast<int>(v.size()) < minCount || static_cast<int>(v.size()) > maxCount) {
    return c.Fail(std::string("expected ") + what + " as a list of " + std::to_string(minCount) +
                  (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, got " + JsonKind(v));
  }
  // Numbers are gathered here first, so out stays untouched if a later element is not a number.
  // There is room for four, so maxCount must not exceed 4.
  float tmp[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return c.Fail(std::string("expected numbers in ") + what + ", got " + JsonKind(v[i]));
    tmp[i] = v[i].get<float>();
  }
  // Fills maxCount places whatever the list's length: with 2 to 3 numbers allowed, [5, 6] gives 5,
  // 6, 0. The caller's array must have room for maxCount.
  for (int i = 0; i < maxCount; ++i) out[i] = tmp[i];
  return true;
}

bool ReadColor(const nlohmann::json& v, LoadContext& c, Color& out) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.starts_with('#')) s.erase(0, 1);
    // Checked in full before parsing, because std::stoi throws on text that does not start with a
    // digit and silently stops at a later bad one.
    if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return c.Fail("expected colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + JsonKind(v));
    // For "#FF8000" the pairs at 0, 2 and 4 give 1, 128/255 (about 0.502) and 0, with alpha 1 as
    // there is no fourth pair.
    auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
    out = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
    return true;
  }
  float f[4] = {1, 1, 1, 1};
  if (!ReadFloats(v, c, f, 3, 4, "colour")) return false;
  // ReadFloats has set the missing fourth number to 0, which would make a three-number colour
  // fully transparent.
  if (v.size() == 3) f[3] = 1;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

// Takes a member's exact name or its integer value. An integer that no member has is refused, as
// is a float such as 1.0, and out is left alone on failure.
bool ReadEnum(const void* enumKey, const nlohmann::json& v, long long& out, LoadContext& c) {
  const Registry::EnumInfo* info = Registry::Get().FindEnum(enumKey);
  if (!info) return c.Fail("enum type is not registered");
  if (v.is_string()) {
    for (auto& [name, value] : info->members)
      if (name == v.get<std::string>()) {
        out = value;
        return true;
      }
  } else if (v.is_number_integer()) {
    for (auto& [name, value] : info->members)
      if (value == v.get<long long>()) {
        out = value;
        return true;
      }
  }
  std::string names;
  for (auto& m : info->members) names += (names.empty() ? "" : ", ") + m.first;
  // A short string is shown just in quotes; anything else goes through JsonKind, which cuts long
  // strings.
  std::string given = v.is_string() && v.get_ref<const std::string&>().size() <= 40 ? v.dump() : JsonKind(v);
  return c.Fail("unknown " + info->name + " value " + given + " (one of: " + names + ")");
}

bool IsJsonNull(const nlohmann::json& v) { return v.is_null(); }

bool JsonListLength(const nlohmann::json& v, LoadContext& c, size_t& length) {
  if (!v.is_array()) return c.Fail("expected list, got " + JsonKind(v));
  length = v.size();
  return true;
}

// Passes readItem each index but does not resize items itself, so the caller must have made any
// room that readItem needs.
bool ReadJsonItems(const nlohmann::json& v, LoadContext& c, void* items,
                   bool (*readItem)(const nlohmann::json& item, void* items, size_t index, LoadContext& c)) {
  // A bad item does not end the loop, so one load can report several, each under its own index
  // such as [2].
  bool isOk = true;
  for (size_t i = 0; i < v.size(); ++i) {
    LoadContext::FieldScope scope(c, "[" + std::to_string(i) + "]", &v[i]);
    if (!readItem(v[i], items, i, c)) isOk = false;
  }
  return isOk;
}

bool ReadField(const FieldInfo& field, void* instance, const nlohmann::json& v, LoadContext& c) {
  // Measured before the field's reader sees the value, so a reader that recurses into nested
  // values is not started on one past the limit.
  if (JsonDeeperThan(v, kMaxFieldDepth))
    return c.Fail("value nested more than " + std::to_string(kMaxFieldDepth) + " levels deep");
  return field.read(instance, v, c);
}

bool ReadRecord(const TypeInfo& type, void* instance, const nlohmann::json& v, LoadContext& c) {
  if (!v.is_object()) return c.Fail("expected " + type.name + " as an object, got " + JsonKind(v));
  // Fields missing from the JSON keep their present values. A failed field does not stop the
  // others, so the instance may be partly filled when this returns false.
  bool isOk = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    LoadContext::FieldScope scope(c, it.key(), &it.value());
    const FieldInfo* f = type.FindField(it.key());
    if (!f) {
      c.Fail("unknown field of " + type.name);
      isOk = false;
      continue;
    }
    if (!ReadField(*f, instance, it.value(), c)) isOk = false;
  }
  return isOk;
}

namespace {
// The component name stays empty for a plain path or when the object form omits it;
// ReadComponentRef then goes by the field's own type.
bool ParseObjectRef(const nlohmann::json& v, LoadContext& c, std::string& path, std::string& component) {
  if (v.is_string()) {
    path = v.get<std::string>();
    return true;
  }
  if (v.is_object() && v.contains("object") && v["object"].is_string()) {
    path = v["object"].get<std::string>();
    if (v.contains("component")) {
      if (!v["component"].is_string()) return c.Fail("\"component\" must be a type name");
      component = v["component"].get<std::string>();
    }
    return true;
  }
  return c.Fail("expected a reference (\"Path/To/Object\" or {\"object\": path, \"component\": type}), got " +
                JsonKind(v));
}
}  // namespace

bool ReadObjectRef(const nlohmann::json& v, LoadContext& c, std::function<void(SceneObject*)> assign) {
  std::string path, component;
  if (!ParseObjectRef(v, c, path, component)) return false;
  // True from this function means only that the form was right; a missing object shows up when
  // this step runs. The path is copied and assign moved in because the step may outlive the call,
  // and whatever assign writes to must still exist then.
  c.Defer([path, assign = std::move(assign)](LoadContext& ctx) {
    SceneObject* o = ctx.resolveObject ? ctx.resolveObject(path) : nullptr;
    if (!o) return ctx.Fail("reference to a missing object '" + path + "'");
    assign(o);
    return true;
  });
  return true;
}

bool ReadComponentRef(const nlohmann::json& v, LoadContext& c, const void* typeKey,
                      std::function<bool(Component*)> assign) {
  std::string path, component;
  if (!ParseObjectRef(v, c, path, component)) return false;
  // A component named in the JSON takes the place of the field's type in the search. If the
  // field's own type is not registered, wanted is null and assign alone decides.
  const TypeInfo* wanted = component.empty() ? Registry::Get().Find(typeKey) : Registry::Get().Find(component);
  if (!component.empty() && !wanted) return c.Fail("unknown component type '" + component + "'");
  c.Defer([path, wanted, assign = std::move(assign)](LoadContext& ctx) {
    SceneObject* o = ctx.resolveObject ? ctx.resolveObject(path) : nullptr;
    if (!o) return ctx.Fail("reference to a missing object '" + path + "'");
    for (auto& comp : o->Components()) {
      // Derived types match as well, through IsA.
      if (wanted && !(comp->Type() && comp->Type()->IsA(wanted))) continue;
      // The first component that assign accepts wins; a refusal moves the search on to the next
      // one.
      if (assign(comp.get())) return true;
    }
    return ctx.Fail("object '" + path + "' has no component of type " +
                    (wanted ? wanted->name : "required by the field"));
  });
  return true;
}

bool ReadAssetRef(const nlohmann::json& v, LoadContext& c, const void* typeKey,
                  const std::function<bool(Object*)>& assign) {
  if (!v.is_string()) return c.Fail("expected an asset path, got " + JsonKind(v));
  if (!c.loadAsset) return c.Fail("assets cannot be loaded here");
  std::string error;
  Object* asset = c.loadAsset(v.get<std::string>(), typeKey, error);
  if (!asset) return c.Fail(error.empty() ? "asset '" + v.get<std::string>() + "' could not be loaded" : error);
  // The loader was given the type key, but assign has the last word on whether the object fits the
  // field.
  if (!assign(asset)) return c.Fail("asset '" + v.get<std::string>() + "' is not of the field's type");
  return true;
}

void SetJsonNull(nlohmann::json& out) { out = nullptr; }

void SetJsonList(nlohmann::json& out) { out = nlohmann::json::array(); }

// The reference points into the list's own storage, so the item must be filled before another
// append, which may move it.
nlohmann::json& AppendJsonItem(nlohmann::json& list) {
  list.push_back(nullptr);
  return list.back();
}

void WriteFloat(float f, nlohmann::json& out) {
  char text[32];
  // Going through the shortest text avoids float noise: 0.1f widened directly to double would be
  // written as 0.10000000149011612, but the text 0.1 read back as a double is written as 0.1.
  auto [end, ec] = ToCharsShortest(text, text + sizeof text, f);
  double shortest = f;
  if (ec == std::errc()) FromChars(text, end, shortest);
  // The bound keeps the value well inside long long, and the finite check keeps infinity and NaN
  // away from the integer cast.
  if (std::isfinite(shortest) && shortest == std::floor(shortest) && std::abs(shortest) < 1e15)
    out = static_cast<long long>(shortest);  // 1, not 1.0
  else
    out = shortest;
}

void WriteFloats(const float* f, int count, nlohmann::json& out) {
  out = nlohmann::json::array();
  for (int i = 0; i < count; ++i) WriteFloat(f[i], AppendJsonItem(out));
}

void WriteColor(const Color& c, nlohmann::json& out) {
  // Values outside 0 to 1 are clamped, so brighter colours are not kept. 0.5 gives 127.5, rounds
  // to 128 and is written as 80, which ReadColor turns into about 0.502.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  out = std::string(text);
}

std::string EnumName(const void* enumKey) {
  const Registry::EnumInfo* info = Registry::Get().FindEnum(enumKey);
  return info ? info->name : "enum";
}

std::string TypeName(const void* typeKey) {
  const TypeInfo* type = Registry::Get().Find(typeKey);
  return type ? type->name : "?";
}

void WriteEnum(const void* enumKey, long long value, nlohmann::json& out) {
  if (const Registry::EnumInfo* info = Registry::Get().FindEnum(enumKey))
    for (const auto& [name, v] : info->members)
      if (v == value) {
        out = name;
        return;
      }
  // Reached when the enum is not registered or no member has this value; the bare number is kept
  // instead of a name.
  out = value;
}

void WriteRecord(const void* recordKey, const void* record, nlohmann::json& out) {
  // An unregistered record type gives an empty object, and fields without a writer are left out.
  nlohmann::json fields = nlohmann::json::object();
  if (const TypeInfo* type = Registry::Get().Find(recordKey))
    for (const FieldInfo& f : type->fields)
      if (f.write) f.write(record, fields[f.name]);
  out = std::move(fields);
}

void WriteObjectRef(const SceneObject* o, nlohmann::json& out) {
  out = o ? nlohmann::json(PathOf(*o)) : nlohmann::json();
}

void WriteComponentRef(const Component* c, nlohmann::json& out) {
  // A set reference is written in the object form with the component's actual type, so that
  // ReadComponentRef searches for that type and not just the field's.
  if (!c)
    out = nullptr;
  else
    out = {{"object", PathOf(c->GetObject())}, {"component", c->Type() ? c->Type()->name : "?"}};
}

void WriteAssetRef(const Object* asset, nlohmann::json& out) {
  // The cast gives null both for a null pointer and for an object that is no Asset, and either is
  // written as JSON null.
  const auto* a = dynamic_cast<const Asset*>(asset);
  out = a ? nlohmann::json(a->path) : nlohmann::json();
}

void FloatsSchema(int minCount, int maxCount, nlohmann::json& out) {
  out = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", minCount}, {"maxItems", maxCount}};
}

void ColorSchema(nlohmann::json& out) {
  // Matches what ReadColor accepts: an optional # and then exactly 6 or 8 hex digits.
  nlohmann::json hex = {{"type", "string"}, {"pattern", "^#?([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}};
  nlohmann::json floats;
  FloatsSchema(3, 4, floats);
  // The inner braces become a JSON array, since their elements are objects and not name and value
  // pairs.
  out = {{"anyOf", {hex, floats}}};
}

// Takes the item's schema as a function, so schemas nest: a list of colours gets ColorSchema's
// anyOf under "items".
void ListSchema(void (*itemSchema)(nlohmann::json&), nlohmann::json& out) {
  nlohmann::json items;
  itemSchema(items);
  out = {{"type", "array"}, {"items", std::move(items)}};
}

void NullableSchema(void (*valueSchema)(nlohmann::json&), nlohmann::json& out) {
  nlohmann::json value;
  valueSchema(value);
  out = {{"anyOf", {std::move(value), {{"type", "null"}}}}};
}

void EnumSchema(const void* enumKey, nlohmann::json& out) {
  const Registry::EnumInfo* info = Registry::Get().FindEnum(enumKey);
  // The empty schema accepts any value, so an unregistered enum is left unchecked.
  if (!info)
    out = nlohmann::json::object();
  else
    out = {{"$ref", "#/$defs/enum." + info->name}};
}

// Refers to the record by name instead of expanding its fields, so a record that holds a list of
// its own type can be described without endless recursion. The enclosing schema document must hold
// the definition under $defs.
void RecordSchema(const void* recordKey, nlohmann::json& out) {
  const TypeInfo* type = Registry::Get().Find(recordKey);
  if (!type)
    out = {{"type", "object"}};
  else
    out = {{"$ref", "#/$defs/record." + type->name}};
}

void ObjectRefSchema(nlohmann::json& out) { out = {{"$ref", "#/$defs/objectPath"}}; }

void ComponentRefSchema(const void* typeKey, nlohmann::json& out) {
  (void)typeKey;  // the path's object must have one; only loading can tell
  out = {{"$ref", "#/$defs/componentReference"}};
}

void AssetRefSchema(const void* typeKey, nlohmann::json& out) {
  const TypeInfo* type = Registry::Get().Find(typeKey);
  // Without a registered type the schema can ask only for an asset path, not for a kind of asset.
  if (!type)
    out = {{"$ref", "#/$defs/assetPath"}};
  else
    out = {{"$ref", "#/$defs/asset." + type->name}};
}

// No minimum length is set, so an event without targets fits as an empty list.
void EventSchema(nlohmann::json& out) { out = {{"type", "array"}, {"items", {{"$ref", "#/$defs/eventTarget"}}}}; }

}  // namespace kp
