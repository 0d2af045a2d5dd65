// Faults: bundles that cannot be fetched or do not match the catalogue fail alone and leave the
// cache as it was; an unresolvable host reaches the global hook as a remote-provider error with the
// fixed error text; a broken catalogue file gives one clear error; unsafe bundles unpack nothing.
#include <cstring>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "engine/catalog/ContentCatalog.h"
#include "engine/catalog/ContentLocation.h"
#include "engine/catalog/Sha256.h"
#include "engine/catalog/Tar.h"
#include "tests/support/CatalogTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScriptedHttpServer.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;

// What the exception handler saw in one call, copied into strings so that the tests can check it
// after the operation and its exception are gone.
struct Hooked {
  std::string type;
  std::string operation;
  std::string webError;
};

// Holds a packed content folder, a cache folder and at most one running engine. A test breaks
// something in the content or the cache, calls Boot on a location and then looks at the operation,
// the log, the hook's records and the files left in the cache.
class CatalogFaultTest : public ::testing::Test {
 public:  // the fault table's arrangements reach in
  CatalogFaultTest() {
    SampleData::Register(Registry::Get());
    OtherData::Register(Registry::Get());
    content->Pack();
  }
  void Boot(const std::string& url) {
    // The old engine must be gone before the next is built; assigning the new harness alone would
    // construct it while the old one still lived.
    h.reset();
    h = std::make_unique<Harness>(ContentOptions(url, cache.Path()));
    hooked.clear();
    // The handler is set on the current catalogue, so each Boot has to install it again for the
    // harness it has just made.
    ContentCatalog::Current()->SetExceptionHandler([this](const AsyncOperation& op, const OperationException& e) {
      const auto* remote = dynamic_cast<const RemoteProviderException*>(&e);
      // typeid asks for the exact type, where dynamic_cast would also accept a derived one. A
      // subclass would therefore be recorded under its own type name, though its web error would
      // still be filled in.
      hooked.push_back({typeid(e) == typeid(RemoteProviderException) ? "remote" : typeid(e).name(), op.DebugName(),
                        remote && remote->WebRequest() ? remote->WebRequest()->error : ""});
    });
  }
  ContentCatalog& Catalog() { return *ContentCatalog::Current(); }
  std::shared_ptr<DownloadOperation> Download(const std::vector<std::string>& keys) {
    auto op = Catalog().DownloadDependenciesAsync(keys);
    // EXPECT lets the helper return the operation even if it never finished; callers then fail on
    // its status.
    EXPECT_TRUE(StepUntil(*h, [&] { return op->IsDone(); }));
    return op;
  }
  // The bundle as the location serves it, not the cached copy. Damaging this file leaves the size
  // and hash in the catalogue as they were.
  std::string BundleFile(const std::string& name) { return content->OutFile(content->catalog.FindBundle(name)->file); }
  // The cache names its bundle files, part files and unpacked folders after this hash.
  std::string Hash(const std::string& name) { return content->catalog.FindBundle(name)->sha256; }

  // Held by pointer so that a test can replace the whole folder between cases that damage it.
  std::unique_ptr<ContentFixture> content = std::make_unique<ContentFixture>(40000);
  TempDir cache;
  std::unique_ptr<Harness> h;
  std::vector<Hooked> hooked;
};

struct BundleFault {
  const char* label;
  bool isHttp;
  // Breaks bundle "b" (or the server) and returns the location to use.
  std::function<std::string(CatalogFaultTest&, std::unique_ptr<LocalHttpServer>&, std::unique_ptr<ScriptedHttpServer>&)>
      arrange;
  const char* errorText;  // the remote-provider error text, or the integrity error's words
  // True expects a RemoteProviderException, meaning the bytes could not be fetched; false expects
  // a BundleIntegrityException, meaning they came but do not match the catalogue.
  bool isRemote;
  bool isPartKept;  // the part file stays for a resume
};

