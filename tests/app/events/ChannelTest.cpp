// Channels and plain listeners, driven through scene files: the order listeners answer in, what
// a raise does while responses change the list, the payloads, and a channel shared by two scenes.
#include <functional>

#include "app/events/EventChannels.h"
#include "engine/core/SceneObject.h"
#include "tests/support/EventScenes.h"

namespace kp::test {
namespace {

using app::EventListener;
using app::EventSO;
using nlohmann::json;

// Checks in which order a channel's listeners answer, and what happens when a response changes the
// list during a raise. Each table row lists listeners that become scene objects wired to one
// channel file. A raise starts at the Log object's probe, passes through the channel to the
// responses, and these write to a shared journal that is compared with the expected entries.
// Listeners register in the order they are listed and answer from the last to the first, which
// every expected journal relies on.
constexpr const char* kPing = "events/Ping.json";
constexpr const char* kCount = "events/Count.json";

// A listener object: its response records its name, then runs the extra targets.
struct ListenerSpec {
  // Serves as the object's name and as the text its response records, so it must be unique within
  // a scene for lookups by name to work.
  std::string name;
  json extraTargets = json::array();
  // When false the object is built inactive, and its listener stays off the channel until
  // something activates it.
  bool isActive = true;
};

class ChannelTest : public EventsTest {
 protected:
  // The channel files are written here so that they exist before a test body builds a scene naming
  // them.
  ChannelTest() {
    WriteChannel(kPing, "EventSO");
    WriteChannel(kCount, "IntEventSO");
  }
  // Log (the probe that records and raises: Fire raises Ping, FireInt raises Count) and the listeners.
  void BuildListeners(const std::vector<ListenerSpec>& listeners, const std::string& type = "EventListener",
                      const std::string& channel = kPing) {
    json objects = json::array();
    // The int target has no fixed argument, so the number given to FireInt is what reaches the
    // channel. Ping's target needs none, as that channel carries no value.
    objects.push_back(Object("Log", json::array({{{"type", "Probe"},
                                                  {"onFire", json::array({RaiseTarget(kPing)})},
                                                  {"onFireInt", json::array({RaiseTarget(kCount)})}}})));
    for (const ListenerSpec& l : listeners) {
      json response = json::array();
      // An int listener records only the value it receives, not its name, so a journal of several
      // int listeners could not tell them apart.
      if (type == "IntEventListener")
        response.push_back(LogTarget("RecordInt"));
      else
        response.push_back(LogTarget("Record", l.name));
      // The extra targets follow the recording, so a listener that disables itself or others has
      // already left its name in the journal for this raise.
      for (const json& t : l.extraTargets) response.push_back(t);
      objects.push_back(
          Object(l.name, json::array({{{"type", type}, {"Event", channel}, {"Response", response}}}), l.isActive));
    }
    Build(Scene(objects));
  }
  EventSO* Ping() { return Channel<EventSO>(kPing); }
  EventListener* ListenerOf(const std::string& name) { return Component<EventListener>(name); }
  void Fire() { Log()->Fire(); }
  // Separates the entries of one raise from those of the next, so a name that moves from one raise
  // to the other fails the comparison.
  void Mark() { Journal().push_back("|"); }
};

struct OrderCase {
  // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
  // digits and underscores.
  std::string name;
  std::vector<ListenerSpec> listeners;
  // Takes the base fixture because OrderTest is declared later and itself needs this struct. The
  // lambdas cast down to OrderTest, which is valid because OrderTest's body passes itself.
  std::function<void(ChannelTest&)> act;
  std::vector<std::string> expected;
  // Has to match the channel below: an IntEventListener row must also name the int channel.
  std::string listenerType = "EventListener";
  std::string channel = kPing;
};

// The using declarations turn the fixture's protected helpers public, since the lambdas in the
// table are not members and could not call them otherwise.
class OrderTest : public ChannelTest, public ::testing::WithParamInterface<OrderCase> {
 public:
  using ChannelTest::Fire;
  using ChannelTest::ListenerOf;
  using ChannelTest::Mark;
  using ChannelTest::Ping;
  Harness& H() { return *h; }
};

TEST_P(OrderTest, ListenersAnswerInTheirOrder) {
  const OrderCase& c = GetParam();
  BuildListeners(c.listeners, c.listenerType, c.channel);
  c.act(*this);
  EXPECT_EQ(Journal(), c.expected);
}

json Deactivate(const std::string& object) { return Target(object, "SetActive", false); }
json Activate(const std::string& object) { return Target(object, "SetActive", true); }

const std::vector<ListenerSpec> kABC = {{"A"}, {"B"}, {"C"}};

// In the nested raise case the list is A, B, C. C answers, then B records itself, leaves and
// raises again; the inner raise reaches C and A, and the outer one then goes on to A, giving C, B,
// C, A, A.
INSTANTIATE_TEST_SUITE_P(
    Raise, OrderTest,
    ::testing::Values(
        OrderCase{"NoListenersNothingHappens", {}, [](ChannelTest& test) { static_cast<OrderTest&>(test).Fire(); }, {}},
        OrderCase{"LastEnabledAnswersFirst",
                  kABC,
                  [](ChannelTest& test) { static_cast<OrderTest&>(test).Fire(); },
                  {"C", "B", "A"}},
        OrderCase{"SelfDisablingListenerLeavesDuringTheRaise",
                  {{"A"}, {"B", json::array({Deactivate("B")})}, {"C"}},
                  [](ChannelTest& test) {
                    // B's removal moves C from index 1 + 1 down to 1 but leaves A at 0, so A must
                    // still answer in the same raise. The second raise shows that B is gone.
                    auto& o = static_cast<OrderTest&>(test);
                    o.Fire();
                    o.Mark();
                    o.Fire();
                  },
                  {"C", "B", "A", "|", "C", "A"}},
        OrderCase{"ListenerEnabledDuringARaiseAnswersTheNext",
                  {{"A"}, {"B"}, {"C", json::array({Activate("D")})}, {"D", json::array(), false}},
                  [](ChannelTest& test) {
                    // D is appended behind the point the walk has reached, so the first raise
                    // passes it by. In the second it is the newest entry and answers first.
                    auto& o = static_cast<OrderTest&>(test);
                    o.Fire();
                    o.Mark();
                    o.Fire();
                  },
                  {"C", "B", "A", "|", "D", "C", "B", "A"}},
        // B, A, then B again: one unregistration removes B's earlier entry, so B still answers first.
        OrderCase{"DuplicateAnswersTwiceAndOneUnregistrationRemovesTheEarlierEntry",
                  {{"B"}, {"A"}},
                  [](ChannelTest& test) {
                    auto& o = static_cast<OrderTest&>(test);
                    // Registering B by hand adds a second entry: the channel does not filter
                    // duplicates. The list is then B, A, B.
                    o.Ping()->RegisterListener(o.ListenerOf("B"));
                    o.Fire();
                    o.Mark();
                    // The list becomes A, B. Had the later entry been removed, it would be B, A
                    // and the last raise would record A before B.
                    o.Ping()->UnregisterListener(o.ListenerOf("B"));
                    o.Fire();
                  },
                  {"B", "A", "B", "|", "B", "A"}},
        OrderCase{"ReEnabledListenerAnswersFirst",
                  kABC,
                  [](ChannelTest& test) {
                    auto& o = static_cast<OrderTest&>(test);
                    // Disabling takes A out of A, B, C, and enabling appends it, giving B, C, A.
                    o.H().Find("A")->SetActive(false);
                    o.H().Find("A")->SetActive(true);
                    o.Fire();
                  },
                  {"A", "C", "B"}},
        OrderCase{"UnregisteringAnAbsentListenerChangesNothing",
                  {{"A"}, {"B"}, {"D", json::array(), false}},
                  [](ChannelTest& test) {
                    // D was built inactive and never registered, so removing it must leave A and B
                    // alone.
                    auto& o = static_cast<OrderTest&>(test);
                    o.Ping()->UnregisterListener(o.ListenerOf("D"));
                    o.Fire();
                  },
                  {"B", "A"}},
        // B leaves and raises again: the inner raise runs to its end before the outer one goes on.
        OrderCase{"ResponseRaisesTheSameChannelAgain",
                  {{"A"}, {"B", json::array({Deactivate("B"), RaiseTarget(kPing)})}, {"C"}},
                  [](ChannelTest& test) { static_cast<OrderTest&>(test).Fire(); },
                  {"C", "B", "C", "A", "A"}},
        OrderCase{"IntResponseReceivesTheRaisedValue",
                  {{"A"}},
                  [](ChannelTest& test) {
                    static_cast<OrderTest&>(test).H().Find("Log")->GetComponent<Probe>()->FireInt(-42);
                  },
                  {"int:-42"},
                  "IntEventListener",
                  kCount},
        OrderCase{"NoArgumentResponseIsInvokedWithout",
                  {{"A", json::array({LogTarget("Hit")})}},
                  [](ChannelTest& test) { static_cast<OrderTest&>(test).Fire(); },
                  {"A", "hit:Log"}}),
    [](const ::testing::TestParamInfo<OrderCase>& testInfo) { return testInfo.param.name; });

// Responses that take other listeners off the list: the walk never passes the end, and each
// listener still registered answers once.
struct RemovalCase {
  std::string name;
  std::vector<ListenerSpec> listeners;
  std::vector<std::string> expected;
};

class RemovalTest : public ChannelTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, EveryRemainingListenerAnswersOnce) {
  // The first raise runs while entries are being removed, and the second shows what is left on the
  // list.
  BuildListeners(GetParam().listeners);
  Fire();
  Mark();
  Fire();
  EXPECT_EQ(Journal(), GetParam().expected);
}

// With A, B, C, D listed, D removing A and B moves C from index 2 to 0, yet C must answer once and
// D not again. In OneEachSide, C removes A and D, so B slides from 1 to 0 and must still be
// reached. When C removes all three, the second raise adds nothing after the mark.
INSTANTIATE_TEST_SUITE_P(
    Raise, RemovalTest,
    ::testing::Values(RemovalCase{"TwoNotYetAnswered",
                                  {{"A"}, {"B"}, {"C"}, {"D", json::array({Deactivate("A"), Deactivate("B")})}},
                                  {"D", "C", "|", "D", "C"}},
                      RemovalCase{"TwoAlreadyAnswered",
                                  {{"A"}, {"B", json::array({Deactivate("C"), Deactivate("D")})}, {"C"}, {"D"}},
                                  {"D", "C", "B", "A", "|", "B", "A"}},
                      RemovalCase{"OneEachSide",
                                  {{"A"}, {"B"}, {"C", json::array({Deactivate("A"), Deactivate("D")})}, {"D"}},
                                  {"D", "C", "B", "|", "C", "B"}},
                      RemovalCase{
                          "ItselfAndEveryOther",
                          {{"A"}, {"B"}, {"C", json::array({Deactivate("A"), Deactivate("B"), Deactivate("C")})}},
                          {"C", "|"}}),
    [](const ::testing::TestParamInfo<RemovalCase>& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace kp::test
