// Listeners bound through asset references: the channel loads when the listener is enabled, from
// a content bundle or from the assets folder, and it is the same object the raisers use.
#include "app/events/AddressableListeners.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/core/SceneObject.h"
#include "tests/support/CatalogTestSupport.h"
#include "tests/support/EventScenes.h"

namespace kp::test {
namespace {

using app::BoolEventListenerAddressable;
using app::BoolEventSO;
using nlohmann::json;

constexpr const char* kLocal = "events/Local.json";    // in the assets folder only
constexpr const char* kRemote = "events/Remote.json";  // in the content bundle "ev" only

class AddressableTest : public EventsTest {
 protected:
  AddressableTest() {
    content.Write("events/Remote.json", R"({"type": "BoolEventSO", "fields": {}})");
    content.Write("content.json", R"({"bundles": {"ev": {"folder": "events"}},
                                      "keys": {"Remote": {"bundles": ["ev"], "asset": "events/Remote.json"}}})");
    content.Pack();
    WriteChannel(kLocal, "BoolEventSO");
    WriteChannel("events/Wrong.json", "IntEventSO");
    Reboot(ContentOptions(content.FileUrl()));
  }

  // Log raises the local channel with true; Ear listens through the reference key.
  void BuildEar(const std::string& key, json extra = json::array()) {
    json objects = json::array(
        {Object("Log", json::array({{{"type", "Probe"}, {"onFire", json::array({RaiseTarget(kLocal, true)})}}})),
         Object("Ear",
                json::array({{{"type", "BoolEventListenerAddressable"},
                              {"assetReference", {{"key", key}}},
                              {"Response", json::array({LogTarget("Record", "ear"), LogTarget("RecordBool")})}}}))});
    for (auto& o : extra) objects.push_back(o);
    Build(Scene(objects));
  }
  BoolEventListenerAddressable* Ear() { return Component<BoolEventListenerAddressable>("Ear"); }
  bool IsRegistered(BoolEventSO* channel, app::BoolEventListener* listener) {
    for (size_t i = 0; channel && i < channel->ListenerCount(); ++i)
      if (channel->ListenerAt(i) == listener) return true;
    return false;
  }
  bool WaitRegistered() {
    return StepUntil(*h, [&] { return IsRegistered(Ear()->Event.Get(), Ear()); });
  }
  bool WaitIdle() {
    bool isIdle = StepUntil(*h, [&] { return ContentCatalog::Current()->PendingCount() == 0; });
    h->Step(3);  // completions report in the frames after
    return isIdle;
  }

