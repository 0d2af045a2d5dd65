/*
 * Renders the type registry as one Markdown page. MakeComponentPage sorts the registered types
 * into five groups, and TypeSection writes each type's heading, base, field table and operations.
 * The small helpers above it turn names, defaults and descriptions into text that fits a table
 * cell, link or list item. Output is built by appending to a single string, so the order of the
 * calls is the order on the page.
 */
#include "engine/devtools/ComponentPage.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/devtools/TypeFacts.h"

namespace kp {

namespace {

// A bare pipe would start a new column and a line break would end the table row, so the one is
// escaped and the other becomes a space.
std::string Cell(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '|')
      out += "\\|";
    else if (ch == '\n')
      out += ' ';
    else
      out += ch;
  }
  return out;
}

// Keeps letters and digits only, in lower case: "Foo_Bar2" becomes "foobar2". The link in
// TypeSection must match the id the Markdown viewer gives the "### " heading.
std::string Anchor(const std::string& name) {
  std::string a;
  for (char ch : name)
    if (std::isalnum(static_cast<unsigned char>(ch)))
      a += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return a;
}

std::string Default(const nlohmann::json& value) {
  if (value.is_null()) return "";
  std::string text = value.dump();
  // Text of up to 60 characters stays whole; from 61 on it is cut to 57 plus three dots, which is
  // 60 again.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return "`" + text + "`";
}

std::string OperationLine(const OperationInfo& op) {
  std::string args;
  // An argument without a describe function is shown as "value", so an operation named Move with
  // two of them reads `Move(value, value)`.
  for (int i = 0; i < op.arity; ++i) args += (i ? ", " : "") + (op.argDescribe[i] ? op.argDescribe[i]() : "value");
  std::string line = "`" + op.name + "(" + args + ")`";
  if (!op.description.empty()) line += ": " + op.description;
  return line;
}

void TypeSection(const TypeInfo& type, std::string& out) {
  out += "### " + type.name + "\n\n";
  if (!type.description.empty()) out += type.description + "\n\n";
  std::string facts;
  // Base and abstract notes are joined by a semicolon, as in "Base: [Component](#component);
  // abstract (not written in files)." Records get neither, and a type with no facts gets no line.
  if (type.base && !type.isRecord) facts += "Base: [" + type.base->name + "](#" + Anchor(type.base->name) + ")";
  if (!type.factory && !type.isRecord)
    facts += std::string(facts.empty() ? "" : "; ") + "abstract (not written in files)";
  if (!facts.empty()) out += facts + ".\n\n";
  nlohmann::json defaults = DefaultValues(type);
  if (!type.fields.empty()) {
    out += "| field | type | default | meaning |\n|---|---|---|---|\n";
    for (const FieldInfo& f : type.fields) {
      std::string typeName = f.describe ? f.describe() : f.typeName;
      // The contains test leaves the cell empty for a field without a default; indexing a missing
      // key would insert a null into the JSON object. Cell is applied after Default, since a
      // default string can hold a pipe too.
      out += "| `" + f.name + "` | " + Cell(typeName) + " | " +
             Cell(defaults.contains(f.name) ? Default(defaults[f.name]) : "") + " | " + Cell(f.description) + " |\n";
    }
    out += "\n";
  }
  if (!type.operations.empty()) {
    out += "Operations:";
    for (const OperationInfo& op : type.operations) out += "\n- " + OperationLine(op);
    out += "\n\n";
  }
}

}  // namespace

std::string MakeComponentPage(const Registry& registry) {
  std::vector<const TypeInfo*> components, transforms, dataAssets, records, others;
  for (const auto& t : registry.Types()) {
    // The order of the tests matters: Transform derives from Component, so transforms are picked
    // out before the component test. What matches no test lands in the last group, so no type is
    // dropped.
    if (t->isRecord)
      records.push_back(t.get());
    else if (IsTransformType(*t))
      transforms.push_back(t.get());
    else if (IsComponentType(*t))
      components.push_back(t.get());
    else if (IsDataAssetType(*t))
      dataAssets.push_back(t.get());
    else
      others.push_back(t.get());
  }
  auto byName = [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; };
  // Sorting by name makes the page independent of the order in which types were registered.
  for (auto* list : {&components, &transforms, &dataAssets, &records, &others})
    std::sort(list->begin(), list->end(), byName);

  std::string out =
      "# Component reference\n\n"
      "Every type scene, prefab and DataAsset files can name, with its fields and operations, as the app "
      "registers them (engine and app). Made by `kiteplay --components`; a test fails when this page and the "
      "registry differ, so after changing a registration write it afresh:\n\n"
      "    build/release/app/kiteplay --components > docs/components.md\n\n"
      "A component entry is `{\"type\": T, \"enabled\"?: bool, FIELD: VALUE...}`; fields not given keep the "
      "default shown. A type also has the fields and operations of its base. Event fields are lists of "
      "targets (`{\"target\": path, \"component\"?: T, \"operation\": name, \"argument\"?: value}`); "
      "docs/architecture.md, \"Scene files\", describes the forms, and docs/kiteplay.schema.json is the same "
      "knowledge as a JSON Schema for editors.\n\n";
  struct Part {
    const char* title;
    const std::vector<const TypeInfo*>* types;
  };
  // A group's heading is written even when its list is empty.
  for (const Part& part :
       {Part{"Components", &components}, Part{"Transforms", &transforms}, Part{"DataAssets", &dataAssets},
        Part{"Records (nested in fields)", &records}, Part{"Other types (event and asset targets)", &others}}) {
    out += "## " + std::string(part.title) + "\n\n";
    for (const TypeInfo* t : *part.types) TypeSection(*t, out);
  }
  out += "## Enums\n\nWritten by name (or by number).\n\n| enum | names |\n|---|---|\n";
  for (const Registry::EnumInfo* e : registry.Enums()) {
    std::string names;
    // Only the names are listed, in the order of the members; the numeric values are left out.
    for (const auto& [name, value] : e->members) names += (names.empty() ? "" : ", ") + name;
    out += "| " + e->name + " | " + Cell(names) + " |\n";
  }
  return out;
}

}  // namespace kp
