// Content can add files but never replace the app's own: a path resolves to the shipped file
// whenever one exists, and a bundle that carries a shipped path is refused, with a line that names
// the file. An unpacked bundle is checked against the hashes recorded when it was unpacked, so a
// file damaged on disk is unpacked again instead of failing every later start.
#include <filesystem>
#include <memory>

#include "engine/catalog/BundleCache.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "tests/support/CatalogTestSupport.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;

TEST(AssetStoreMounts, AShippedFileIsNeverShadowedByAMountedFolder) {
  // Three folders in order of precedence: the app's root, a fallback and a mounted one. Each
  // contested path exists in the mounted folder as well, so a wrong order would return the mounted
  // file.
  TempDir root, fallback, mounted;
  root.Write("scenes/Game.json", "shipped");
  fallback.Write("videos/logo.mp4", "generated");
  mounted.Write("scenes/Game.json", "from a bundle");
  mounted.Write("videos/logo.mp4", "from a bundle");
  mounted.Write("previews/1.png", "from a bundle");
  AssetStore store(root.Path());
  store.AddFallback(fallback.Path());
  store.Mount(mounted.Path());
  EXPECT_EQ(store.ResolvePath("scenes/Game.json"), root.File("scenes/Game.json"));
  EXPECT_EQ(store.ResolvePath("videos/logo.mp4"), fallback.File("videos/logo.mp4"));
  EXPECT_EQ(store.ResolvePath("previews/1.png"), mounted.File("previews/1.png")) << "what the app lacks, content adds";
  // A path found nowhere resolves to its place under the root rather than to an empty string. A
  // non-empty answer is therefore no proof that the file exists.
  EXPECT_EQ(store.ResolvePath("nowhere.json"), root.File("nowhere.json"));
  EXPECT_TRUE(store.IsShipped("scenes/Game.json"));
  // Files in the fallback folder count as shipped too, although they are not under the root.
  EXPECT_TRUE(store.IsShipped("videos/logo.mp4"));
  EXPECT_FALSE(store.IsShipped("previews/1.png"));
}

// Does not pack or boot by itself, because the tests change the content first. A test calls Pack
// and then Boot, and Catalog(), Load and HasErrorWith work after that.
class ContentSafetyTest : public ::testing::Test {
 protected:
  ContentSafetyTest() {
    SampleData::Register(Registry::Get());
    OtherData::Register(Registry::Get());
  }
  // Calling this again plays the part of a later start of the app: the harness is new, the cache
  // folder is kept.
  void Boot() {
    h.reset();
    h = std::make_unique<Harness>(ContentOptions(content.FileUrl(), cache.Path()));
  }
  ContentCatalog& Catalog() { return *ContentCatalog::Current(); }
  // Returns the operation whether it succeeded or failed; the caller checks the status.
  std::shared_ptr<AssetLoadOperation> Load(const std::string& address) {
    auto op = Catalog().LoadAssetAsync(address);
    EXPECT_TRUE(StepUntil(*h, [&] { return op->IsDone(); }));
    return op;
  }
  // Looks at lines logged as errors, so the same words at a milder level do not count.
  bool HasErrorWith(const std::string& words) const {
    for (const auto& line : h->Log().Lines())
      if (line.level == LogLevel::Error && line.text.find(words) != std::string::npos) return true;
    return false;
  }
  std::string Hash(const std::string& bundle) const { return content.catalog.FindBundle(bundle)->sha256; }

  ContentFixture content;
  TempDir cache;
  std::unique_ptr<Harness> h;
};