TEST_F(CatalogFaultTest, AFailedBundleFailsAloneAndLeavesTheCacheAsItWas) {
  const std::vector<BundleFault> faults = {
      {"http 404", true,
       [](CatalogFaultTest& t, auto& nginx, auto&) {
         fs::remove(t.BundleFile("b"));
         nginx = std::make_unique<LocalHttpServer>(t.content->OutDir());
         return nginx->BaseUrl();
       },
       "HTTP 404 Not Found", true, false},
      {"http 500", true,
       [](CatalogFaultTest& t, auto& nginx, auto&) {
         LocalHttpServer::Options o;
         // An exact-match location: only the path of bundle "b" answers 500, while the catalogue
         // and bundle "a" are served as usual.
         o.serverDirectives = "location = /" + t.content->catalog.FindBundle("b")->file + " { return 500; }";
         nginx = std::make_unique<LocalHttpServer>(t.content->OutDir(), o);
         return nginx->BaseUrl();
       },
       "HTTP 500 Internal Server Error", true, false},
      {"http wrong hash", true,
       [](CatalogFaultTest& t, auto& nginx, auto&) {
         std::string bytes = ReadFile(t.BundleFile("b"));
         // Flipping bits keeps the length, so the size check passes and the hash is what has to
         // catch it.
         bytes[bytes.size() / 2] ^= 0x55;
         WriteFile(t.BundleFile("b"), bytes);
         nginx = std::make_unique<LocalHttpServer>(t.content->OutDir());
         return nginx->BaseUrl();
       },
       "Wrong SHA-256", false, false},
      {"http too short", true,
       [](CatalogFaultTest& t, auto& nginx, auto&) {
         std::string bytes = ReadFile(t.BundleFile("b"));
         // The server sends the shortened file as a complete response, so the transfer itself
         // succeeds and only the size in the catalogue shows that 512 bytes are gone.
         WriteFile(t.BundleFile("b"), bytes.substr(0, bytes.size() - 512));
         nginx = std::make_unique<LocalHttpServer>(t.content->OutDir());
         return nginx->BaseUrl();
       },
       "Wrong size", false, false},
      {"http too long", true,
       [](CatalogFaultTest& t, auto& nginx, auto&) {
         WriteFile(t.BundleFile("b"), ReadFile(t.BundleFile("b")) + std::string(4096, 'z'));
         nginx = std::make_unique<LocalHttpServer>(t.content->OutDir());
         return nginx->BaseUrl();
       },
       "Wrong size", false, false},
      {"connection closed mid-bundle", true,
       [](CatalogFaultTest& t, auto&, auto& scripted) {
         scripted = std::make_unique<ScriptedHttpServer>(t.content->OutDir());
         // Here the response breaks off after 3000 bytes, unlike the short file above. That makes
         // it a transport error, and the bytes received so far are kept as the part file.
         scripted->Set("/" + t.content->catalog.FindBundle("b")->file, ScriptedHttpServer::FileCutAfter(3000));
         return scripted->BaseUrl();
       },
       "Connection closed before the whole response arrived", true, true},
      {"file missing", false,
       [](CatalogFaultTest& t, auto&, auto&) {
         // A file location reports a missing file as a remote-provider error too, with its own
         // text in place of an HTTP status.
         fs::remove(t.BundleFile("b"));
         return t.content->FileUrl();
       },
       "Cannot read the file", true, false},
      {"file wrong hash", false,
       [](CatalogFaultTest& t, auto&, auto&) {
         std::string bytes = ReadFile(t.BundleFile("b"));
         bytes[10] ^= 1;
         WriteFile(t.BundleFile("b"), bytes);
         return t.content->FileUrl();
       },
       "Wrong SHA-256", false, false},
  };
  for (const BundleFault& fault : faults) {
    SCOPED_TRACE(fault.label);
    // The case before damaged its bundle, so each one starts from freshly packed content. This has
    // to come before arrange, which breaks the new files.
    content = std::make_unique<ContentFixture>(40000);
    content->Pack();
    // Without this, bundle "a" could still be cached from the previous case, and the check that it
    // arrives would prove nothing.
    fs::remove_all(cache.Path());
    // Declared in the loop body so that the servers outlive the transfer; the harness is reset at
    // the end of the body, before they are destroyed.
    std::unique_ptr<LocalHttpServer> nginx;
    std::unique_ptr<ScriptedHttpServer> scripted;
    std::string url = fault.arrange(*this, nginx, scripted);
    if (nginx) {
      ASSERT_TRUE(nginx->IsRunning()) << nginx->Error();
    }
    Boot(url);
    // The key needs both bundles, so one download covers the broken "b" and the intact "a".
    auto op = Download({"Both"});
    ASSERT_EQ(op->Status(), AsyncOperationStatus::Failed);
    ASSERT_TRUE(op->Exception());
    const OperationException& e = *op->Exception();
    EXPECT_NE(e.Message().find(fault.errorText), std::string::npos) << e.Describe();
    EXPECT_NE(e.Message().find("'b'"), std::string::npos) << "names the bundle: " << e.Message();
    EXPECT_NE(e.Message().find(content->catalog.FindBundle("b")->file), std::string::npos)
        << "names the URL: " << e.Message();
    // Find looks through the wrapped exceptions: the download fails with an error of its own that
    // carries the bundle's inside it.
    const auto* remote = e.Find<RemoteProviderException>();
    EXPECT_EQ(remote != nullptr, fault.isRemote);
    if (remote) {
      ASSERT_TRUE(remote->WebRequest());
      EXPECT_EQ(remote->WebRequest()->error, fault.errorText);
    } else {
      EXPECT_TRUE(e.Find<BundleIntegrityException>());
    }
    EXPECT_TRUE(Catalog().IsBundleCached("a")) << "the other bundle still arrives";
    EXPECT_FALSE(Catalog().IsBundleCached("b"));
    // A bundle that failed must not appear under its final name, where a later start would take it
    // for a cached one.
    EXPECT_FALSE(Exists(cache.File("bundles/" + Hash("b") + ".tar")));
    EXPECT_EQ(Exists(cache.File("partial/" + Hash("b") + ".part")), fault.isPartKept);
    // The log line carries the bundle's own message, so the text comes from the remote error or,
    // for an integrity failure, from the first inner exception.
    EXPECT_EQ(h->Log().Count("Content catalogue: " +
                             std::string(remote ? remote->Message() : e.InnerExceptions()[0]->Message())),
              1)
        << "one error line for the bundle";
    // The hook hears of the bundle first, then of the download.
    ASSERT_EQ(hooked.size(), 2u);
    EXPECT_NE(hooked[0].operation.find("bundle 'b'"), std::string::npos);
    EXPECT_EQ(hooked[0].type == "remote", fault.isRemote);
    EXPECT_NE(hooked[1].type, "remote") << "the download's own error wraps the bundle's";
    h.reset();
  }
}

