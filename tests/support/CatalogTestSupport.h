// Shared set-up of the catalogue tests: sample DataAsset types, content sources packed into a
// temporary content location, and stepping frames while the worker threads do their part.
#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/catalog/CatalogFile.h"
#include "engine/core/Asset.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "tests/support/Harness.h"

namespace kp::test {

class SampleData : public DataAsset {
 public:
  int32_t value = 0;
  std::string text;
  static void Register(Registry& r) {
    r.Add<SampleData, DataAsset>("SampleData").Field("value", &SampleData::value).Field("text", &SampleData::text);
  }
};

class OtherData : public DataAsset {
 public:
  static void Register(Registry& r) { r.Add<OtherData, DataAsset>("OtherData"); }
};

// Content sources in one temporary folder, packed into another (the content location).
class ContentFixture {
 public:
  // The standard sources: bundle "a" (alpha/Data.json, a SampleData; alpha/Other.json, an
  // OtherData), bundle "b" (beta/Thing.prefab.json, beta/blob.bin of blobBytes bytes); keys
  // "Alpha" (a, alpha/Data.json), "Thing" (b, the prefab), "Both" (a and b, no asset).
  explicit ContentFixture(size_t blobBytes = 5000);
  void Write(const std::string& path, const std::string& text) const { source.Write(path, text); }
  // Packs the sources; fails the test on an error.
  CatalogData Pack();
  std::string SourceDir() const { return source.Path(); }
  std::string OutDir() const { return out.Path(); }
  std::string OutFile(const std::string& path) const { return out.File(path); }
  std::string FileUrl() const;
  CatalogData catalog;

 private:
  TempDir source;
  TempDir out;
};

// Boot options for a harness on a content location and cache folder (empty: the harness's own).
BootOptions ContentOptions(const std::string& url, const std::string& cacheDir = "");
// A content location whose host never resolves (.invalid is reserved): every request to it fails.
inline std::string UnresolvableUrl() { return "http://content.invalid/content"; }
bool Exists(const std::string& path);

}  // namespace kp::test
