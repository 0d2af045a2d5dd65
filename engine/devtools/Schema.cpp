/*
 * Builds a single JSON Schema for scene, prefab, DataAsset and build-list files from the
 * registered types. MakeFileSchema sorts the types into groups, has the helpers write a definition
 * for each under "$defs", and ends with a chain of conditions that picks the definition for the
 * document at hand. Definitions point to one another by name through DefRef, so a prefix such as
 * "component." must be the same where a definition is stored and where it is referred to.
 */
#include "engine/devtools/Schema.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/devtools/TypeFacts.h"

namespace kp {

namespace {

using nlohmann::json;

// DefRef("scene") gives {"$ref": "#/$defs/scene"}. Nothing here checks that the definition exists,
// so the caller must store one under that name.
json DefRef(const std::string& name) { return {{"$ref", "#/$defs/" + name}}; }

// One field: what reading accepts, its default and what it is for.
json FieldSchema(const FieldInfo& f, const json& defaults) {
  json s = json::object();
  // A field type without a schema function leaves this an empty object, which accepts any value.
  if (f.schema) f.schema(s);
  std::string description = f.describe ? f.describe() : f.typeName;
  if (!f.description.empty()) description += ": " + f.description;
  // A $ref beside other keywords is fine in 2020-12; wrap anyway so editors show the description.
  json out = {{"allOf", {s}}, {"description", description}};
  // A null default is left out, as is one for a field that the type's default values do not
  // mention.
  if (defaults.contains(f.name) && !defaults[f.name].is_null()) out["default"] = defaults[f.name];
  return out;
}

// isEntry is true for components and transforms, whose "type" and "enabled" stand among their
// fields. Records and the "fields" of a DataAsset have neither key added.
json FieldsSchema(const TypeInfo& type, bool isEntry) {
  json defaults = DefaultValues(type);
  json properties = json::object();
  for (const FieldInfo* f : AllFields(type)) properties[f->name] = FieldSchema(*f, defaults);
  if (isEntry) {
    properties["type"] = {{"const", type.name}};
    properties["enabled"] = {
        {"type", "boolean"}, {"description", "bool: whether the component starts enabled"}, {"default", true}};
  }
  // additionalProperties looks only at the properties listed beside it, so "type" and "enabled"
  // have to be listed above even though other definitions also mention "type". Without them each
  // entry that names its type would be refused.
  json s = {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
  if (!type.description.empty()) s["description"] = type.description;
  return s;
}

// Picks the schema of the entry's "type" (or, for a transform without one, the plain Transform's).
json ByType(const std::vector<const TypeInfo*>& types, const std::string& prefix, const char* typeKey) {
  // "required" is needed in each condition: "properties" alone also holds when the key is absent,
  // and then the schemas of all the types would apply at once.
  json cases = json::array();
  for (const TypeInfo* t : types)
    cases.push_back({{"if", {{"properties", {{typeKey, {{"const", t->name}}}}}, {"required", {typeKey}}}},
                     {"then", DefRef(prefix + t->name)}});
  return cases;
}

json Names(const std::vector<const TypeInfo*>& types) {
  json names = json::array();
  for (const TypeInfo* t : types) names.push_back(t->name);
  return names;
}

// What an event target may call on a type: its operation names, and a fixed argument's form.
json OperationsSchema(const TypeInfo& type) {
  // The names become the list of allowed operations, and each operation also gets a case that says
  // whether a fixed argument may be given. For a type without operations the list is empty, so no
  // name matches.
  json names = json::array();
  json cases = json::array();
  for (const OperationInfo* op : AllOperations(type)) {
    names.push_back(op->name);
    json when = {{"properties", {{"operation", {{"const", op->name}}}}}, {"required", {"operation"}}};
    // An operation with one argument and a known form has its "argument" checked against that
    // form. For the rest, "not required" forbids the key altogether.
    if (op->arity == 1 && op->argSchema) {
      json argument;
      op->argSchema(argument);
      cases.push_back({{"if", when}, {"then", {{"properties", {{"argument", argument}}}}}});
    } else {
      cases.push_back({{"if", when}, {"then", {{"not", {{"required", {"argument"}}}}}}});
    }
  }
  json s = {{"properties", {{"operation", {{"enum", names}}}}}};
  // JSON Schema wants at least one element in "allOf", so it is left out when there are no cases.
  if (!cases.empty()) s["allOf"] = cases;
  return s;
}

// A path form for files of these extensions (matched without regard to case, as loading does).
json AssetPathSchema(std::vector<std::string> extensions, const std::string& typeName) {
  json s = {{"type", "string"}, {"minLength", 1}};
  for (std::string& e : extensions)
    for (char& ch : e) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Sorted because unique removes only neighbouring repeats. Lowering the case first makes ".PNG"
  // and ".png" one entry.
  std::sort(extensions.begin(), extensions.end());
  extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
  std::string pattern;
  for (const std::string& e : extensions) {
    std::string p;
    for (char ch : e) {
      // Schema patterns have no switch for ignoring case, so each letter becomes a pair: ".png"
      // turns into \.[pP][nN][gG]. The dot is escaped, as it would otherwise match any character.
      if (std::isalpha(static_cast<unsigned char>(ch)))
        p += std::string("[") + static_cast<char>(std::tolower(ch)) + static_cast<char>(std::toupper(ch)) + "]";
      else if (ch == '.')
        p += "\\.";
      else
        p += ch;
    }
    pattern += (pattern.empty() ? "" : "|") + p;
  }
  // ".jpg" and ".png" together give (\.[jJ][pP][gG]|\.[pP][nN][gG])$, which ties the match to the
  // end of the path. With no extensions there is no pattern, and any string that is not empty
  // passes.
  if (!pattern.empty()) s["pattern"] = "(" + pattern + ")$";
  std::string forms;
  for (const std::string& e : extensions) forms += (forms.empty() ? "" : ", ") + e;
  s["description"] = typeName + ": a path under the assets folder (or a downloaded content folder)" +
                     (forms.empty() ? "" : ", a " + forms + " file");
  return s;
}

}  // namespace

// The type lists hold pointers borrowed from the registry for the length of this call; the result
// keeps only names and values copied out of it.
json MakeFileSchema(const Registry& registry, const AssetStore& assets) {
  std::vector<const TypeInfo*> components, componentLike, transforms, dataAssets, assetTypes, records, objectTypes;
  const TypeInfo* assetBase = registry.Of<Asset>();
  for (const auto& t : registry.Types()) {
    // A record goes into its own list and is not considered for the other groups.
    if (t->isRecord) {
      records.push_back(t.get());
      continue;
    }
    // A type without a factory can still be named in references and event targets, through
    // componentLike, but is not offered as something a file can create.
    if (IsComponentType(*t) || IsTransformType(*t)) componentLike.push_back(t.get());
    if (IsComponentType(*t) && t->factory) components.push_back(t.get());
    if (IsTransformType(*t) && t->factory) transforms.push_back(t.get());
    if (IsDataAssetType(*t) && t->factory) dataAssets.push_back(t.get());
    // Tested apart from the groups above, so one type can be both a DataAsset and an asset. The
    // list stays empty when Asset itself is not registered.
    if (assetBase && t->IsA(assetBase)) assetTypes.push_back(t.get());
  }

  json defs = json::object();
  defs["objectPath"] = {{"type", "string"},
                        {"minLength", 1},
                        {"description", "an object path from the file's top objects, \"Canvas/Popup\""}};
  // Both "Canvas/Popup" and {"object": "Canvas/Popup", "component": T} are accepted; in the second
  // form the component may be left out.
  defs["componentReference"] = {
      {"anyOf",
       {DefRef("objectPath"),
        {{"type", "object"},
         {"properties", {{"object", DefRef("objectPath")}, {"component", {{"enum", Names(componentLike)}}}}},
         {"required", {"object"}},
         {"additionalProperties", false}}}},
      {"description", "an object path, or {\"object\": path, \"component\": type}"}};
  defs["assetPath"] = AssetPathSchema({}, "asset");
  for (const TypeInfo* t : assetTypes) defs["asset." + t->name] = AssetPathSchema(assets.Extensions(t->key), t->name);
  for (const Registry::EnumInfo* e : registry.Enums()) {
    json names = json::array();
    // A member may be written by name or by value, so one called Left with value 0 allows "Left"
    // and 0. Two passes put the names ahead of the values.
    for (const auto& [name, value] : e->members) names.push_back(name);
    for (const auto& [name, value] : e->members) names.push_back(value);
    defs["enum." + e->name] = {{"enum", names}, {"description", e->name}};
  }
  for (const TypeInfo* t : records) defs["record." + t->name] = FieldsSchema(*t, false);
  for (const TypeInfo* t : components) defs["component." + t->name] = FieldsSchema(*t, true);
  for (const TypeInfo* t : transforms) defs["transform." + t->name] = FieldsSchema(*t, true);
  // These describe what is under the "fields" key; the "type" beside it is handled by the
  // dataAsset definition.
  for (const TypeInfo* t : dataAssets) defs["fields." + t->name] = FieldsSchema(*t, false);

  // Event targets: a scene object (and optionally one of its components) or an asset, and an
  // operation that the target's type offers.
  json targetCases = json::array();
  for (const TypeInfo* t : componentLike) {
    defs["operations." + t->name] = OperationsSchema(*t);
    targetCases.push_back({{"if", {{"properties", {{"component", {{"const", t->name}}}}}, {"required", {"component"}}}},
                           {"then", DefRef("operations." + t->name)}});
  }
  // A target without a component means the object itself, so the operations of SceneObject apply.
  if (const TypeInfo* object = registry.Of<SceneObject>()) {
    defs["operations.SceneObject"] = OperationsSchema(*object);
    targetCases.push_back({{"if", {{"required", {"target"}}, {"not", {{"required", {"component"}}}}}},
                           {"then", DefRef("operations.SceneObject")}});
  }
  // A path does not tell which asset type it loads, so an asset target may use an operation of any
  // asset type. Names shared by several types are added once.
  json assetOperations = json::array();
  for (const TypeInfo* t : assetTypes)
    for (const OperationInfo* op : AllOperations(*t))
      if (std::find(assetOperations.begin(), assetOperations.end(), op->name) == assetOperations.end())
        assetOperations.push_back(op->name);
  targetCases.push_back(
      {{"if", {{"required", {"asset"}}}}, {"then", {{"properties", {{"operation", {{"enum", assetOperations}}}}}}}});
  // "oneOf" asks for exactly one of "target" and "asset": giving both, or neither, is an error.
  // The operation is just a string here; the cases in "allOf" narrow it to what the target offers.
  defs["eventTarget"] = {
      {"type", "object"},
      {"description", "calls an operation of a scene object, one of its components, or an asset"},
      {"properties",
       {{"target", DefRef("objectPath")},
        {"asset", DefRef("assetPath")},
        {"component", {{"enum", Names(componentLike)}}},
        {"operation", {{"type", "string"}}},
        {"argument", {{"description", "a fixed argument (without it, the event's own is passed on)"}}}}},
      {"required", {"operation"}},
      {"oneOf", {{{"required", {"target"}}}, {{"required", {"asset"}}}}},
      {"additionalProperties", false},
      {"allOf", targetCases}};

  json transformCases = ByType(transforms, "transform.", "type");
  // A transform without a "type" is checked as the plain one, so a type named Transform must be
  // among the transforms for this reference to resolve. A component has no such case, as its
  // "type" is required.
  transformCases.push_back({{"if", {{"not", {{"required", {"type"}}}}}}, {"then", DefRef("transform.Transform")}});
  defs["transform"] = {
      {"type", "object"}, {"properties", {{"type", {{"enum", Names(transforms)}}}}}, {"allOf", transformCases}};
  defs["component"] = {{"type", "object"},
                       {"required", {"type"}},
                       {"properties", {{"type", {{"enum", Names(components)}}}}},
                       {"allOf", ByType(components, "component.", "type")}};
  // The definition refers to itself for children, so nesting may go to any depth. "$schema" is
  // allowed because an object can also be a whole file, and the empty schema for "id" accepts any
  // value.
  defs["object"] = {{"type", "object"},
                    {"description", "a scene object: its transform, components and children"},
                    {"properties",
                     {{"$schema", {{"type", "string"}}},
                      {"name", {{"type", "string"}}},
                      {"active", {{"type", "boolean"}, {"default", true}}},
                      {"id", json::object()},
                      {"transform", DefRef("transform")},
                      {"components", {{"type", "array"}, {"items", DefRef("component")}}},
                      {"children", {{"type", "array"}, {"items", DefRef("object")}}}}},
                    {"additionalProperties", false}};
  defs["scene"] = {{"type", "object"},
                   {"description", "a scene (or a prefab written as a scene of one object)"},
                   {"properties",
                    {{"$schema", {{"type", "string"}}},
                     {"name", {{"type", "string"}}},
                     {"objects", {{"type", "array"}, {"items", DefRef("object")}}}}},
                   {"required", {"objects"}},
                   {"additionalProperties", false}};
  // The definition below asks only that "fields" be an object; these cases check its contents by
  // the named type.
  json assetCases = json::array();
  for (const TypeInfo* t : dataAssets)
    assetCases.push_back({{"if", {{"properties", {{"type", {{"const", t->name}}}}}, {"required", {"type"}}}},
                          {"then", {{"properties", {{"fields", DefRef("fields." + t->name)}}}}}});
  defs["dataAsset"] = {
      {"type", "object"},
      {"description", "a DataAsset: {\"type\": T, \"fields\": {...}}"},
      {"required", {"type"}},
      {"properties",
       {{"$schema", {{"type", "string"}}}, {"type", {{"enum", Names(dataAssets)}}}, {"fields", {{"type", "object"}}}}},
      {"additionalProperties", false},
      {"allOf", assetCases}};
  // An entry in object form needs both keys. The list also accepts a bare path string, which gives
  // no name.
  json entry = {
      {"type", "object"},
      {"properties", {{"name", {{"type", "string"}, {"minLength", 1}}}, {"path", AssetPathSchema({".json"}, "scene")}}},
      {"required", {"name", "path"}},
      {"additionalProperties", false}};
  defs["buildList"] = {
      {"type", "object"},
      {"description", "the build list: scenes by build index"},
      {"required", {"scenes"}},
      {"properties",
       {{"$schema", {{"type", "string"}}},
        {"scenes", {{"type", "array"}, {"items", {{"anyOf", {AssetPathSchema({".json"}, "scene"), entry}}}}}}}},
      {"additionalProperties", false}};

  // The conditions run in the order KindOfFile uses for its keys, "scenes" before "type", so a
  // document with both is checked as a build list. What has neither is a scene if it has
  // "objects", and otherwise a single object, as in a prefab. The schema cannot see the file's
  // name, so it goes by keys alone. Choosing one branch means a mistake is reported against that
  // form and not against the others.
  return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
          {"title", "kiteplay scene, prefab, DataAsset and build-list files"},
          {"description", "made by kiteplay --schema from the registered types"},
          {"if", {{"type", "object"}, {"required", {"scenes"}}}},
          {"then", DefRef("buildList")},
          {"else",
           {{"if", {{"type", "object"}, {"required", {"type"}}}},
            {"then", DefRef("dataAsset")},
            {"else",
             {{"if", {{"type", "object"}, {"required", {"objects"}}}},
              {"then", DefRef("scene")},
              {"else", DefRef("object")}}}}},
          {"$defs", defs}};
}

// nlohmann::json keeps object keys sorted, so their order in the text does not depend on the order
// in which definitions were added above.
std::string FileSchemaText(const Registry& registry, const AssetStore& assets) {
  return MakeFileSchema(registry, assets).dump(1) + "\n";
}

}  // namespace kp