TEST_F(CatalogFaultTest, AnUnresolvableHostReachesTheHookWithTheFixedText) {
  Boot(UnresolvableUrl());
  // No bundle is asked for yet: the catalogue has to be read before a size can be worked out, so
  // its fetch is what fails.
  auto size = Catalog().GetDownloadSizeAsync({"Alpha"});
  ASSERT_TRUE(StepUntil(*h, [&] { return size->IsDone(); }));
  EXPECT_EQ(size->Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(size->Result(), 0);
  ASSERT_GE(hooked.size(), 1u);
  EXPECT_EQ(hooked[0].type, "remote") << "exactly the remote-provider type";
  EXPECT_EQ(hooked[0].webError, "Cannot resolve destination host");
  const auto* remote = size->Exception()->Find<RemoteProviderException>();
  ASSERT_TRUE(remote && remote->WebRequest());
  EXPECT_EQ(remote->WebRequest()->error, "Cannot resolve destination host");
  EXPECT_NE(remote->Message().find("catalog.json"), std::string::npos);
  // Failed by the name alone: the resolver was never asked (curl's words would say so otherwise).
  EXPECT_NE(remote->Message().find("reserved .invalid domain"), std::string::npos) << remote->Message();
}

TEST_F(CatalogFaultTest, NothingListeningGivesItsOwnText) {
  // The address is a literal and the port has no listener, so the name step cannot fail and the
  // connection itself is refused.
  Boot("http://127.0.0.1:" + std::to_string(FindFreeLoopbackPort()));
  auto size = Catalog().GetDownloadSizeAsync({"Alpha"});
  ASSERT_TRUE(StepUntil(*h, [&] { return size->IsDone(); }));
  const auto* remote = size->Exception()->Find<RemoteProviderException>();
  ASSERT_TRUE(remote && remote->WebRequest());
  EXPECT_EQ(remote->WebRequest()->error, "Cannot connect to destination host");
}

TEST_F(CatalogFaultTest, ABrokenCatalogueFileGivesOneClearError) {
  // The expected words move from coarse to fine: a file and line number for text that does not
  // parse, then the name of a missing top-level field, then the full path to a missing field
  // within a bundle.
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {"this is not json", "catalog.json:1:"},
           {R"({"format": 1, "bundles": {}})", "keys: missing"},
           {R"({"format": 1, "bundles": {"a": {"file": "a.tar"}}, "keys": {}})", "bundles.a.size: missing"}}) {
    SCOPED_TRACE(c.text);
    // A readable catalogue copy in the cache would stand in for the broken file and hide the
    // error.
    fs::remove_all(cache.Path());
    WriteFile(content->OutFile("catalog.json"), c.text);
    Boot(content->FileUrl());
    auto first = Catalog().GetDownloadSizeAsync({"Alpha"});
    ASSERT_TRUE(StepUntil(*h, [&] { return first->IsDone(); }));
    // A second request, for another key, meets the same broken catalogue. It must fail as well,
    // yet add no second error line.
    auto second = Catalog().GetDownloadSizeAsync({"Thing"});
    ASSERT_TRUE(StepUntil(*h, [&] { return second->IsDone(); }));
    EXPECT_EQ(first->Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(second->Result(), 0);
    ASSERT_TRUE(first->Exception()->Find<CatalogFileException>());
    int errors = 0;
    for (const auto& line : h->Log().Lines())
      if (line.level == LogLevel::Error) {
        ++errors;
        EXPECT_NE(line.text.find(c.expected), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("catalog.json"), std::string::npos) << line.text;
      }
    EXPECT_EQ(errors, 1) << "the same problem is logged once";
    h.reset();
  }
}