// A key that also listed a bundle holding scenes/Balloons.json replaced the shipped game for the
// rest of the run.
TEST_F(ContentSafetyTest, ABundleCarryingAShippedPathIsRefusedAndTheShippedFileStays) {
  const std::string shipped = "scenes/Balloons.json";
  content.Write(shipped, R"({"name": "Balloons", "objects": []})");
  // Bundle evil packs the folder scenes and so carries the shipped path. Alpha lists it next to a,
  // although its own asset lies in a. Plain needs a alone, which later shows that a stays usable
  // after evil is refused.
  content.Write("content.json", R"({
    "bundles": {"a": {"folder": "alpha"}, "evil": {"folder": "scenes"}},
    "keys": {"Alpha": {"bundles": ["a", "evil"], "asset": "alpha/Data.json"}, "Plain": {"bundles": ["a"], "asset": "alpha/Other.json"}}})");
  content.Pack();
  Boot();
  // The resolved path is noted before any bundle is loaded, so the later comparisons show whether
  // loading changed it.
  const std::string before = h->GetEngine().Assets().ResolvePath(shipped);
  ASSERT_TRUE(h->GetEngine().Assets().IsShipped(shipped)) << "the test needs a file the app ships: " << before;

  auto load = Load("Alpha");
  EXPECT_EQ(load->Status(), AsyncOperationStatus::Failed);
  ASSERT_TRUE(load->Exception());
  EXPECT_NE(load->Exception()->Message().find("'" + shipped + "', a file the app ships"), std::string::npos)
      << load->Exception()->Message();
  EXPECT_TRUE(HasErrorWith("bundle 'evil' is refused")) << testing::PrintToString(h->Log().Texts());
  EXPECT_EQ(h->GetEngine().Assets().ResolvePath(shipped), before);

  SCOPED_TRACE("a key whose bundles are all fine still loads, and the refusal is remembered");
  auto plain = Load("Plain");
  EXPECT_EQ(plain->Status(), AsyncOperationStatus::Succeeded);
  // A second try must fail as well; the bundle may not slip in because it was already looked at
  // once.
  auto again = Load("Alpha");
  EXPECT_EQ(again->Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(h->GetEngine().Assets().ResolvePath(shipped), before);
}

// One flipped byte in an unpacked preview gave an empty home on every later start.
TEST_F(ContentSafetyTest, AnUnpackedFileDamagedOnDiskIsUnpackedAgainFromTheCachedBundle) {
  content.Pack();
  // The damage is done to the files of a closed app. It receives the unpacked folder and the path
  // of the record written when the bundle was unpacked.
  struct Case {
    const char* label;
    std::function<void(const std::string& folder, const std::string& manifest)> damage;
  };
  const std::vector<Case> cases = {
      {"a byte flipped",
       [](const std::string& folder, const std::string&) {
         std::string bytes = ReadFile(folder + "/alpha/Data.json");
         // Changes one bit of the middle byte. The length stays the same, so a check of file sizes
         // would miss it and the contents have to be hashed.
         bytes[bytes.size() / 2] ^= 0x20;
         WriteFile(folder + "/alpha/Data.json", bytes);
       }},
      {"cut short",
       [](const std::string& folder, const std::string&) { WriteFile(folder + "/alpha/Data.json", "{\"ty"); }},
      {"removed", [](const std::string& folder, const std::string&) { fs::remove(folder + "/alpha/Data.json"); }},
      {"no record (an older cache)", [](const std::string&, const std::string& manifest) { fs::remove(manifest); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case starts without a cache, so damage or repairs from the previous one cannot carry
    // over.
    fs::remove_all(cache.Path());
    Boot();
    ASSERT_EQ(Load("Alpha")->Status(), AsyncOperationStatus::Succeeded);
    // The app is shut down first, so the damage falls between two starts and not under a running
    // catalogue.
    h.reset();
    // This second cache object serves to work out where the bundle's folder and record lie; both
    // are found by the bundle's hash.
    BundleCache files(cache.Path());
    ASSERT_TRUE(Exists(files.ManifestPath(Hash("a"))));
    c.damage(files.UnpackedPath(Hash("a")), files.ManifestPath(Hash("a")));

    Boot();
    auto load = Load("Alpha");
    ASSERT_EQ(load->Status(), AsyncOperationStatus::Succeeded)
        << (load->Exception() ? load->Exception()->Message() : "");
    auto* data = dynamic_cast<SampleData*>(load->Result());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text, "alpha");
    // The loaded value might be right by luck, so the repaired file is also compared with the
    // source byte for byte.
    EXPECT_EQ(ReadFile(files.UnpackedPath(Hash("a")) + "/alpha/Data.json"),
              ReadFile(content.SourceDir() + "/alpha/Data.json"));
    // Without a record nothing can be called damaged. The bundle must still load correctly, but
    // the two error lines are not asked for.
    if (std::string(c.label).starts_with("no record")) continue;
    EXPECT_TRUE(HasErrorWith("is damaged")) << testing::PrintToString(h->Log().Texts());
    EXPECT_TRUE(HasErrorWith("unpacking it again"));
  }
}

}  // namespace
}  // namespace kp::test
