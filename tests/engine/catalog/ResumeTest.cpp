// Interrupted downloads: the part file of a bundle cut off mid-way, or of a process killed
// mid-download, is trusted as the start of the bundle; the next start asks only for the rest and
// still checks the whole file's size and hash.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/catalog/ContentCatalog.h"
#include "tests/support/CatalogTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScriptedHttpServer.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;

// Runs downloads that stop part-way and checks what a later start makes of the leftovers in the
// cache folder. Each test packs a ContentFixture, gets a part file for bundle b in place (by a cut
// connection, by hand or by killing a child process), then starts a Harness on the same cache and
// compares status, byte counts and files. Download and SizeOf act on the current catalogue and
// step the given harness until the operation is done, so that harness must be alive when they are
// called.
std::shared_ptr<DownloadOperation> Download(Harness& h, const std::vector<std::string>& keys) {
  auto op = ContentCatalog::Current()->DownloadDependenciesAsync(keys);
  EXPECT_TRUE(StepUntil(
      h, [&] { return op->IsDone(); }, 200000));
  return op;
}

// The answer counts only what is still to be fetched: a part already in the cache lowers it, and a
// finished bundle adds nothing. Result is read after the wait, once the operation is done.
int64_t SizeOf(Harness& h, const std::vector<std::string>& keys) {
  auto op = ContentCatalog::Current()->GetDownloadSizeAsync(keys);
  EXPECT_TRUE(StepUntil(h, [&] { return op->IsDone(); }));
  return op->Result();
}

// The cache folder belongs to the fixture and not to a harness, so it outlives every engine start
// within a test. That is what lets a second start find what the first one left.
class CatalogResume : public ::testing::Test {
 protected:
  CatalogResume() {
    SampleData::Register(Registry::Get());
    OtherData::Register(Registry::Get());
  }
  TempDir cache;
};

TEST_F(CatalogResume, AConnectionClosedMidBundleIsResumedFromWhereItStopped) {
  // Bundle b must be larger than the 100000 bytes the server lets through below, or the first
  // download would finish instead of failing.
  ContentFixture content(300000);
  content.Pack();
  const CatalogBundle& b = *content.catalog.FindBundle("b");
  // The part is named by the bundle's hash, so the second start looks for the same path although
  // it talks to another server.
  const std::string part = cache.File("partial/" + b.sha256 + ".part");
  {
    // At the end of this block the harness is destroyed before the server, in reverse order of
    // construction. The second start can then learn of the part only from the disk.
    ScriptedHttpServer cutting(content.OutDir());
    cutting.Set("/" + b.file, ScriptedHttpServer::FileCutAfter(100000));
    Harness h(ContentOptions(cutting.BaseUrl(), cache.Path()));
    EXPECT_EQ(Download(h, {"Thing"})->Status(), AsyncOperationStatus::Failed);
  }
  ASSERT_EQ(fs::file_size(part), 100000u);
  {
    ScriptedHttpServer whole(content.OutDir());
    Harness h(ContentOptions(whole.BaseUrl(), cache.Path()));
    EXPECT_EQ(SizeOf(h, {"Thing"}), b.size - 100000) << "bytes already there are not missing";
    auto op = Download(h, {"Thing"});
    ASSERT_EQ(op->Status(), AsyncOperationStatus::Succeeded) << op->Exception()->Describe();
    EXPECT_EQ(op->DownloadedBytes(), b.size - 100000);
    // The kept bytes are offsets 0 to 99999, so the rest begins at offset 100000, and the open end
    // asks for everything after it.
    EXPECT_EQ(whole.LastRange("/" + b.file), "100000-") << "asked for the rest only";
    EXPECT_TRUE(ContentCatalog::Current()->IsBundleCached("b"));
    EXPECT_FALSE(Exists(part));
  }
}

