// The catalogue's main paths, over file:// and over HTTP from nginx on loopback: sizes, downloads
// into the cache, typed asset loads and their release, instances released by the object alone,
// completion callbacks, and a start without network that still knows its keys.
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "engine/catalog/AssetReference.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "tests/support/CatalogTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace kp::test {
namespace {

namespace fs = std::filesystem;

enum class Transport { File, Http };

// Runs the same tests once per transport. A test may assume packed content, an empty cache folder
// and a running app when its body starts; it boots again by hand if it needs a later start.
class CatalogTest : public ::testing::TestWithParam<Transport> {
 protected:
  // The order matters: the content is packed before the server starts on its output folder, and
  // the server must be up before Boot asks for its address. If the server does not start, the
  // fatal failure here makes gtest skip the test body.
  void SetUp() override {
    SampleData::Register(Registry::Get());
    OtherData::Register(Registry::Get());
    content.Pack();
    if (GetParam() == Transport::Http) {
      server = std::make_unique<LocalHttpServer>(content.OutDir());
      ASSERT_TRUE(server->IsRunning()) << server->Error();
    }
    Boot();
  }
  // The server pointer decides, not the test parameter, so the answer changes to the file URL once
  // the server is reset.
  std::string Url() const { return server ? server->BaseUrl() : content.FileUrl(); }
  void Boot() {
    // The old app must be gone before the new one is built. Assigning over it would construct the
    // second harness while the first still lived, and both would share the cache folder and the
    // single ContentCatalog::Current().
    h.reset();
    h = std::make_unique<Harness>(ContentOptions(Url(), cache.Path()));
  }
  ContentCatalog& Catalog() { return *ContentCatalog::Current(); }
  // Steps frames until the operation is done. True means finished, not successful: failed
  // operations end here too, so callers look at Status() afterwards.
  template <class Op>
  bool Finish(const std::shared_ptr<Op>& op) {
    return StepUntil(*h, [&] { return op->IsDone(); });
  }
  // Expected sizes come from the catalogue that was just packed, so no test holds a fixed byte
  // count. The bundle name must exist, as the pointer is followed unchecked.
  int64_t Size(const std::string& bundle) const { return content.catalog.FindBundle(bundle)->size; }

  // Members are destroyed from the bottom up: the app goes first, then the server, then the cache
  // and content folders they were using. Moving h above the others would pull the folders away
  // from a running app.
  ContentFixture content;
  TempDir cache;
  std::unique_ptr<LocalHttpServer> server;
  std::unique_ptr<Harness> h;
};

TEST_P(CatalogTest, SizesDownloadsAndThenFindsEverythingCached) {
  auto alpha = Catalog().GetDownloadSizeAsync({"Alpha"});
  auto both = Catalog().GetDownloadSizeAsync({"Both", "Alpha"});
  ASSERT_TRUE(Finish(alpha) && Finish(both));
  EXPECT_EQ(alpha->Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(alpha->Result(), Size("a"));
  // Key Both needs bundles a and b, and Alpha needs a. Asking for the two together must give a +
  // b, not 2a + b.
  EXPECT_EQ(both->Result(), Size("a") + Size("b")) << "shared bundles count once";

  auto download = Catalog().DownloadDependenciesAsync({"Alpha", "Thing"});
  ASSERT_TRUE(Finish(download));
  ASSERT_EQ(download->Status(), AsyncOperationStatus::Succeeded) << download->Exception()->Describe();
  EXPECT_EQ(download->GetDownloadStatus().totalBytes, Size("a") + Size("b"));
  EXPECT_EQ(download->DownloadedBytes(), Size("a") + Size("b"));
  EXPECT_FLOAT_EQ(download->PercentComplete(), 1.0f);
  EXPECT_TRUE(Catalog().IsBundleCached("a") && Catalog().IsBundleCached("b"));
  // The cached archive is named after its hash and not after the bundle.
  EXPECT_TRUE(Exists(cache.File("bundles/" + content.catalog.FindBundle("b")->sha256 + ".tar")));
  EXPECT_TRUE(fs::is_empty(cache.File("partial"))) << "no part file stays behind";

  auto again = Catalog().GetDownloadSizeAsync({"Both"});
  ASSERT_TRUE(Finish(again));
  EXPECT_EQ(again->Result(), 0);
  auto nothing = Catalog().DownloadDependenciesAsync({"Both"});
  // There is no frame step between the call and this check, so code that starts a download may
  // find it finished already.
  EXPECT_TRUE(nothing->IsDone()) << "nothing to fetch: done at once";
  EXPECT_EQ(nothing->Status(), AsyncOperationStatus::Succeeded);
}

TEST_P(CatalogTest, IntersectionDownloadsOnlySharedBundles) {
  // Both lists a and b, Alpha lists a; the bundles common to the two keys are therefore just a.
  auto download = Catalog().DownloadDependenciesAsync({"Both", "Alpha"}, MergeMode::Intersection);
  ASSERT_TRUE(Finish(download));
  EXPECT_EQ(download->Status(), AsyncOperationStatus::Succeeded);
  EXPECT_TRUE(Catalog().IsBundleCached("a"));
  EXPECT_FALSE(Catalog().IsBundleCached("b"));
}

TEST_P(CatalogTest, TypedReferencesYieldTheirTypeOrNone) {
  AssetReferenceT<SampleData> sample("Alpha");
  AssetReferenceT<OtherData> wrongType("Alpha");
  AssetReference byPath("alpha/Other.json");
  AssetHandle<SampleData> loaded = sample.LoadAssetAsync();
  AssetHandle<OtherData> other = wrongType.LoadAssetAsync();
  auto untyped = byPath.LoadAssetAsync();
  int completions = 0;
  loaded.OnCompleted([&](const AssetHandle<SampleData>& done) {
    ++completions;
    EXPECT_TRUE(done.IsDone());
  });
  ASSERT_TRUE(StepUntil(*h, [&] { return loaded.IsDone() && other.IsDone() && untyped->IsDone(); }));
  // The callback may run a frame later than the moment the load reports done, so one more step is
  // taken before counting.
  h->Step();
  EXPECT_EQ(completions, 1);
  ASSERT_EQ(loaded.Status(), AsyncOperationStatus::Succeeded) << loaded.Exception()->Describe();
  ASSERT_TRUE(loaded.Result());
  EXPECT_EQ(loaded.Result()->value, 7);
  EXPECT_EQ(sample.GetAsset(), loaded.Result());
  EXPECT_EQ(other.Status(), AsyncOperationStatus::Succeeded) << "the load works; the type does not fit";
  // A type mismatch is not a failure: the status is Succeeded and the result is null. Code that
  // uses a typed reference has to check the result as well as the status.
  EXPECT_EQ(other.Result(), nullptr);
  EXPECT_EQ(wrongType.GetAsset(), nullptr);
  EXPECT_TRUE(dynamic_cast<OtherData*>(untyped->Result())) << "an asset path inside a bundle loads too";
}

// A load still running when the app ends goes with the catalogue, its completion callback too.
TEST_P(CatalogTest, ALoadThatNeverCompletesIsFreedWithTheCatalogue) {
  // A weak pointer watches the operation without keeping it alive; a shared one would make the
  // final check fail by itself.
  std::weak_ptr<AssetLoadOperation> load;
  {
    // The inner scope ends the reference and the handle before the app is shut down, and no frame
    // is stepped in between. Whatever still holds the load after that belongs to the engine. A
    // stored callback that owned its own operation would form a cycle, and the weak pointer would
    // not expire.
    AssetReferenceT<SampleData> sample("Alpha");
    AssetHandle<SampleData> handle = sample.LoadAssetAsync();
    handle.OnCompleted([](const AssetHandle<SampleData>&) {});
    load = handle.Operation();
  }
  h.reset();
  EXPECT_TRUE(load.expired());
}

TEST_P(CatalogTest, ReleasedAssetsUnloadOnceNothingHoldsThem) {
  AssetReferenceT<SampleData> first("Alpha"), second("Alpha");
  auto a = first.LoadAssetAsync();
  auto b = second.LoadAssetAsync();
  ASSERT_TRUE(StepUntil(*h, [&] { return a.IsDone() && b.IsDone(); }));
  ASSERT_TRUE(a.Result());
  EXPECT_EQ(a.Result(), b.Result()) << "one asset, held twice";
  // This Ref does not keep the asset loaded; it turns false once the asset is unloaded, which the
  // checks below rely on.
  Ref<SampleData> asset = a.Result();
  asset->value = 99;  // run-time change, gone with the asset

  // Two references hold one asset, so the first release leaves one hold. The second removes the
  // last, but the unload waits for the end of the frame, and code in the same frame can still use
  // the asset.
  first.ReleaseAsset();
  h->Step();
  EXPECT_TRUE(asset) << "still held by the second reference";
  second.ReleaseAsset();
  EXPECT_TRUE(asset) << "unloaded at the end of the frame, not at once";
  h->Step();
  EXPECT_FALSE(asset);
  EXPECT_FALSE(h->GetEngine().Assets().IsLoaded("alpha/Data.json"));

  auto again = first.LoadAssetAsync();
  ASSERT_TRUE(StepUntil(*h, [&] { return again.IsDone(); }));
  ASSERT_TRUE(again.Result());
  // The value was set to 99 above; reading 7 shows that the data came from the file again and not
  // from a surviving object.
  EXPECT_EQ(again.Result()->value, 7) << "loaded afresh";
  // The log is emptied so that the warning found below must come from the second of the two
  // releases.
  h->Log().Clear();
  Catalog().Release(again.Operation());
  Catalog().Release(again.Operation());
  EXPECT_TRUE(h->Log().ContainsPrefix("Content catalogue: the load of 'Alpha' was released twice"));
}

TEST_P(CatalogTest, InstancesAreReleasedByTheObjectAlone) {
  auto made = Catalog().InstantiateAsync("Thing");
  ASSERT_TRUE(Finish(made));
  ASSERT_EQ(made->Status(), AsyncOperationStatus::Succeeded) << made->Exception()->Describe();
  Ref<SceneObject> thing = made->Result();
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->name, "Thing");
  EXPECT_EQ(h->Find("Thing"), thing.Get()) << "at the root of the active scene";

  SceneObject* stranger = h->Create("Stranger");
  // ReleaseInstance tells by its result whether the object was one of the catalogue's own
  // instances; for others it returns false and does not destroy them.
  EXPECT_FALSE(Catalog().ReleaseInstance(stranger));
  h->Step();
  EXPECT_TRUE(h->Find("Stranger")) << "an object the catalogue did not make is left alone";

  EXPECT_TRUE(Catalog().ReleaseInstance(thing.Get()));
  EXPECT_FALSE(Catalog().ReleaseInstance(thing.Get())) << "released once";
  h->Step();
  EXPECT_FALSE(thing);
  // The object is gone after the first step. The prefab asset it was made from is checked after a
  // second one, since its unload follows the loss of the last instance.
  h->Step();
  EXPECT_FALSE(h->GetEngine().Assets().IsLoaded("beta/Thing.prefab.json"))
      << "the prefab is unloaded with its last instance";
}

TEST_P(CatalogTest, AnInstanceDestroyedByASceneChangeDropsItsHold) {
  auto made = Catalog().InstantiateAsync("Thing");
  ASSERT_TRUE(Finish(made) && made->Result());
  // The object is destroyed directly and ReleaseInstance is not called, so the catalogue has to
  // notice by itself that the instance is gone and give up the prefab within the three steps.
  SceneObject::Destroy(made->Result());
  h->Step(3);
  EXPECT_FALSE(h->GetEngine().Assets().IsLoaded("beta/Thing.prefab.json"));
}

TEST_P(CatalogTest, UnknownKeysAndKeysWithoutAssetFailClearly) {
  std::vector<std::string> hooked;
  Catalog().SetExceptionHandler(
      [&](const AsyncOperation&, const OperationException& e) { hooked.push_back(typeid(e).name()); });
  // Three ways to fail: a key that does not exist, a key that lists bundles but names no asset,
  // and an asset that loads but is not a prefab.
  auto size = Catalog().GetDownloadSizeAsync({"Nope"});
  auto noAsset = Catalog().LoadAssetAsync("Both");
  auto notPrefab = Catalog().InstantiateAsync("Alpha");
  ASSERT_TRUE(Finish(size) && Finish(noAsset) && Finish(notPrefab));
  EXPECT_EQ(size->Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(size->Result(), 0) << "a failed size query reports 0";
  ASSERT_TRUE(size->Exception());
  EXPECT_TRUE(size->Exception()->Find<InvalidKeyException>());
  EXPECT_NE(size->Exception()->Message().find("'Nope'"), std::string::npos);
  EXPECT_NE(noAsset->Exception()->Message().find("names no asset"), std::string::npos);
  EXPECT_NE(notPrefab->Exception()->Message().find("not a prefab"), std::string::npos);
  EXPECT_EQ(notPrefab->Result(), nullptr);
  EXPECT_EQ(hooked.size(), 3u) << "the hook hears of every failure";
  // The failure is still written to the log although a handler is installed; the handler adds to
  // the log line and does not replace it.
  EXPECT_TRUE(h->Log().ContainsPrefix("Content catalogue: Download size of [Nope]: No key or asset 'Nope'"));
}

TEST_P(CatalogTest, CompletionCallbacksRunInTheAsyncPhase) {
  auto download = Catalog().DownloadDependenciesAsync({"Alpha"});
  ASSERT_TRUE(Finish(download));
  int calls = 0;
  // The operation is already finished when the callback is registered. It must still wait for the
  // next step, and then run a single time, so callers need not expect to be re-entered from
  // OnCompleted.
  download->OnCompleted([&](AsyncOperation& op) {
    ++calls;
    EXPECT_EQ(&op, download.get());
  });
  EXPECT_EQ(calls, 0) << "not inside OnCompleted, even when already done";
  h->Step();
  EXPECT_EQ(calls, 1);
  h->Step();
  EXPECT_EQ(calls, 1);
}

TEST_P(CatalogTest, RoutinesAwaitOperations) {
  // A class inside a function cannot use the fixture's helpers, so the routine reaches the
  // catalogue through Current(). The value -1 stands for "not resumed yet": a real size is 0 or
  // more, so the wait below ends as soon as the routine has stored its result.
  struct Waiter : Component {
    std::shared_ptr<DownloadSizeOperation> op;
    int64_t seen = -1;
    Routine Run() {
      op = ContentCatalog::Current()->GetDownloadSizeAsync({"Alpha"});
      co_await op->Wait();
      seen = op->Result();
    }
  };
  auto* waiter = h->Add<Waiter>("Waiter");
  waiter->StartRoutine(waiter->Run());
  ASSERT_TRUE(StepUntil(*h, [&] { return waiter->seen >= 0; }));
  EXPECT_EQ(waiter->seen, Size("a"));
}

TEST_P(CatalogTest, AStartWithoutTheLocationStillKnowsItsKeys) {
  auto download = Catalog().DownloadDependenciesAsync({"Alpha"});
  ASSERT_TRUE(Finish(download));
  // The catalogue copy is written in the background; it lands under catalogs/ by a rename.
  auto isCopyWritten = [&] {
    // The catalogs folder may not exist yet when this is first asked. With an error code the
    // iterator is then simply empty; without one it would throw.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cache.File("catalogs"), ec))
      if (entry.path().extension() == ".json") return true;
    return false;
  };
  // The app must not be closed before the copy is on disk, because the second start has nothing
  // else to read its keys from.
  ASSERT_TRUE(StepUntil(*h, isCopyWritten));
  h.reset();
  // The location is gone: the server is down or the folder moved away.
  const std::string url = Url();
  const bool isHttp = server != nullptr;
  if (isHttp)
    server.reset();
  else
    fs::rename(content.OutDir(), content.OutDir() + "-away");
  h = std::make_unique<Harness>(ContentOptions(url, cache.Path()));
  auto size = Catalog().GetDownloadSizeAsync({"Alpha"});
  ASSERT_TRUE(Finish(size));
  EXPECT_EQ(size->Status(), AsyncOperationStatus::Succeeded);
  // Zero is right here because bundle a was downloaded before the location went away, and a cached
  // bundle costs nothing.
  EXPECT_EQ(size->Result(), 0);
  EXPECT_FALSE(Catalog().IsCatalogFromLocation());
  AssetReferenceT<SampleData> ref("Alpha");
  auto loaded = ref.LoadAssetAsync();
  ASSERT_TRUE(StepUntil(*h, [&] { return loaded.IsDone(); }));
  ASSERT_TRUE(loaded.Result()) << "loads from the cache";
  EXPECT_EQ(loaded.Result()->value, 7);
  auto thing = Catalog().GetDownloadSizeAsync({"Thing"});
  ASSERT_TRUE(Finish(thing));
  // Thing needs bundle b, which the first run did not download, so the full size of b is reported
  // even though it cannot be fetched now.
  EXPECT_EQ(thing->Result(), Size("b")) << "what was never fetched is still missing";
  if (!isHttp) fs::rename(content.OutDir() + "-away", content.OutDir());
}

// The generated names end in File or Http, so a failing test shows its transport.
INSTANTIATE_TEST_SUITE_P(Transports, CatalogTest, ::testing::Values(Transport::File, Transport::Http),
                         [](const auto& testInfo) { return testInfo.param == Transport::File ? "File" : "Http"; });

}  // namespace
}  // namespace kp::test