  ContentFixture content;
};

TEST_F(AddressableTest, RaiseDuringTheLoadIsNotHeardARaiseAfterItIs) {
  BuildEar(kLocal);
  BoolEventSO* channel = Channel<BoolEventSO>(kLocal);
  Log()->Fire();
  EXPECT_TRUE(Journal().empty());
  ASSERT_TRUE(WaitRegistered());
  EXPECT_EQ(Ear()->Event.Get(), channel);  // the very object the raiser's wiring names
  Log()->Fire();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ear", "bool:true"}));
}

TEST_F(AddressableTest, AChannelFromABundleIsTheObjectItsPathLoads) {
  BuildEar("Remote");
  ASSERT_TRUE(WaitRegistered());
  BoolEventSO* channel = Ear()->Event.Get();
  EXPECT_EQ(Channel<BoolEventSO>(kRemote), channel);
  channel->Raise(false);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ear", "bool:false"}));
}

TEST_F(AddressableTest, FailedLoadIsLoggedAndTheListenerStaysDeaf) {
  BuildEar("events/Missing.json");
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(h->Log().Count("AssetReference failed to load."), 1);
  EXPECT_EQ(Ear()->Event.Get(), nullptr);
  Log()->Fire();
  EXPECT_EQ(Channel<BoolEventSO>(kLocal)->ListenerCount(), 0u);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(AddressableTest, DisablingAfterRegistrationStopsAtOnceAndReleasesTheChannel) {
  BuildEar("Remote");
  ASSERT_TRUE(WaitRegistered());
  Ref<BoolEventSO> first = Ear()->Event.Get();
  h->Find("Ear")->SetActive(false);
  EXPECT_EQ(first->ListenerCount(), 0u);
  first->Raise(true);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(Ear()->assetReference.IsValid());
  h->Step();
  // Nothing else named it, so it is unloaded; a later load is a fresh channel with a fresh list.
  EXPECT_FALSE(h->GetEngine().Assets().IsLoaded(kRemote));
  EXPECT_EQ(first.Get(), nullptr);
  h->Find("Ear")->SetActive(true);
  ASSERT_TRUE(WaitRegistered());
  EXPECT_EQ(Ear()->Event->ListenerCount(), 1u);
}

// Disabled in the frame it was enabled: the load that completes later registers nothing.
TEST_F(AddressableTest, DisablingBeforeTheLoadCompletesRegistersNothing) {
  BuildEar(kLocal);
  h->Find("Ear")->SetActive(false);
  ASSERT_TRUE(WaitIdle());
  BoolEventSO* channel = Channel<BoolEventSO>(kLocal);
  EXPECT_EQ(channel->ListenerCount(), 0u);
  Log()->Fire();
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(Ear()->assetReference.IsValid());

  // Enabled again: it loads afresh and listens.
  h->Find("Ear")->SetActive(true);
  ASSERT_TRUE(WaitRegistered());
  Log()->Fire();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ear", "bool:true"}));
}

TEST_F(AddressableTest, DisableAndEnableAgainRegistersAgainAtTheEnd) {
  auto plain = [](const std::string& name, bool isActive) {
    return Object(name,
                  json::array({{{"type", "BoolEventListener"},
                                {"Event", kLocal},
                                {"Response", json::array({LogTarget("Record", name)})}}}),
                  isActive);
  };
  BuildEar(kLocal, json::array({plain("Plain", true), plain("Late", false)}));
  ASSERT_TRUE(WaitRegistered());
  h->Find("Late")->SetActive(true);
  Log()->Fire();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Late", "ear", "bool:true", "Plain"}));

  Journal().clear();
  h->Find("Ear")->SetActive(false);
  h->Find("Ear")->SetActive(true);
  ASSERT_TRUE(WaitRegistered());
  Log()->Fire();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ear", "bool:true", "Late", "Plain"}));
}

TEST_F(AddressableTest, AnAssetOfAnotherTypeIsLoggedAndNotRegistered) {
  BuildEar("events/Wrong.json");
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Ear()->Event.Get(), nullptr);
  EXPECT_TRUE(
      h->Log().ContainsPrefix("BoolEventListenerAddressable on 'Ear': asset 'events/Wrong.json' is a IntEventSO"));
  EXPECT_EQ(h->Log().Count("AssetReference failed to load."), 0);
}

// A channel the catalogue loaded first and a scene then named by its path stays loaded when the
// listener lets it go: the raiser keeps reaching whoever listens to it next.
TEST_F(AddressableTest, AChannelAScenesNamesOutlivesTheListenersRelease) {
  BuildEar("Remote");
  ASSERT_TRUE(WaitRegistered());
  Build(Scene(json::array(
      {Object("Raiser", json::array({{{"type", "Probe"}, {"onFire", json::array({RaiseTarget(kRemote, true)})}}}))})));
  Ref<BoolEventSO> channel = Ear()->Event.Get();
  h->Find("Ear")->SetActive(false);
  h->Step(2);
  ASSERT_NE(channel.Get(), nullptr);
  EXPECT_TRUE(h->GetEngine().Assets().IsLoaded(kRemote));
  h->Find("Ear")->SetActive(true);
  ASSERT_TRUE(WaitRegistered());
  EXPECT_EQ(Ear()->Event.Get(), channel.Get());
  Component<Probe>("Raiser")->Fire();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ear", "bool:true"}));
}

}  // namespace
}  // namespace kp::test
