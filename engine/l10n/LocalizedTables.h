// String, picture and sound tables: DataAssets holding, for each key, one text, picture or sound clip
// per language. Scene files refer to them by path; localized labels and images read them.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/render/Texture.h"

namespace kp {

class Registry;

// Per key, per language name: {"title": {"English": "Hello", "Russian": "Привет"}}.
template <class V>
struct LocalizedEntries {
  using Languages = std::map<std::string, V, std::less<>>;
  std::map<std::string, Languages, std::less<>> byKey;
};

// StringTable (DataAsset: {"type": "StringTable", "fields": {"texts": {KEY: {LANGUAGE: TEXT}}}})
//   Text(key, language): the key's text in that language; else its English one, else its first,
//   else the key itself (each fallback logged once per table, key and language).
//   Find(key, language): the text, or null when the table has none for that language.
class StringTable : public DataAsset {
 public:
  LocalizedEntries<std::string> texts;

  const std::string* Find(std::string_view key, std::string_view language) const;
  std::string Text(std::string_view key, std::string_view language) const;
  static void Register(Registry& r);

 private:
  mutable std::set<std::string, std::less<>> reported;
};

// PictureTable (DataAsset: {"type": "PictureTable", "fields": {"pictures": {KEY: {LANGUAGE: PATH}}}})
//   Picture(key, language): the key's picture in that language; else its English one, else its
//   first; null for an unknown key (fallbacks and unknown keys logged once).
class PictureTable : public DataAsset {
 public:
  LocalizedEntries<Ref<Texture>> pictures;

  Texture* Find(std::string_view key, std::string_view language) const;
  Texture* Picture(std::string_view key, std::string_view language) const;
  static void Register(Registry& r);

 private:
  mutable std::set<std::string, std::less<>> reported;
};

// SoundTable (DataAsset: {"type": "SoundTable", "fields": {"clips": {KEY: {LANGUAGE: PATH}}}})
//   Clip(key, language): the key's clip in that language; else its English one, else its first;
//   null for an unknown key (fallbacks and unknown keys logged once). Spoken words, for instance.
class SoundTable : public DataAsset {
 public:
  LocalizedEntries<Ref<AudioClip>> clips;

  AudioClip* Find(std::string_view key, std::string_view language) const;
  AudioClip* Clip(std::string_view key, std::string_view language) const;
  static void Register(Registry& r);

 private:
  mutable std::set<std::string, std::less<>> reported;
};

}  // namespace kp