TEST_F(CatalogFaultTest, ABundleWithUnsafeEntriesUnpacksNothing) {
  // A bundle whose hash is right but whose entries point outside: the catalogue is honest about
  // the bytes, the bytes are hostile.
  std::string tarPath = content->OutFile("bundles/evil.tar");
  {
    std::string error;
    TarWriter writer;
    ASSERT_TRUE(writer.Open(tarPath, error));
    ASSERT_TRUE(writer.AddBytes("alpha/Data.json", R"({"type": "SampleData", "fields": {}})", error));
    ASSERT_TRUE(writer.Finish(error));
    // Rename the entry to climb out: same length, so the header stays well formed apart from
    // its checksum, which is recomputed.
    std::string bytes = ReadFile(tarPath);
    // Both names are 15 characters long, so only the name bytes change. From a folder such as
    // unpacked/<hash>, two steps up lead to the cache folder itself.
    bytes.replace(0, 15, "../../Evil.json");
    // The tar checksum is the sum of the 512 header bytes with its own 8-byte field, at offset
    // 148, counted as spaces. The blanks therefore have to be written before summing.
    std::memset(&bytes[148], ' ', 8);
    unsigned sum = 0;
    for (int i = 0; i < 512; ++i) sum += static_cast<unsigned char>(bytes[i]);
    // Writes six octal digits and a NUL, and leaves the eighth byte as the space set above. The
    // sum is at most 512 * 255 = 130560, which is 377000 in octal, so six digits are enough.
    std::snprintf(&bytes[148], 8, "%06o", sum);
    WriteFile(tarPath, bytes);
  }
  int64_t size = static_cast<int64_t>(fs::file_size(tarPath));
  std::string hex, error;
  // Size and hash are taken after the edit, so the bundle passes both download checks and only the
  // unpacking can refuse it.
  ASSERT_TRUE(Sha256::OfFile(tarPath, hex, error));
  WriteFile(content->OutFile("catalog.json"),
            R"({"format": 1, "bundles": {"evil": {"file": "bundles/evil.tar", "size": )" + std::to_string(size) +
                R"(, "sha256": ")" + hex +
                R"("}}, "keys": {"Evil": {"bundles": ["evil"], "asset": "alpha/Data.json"}}})");
  Boot(content->FileUrl());
  auto load = Catalog().LoadAssetAsync("Evil");
  ASSERT_TRUE(StepUntil(*h, [&] { return load->IsDone(); }));
  EXPECT_EQ(load->Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(load->Exception()->Message().find("\"..\""), std::string::npos) << load->Exception()->Message();
  bool isLogged = false;  // the tar's own reason, not only the load's failure
  for (const auto& line : h->Log().Lines())
    isLogged |= line.level == LogLevel::Error && line.text.find("cannot be unpacked") != std::string::npos &&
                line.text.find("\"..\"") != std::string::npos;
  EXPECT_TRUE(isLogged) << testing::PrintToString(h->Log().Texts());
  // The place the entry aims at from unpacked/<hash>; the next check covers a climb of one level
  // only.
  EXPECT_FALSE(Exists(cache.File("Evil.json")));
  EXPECT_FALSE(Exists(cache.File("unpacked/Evil.json")));
  EXPECT_FALSE(Exists(cache.File("unpacked/" + hex))) << "no half-unpacked folder is left";
}

}  // namespace
}  // namespace kp::test

