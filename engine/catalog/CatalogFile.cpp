/*
 * Turns catalogue JSON into checked bundle and key tables, and such tables back into JSON. Parsing
 * fills a local catalogue and gathers problems as it goes, so one bad field doesn't hide how many
 * others there are. Bundles are read before keys, and the bundle names that a key lists are looked
 * up in the document itself. The result reaches the caller only when no problem was recorded.
 */
#include "engine/catalog/CatalogFile.h"

#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/catalog/ContentPath.h"
#include "engine/core/JsonText.h"

namespace kp {

using nlohmann::json;

// The pointer leads into the map, so it is good only while that entry and this catalogue exist. An
// unknown name gives null.
const CatalogBundle* CatalogData::FindBundle(const std::string& name) const {
  auto it = bundles.find(name);
  return it == bundles.end() ? nullptr : &it->second;
}

const CatalogKey* CatalogData::FindKey(const std::string& name) const {
  auto it = keys.find(name);
  return it == keys.end() ? nullptr : &it->second;
}

// Uppercase digits are refused, so text from outside has to be lowercased first, as ParseCatalog
// does.
bool IsSha256Hex(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

namespace {

// Signed and unsigned integers both fall to the default. A value written as 2.0 is held as a float
// and is called a fraction.
std::string Kind(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list";
    case json::value_t::string: return "a string";
    case json::value_t::boolean: return "a bool";
    case json::value_t::number_float: return "a fraction";
    default: return "a number";
  }
}

// Keeps problems in the order they are found; the first becomes the error text and the others are
// only counted.
struct Problems {
  std::vector<std::string> list;
  void Add(const std::string& field, const std::string& what) { list.push_back(field + ": " + what); }
};

constexpr size_t kQuoteLength = 60;

// A value as it appears in a message: never more than a short prefix, however large it is.
std::string Short(std::string text) {
  // A text of 60 bytes passes whole; one of 61 is cut to 60 and gets the dots.
  if (text.size() > kQuoteLength) text = text.substr(0, kQuoteLength) + "...";
  return text;
}
std::string Quote(const std::string& s) { return "\"" + Short(s) + "\""; }
std::string Dump(const json& v) { return Short(v.dump()); }

}  // namespace

bool ParseCatalog(const std::string& text, const std::string& source, CatalogData& out, std::string& error) {
  json doc;
  if (!ParseJson(text, source, doc, error, kMaxCatalogDepth)) return false;
  Problems p;
  CatalogData catalog;
  // No field can be looked up in a list or a plain value, so this ends the parse at once instead
  // of joining the list of problems.
  if (!doc.is_object()) {
    error =
        source + ": the catalogue is " + Kind(doc) + ", expected an object with \"format\", \"bundles\" and \"keys\"";
    return false;
  }
  // The type is tested before the value is read, since get would throw on a string or a list. A
  // format written as 1.0 is refused too, because it is not an integer.
  if (!doc.contains("format"))
    p.Add("format", "missing");
  else if (!doc["format"].is_number_integer() || doc["format"].get<int64_t>() != CatalogData::kFormat)
    p.Add("format", "is " + Dump(doc["format"]) + ", this build reads format " + std::to_string(CatalogData::kFormat));

  if (!doc.contains("bundles"))
    p.Add("bundles", "missing");
  else if (!doc["bundles"].is_object())
    p.Add("bundles", "is " + Kind(doc["bundles"]) + ", expected an object");
  else {
    for (const auto& [name, b] : doc["bundles"].items()) {
      std::string at = "bundles." + name;
      CatalogBundle bundle;
      bundle.name = name;
      if (name.empty()) p.Add("bundles", "a bundle has an empty name");
      if (!b.is_object()) {
        p.Add(at, "is " + Kind(b) + ", expected an object");
        // The entry is not stored, but keys that name it raise no second problem, as they are
        // checked against the document and not against the stored bundles.
        continue;
      }
      std::string problem;
      // FetchBundle joins this path to the content location to form a URL, where '?', '#' and '%'
      // would have a special meaning. Those are searched for in the path that IsSafeRelativePath
      // gives back, "://" in the text as it was written.
      if (!b.contains("file"))
        p.Add(at + ".file", "missing");
      else if (!b["file"].is_string())
        p.Add(at + ".file", "is " + Kind(b["file"]) + ", expected a string");
      else if (!IsSafeRelativePath(b["file"].get<std::string>(), &bundle.file, &problem) ||
               bundle.file.find_first_of("?#%") != std::string::npos ||
               b["file"].get<std::string>().find("://") != std::string::npos)
        p.Add(at + ".file", Quote(b["file"].get<std::string>()) +
                                " must be a plain relative path inside the content location" +
                                (problem.empty() ? "" : " (it " + problem + ")"));
      if (!b.contains("size"))
        p.Add(at + ".size", "missing");
      else {
        const json& size = b["size"];
        const auto limit = static_cast<int64_t>(kMaxBundleBytes);
        // Unsigned values are compared as unsigned: 2^63 read as int64_t would turn negative. The
        // signed branch refuses -1, and a fraction such as 1.5 fails both tests.
        bool isCount = size.is_number_unsigned()
                           ? size.get<uint64_t>() <= kMaxBundleBytes
                           : size.is_number_integer() && size.get<int64_t>() >= 0 && size.get<int64_t>() <= limit;
        if (isCount)
          bundle.size = size.get<int64_t>();
        else
          p.Add(at + ".size", "is " + Dump(size) + ", expected a byte count (0 to " + std::to_string(limit) + ")");
      }
      if (!b.contains("sha256"))
        p.Add(at + ".sha256", "missing");
      else if (!b["sha256"].is_string())
        p.Add(at + ".sha256", "is " + Kind(b["sha256"]) + ", expected a string");
      else {
        std::string hex = b["sha256"].get<std::string>();
        // The hash serves as a map key and a file name in the cache, so "AB..." and "ab..." have
        // to become one spelling. The cast to unsigned char is needed because tolower is undefined
        // for negative values other than EOF.
        for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!IsSha256Hex(hex))
          p.Add(at + ".sha256", Quote(b["sha256"].get<std::string>()) + " is not 64 hexadecimal digits");
        // Stored even when malformed; the recorded problem keeps the whole catalogue from being
        // handed out.
        bundle.sha256 = hex;
      }
      if (b.contains("assets")) {
        if (!b["assets"].is_array())
          p.Add(at + ".assets", "is " + Kind(b["assets"]) + ", expected a list of paths");
        else
          for (size_t i = 0; i < b["assets"].size(); ++i) {
            // Each bad path is reported with its index, and the loop goes on to the next.
            const json& a = b["assets"][i];
            std::string path;
            if (!a.is_string() || !IsSafeRelativePath(a.get<std::string>(), &path, &problem))
              p.Add(at + ".assets[" + std::to_string(i) + "]", Dump(a) + " is not a relative path inside the bundle");
            else
              bundle.assets.push_back(path);
          }
      }
      catalog.bundles[name] = std::move(bundle);
    }
  }

