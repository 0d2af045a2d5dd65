// The offline copy of catalog.json: a full disk or a kill in the middle of saving it never leaves
// a broken copy; the old one stays until a new one is whole on disk, and the next start without
// the location finds a copy it can read.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/Boot.h"
#include "engine/catalog/BundleCache.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/catalog/ContentLocation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/CatalogTestSupport.h"
#include "tests/support/RunCommand.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;

// Writes past `bytes` in any file fail (EFBIG) while it lives, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);
  }

 private:
  rlimit saved{};
  void (*previousHandler)(int) = SIG_DFL;
};

std::string Location(const ContentFixture& content) {
  std::string url, error;
  EXPECT_TRUE(NormalizeContentLocation(content.FileUrl(), url, error)) << error;
  return url;
}

std::vector<std::string> TemporaryCopies(const std::string& cacheDir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(cacheDir + "/catalogs", ec))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(entry.path().string());
  return out;
}

class CatalogCopyTest : public ::testing::Test {
 protected:
  CatalogCopyTest() {
    SampleData::Register(Registry::Get());
    OtherData::Register(Registry::Get());
    content.Pack();
  }
  ContentFixture content;
  TempDir cache;
};

// The copy was written through an unchecked stream and renamed over the good one: on a full disk
// that left a cut-off file, and the next start without network had no catalogue.
TEST_F(CatalogCopyTest, AFullDiskKeepsTheOldCopy) {
  const std::string url = Location(content);
  CatalogData older = content.catalog;
  older.keys.erase("Thing");
  const std::string olderText = WriteCatalog(older);
  std::string error;
  ASSERT_TRUE(BundleCache(cache.Path()).Prepare(error)) << error;
  const std::string copy = BundleCache(cache.Path()).CatalogPath(url);
  WriteFile(copy, olderText);
  ASSERT_GT(ReadFile(content.OutFile("catalog.json")).size(), 200u);

  Harness h(ContentOptions(url, cache.Path()));
  {
    FileSizeLimit full(100);
    auto size = ContentCatalog::Current()->GetDownloadSizeAsync({"Thing"});
    ASSERT_TRUE(StepUntil(h, [&] { return size->IsDone(); }));
    EXPECT_EQ(size->Status(), AsyncOperationStatus::Succeeded) << "the location itself was read";
    ASSERT_TRUE(StepUntil(h, [&] {
      return h.Log().ContainsPrefix("Content catalogue: the offline copy of the catalogue could not be saved");
    })) << testing::PrintToString(h.Log().Texts());
  }
  EXPECT_EQ(ReadFile(copy), olderText) << "the old copy is untouched";
  EXPECT_TRUE(TemporaryCopies(cache.Path()).empty());
}

// A catalogue the JSON library cannot hold (a number beyond a double) threw out of the parser and
// ended the app at every launch; now it is unreadable like any other, and the cached copy stands in.
TEST_F(CatalogCopyTest, ACatalogueThatCannotBeHeldLetsTheCachedCopyStandIn) {
  const std::string url = Location(content);
  std::string error;
  ASSERT_TRUE(BundleCache(cache.Path()).Prepare(error)) << error;
  WriteFile(BundleCache(cache.Path()).CatalogPath(url), ReadFile(content.OutFile("catalog.json")));
  WriteFile(content.OutFile("catalog.json"), R"({"format": 1e999, "bundles": {}, "keys": {}})");
  Harness h(ContentOptions(url, cache.Path()));
  auto size = ContentCatalog::Current()->GetDownloadSizeAsync({"Alpha"});
  ASSERT_TRUE(StepUntil(h, [&] { return size->IsDone(); }));
  EXPECT_EQ(size->Status(), AsyncOperationStatus::Succeeded);
  EXPECT_GT(size->Result(), 0);
  EXPECT_FALSE(ContentCatalog::Current()->IsCatalogFromLocation());
  EXPECT_NE(ContentCatalog::Current()->LastCatalogError().find("not valid JSON"), std::string::npos)
      << ContentCatalog::Current()->LastCatalogError();
}

