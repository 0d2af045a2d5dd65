// The packer: sources in, bundles and catalog.json out, sizes and hashes right, the same bytes on
// every pack, and clear errors for manifests that cannot be packed.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/catalog/Sha256.h"
#include "engine/catalog/Tar.h"
#include "tests/support/CatalogTestSupport.h"
#include "tools/packer/Packer.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;

// The expectations run on the catalogue parsed back from disk, so writing and parsing it are both
// on the path, and every size, hash and asset it lists is compared with the real files.
TEST(Packer, RoundTripsSourcesThroughBundlesAndCatalogue) {
  ContentFixture content;
  // Lies inside bundle a's folder, so the exact asset list expected below fails if CollectFiles
  // ever stops skipping dot files.
  content.Write("alpha/.hidden", "left out");
  CatalogData packed = content.Pack();
  CatalogData read;
  std::string error;
  ASSERT_TRUE(ParseCatalog(ReadFile(content.OutFile("catalog.json")), "catalog.json", read, error)) << error;
  ASSERT_EQ(read.bundles.size(), 2u);
  for (const auto& [name, bundle] : read.bundles) {
    std::string file = content.OutFile(bundle.file);
    EXPECT_EQ(static_cast<int64_t>(fs::file_size(file)), bundle.size) << name;
    std::string hex;
    ASSERT_TRUE(Sha256::OfFile(file, hex, error));
    EXPECT_EQ(hex, bundle.sha256) << name;
    // One TempDir per bundle, so a file unpacked from one bundle cannot stand in for a file
    // missing from the next.
    TempDir unpacked;
    ASSERT_TRUE(ExtractTar(file, unpacked.Path(), error)) << error;
    for (const std::string& asset : bundle.assets)
      EXPECT_EQ(ReadFile(unpacked.File(asset)), ReadFile(content.SourceDir() + "/" + asset)) << asset;
  }
  // Compares the whole vector, so the sorted order CollectFiles gives is checked as well as the
  // members.
  EXPECT_EQ(read.FindBundle("a")->assets, (std::vector<std::string>{"alpha/Data.json", "alpha/Other.json"}));
  EXPECT_EQ(read.FindKey("Thing")->asset, "beta/Thing.prefab.json");
  EXPECT_EQ(read.FindKey("Both")->bundles, (std::vector<std::string>{"a", "b"}));
}

TEST(Packer, PacksTheSameBytesAgainAndDropsStaleBundles) {
  ContentFixture content;
  CatalogData first = content.Pack();
  CatalogData second = content.Pack();
  EXPECT_EQ(first.FindBundle("a")->sha256, second.FindBundle("a")->sha256);
  // New contents under beta change the hash of b's tar, and with it the file name, which carries
  // the first 16 digits of that hash.
  content.Write("beta/blob.bin", "changed");
  CatalogData third = content.Pack();
  EXPECT_NE(third.FindBundle("b")->sha256, first.FindBundle("b")->sha256);
  EXPECT_FALSE(Exists(content.OutFile(first.FindBundle("b")->file))) << "the old bundle file is gone";
  EXPECT_TRUE(Exists(content.OutFile(third.FindBundle("b")->file)));
}

TEST(Packer, ReportsManifestsThatCannotBePacked) {
  struct Case {
    const char* manifest;
    const char* expected;
  };
  // The cases follow the order of PackContent's checks: parsing, overall shape, each bundle, then
  // each key. The expected texts name the field at fault.
  const std::vector<Case> cases = {
      {"{not json", "not valid JSON"},
      {R"({"bundles": {}})", "expected {\"bundles\""},
      {R"({"bundles": {"a": {"folder": "missing"}}, "keys": {}})", "bundles.a.folder"},
      {R"({"bundles": {"a": {"folder": "../elsewhere"}}, "keys": {}})", "bundles.a.folder"},
      {R"({"bundles": {"a/b": {"folder": "alpha"}}, "keys": {}})", "bundles.a/b"},
      {R"({"bundles": {"a": {"folder": "alpha"}}, "keys": {"K": {"bundles": ["z"]}}})", "keys.K.bundles"},
      {R"({"bundles": {"a": {"folder": "alpha"}}, "keys": {"K": {"bundles": ["a"], "asset": "beta/Thing.prefab.json"}}})",
       "is in none of the key's bundles"},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps one manifest's output away from the next. The key cases
    // fail after bundle files were written, so the catalogue's absence is what marks a failed
    // pack.
    ContentFixture content;
    content.Write("content.json", c.manifest);
    CatalogData out;
    std::string error;
    EXPECT_FALSE(PackContent(content.SourceDir(), content.OutDir(), out, error)) << c.manifest;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_FALSE(Exists(content.OutFile("catalog.json"))) << "no catalogue is written";
  }
}

TEST(Packer, RefusesLinksInTheSources) {
  ContentFixture content;
  // The target is a regular file, so the regular-file check, which follows links, would let it
  // through; only the link check refuses it.
  fs::create_symlink("/etc/passwd", content.SourceDir() + "/alpha/passwd");
  CatalogData out;
  std::string error;
  EXPECT_FALSE(PackContent(content.SourceDir(), content.OutDir(), out, error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
}

}  // namespace
}  // namespace kp::test