  if (!doc.contains("keys"))
    p.Add("keys", "missing");
  else if (!doc["keys"].is_object())
    p.Add("keys", "is " + Kind(doc["keys"]) + ", expected an object");
  else {
    for (const auto& [name, k] : doc["keys"].items()) {
      std::string at = "keys." + name;
      CatalogKey key;
      key.name = name;
      if (name.empty()) p.Add("keys", "a key has an empty name");
      if (!k.is_object()) {
        p.Add(at, "is " + Kind(k) + ", expected an object");
        continue;
      }
      if (!k.contains("bundles"))
        p.Add(at + ".bundles", "missing");
      else if (!k["bundles"].is_array())
        p.Add(at + ".bundles", "is " + Kind(k["bundles"]) + ", expected a list of bundle names");
      else {
        // A repeated name is dropped without a problem and the first position counts: ["a", "b",
        // "a"] gives a, b.
        std::set<std::string> once;
        for (size_t i = 0; i < k["bundles"].size(); ++i) {
          const json& b = k["bundles"][i];
          std::string where = at + ".bundles[" + std::to_string(i) + "]";
          // If the document has no "bundles", doc["bundles"] gives null here, so the lookup is
          // skipped and the problem already recorded isn't repeated for every key.
          if (!b.is_string())
            p.Add(where, "is " + Kind(b) + ", expected a bundle name");
          else if (doc["bundles"].is_object() && !doc["bundles"].contains(b.get<std::string>()))
            p.Add(where, Quote(b.get<std::string>()) + " is not a bundle of this catalogue");
          else if (once.insert(b.get<std::string>()).second)
            key.bundles.push_back(b.get<std::string>());
        }
      }
      // Optional: without it the key keeps an empty asset path. The path is not compared with the
      // asset lists of the key's bundles.
      if (k.contains("asset")) {
        std::string problem;
        if (!k["asset"].is_string())
          p.Add(at + ".asset", "is " + Kind(k["asset"]) + ", expected a path");
        else if (!IsSafeRelativePath(k["asset"].get<std::string>(), &key.asset, &problem))
          p.Add(at + ".asset", Quote(k["asset"].get<std::string>()) +
                                   " must be a relative path inside the bundle (it " + problem + ")");
      }
      catalog.keys[name] = std::move(key);
    }
  }

  // At both limits the sizes add up to 2^20 * 2^40 = 2^60 bytes, which fits in int64_t.
  if (catalog.bundles.size() > kMaxCatalogBundles)
    p.Add("bundles", "more than " + std::to_string(kMaxCatalogBundles) + " bundles");
  // With three problems the text shows the first and "(and 2 more problems)".
  if (!p.list.empty()) {
    error = source + ": " + p.list.front();
    if (p.list.size() > 1) error += " (and " + std::to_string(p.list.size() - 1) + " more problems)";
    return false;
  }
  // The only write to out, so after a failed parse the caller still has what it held before.
  out = std::move(catalog);
  return true;
}

// Empty optional fields are left out, which ParseCatalog reads back as empty. Nothing is checked
// here: a bad path or hash is written as it stands and is refused only on reading.
std::string WriteCatalog(const CatalogData& catalog) {
  json doc = json::object();
  doc["format"] = CatalogData::kFormat;
  json bundles = json::object();
  for (const auto& [name, b] : catalog.bundles) {
    json entry = {{"file", b.file}, {"size", b.size}, {"sha256", b.sha256}};
    if (!b.assets.empty()) entry["assets"] = b.assets;
    bundles[name] = std::move(entry);
  }
  json keys = json::object();
  for (const auto& [name, k] : catalog.keys) {
    json entry = {{"bundles", k.bundles}};
    if (!k.asset.empty()) entry["asset"] = k.asset;
    keys[name] = std::move(entry);
  }
  doc["bundles"] = std::move(bundles);
  doc["keys"] = std::move(keys);
  return doc.dump(2) + "\n";
}

}  // namespace kp