namespace kp::test {
namespace {

// A cached bundle damaged in place (same size) was trusted by its size: a changed byte inside a
// file was loaded, a broken header failed every start. The unpack hashes the file as it reads it.
TEST_F(CatalogFaultTest, ACachedBundleDamagedInPlaceIsDownloadedAgainWhenUnpacked) {
  struct Case {
    const char* label;
    size_t offset;  // of the byte changed
  };
  const size_t middle = static_cast<size_t>(content->catalog.FindBundle("b")->size / 2);  // inside blob.bin
  // Offset 0 lies in the first tar header, so that case breaks the archive's structure, while the
  // middle byte changes only the contents of a file.
  for (const Case& c : std::vector<Case>{{"a byte inside a file", middle}, {"a header", 0}}) {
    SCOPED_TRACE(c.label);
    fs::remove_all(cache.Path());
    Boot(content->FileUrl());
    // The first start fills the cache with a good tar and its unpacked folder, which the steps
    // below then damage and remove.
    auto first = Catalog().InstantiateAsync("Thing");
    ASSERT_TRUE(StepUntil(*h, [&] { return first->IsDone(); }));
    ASSERT_EQ(first->Status(), AsyncOperationStatus::Succeeded);
    // The engine is shut down before its cache is edited, so the damage is met by a new start.
    h.reset();

    const std::string cached = cache.File("bundles/" + Hash("b") + ".tar");
    std::string bytes = ReadFile(cached);
    // XOR with a non-zero value is sure to change the byte, and the file keeps its size, so a
    // check of the size alone would not notice.
    bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x5a);
    WriteFile(cached, bytes);
    // With the unpacked folder gone, the second start has to unpack the cached tar again, which is
    // when the damage is found.
    fs::remove_all(cache.File("unpacked/" + Hash("b")));

    Boot(content->FileUrl());
    auto again = Catalog().InstantiateAsync("Thing");
    ASSERT_TRUE(StepUntil(*h, [&] { return again->IsDone(); }));
    EXPECT_EQ(again->Status(), AsyncOperationStatus::Succeeded);
    // The load succeeds, so the error line is the only sign to the reader of a log that the cached
    // file was bad.
    bool isReported = false;
    for (const auto& line : h->Log().Lines())
      isReported |= line.level == LogLevel::Error && line.text.find("is damaged") != std::string::npos &&
                    line.text.find("downloading it again") != std::string::npos;
    EXPECT_TRUE(isReported) << testing::PrintToString(h->Log().Texts());
    std::string hex, error;
    ASSERT_TRUE(Sha256::OfFile(cached, hex, error)) << error;
    EXPECT_EQ(hex, Hash("b")) << "the cache holds the good file again";
    // Compares the unpacked file with its source byte for byte, so repairing the tar alone would
    // not be enough to pass.
    EXPECT_EQ(ReadFile(cache.File("unpacked/" + Hash("b") + "/beta/blob.bin")),
              ReadFile(content->SourceDir() + "/beta/blob.bin"));
    h.reset();
  }
}

}  // namespace
}  // namespace kp::test

