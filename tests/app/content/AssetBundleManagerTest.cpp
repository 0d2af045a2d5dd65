// The content manager's update as the launch scene sees it: its events in order, its log lines,
// its progress from 0 towards 1, and how it ends on each kind of failure; over file:// and over
// HTTP from nginx (or a scripted server for mid-body faults) on loopback.
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/catalog/BundleCache.h"
#include "engine/catalog/ContentLocation.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScriptedHttpServer.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;
using app::AssetBundleManager;
using Strings = std::vector<std::string>;

bool InOrder(const Strings& lines, const Strings& wanted) {
  size_t at = 0;
  for (const std::string& line : lines)
    if (at < wanted.size() && line.rfind(wanted[at], 0) == 0) ++at;
  return at == wanted.size();
}

class ManagerOverTransports : public ManagerTest, public ::testing::WithParamInterface<bool> {
 protected:
  // true: nginx over HTTP; false: file://
  void SetUp() override {
    if (GetParam()) {
      nginx = std::make_unique<LocalHttpServer>(location.Path());
      ASSERT_TRUE(nginx->IsRunning()) << nginx->Error();
    }
  }
  std::string Url() const { return nginx ? nginx->BaseUrl() : location.FileUrl(); }
  SizedLocation location{300, 100};
  std::unique_ptr<LocalHttpServer> nginx;
};

TEST_P(ManagerOverTransports, EverythingCachedCompletesWithoutStarting) {
  Boot(Url());
  AddManager();
  Update();
  ASSERT_EQ(events, (Strings{"started", "completed"}));
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch == 0 ? "the same run again" : "a second launch");
    if (launch == 1) {
      Boot(Url());
      AddManager();
    }
    events.clear();
    h->Log().Clear();
    Update();
    EXPECT_EQ(events, Strings{"completed"});
    EXPECT_EQ(Lines("TOTAL BYTES"), (Strings{"TOTAL BYTES 0: 0", "TOTAL BYTES 1: 0"}));
    EXPECT_TRUE(Lines("DOWNLOAD").empty()) << "no DOWNLOAD STARTED, no percentage";
  }
}

TEST_P(ManagerOverTransports, SizesOf300And100RunTheProgressTowardsThreeQuartersThenOne) {
  Boot(Url());
  AddManager();
  Update();
  EXPECT_EQ(Lines("TOTAL BYTES"), (Strings{"TOTAL BYTES 0: 300", "TOTAL BYTES 1: 400"}));
  EXPECT_EQ(events, (Strings{"started", "completed"}));
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_TRUE(InOrder(h->Log().Texts(),
                      {"TOTAL BYTES 1: 400", "DOWNLOAD STARTED", "DOWNLOAD PERCENTAGE: ", "DOWNLOAD STATUS: Succeeded",
                       "DOWNLOAD PERCENTAGE: ", "DOWNLOAD STATUS: Succeeded", "DOWNLOAD COMPLETED"}));
  // Each key reports within its own share: the first in [0, 300/400], the second in [300/400, 1].
  // How far a report stands depends on how many bytes came in before it, which a fast transport
  // makes anything up to the whole key.
  const std::string percentage = "DOWNLOAD PERCENTAGE: ";
  std::vector<std::vector<float>> perKey(1);
  for (const std::string& line : h->Log().Texts()) {
    if (line.rfind("DOWNLOAD STATUS: ", 0) == 0) perKey.emplace_back();
    if (line.rfind(percentage, 0) == 0) perKey.back().push_back(std::stof(line.substr(percentage.size())));
  }
  ASSERT_EQ(perKey.size(), 3u) << "two keys, each ended by its status line";
  const float bounds[2][2] = {{0.0f, 0.75f}, {0.75f, 1.0f}};
  for (size_t key = 0; key < 2; ++key) {
    SCOPED_TRACE("key " + std::to_string(key));
    ASSERT_FALSE(perKey[key].empty());
    for (float value : perKey[key]) {
      EXPECT_GE(value, bounds[key][0]);
      EXPECT_LE(value, bounds[key][1]);
    }
  }
}

