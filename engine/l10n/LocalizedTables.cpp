/*
 * Reads, writes and searches the tables of values per key and language. One codec handles the two
 * outer levels for all three tables and leaves the values to their own codec. Each table's Find is
 * an exact lookup through FindEntry, while Text, Picture and Clip go through Resolve, which adds
 * the fallbacks and reports them.
 */
#include "engine/l10n/LocalizedTables.h"
#include "engine/core/RegistryBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace kp {

// {KEY: {LANGUAGE: VALUE}}: each value read by the value type's own codec.
template <class V>
struct FieldCodec<LocalizedEntries<V>> {
  static constexpr const char* kName = "localized entries";
  // Fills a local copy and moves it to out only if every entry was read, so a failure leaves out
  // as it was. A bad entry does not stop the loop, so the remaining ones are still checked.
  static bool Read(const nlohmann::json& v, LocalizedEntries<V>& out, LoadContext& c) {
    if (!v.is_object()) return c.Fail("expected an object of keys, each {language: value}, got " + JsonKind(v));
    LocalizedEntries<V> read;
    bool isOk = true;
    for (auto& [key, languages] : v.items()) {
      LoadContext::FieldScope keyScope(c, key, &languages);
      if (!languages.is_object()) {
        // Fail stands on the left of && so that it still runs when an earlier entry has already
        // failed.
        isOk = c.Fail("expected an object of languages, got " + JsonKind(languages)) && isOk;
        continue;
      }
      auto& slot = read.byKey[key];
      for (auto& [language, value] : languages.items()) {
        LoadContext::FieldScope languageScope(c, language, &value);
        if (!FieldCodec<V>::Read(value, slot[language], c)) isOk = false;
      }
    }
    if (isOk) out = std::move(read);
    return isOk;
  }
  static void Write(const LocalizedEntries<V>& value, nlohmann::json& out) {
    nlohmann::json keys = nlohmann::json::object();
    // keys[key] is created in the inner loop, so a key without languages is not written.
    for (const auto& [key, languages] : value.byKey)
      for (const auto& [language, entry] : languages) FieldCodec<V>::Write(entry, keys[key][language]);
    out = std::move(keys);
  }
  static void Schema(nlohmann::json& out) {
    nlohmann::json entry;
    FieldCodec<V>::Schema(entry);
    // Key and language names are free, so the schema describes them through additionalProperties
    // and constrains only the values.
    out = {{"type", "object"}, {"additionalProperties", {{"type", "object"}, {"additionalProperties", entry}}}};
  }
  static std::string Describe() { return "{key: {language: " + FieldCodec<V>::Describe() + "}}"; }
};

namespace {

// Uses find, so a miss adds nothing to the table. The result points into the map and holds only
// while that entry exists.
template <class V>
const V* FindEntry(const LocalizedEntries<V>& entries, std::string_view key, std::string_view language) {
  auto k = entries.byKey.find(key);
  if (k == entries.byKey.end()) return nullptr;
  auto l = k->second.find(language);
  return l == k->second.end() ? nullptr : &l->second;
}

// The entry for the language, else English, else the first; the fallbacks are reported once.
template <class V>
const V* Resolve(const LocalizedEntries<V>& entries, std::string_view key, std::string_view language,
                 const std::string& tablePath, std::set<std::string, std::less<>>& reported) {
  if (const V* v = FindEntry(entries, key, language)) return v;
  auto once = [&](const std::string& message) {
    // Key and language together form the id, so "title" missing in Russian and in German gives two
    // reports, however often each is asked for.
    std::string id = std::string(key) + "\n" + std::string(language);
    if (reported.insert(id).second) Log::Error(message);
  };
  auto k = entries.byKey.find(key);
  // A key with an empty language object is treated like an unknown one, which also guarantees that
  // begin() below has an entry.
  if (k == entries.byKey.end() || k->second.empty()) {
    once("Localized table '" + tablePath + "' has no key '" + std::string(key) + "'");
    return nullptr;
  }
  once("Localized table '" + tablePath + "' has no " + std::string(language) + " entry for key '" + std::string(key) +
       "'");
  if (const V* v = FindEntry(entries, key, "English")) return v;
  // First means first in the map's sorted order, not the file's: with only German and French
  // entries, French is returned.
  return &k->second.begin()->second;
}

}  // namespace

const std::string* StringTable::Find(std::string_view key, std::string_view language) const {
  return FindEntry(texts, key, language);
}

// Returns a copy, so the caller's text does not depend on the table. The set of reported ids is
// mutable because this const lookup adds to it.
std::string StringTable::Text(std::string_view key, std::string_view language) const {
  const std::string* text = Resolve(texts, key, language, path, reported);
  return text ? *text : std::string(key);
}

Texture* PictureTable::Find(std::string_view key, std::string_view language) const {
  const Ref<Texture>* picture = FindEntry(pictures, key, language);
  return picture ? picture->Get() : nullptr;
}

Texture* PictureTable::Picture(std::string_view key, std::string_view language) const {
  const Ref<Texture>* picture = Resolve(pictures, key, language, path, reported);
  return picture ? picture->Get() : nullptr;
}

AudioClip* SoundTable::Find(std::string_view key, std::string_view language) const {
  const Ref<AudioClip>* clip = FindEntry(clips, key, language);
  return clip ? clip->Get() : nullptr;
}

AudioClip* SoundTable::Clip(std::string_view key, std::string_view language) const {
  const Ref<AudioClip>* clip = Resolve(clips, key, language, path, reported);
  return clip ? clip->Get() : nullptr;
}

// The name "texts" is also the field's name in asset files, so renaming it here would no longer
// match existing tables.
void StringTable::Register(Registry& r) {
  r.Add<StringTable, DataAsset>("StringTable")
      .Field("texts", &StringTable::texts, "per key, per language name, the text");
}

void PictureTable::Register(Registry& r) {
  r.Add<PictureTable, DataAsset>("PictureTable")
      .Field("pictures", &PictureTable::pictures, "per key, per language name, the picture's path");
}

// As with the other two tables, the LocalizedEntries codec has to stay above this code: a template
// specialization must be declared before its first use.
void SoundTable::Register(Registry& r) {
  r.Add<SoundTable, DataAsset>("SoundTable")
      .Description("one sound clip per key and language (spoken words)")
      .Field("clips", &SoundTable::clips, "{KEY: {LANGUAGE: clip path}}");
}

}  // namespace kp