TEST_F(CatalogResume, APartIsResumedOverFileUrlsAndFromServersThatIgnoreRanges) {
  ContentFixture content(120000);
  content.Pack();
  const CatalogBundle& b = *content.catalog.FindBundle("b");
  const std::string bytes = ReadFile(content.OutFile(b.file));
  const std::string part = cache.File("partial/" + b.sha256 + ".part");
  {
    SCOPED_TRACE("file URL");
    // A true start of the bundle, offsets 0 to 69999, so joining it to the rest gives the right
    // hash.
    WriteFile(part, bytes.substr(0, 70000));
    Harness h(ContentOptions(content.FileUrl(), cache.Path()));
    auto op = Download(h, {"Thing"});
    ASSERT_EQ(op->Status(), AsyncOperationStatus::Succeeded) << op->Exception()->Describe();
    EXPECT_EQ(op->DownloadedBytes(), b.size - 70000);
  }
  // The first block completed the bundle into this cache. Without clearing it, the second block
  // would find the bundle there and have no reason to ask the server.
  fs::remove_all(cache.Path());
  {
    SCOPED_TRACE("range ignored");
    WriteFile(part, bytes.substr(0, 70000));
    ScriptedHttpServer server(content.OutDir());
    ScriptedHttpServer::Script whole;
    whole.isBodyFromFile = true;
    // A ranged request gets the whole file as its answer. Appending that body to the 70000 bytes
    // kept would put the bundle's start in its middle, so the client has to notice and ask again,
    // which makes the two requests counted below.
    whole.isRangeIgnored = true;
    server.Set("/" + b.file, whole);
    Harness h(ContentOptions(server.BaseUrl(), cache.Path()));
    auto op = Download(h, {"Thing"});
    ASSERT_EQ(op->Status(), AsyncOperationStatus::Succeeded) << op->Exception()->Describe();
    EXPECT_EQ(server.Requests("/" + b.file), 2) << "asked for the rest, then for the whole file";
    EXPECT_EQ(ReadFile(cache.File("bundles/" + b.sha256 + ".tar")), bytes) << "started again from the first byte";
  }
}

TEST_F(CatalogResume, APartWithWrongBytesIsCaughtByTheHashAndStartedAgain) {
  ContentFixture content(50000);
  content.Pack();
  const CatalogBundle& b = *content.catalog.FindBundle("b");
  // The part is shorter than the bundle, so its length gives nothing away. The error shows only
  // when the finished file is hashed.
  WriteFile(cache.File("partial/" + b.sha256 + ".part"), std::string(20000, 'j'));  // not the bundle's start
  LocalHttpServer nginx(content.OutDir());
  ASSERT_TRUE(nginx.IsRunning()) << nginx.Error();
  Harness h(ContentOptions(nginx.BaseUrl(), cache.Path()));
  auto first = Download(h, {"Thing"});
  EXPECT_EQ(first->Status(), AsyncOperationStatus::Failed);
  EXPECT_TRUE(first->Exception()->Find<BundleIntegrityException>());
  EXPECT_FALSE(ContentCatalog::Current()->IsBundleCached("b"));
  // The retry runs in the same harness, so the bad part must be gone as soon as the first
  // operation fails and not only after a restart.
  auto second = Download(h, {"Thing"});
  EXPECT_EQ(second->Status(), AsyncOperationStatus::Succeeded)
      << "the bad part was dropped; the retry starts from zero";
  EXPECT_EQ(second->DownloadedBytes(), b.size);
}