TEST_P(ManagerOverTransports, ABrokenCatalogueWithoutACachedCopyFailsTheUpdate) {
  WriteFile(location.File("catalog.json"), "{ this is not JSON");
  Boot(Url());
  AddManager();
  Update();
  EXPECT_EQ(events, Strings{"failed"}) << "no completion: the home screen would open empty";
  EXPECT_EQ(Lines("TOTAL BYTES"), (Strings{"TOTAL BYTES 0: 0", "TOTAL BYTES 1: 0"}));
  int errors = 0;
  for (const auto& line : h->Log().Lines())
    if (line.level == LogLevel::Error) {
      ++errors;
      EXPECT_NE(line.text.find("catalog.json:1:"), std::string::npos) << line.text;
    }
  EXPECT_EQ(errors, 2) << "the catalogue's error, then the update's DOWNLOAD ERROR";
  EXPECT_EQ(Lines("DOWNLOAD ERROR: ").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Transports, ManagerOverTransports, ::testing::Values(false, true),
                         [](const auto& testInfo) { return testInfo.param ? "Http" : "File"; });

// Waits, without stepping frames, until the catalogue's transfers have all ended on the worker:
// the next frame's report then still shows the bytes of the frame before, and the frame after it
// finds the download done.
void WaitForTransfersWithoutStepping() {
  while (ContentCatalog::Current()->RunningTransferCount() > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(ManagerTest, ProgressFollowsTheBytesAsTheyArrive) {
  SizedLocation location(300, 100);
  ScriptedHttpServer server(location.Path());
  server.Set("/bundles/p.bin", ScriptedHttpServer::FileHeldAfter(150));
  server.Set("/bundles/s.bin", ScriptedHttpServer::FileHeldAfter(50));
  Boot(server.BaseUrl());
  AddManager();
  manager->UpdateBundlesIfNeeded();
  ASSERT_TRUE(StepUntil(*h, [&] { return Has(0.375f); })) << "150 of 400 bytes";
  EXPECT_TRUE(h->Log().Contains("DOWNLOAD PERCENTAGE: 0.375"));
  server.Release("/bundles/p.bin");
  ASSERT_TRUE(StepUntil(*h, [&] { return Has(0.875f); }))
      << "300 + 50 of 400 bytes; seen " << testing::PrintToString(progress);
  h->Step(3);  // held: the same value again
  server.Release("/bundles/s.bin");
  WaitForTransfersWithoutStepping();
  ASSERT_TRUE(StepUntil(*h, [&] { return Count("completed") == 1; }));
  EXPECT_EQ(events, (Strings{"started", "completed"}));
  EXPECT_EQ(progress.back(), 0.875f) << "the frame that finds a download done reports nothing";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// Each key starts its reports at its share of the keys before it (0, then 300 / 400), and the last
// report stays below 1 because the frame that finds the last download done reports nothing.
TEST_F(ManagerTest, EachKeyStartsAtItsShareAndTheDoneFrameReportsNothing) {
  SizedLocation location(300, 100);
  ScriptedHttpServer server(location.Path());
  server.Set("/bundles/p.bin", ScriptedHttpServer::FileHeldAfter(0));
  server.Set("/bundles/s.bin", ScriptedHttpServer::FileHeldAfter(0));
  Boot(server.BaseUrl());
  AddManager();
  manager->UpdateBundlesIfNeeded();
  ASSERT_TRUE(StepUntil(*h, [&] { return !progress.empty(); }));
  EXPECT_EQ(progress.front(), 0.0f) << "the first key starts from its share of nothing";
  server.Release("/bundles/p.bin");
  ASSERT_TRUE(StepUntil(*h, [&] { return Has(0.75f); })) << testing::PrintToString(progress);
  // 0.75 may be the first key's last report, with its transfer still finishing: the second key's
  // transfer must be held at the server before it is let go, or its bytes could arrive while frames
  // run and show up in a report.
  ASSERT_TRUE(StepUntil(*h, [&] { return server.Requests("/bundles/s.bin") == 1; }));
  h->Step(3);
  server.Release("/bundles/s.bin");
  WaitForTransfersWithoutStepping();
  ASSERT_TRUE(StepUntil(*h, [&] { return Count("completed") == 1; }));
  EXPECT_EQ(progress.back(), 0.75f) << "the second key was held at its start until its bytes all came";
  EXPECT_TRUE(
      InOrder(h->Log().Texts(), {"DOWNLOAD STARTED", "DOWNLOAD PERCENTAGE: 0", "DOWNLOAD STATUS: Succeeded",
                                 "DOWNLOAD PERCENTAGE: 0.75", "DOWNLOAD STATUS: Succeeded", "DOWNLOAD COMPLETED"}));
}

// A bundle two keys need counted in both keys' sizes made the total too large: the popup closed
// near 50 %.
TEST_F(ManagerTest, ABundleSharedByTwoKeysCountsOnceAndTheBarReachesTheEnd) {
  SizedLocation location(300, 100, true);  // Settings needs s and p
  ScriptedHttpServer server(location.Path());
  server.Set("/bundles/s.bin", ScriptedHttpServer::FileHeldAfter(99));
  Boot(server.BaseUrl());
  AddManager();
  manager->UpdateBundlesIfNeeded();
  ASSERT_TRUE(StepUntil(*h, [&] { return Has(0.9975f); })) << testing::PrintToString(progress);
  server.Release();
  ASSERT_TRUE(StepUntil(*h, [&] { return Count("completed") == 1; }));
  EXPECT_EQ(Lines("TOTAL BYTES"), (Strings{"TOTAL BYTES 0: 300", "TOTAL BYTES 1: 400"}));
  EXPECT_EQ(events, (Strings{"started", "completed"}));
  EXPECT_EQ(server.Requests("/bundles/p.bin"), 1) << "fetched once, for the first key";
  for (float p : progress) EXPECT_LE(p, 1.0f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// An update with no catalogue at all (none from the location, none cached) has failed: it raises
// OnBundlesUpdateFailed, no completion, and asks the location once, not once per key.
TEST_F(ManagerTest, NoCatalogueAtAllFailsTheUpdateAfterOneFetch) {
  struct Case {
    const char* label;
    std::function<void(ScriptedHttpServer&)> arrange;
    const char* reason;  // in the DOWNLOAD ERROR line
  };
  const std::vector<Case> cases = {
      {"404", [](ScriptedHttpServer& s) { s.Set("/catalog.json", {.status = 404, .body = "no"}); },
       "HTTP 404 Not Found"},
      {"500", [](ScriptedHttpServer& s) { s.Set("/catalog.json", {.status = 500, .body = "oops"}); }, "HTTP 500"},
      {"unsafe path",
       [](ScriptedHttpServer& s) {
         s.Set("/catalog.json",
               {.body = R"({"format": 1, "bundles": {"p": {"file": "../etc/p", "size": 1, "sha256": ")" +
                        std::string(64, 'a') + R"("}}, "keys": {}})"});
       },
       "bundles.p.file"},
      {"closed early",
       [](ScriptedHttpServer& s) { s.Set("/catalog.json", {.body = std::string(200, ' '), .cutAfter = 20}); },
       "Connection closed"},
      {"silent", [](ScriptedHttpServer& s) { s.Set("/catalog.json", {.body = "{}", .holdAfter = 0}); },
       "no data arrived for 1 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(cache.Path());
    SizedLocation location(300, 100);
    ScriptedHttpServer server(location.Path());
    c.arrange(server);
    Boot(server.BaseUrl());
    ContentCatalog::Current()->SetTransferLimits({.stallSeconds = 1});
    AddManager();
    Update();
    EXPECT_EQ(events, Strings{"failed"});
    EXPECT_EQ(server.Requests("/catalog.json"), 1) << "one timeout for a silent server, not one per key";
    Strings errors = Lines("DOWNLOAD ERROR: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_EQ(h->GetEngine().Routines().Count(), 0u);
    // Retry: a new update asks the location again, once.
    events.clear();
    Update();
    EXPECT_EQ(events, Strings{"failed"});
    EXPECT_EQ(server.Requests("/catalog.json"), 2);
    h.reset();
  }
  SCOPED_TRACE("nothing listening");
  Boot("http://127.0.0.1:" + std::to_string(FindFreeLoopbackPort()));
  AddManager();
  Update();
  EXPECT_EQ(events, Strings{"failed"});
}

// With a cached copy the offline start goes on as before, and still asks the location only once.
TEST_F(ManagerTest, ACachedCatalogueStandsInAndTheLocationIsAskedOncePerUpdate) {
  SizedLocation location(300, 100);
  ScriptedHttpServer server(location.Path());
  server.Set("/catalog.json", {.status = 500, .body = "down"});
  std::string url, error;
  ASSERT_TRUE(NormalizeContentLocation(server.BaseUrl(), url, error));
  WriteFile(BundleCache(cache.Path()).CatalogPath(url), location.CatalogText());
  Boot(url);
  AddManager();
  Update();
  EXPECT_EQ(events, (Strings{"started", "completed"}));
  EXPECT_EQ(Lines("TOTAL BYTES"), (Strings{"TOTAL BYTES 0: 300", "TOTAL BYTES 1: 400"}));
  EXPECT_EQ(server.Requests("/catalog.json"), 1) << "not once per size query and download";
}

struct FirstKeyFault {
  const char* label;
  const char* reason;  // in the DOWNLOAD ERROR line
};

TEST_F(ManagerTest, AFailedFirstKeyEndsTheUpdateFailedAfterTheSecondStillDownloads) {
  const std::vector<FirstKeyFault> faults = {{"404", "HTTP 404 Not Found"},
                                             {"500", "HTTP 500 Internal Server Error"},
                                             {"hash", "Wrong SHA-256"},
                                             {"closed", "Connection closed before the whole response arrived"},
                                             {"file missing", "Cannot read the file"}};
  for (const FirstKeyFault& fault : faults) {
    SCOPED_TRACE(fault.label);
    SizedLocation location(3000, 100);
    std::unique_ptr<LocalHttpServer> nginx;
    std::unique_ptr<ScriptedHttpServer> scripted;
    std::string url;
    std::string label = fault.label;
    if (label == "404" || label == "hash") {
      if (label == "404")
        fs::remove(location.File("bundles/p.bin"));
      else
        WriteFile(location.File("bundles/p.bin"), std::string(3000, 'x'));
      nginx = std::make_unique<LocalHttpServer>(location.Path());
    } else if (label == "500") {
      LocalHttpServer::Options o;
      o.serverDirectives = "location = /bundles/p.bin { return 500; }";
      nginx = std::make_unique<LocalHttpServer>(location.Path(), o);
    } else if (label == "closed") {
      scripted = std::make_unique<ScriptedHttpServer>(location.Path());
      scripted->Set("/bundles/p.bin", ScriptedHttpServer::FileCutAfter(1000));
    } else {
      fs::remove(location.File("bundles/p.bin"));
    }
    url = nginx ? nginx->BaseUrl() : scripted ? scripted->BaseUrl() : location.FileUrl();
    if (nginx) {
      ASSERT_TRUE(nginx->IsRunning()) << nginx->Error();
    }
    fs::remove_all(cache.Path());
    Boot(url);
    AddManager();
    Update();
    // The home screen would open empty with no way to try again: the update ends failed, after
    // the second key still downloaded, and the launch waits for Retry or Quit.
    EXPECT_EQ(events, (Strings{"started", "failed"}));
    Strings errors = Lines("DOWNLOAD ERROR: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(fault.reason), std::string::npos) << errors[0];
    EXPECT_TRUE(InOrder(h->Log().Texts(), {"DOWNLOAD STARTED", "DOWNLOAD STATUS: Failed", "DOWNLOAD ERROR: ",
                                           "DOWNLOAD STATUS: Succeeded", "DOWNLOAD INCOMPLETE: 1 of 2 keys failed"}));
    EXPECT_FALSE(h->Log().Contains("DOWNLOAD COMPLETED"));
    EXPECT_TRUE(ContentCatalog::Current()->IsBundleCached("s"));
    h.reset();
  }
}

TEST_F(ManagerTest, AnUnresolvableHostStopsEverythingWithoutCompletion) {
  Boot(UnresolvableUrl());
  AddManager();
  Update();
  h->Step(100);
  EXPECT_EQ(events, Strings{"failed"});
  EXPECT_TRUE(Lines("TOTAL BYTES").empty()) << "stopped inside the first size query";
  EXPECT_TRUE(Lines("DOWNLOAD").empty());
  EXPECT_EQ(h->GetEngine().Routines().Count(), 0u) << "every routine of the manager stopped";
}

TEST_F(ManagerTest, AnUnresolvableHostDuringTheDownloadsStopsThemToo) {
  // The catalogue is known from an earlier start (its cached copy); the bundles are not.
  SizedLocation location(300, 100);
  std::string url;
  std::string error;
  ASSERT_TRUE(NormalizeContentLocation(UnresolvableUrl(), url, error));
  WriteFile(BundleCache(cache.Path()).CatalogPath(url), location.CatalogText());
  Boot(url);
  AddManager();
  Update();
  h->Step(100);
  EXPECT_EQ(events, (Strings{"started", "failed"}));
  EXPECT_TRUE(InOrder(h->Log().Texts(), {"TOTAL BYTES 0: 300", "TOTAL BYTES 1: 400", "DOWNLOAD STARTED"}));
  EXPECT_TRUE(Lines("DOWNLOAD STATUS").empty());
  EXPECT_TRUE(Lines("DOWNLOAD ERROR").empty());
  EXPECT_FALSE(h->Log().Contains("DOWNLOAD COMPLETED"));
  EXPECT_EQ(h->GetEngine().Routines().Count(), 0u);
}

TEST_F(ManagerTest, CancelDuringTheDownloadsEndsTheUpdateSilently) {
  SizedLocation location(300, 100);
  ScriptedHttpServer server(location.Path());
  server.Set("/bundles/p.bin", ScriptedHttpServer::FileHeldAfter(150));
  Boot(server.BaseUrl());
  AddManager();
  manager->UpdateBundlesIfNeeded();
  ASSERT_TRUE(StepUntil(*h, [&] { return Has(0.375f); }));
  manager->CancelOperations();
  size_t reported = progress.size();
  server.Release();
  ASSERT_TRUE(StepUntil(*h, [&] { return ContentCatalog::Current()->IsBundleCached("p"); }))
      << "the catalogue's own download is not cancelled";
  h->Step(60);
  EXPECT_EQ(progress.size(), reported) << "no progress after the cancel";
  EXPECT_EQ(events, Strings{"started"}) << "no event after the cancel";
  EXPECT_FALSE(h->Log().ContainsPrefix("DOWNLOAD STATUS"));
}

TEST_F(ManagerTest, ACancelFromTheStartedEventStopsBeforeAnyDownload) {
  SizedLocation location(300, 100);
  Boot(location.FileUrl());
  AddManager();
  manager->OnBundlesUpdateStarted.AddListener([this] { manager->CancelOperations(); });
  manager->UpdateBundlesIfNeeded();
  ASSERT_TRUE(StepUntil(*h, [&] { return !events.empty(); })) << "the update never started";
  h->Step(60);
  EXPECT_EQ(events, Strings{"started"});
  EXPECT_FALSE(h->Log().Contains("DOWNLOAD STARTED"));
  EXPECT_TRUE(progress.empty());
}

TEST_F(ManagerTest, ASecondLaunchDownloadsOnlyWhatTheFirstDidNotFinish) {
  SizedLocation location(300, 100);
  {
    ScriptedHttpServer cutting(location.Path());
    cutting.Set("/bundles/s.bin", ScriptedHttpServer::FileCutAfter(40));
    Boot(cutting.BaseUrl());
    AddManager();
    Update();
    EXPECT_EQ(events, (Strings{"started", "failed"})) << "no completion without the whole content";
    h.reset();
  }
  LocalHttpServer nginx(location.Path());
  ASSERT_TRUE(nginx.IsRunning()) << nginx.Error();
  Boot(nginx.BaseUrl());
  AddManager();
  Update();
  EXPECT_EQ(events, (Strings{"started", "completed"}));
  EXPECT_EQ(Lines("TOTAL BYTES"), (Strings{"TOTAL BYTES 0: 0", "TOTAL BYTES 1: 60"}));
  EXPECT_TRUE(h->Log().Contains("DOWNLOAD STATUS: Succeeded"));
  ASSERT_FALSE(progress.empty());
  // The first key had nothing to fetch: its download succeeds before any progress is reported.
  Strings texts = h->Log().Texts();
  auto firstStatus = std::find(texts.begin(), texts.end(), "DOWNLOAD STATUS: Succeeded");
  ASSERT_NE(firstStatus, texts.end());
  EXPECT_TRUE(std::none_of(texts.begin(), firstStatus, [](const std::string& t) {
    return t.starts_with("DOWNLOAD PERCENTAGE");
  })) << "the first key had nothing to fetch and reported no progress";
}

TEST_F(ManagerTest, TwoUpdatesAtOnceBothRaiseTheirEvents) {
  SizedLocation location(300, 100);
  Boot(location.FileUrl());
  AddManager();
  manager->UpdateBundlesIfNeeded();
  manager->UpdateBundlesIfNeeded();
  ASSERT_TRUE(StepUntil(*h, [&] { return Count("completed") == 2; }));
  EXPECT_EQ(Count("started"), 2);
  EXPECT_EQ(Count("failed"), 0);
}

TEST_F(ManagerTest, LoadObjectMakesTheKeysObjectAndReleaseInstanceDestroysIt) {
  ContentFixture content;
  content.Pack();
  Boot(content.FileUrl());
  AddManager();
  Ref<SceneObject> made;
  bool isCalled = false, isMissingCalled = false;
  SceneObject* missing = h->Create("placeholder");
  manager->LoadObject("Thing", [&](SceneObject* o) {
    made = o;
    isCalled = true;
  });
  manager->LoadObject("Nope", [&](SceneObject* o) {
    missing = o;
    isMissingCalled = true;
  });
  ASSERT_TRUE(StepUntil(*h, [&] { return isCalled && isMissingCalled; }));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name, "Thing");
  EXPECT_EQ(made->GetTransform().Parent(), nullptr);
  EXPECT_EQ(missing, nullptr) << "a failed load gives none";
  manager->ReleaseInstance(made.Get());
  h->Step();
  EXPECT_FALSE(made);
}

TEST_F(ManagerTest, InstanceIsTheLastCreatedAndTheHookOutlivesIt) {
  Boot(UnresolvableUrl());
  AssetBundleManager* first = AddManager();
  EXPECT_EQ(AssetBundleManager::Instance.Get(), first);
  auto* second = h->Add<AssetBundleManager>("Second");
  EXPECT_EQ(AssetBundleManager::Instance.Get(), second) << "published when created";
  h->Step();  // second's first frame installs its hook
  int failed = 0;
  second->OnBundlesUpdateFailed.AddListener([&] { ++failed; });
  SceneObject::Destroy(&second->GetObject());
  h->Step();
  // The hook stays installed; with its manager gone it does nothing.
  auto size = ContentCatalog::Current()->GetDownloadSizeAsync({"Settings"});
  ASSERT_TRUE(StepUntil(*h, [&] { return size->IsDone(); }));
  EXPECT_EQ(size->Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(events.empty()) << "the first manager's hook was replaced";
}

TEST(AssetBundleManagerErrors, GetDownloadErrorReadsTheFirstRemoteErrorInTheChain) {
  class Op : public AsyncOperation {
   public:
    using AsyncOperation::AsyncOperation;
  };
  // Operations are completed by the catalogue; here one is failed through a real query.
  Harness h(ContentOptions(UnresolvableUrl()));
  auto size = ContentCatalog::Current()->GetDownloadSizeAsync({"x"});
  ASSERT_TRUE(StepUntil(h, [&] { return size->IsDone(); }));
  EXPECT_EQ(AssetBundleManager::GetDownloadError(*size), std::optional<std::string>("Cannot resolve destination host"));
  Op pending("pending");
  EXPECT_EQ(AssetBundleManager::GetDownloadError(pending), std::nullopt) << "not failed";
}

}  // namespace
}  // namespace kp::test

namespace kp::test {
namespace {

// A slow server made millions of "DOWNLOAD PERCENTAGE" lines: one per frame.
TEST_F(ManagerTest, ThePercentageIsLoggedWhenItsWholePercentChanges) {
  SizedLocation location(300, 100);
  ScriptedHttpServer server(location.Path());
  server.Set("/bundles/p.bin", ScriptedHttpServer::FileHeldAfter(150));
  Boot(server.BaseUrl());
  AddManager();
  manager->UpdateBundlesIfNeeded();
  ASSERT_TRUE(StepUntil(*h, [&] { return Has(0.375f); }));
  h->Step(60);  // held at 37.5 %
  server.Release();
  ASSERT_TRUE(StepUntil(*h, [&] { return Count("completed") == 1; }));
  Strings lines = Lines("DOWNLOAD PERCENTAGE: ");
  EXPECT_GE(progress.size(), 60u) << "the event is still raised every frame";
  EXPECT_LE(lines.size(), 6u) << testing::PrintToString(lines);
  EXPECT_TRUE(InOrder(lines, {"DOWNLOAD PERCENTAGE: 0.375"}));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "DOWNLOAD PERCENTAGE: 0.375"), 1);
}

// A bundle refused when it was unpacked (here: it carries a file the app ships) left the home
// screen empty a second after the failure popup appeared.
TEST_F(ManagerTest, AKeyWhoseAssetCannotBeLoadedEndsTheUpdateFailedOnEveryLaunch) {
  SampleData::Register(Registry::Get());
  OtherData::Register(Registry::Get());
  struct Case {
    const char* label;
    bool isRefused;
  };
  for (const Case& c : {Case{"usable", false}, Case{"a bundle carries scenes/Balloons.json", true}}) {
    SCOPED_TRACE(c.label);
    fs::remove_all(cache.Path());
    ContentFixture content;
    content.Write("scenes/Balloons.json", R"({"name": "Balloons", "objects": []})");
    content.Write("content.json", std::string(R"({
      "bundles": {"a": {"folder": "alpha"}, "b": {"folder": "beta"}, "evil": {"folder": "scenes"}},
      "keys": {"ContentPreviews": {"bundles": ["b"]},
               "Settings": {"bundles": )") +
                                      (c.isRefused ? R"(["a", "evil"])" : R"(["a"])") +
                                      R"(, "asset": "alpha/Data.json"}}})");
    content.Pack();
    for (int launch = 0; launch < 2; ++launch) {
      SCOPED_TRACE(launch == 0 ? "downloading" : "all cached");
      Boot(content.FileUrl());
      AddManager();
      Update();
      Strings wanted = launch == 0 ? Strings{"started"} : Strings{};
      wanted.push_back(c.isRefused ? "failed" : "completed");
      EXPECT_EQ(events, wanted);
      if (c.isRefused) {
        Strings errors = Lines("DOWNLOAD ERROR: ");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("the content of 'Settings' cannot be used"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("'scenes/Balloons.json', a file the app ships"), std::string::npos) << errors[0];
        EXPECT_FALSE(h->Log().Contains("DOWNLOAD COMPLETED"));
      }
      h.reset();
    }
  }
}

}  // namespace
}  // namespace kp::test