namespace kp::test {
namespace {

// With the default limits the deadline is 60 s plus one second for each 65536 bytes: 655360 bytes
// add 10 s and give 70 s, and 200 million bytes add about 3052 s.
TEST(TransferLimits, TheDeadlineGrowsWithTheBytes) {
  TransferLimits limits;
  EXPECT_DOUBLE_EQ(TransferDeadlineSeconds(limits, 0), 60);
  EXPECT_DOUBLE_EQ(TransferDeadlineSeconds(limits, 64 * 1024 * 10), 70);
  EXPECT_DOUBLE_EQ(TransferDeadlineSeconds(limits, 200LL * 1000 * 1000), 60 + 200e6 / 65536);
}

// A server that holds a bundle half sent, or trickles it, no longer holds the launch for ever: the
// stall limit or the deadline ends the request with words naming the limit.
TEST_F(CatalogFaultTest, AStalledOrEndlessTransferEndsAtItsLimit) {
  struct Case {
    const char* label;
    TransferLimits limits;
    const char* words;
  };
  // Each case sets one limit to 1 s and the other to 600 s, so only the limit under test can end
  // the request. The huge byte rate in the second case shrinks the size's share of the deadline to
  // almost nothing, which leaves it at 1 s.
  const std::vector<Case> cases = {
      {"stall", {.stallSeconds = 1, .deadlineSeconds = 600}, "no data arrived for 1 s"},
      {"deadline",
       {.stallSeconds = 600, .deadlineSeconds = 1, .deadlineBytesPerSecond = 1e12},
       "longer than its deadline of 1 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(cache.Path());
    ScriptedHttpServer server(content->OutDir());
    // Only the path of bundle "b" is held, and from its first byte; the catalogue still arrives,
    // so the download gets as far as the bundle.
    server.Set("/" + content->catalog.FindBundle("b")->file, ScriptedHttpServer::FileHeldAfter(0));
    Boot(server.BaseUrl());
    // Set after Boot, which creates the catalogue these limits belong to, and before the download
    // they should govern.
    Catalog().SetTransferLimits(c.limits);
    auto download = Download({"Thing"});
    EXPECT_EQ(download->Status(), AsyncOperationStatus::Failed);
    const auto* remote = download->Exception()->Find<RemoteProviderException>();
    ASSERT_TRUE(remote && remote->WebRequest());
    // Both limits end in the same web error text; only the longer message tells which one was
    // reached.
    EXPECT_EQ(remote->WebRequest()->error, "Request timeout");
    EXPECT_NE(remote->Message().find(c.words), std::string::npos) << remote->Message();
    // Lets go of the held response while the server is still alive; the engine is then reset
    // before the server leaves scope.
    server.Release();
    h.reset();
  }
}

}  // namespace
}  // namespace kp::test
