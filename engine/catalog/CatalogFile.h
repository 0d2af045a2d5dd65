// catalog.json, the description of a content location: its bundles (tar files with their size and
// SHA-256) and its keys (the bundles each key needs, and the asset it loads or instantiates).
//   {"format": 1,
//    "bundles": {NAME: {"file": PATH, "size": BYTES, "sha256": HEX, "assets": [PATH...]?}},
//    "keys": {KEY: {"bundles": [NAME...], "asset": PATH_IN_BUNDLE?}}}
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kp {

// Limits checked when a catalogue is read. Bundle sizes are bounded so that the sizes of every bundle
// of a catalogue add up without overflow (kMaxCatalogBundles * kMaxBundleBytes < 2^63).
inline constexpr uint64_t kMaxBundleBytes = uint64_t{1} << 40;  // 1 TiB
inline constexpr size_t kMaxCatalogBundles = 1 << 20;
inline constexpr int kMaxCatalogDepth = 64;  // lists and objects inside each other

struct CatalogBundle {
  std::string name;
  std::string file;  // relative to the content location
  int64_t size = 0;
  std::string sha256;               // 64 lowercase hex digits
  std::vector<std::string> assets;  // optional list of the asset paths inside
};

struct CatalogKey {
  std::string name;
  std::vector<std::string> bundles;  // dependencies, in order, each once
  std::string asset;                 // may be empty
};

struct CatalogData {
  static constexpr int kFormat = 1;
  std::map<std::string, CatalogBundle> bundles;
  std::map<std::string, CatalogKey> keys;

  const CatalogBundle* FindBundle(const std::string& name) const;
  const CatalogKey* FindKey(const std::string& name) const;
};

// Parses and checks catalog.json text. False with one error naming source and the field (the first
// problem found, with a count of any others); never throws, whatever the text.
bool ParseCatalog(const std::string& text, const std::string& source, CatalogData& out, std::string& error);
// The JSON text of a catalogue (keys and bundles sorted by name).
std::string WriteCatalog(const CatalogData& catalog);
bool IsSha256Hex(const std::string& text);

}  // namespace kp
