// A catalogue that lies about a bundle's size can neither hold the launch for ever nor fill the
// disk: a trickling server is ended by the least rate (from the start and after the first bytes),
// sizes above the cap or above the free space are refused before any byte is asked for, and a part
// file that met a full disk, or that is longer than its declared size, is not kept for a resume.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "engine/catalog/BundleCache.h"
#include "engine/catalog/ContentCatalog.h"
#include "tests/support/CatalogTestSupport.h"
#include "tests/support/ScriptedHttpServer.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;

class TransferSafetyTest : public ::testing::Test {
 protected:
  TransferSafetyTest() {
    SampleData::Register(Registry::Get());
    OtherData::Register(Registry::Get());
    content.Pack();
  }
  void Boot(const std::string& url, const TransferLimits& limits = {}) {
    h.reset();
    h = std::make_unique<Harness>(ContentOptions(url, cache.Path()));
    ContentCatalog::Current()->SetTransferLimits(limits);
  }
  std::shared_ptr<DownloadOperation> Download() {
    auto op = ContentCatalog::Current()->DownloadDependenciesAsync({"Thing"});
    EXPECT_TRUE(StepUntil(*h, [&] { return op->IsDone(); }));
    return op;
  }
  std::string Message(const AsyncOperation& op) const {
    return op.Exception() ? op.Exception()->Message() : "(no error)";
  }
  const CatalogBundle& B() const { return *content.catalog.FindBundle("b"); }
  std::string BundlePath() const { return "/" + B().file; }
  std::string PartFile() const { return BundleCache(cache.Path()).PartPath(B().sha256); }
  // The catalogue with bundle b's size replaced.
  void DeclareSize(int64_t size) {
    std::string text = ReadFile(content.OutFile("catalog.json"));
    const std::string was = "\"size\": " + std::to_string(B().size);
    ASSERT_NE(text.find(was), std::string::npos) << text;
    text.replace(text.find(was), was.size(), "\"size\": " + std::to_string(size));
    WriteFile(content.OutFile("catalog.json"), text);
  }

  ContentFixture content{40000};
  TempDir cache;
  std::unique_ptr<Harness> h;
};

// 1 TiB declared and 3 bytes a second sent held the progress popup for months (the deadline grows
// with the declared size).
TEST_F(TransferSafetyTest, ATricklingServerIsEndedByTheLeastRate) {
  struct Case {
    const char* label;
    int64_t fastBytes;  // sent at once before the trickle
  };
  for (const Case& c : {Case{"from the first byte", 0}, Case{"after a fast start", 20000}}) {
    SCOPED_TRACE(c.label);
    fs::remove_all(cache.Path());
    ScriptedHttpServer server(content.OutDir());
    server.Set(BundlePath(), ScriptedHttpServer::FileTrickledAfter(c.fastBytes, 20, 20));  // 1000 bytes a second
    Boot(server.BaseUrl(),
         {.stallSeconds = 600, .deadlineSeconds = 600, .minRateBytes = 4096, .minRateWindowSeconds = 0.4});
    auto download = Download();
    EXPECT_EQ(download->Status(), AsyncOperationStatus::Failed);
    const auto* remote = download->Exception() ? download->Exception()->Find<RemoteProviderException>() : nullptr;
    ASSERT_TRUE(remote && remote->WebRequest()) << Message(*download);
    EXPECT_EQ(remote->WebRequest()->error, "Request timeout");
    EXPECT_NE(remote->Message().find("fewer than 4096 bytes arrived in 0.4 s"), std::string::npos) << remote->Message();
    h.reset();
  }
}

TEST_F(TransferSafetyTest, SizesAboveTheCapOrTheFreeSpaceAreRefusedBeforeAnyByteIsAsked) {
  struct Case {
    const char* label;
    int64_t declared;
    TransferLimits limits;
    const char* words;
  };
  const std::vector<Case> cases = {
      {"1 TiB, above the 4 GiB cap", int64_t{1} << 40, {}, "more than the 4294967296 a bundle may have"},
      {"above the free space", 0, {.keepFreeBytes = int64_t{1} << 62}, "Not enough free space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(cache.Path());
    content.Pack();
    if (c.declared > 0) DeclareSize(c.declared);
    WriteFile(PartFile(), std::string(1000, 'z'));  // what an earlier start wrote for it
    ScriptedHttpServer server(content.OutDir());
    Boot(server.BaseUrl(), c.limits);
    auto download = Download();
    EXPECT_EQ(download->Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(Message(*download).find(c.words), std::string::npos) << Message(*download);
    EXPECT_NE(Message(*download).find("is refused"), std::string::npos) << Message(*download);
    EXPECT_EQ(server.Requests(BundlePath()), 0);
    if (c.declared > 0) {
      EXPECT_FALSE(Exists(PartFile())) << "a part written for a size no bundle has is dropped";
    }
    h.reset();
  }
}

// Endless bytes under a lying size filled the disk, and the full part file was kept "for resuming".
TEST_F(TransferSafetyTest, APartThatMetAFullDiskIsDroppedAndTheNextStartBeginsAgain) {
  ScriptedHttpServer server(content.OutDir());
  Boot(server.BaseUrl());
  // A file-size limit makes writes past 16 KB fail as a full disk would.
  struct rlimit was {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = was;
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto download = Download();
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(download->Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(Message(*download).find("Cannot write to the cache"), std::string::npos) << Message(*download);
  EXPECT_FALSE(Exists(PartFile())) << "not kept for a resume";

  auto size = ContentCatalog::Current()->GetDownloadSizeAsync({"Thing"});
  ASSERT_TRUE(StepUntil(*h, [&] { return size->IsDone(); }));
  EXPECT_EQ(size->Result(), B().size) << "nothing counts as present";
  auto again = Download();
  EXPECT_EQ(again->Status(), AsyncOperationStatus::Succeeded) << Message(*again);
  EXPECT_EQ(server.LastRange(BundlePath()), "") << "asked from the first byte";
}

TEST_F(TransferSafetyTest, APartLongerThanItsDeclaredSizeIsDropped) {
  WriteFile(PartFile(), std::string(static_cast<size_t>(B().size) + 100, 'z'));
  ScriptedHttpServer server(content.OutDir());
  Boot(server.BaseUrl());
  auto size = ContentCatalog::Current()->GetDownloadSizeAsync({"Thing"});
  ASSERT_TRUE(StepUntil(*h, [&] { return size->IsDone(); }));
  EXPECT_EQ(size->Result(), B().size);
  auto download = Download();
  EXPECT_EQ(download->Status(), AsyncOperationStatus::Succeeded) << Message(*download);
  EXPECT_EQ(server.LastRange(BundlePath()), "");
  EXPECT_FALSE(Exists(PartFile()));
}

}  // namespace
}  // namespace kp::test