// Kills a process that saves the copy over and over at random moments; after each kill a start
// without the location reads a whole copy (a catalogue of about 2 MB, so that a save takes a while).
TEST_F(CatalogCopyTest, KilledWhileSavingTheCopyTheNextOfflineStartStillReadsOne) {
  CatalogData big = content.catalog;
  for (int i = 0; i < 40000; ++i) big.bundles["a"].assets.push_back("alpha/listed-only/" + std::to_string(i) + ".json");
  WriteFile(content.OutFile("catalog.json"), WriteCatalog(big));
  const std::string url = Location(content);
  const std::string copy = BundleCache(cache.Path()).CatalogPath(url);
  std::mt19937 random(20261223);
  auto inode = [&] {
    struct stat info {};
    return ::stat(copy.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  };
  int killedMidWrite = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t child = SpawnSelf("CatalogCopyChild.DISABLED_SavesTheCopyUntilKilled",
                            {"KP_COPY_URL=" + url, "KP_COPY_CACHE=" + cache.Path()});
    ASSERT_NE(child, 0);
    // Wait until the child has replaced the copy twice (it is saving over and over) and is
    // writing a new one, then kill it a random moment later: inside the write, its flush, or
    // around the rename.
    int replaced = 0;
    ino_t seen = inode();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && (replaced < 2 || TemporaryCopies(cache.Path()).empty())) {
      if (ino_t now = inode(); now != seen) {
        seen = now;
        ++replaced;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GE(replaced, 2) << "the child saved the copy";
    killedMidWrite += TemporaryCopies(cache.Path()).empty() ? 0 : 1;

    // The next start, without the location.
    fs::rename(content.OutDir(), content.OutDir() + "-away");
    {
      Harness h(ContentOptions(url, cache.Path()));
      auto size = ContentCatalog::Current()->GetDownloadSizeAsync({"Alpha"});
      ASSERT_TRUE(StepUntil(h, [&] { return size->IsDone(); }));
      EXPECT_EQ(size->Status(), AsyncOperationStatus::Succeeded) << testing::PrintToString(h.Log().Texts());
      EXPECT_FALSE(ContentCatalog::Current()->IsCatalogFromLocation());
      ASSERT_TRUE(ContentCatalog::Current()->Catalog());
      EXPECT_EQ(ContentCatalog::Current()->Catalog()->FindBundle("a")->assets.size(), big.bundles["a"].assets.size())
          << "the whole copy";
    }
    fs::rename(content.OutDir() + "-away", content.OutDir());
    EXPECT_TRUE(TemporaryCopies(cache.Path()).empty())
        << "a dead process's half-written copy is cleared at the next start";
  }
  RecordProperty("killedMidWrite", killedMidWrite);
}

// Run only as the child process of the test above: starts, reads the location, waits until the
// copy has been saved, and starts again, until it is killed.
TEST(CatalogCopyChild, DISABLED_SavesTheCopyUntilKilled) {
  const char* url = std::getenv("KP_COPY_URL");
  const char* cacheDir = std::getenv("KP_COPY_CACHE");
  if (!url || !cacheDir) GTEST_SKIP() << "runs as a child of KilledWhileSavingTheCopy...";
  Log::SetEcho(false);
  const std::string copy = BundleCache(cacheDir).CatalogPath(url);
  auto inode = [&] {
    struct stat info {};
    return ::stat(copy.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  };
  for (int run = 0; run < 100000; ++run) {
    BootOptions options = ContentOptions(url, cacheDir);
    options.isHeadless = true;
    options.dataDir = std::string(cacheDir) + "/child-data";
    EngineHost host(options);
    const ino_t before = inode();
    auto size = ContentCatalog::Current()->GetDownloadSizeAsync({"Alpha"});
    for (int i = 0; i < 100000 && (!size->IsDone() || inode() == before); ++i) {
      host.GetEngine().Step();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
}

}  // namespace
}  // namespace kp::test
