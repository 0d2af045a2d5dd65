/*
 * Builds a small content source in one temporary folder, packs it into another, and supplies the
 * URL and boot options that point an engine at the result. Pack must come after any further Write
 * and before content is loaded, because FileUrl only names the output folder.
 */
#include "tests/support/CatalogTestSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/catalog/ContentLocation.h"
#include "tools/packer/Packer.h"

namespace kp::test {

ContentFixture::ContentFixture(size_t blobBytes) {
  Write("alpha/Data.json", R"({"type": "SampleData", "fields": {"value": 7, "text": "alpha"}})");
  Write("alpha/Other.json", R"({"type": "OtherData", "fields": {}})");
  Write("beta/Thing.prefab.json", R"({"name": "Thing", "components": []})");
  std::string blob(blobBytes, '\0');
  // A repeatable pattern: byte i is the low 8 bits of i * 7919 / 8, so byte 1 is 989 mod 256 =
  // 221.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>((i * 7919u) >> 3);
  Write("beta/blob.bin", blob);
  Write("content.json", R"({
    "bundles": {"a": {"folder": "alpha"}, "b": {"folder": "beta"}},
    "keys": {"Alpha": {"bundles": ["a"], "asset": "alpha/Data.json"},
             "Thing": {"bundles": ["b"], "asset": "beta/Thing.prefab.json"},
             "Both": {"bundles": ["a", "b"]}}})");
}

CatalogData ContentFixture::Pack() {
  std::string error;
  // The failure is recorded without stopping, so the caller still gets a catalogue back.
  if (!PackContent(source.Path(), out.Path(), catalog, error)) ADD_FAILURE() << error;
  return catalog;
}

std::string ContentFixture::FileUrl() const { return FileUrlForPath(out.Path()); }

BootOptions ContentOptions(const std::string& url, const std::string& cacheDir) {
  BootOptions options;
  options.flags.Set("--content", url);
  if (!cacheDir.empty()) options.flags.Set("--cache-dir", cacheDir);
  return options;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace kp::test