TEST_F(CatalogResume, AProcessKilledMidDownloadLeavesACacheTheNextStartTrustsAndCompletes) {
  ContentFixture content(8 << 20);
  content.Pack();
  const CatalogBundle& b = *content.catalog.FindBundle("b");
  const CatalogBundle& a = *content.catalog.FindBundle("a");
  LocalHttpServer::Options slow;
  // The same files are served twice: slowly under /slow/ for the child, and at full speed under
  // the base URL for the second start. At 2 MiB a second, 8 MiB take about four seconds, which
  // leaves ample time to kill the child after the first 1 MiB.
  slow.serverDirectives = "location /slow/ { alias " + content.OutDir() + "/; limit_rate 2m; }";
  LocalHttpServer nginx(content.OutDir(), slow);
  ASSERT_TRUE(nginx.IsRunning()) << nginx.Error();

  // The same test program, running only the child below, downloading from the slow location.
  pid_t child = SpawnSelf("CatalogResumeChild.DISABLED_DownloadsUntilKilled",
                          {"KP_RESUME_URL=" + nginx.Url("slow"), "KP_RESUME_CACHE=" + cache.Path()});
  // kill() with a pid of 0 signals the caller's whole process group, this test program included,
  // so the test must stop here on a 0.
  ASSERT_NE(child, 0);

  const std::string part = cache.File("partial/" + b.sha256 + ".part");
  const std::string cachedA = cache.File("bundles/" + a.sha256 + ".tar");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ec;
  auto partSize = [&] {  // 0 while there is none (file_size gives -1 then)
    uintmax_t size = fs::file_size(part, ec);
    return ec ? uintmax_t{0} : size;
  };
  // Waits until bundle a is complete and at least 1 MiB (1048576 bytes) of b has arrived. When the
  // deadline passes the loop simply ends, so the child is killed and reaped in either case, and
  // the assertions after that tell which condition was not met.
  while (std::chrono::steady_clock::now() < deadline && !(Exists(cachedA) && partSize() >= (1u << 20)))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(child, SIGKILL);
  // waitpid returns once the child has ended, so the part can no longer grow between being
  // measured and being resumed.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(Exists(cachedA)) << "the small bundle arrived before the kill";
  int64_t kept = static_cast<int64_t>(partSize());
  ASSERT_GE(kept, 1 << 20);
  ASSERT_LT(kept, b.size) << "killed mid-download";
  EXPECT_FALSE(Exists(cache.File("bundles/" + b.sha256 + ".tar")));

  Harness h(ContentOptions(nginx.BaseUrl(), cache.Path()));
  // Bundle a is already complete in the cache and adds nothing, so only the rest of b is missing.
  EXPECT_EQ(SizeOf(h, {"Both"}), b.size - kept);
  auto op = Download(h, {"Both"});
  ASSERT_EQ(op->Status(), AsyncOperationStatus::Succeeded) << op->Exception()->Describe();
  EXPECT_EQ(op->DownloadedBytes(), b.size - kept) << "only what the first start did not finish";
  auto made = ContentCatalog::Current()->InstantiateAsync("Thing");
  ASSERT_TRUE(StepUntil(h, [&] { return made->IsDone(); }));
  EXPECT_TRUE(made->Result()) << "the completed bundle unpacks and loads";
}

// Run only as the child process of the test above. It is killed, so it keeps everything it
// makes inside the parent's cache folder (no harness: its temporary folder would be left behind).
TEST(CatalogResumeChild, DISABLED_DownloadsUntilKilled) {
  const char* url = std::getenv("KP_RESUME_URL");
  const char* cacheDir = std::getenv("KP_RESUME_CACHE");
  // Without the two variables there is no parent, as when disabled tests are run by hand, so there
  // is nothing to download.
  if (!url || !cacheDir) GTEST_SKIP() << "runs as a child of AProcessKilledMidDownload...";
  Log::SetEcho(false);
  BootOptions options = ContentOptions(url, cacheDir);
  options.isHeadless = true;
  options.dataDir = std::string(cacheDir) + "/child-data";
  EngineHost host(options);
  auto op = ContentCatalog::Current()->DownloadDependenciesAsync({"Both"});
  // The child ends by itself if nobody kills it: 1000000 rounds of at least 500 microseconds are a
  // little over eight minutes.
  for (int i = 0; i < 1000000 && !op->IsDone(); ++i) {
    host.GetEngine().Step();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

}  // namespace
}  // namespace kp::test
