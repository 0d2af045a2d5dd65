// What each channel carries from a raiser's wiring to a listener's response, the warning for a
// listener without a channel, the order of a raiser's targets, and a channel shared by two scenes.
#include "app/events/EventChannels.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "tests/support/EventScenes.h"

namespace kp::test {
namespace {

using nlohmann::json;

// Checks that a value named in a raiser's wiring arrives unchanged at a listener's response, for
// each channel type in the table. A row gives the channel and listener types, the raised value,
// the operation that records it and the expected journal entry. The tests after the table use the
// same scene helpers for a listener with no channel, for the order of a raiser's targets, and for
// a channel that outlives a scene change.
struct PayloadCase {
  std::string name;
  std::string channelType;
  std::string listenerType;
  // An empty optional differs from a null json value: the first wires no argument, while the
  // second raises a string channel with a missing string.
  std::optional<json> raised;  // the raiser's fixed argument (none: Raise without one)
  // Must name an operation that accepts the channel's payload, as the value is passed to it
  // directly.
  std::string record;          // the probe operation the response calls with the value
  std::string expected;
};

class PayloadTest : public EventsTest, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(PayloadTest, TheRaisedValueReachesTheResponseUnchanged) {
  const PayloadCase& c = GetParam();
  WriteChannel("events/Channel.json", c.channelType);
  json response = json::array({LogTarget(c.record)});
  // Listener carries an InteractableObject beside its listener component so that the rows raising
  // an object or component reference can point at it by name.
  Build(Scene(json::array(
      {Object("Log", json::array({{{"type", "Probe"},
                                   {"onFire", json::array({RaiseTarget("events/Channel.json", c.raised)})}}})),
       Object("Listener",
              json::array({{{"type", c.listenerType}, {"Event", "events/Channel.json"}, {"Response", response}},
                           {{"type", "InteractableObject"}}}))})));
  Log()->Fire();
  EXPECT_EQ(Journal(), std::vector<std::string>{c.expected});
}

// The lowest int is written as a subtraction because 2147483648 does not fit an int and its
// negation would have a wider type. 0.25 is exact in binary, so its six printed decimals are
// certain. The empty and missing strings are separate rows because the optional string has to keep
// them apart, while the plain string operation hears both as empty. Braced name and value pairs
// make a JSON object, which is how the references and the lesson are given.
INSTANTIATE_TEST_SUITE_P(
    Channels, PayloadTest,
    ::testing::Values(
        PayloadCase{"None", "EventSO", "EventListener", std::nullopt, "Hit", "hit:Log"},
        PayloadCase{"Bool", "BoolEventSO", "BoolEventListener", json(true), "RecordBool", "bool:true"},
        PayloadCase{"Int", "IntEventSO", "IntEventListener", json(-2147483647 - 1), "RecordInt", "int:-2147483648"},
        PayloadCase{"Float", "FloatEventSO", "FloatEventListener", json(0.25), "RecordFloat", "float:0.250000"},
        PayloadCase{"String", "StringEventSO", "StringEventListener", json("kite"), "RecordText", "text:'kite'"},
        PayloadCase{"EmptyString", "StringEventSO", "StringEventListener", json(""), "RecordText", "text:''"},
        PayloadCase{"MissingString", "StringEventSO", "StringEventListener", json(), "RecordText", "text:missing"},
        // An operation that takes a plain string hears a missing one as empty.
        PayloadCase{"MissingStringToAPlainString", "StringEventSO", "StringEventListener", json(), "RecordPlainText",
                    "plain:''"},
        PayloadCase{"InteractableObject", "InteractableObjectEventSO", "InteractableObjectEventListener",
                    json({{"object", "Listener"}, {"component", "InteractableObject"}}), "RecordElement",
                    "element:Listener"},
        PayloadCase{"Component", "ComponentEventSO", "ComponentEventListener",
                    json({{"object", "Listener"}, {"component", "ComponentEventListener"}}), "RecordComponent",
                    "component:Listener"},
        PayloadCase{"LessonData", "LessonDataEventSO", "LessonDataEventListener",
                    json({{"levelID", 2}, {"lessonID", 5}, {"contentSource", "http://example.invalid/2/5.mp4"}}),
                    "RecordLesson",
                    R"(lesson:{"levelID":2,"lessonID":5,"contentSource":"http://example.invalid/2/5.mp4"})"}),
    [](const ::testing::TestParamInfo<PayloadCase>& testInfo) { return testInfo.param.name; });

TEST_F(EventsTest, ListenerWithoutAChannelWarnsOnceAndDoesNothing) {
  WriteChannel("events/Ping.json", "EventSO");
  // The listener sits under a parent so that the warning has to give the whole path, not only the
  // object's own name.
  Build(Scene(json::array(
      {Object("Log", json::array({{{"type", "Probe"}}})),
       Object("Panel", json::array(), true,
              json::array({Object("Deaf", json::array({{{"type", "BoolEventListener"},
                                                        {"Response", json::array({LogTarget("Hit")})}}}))}))})));
  std::vector<std::string> warnings;
  for (const auto& line : h->Log().Lines())
    if (line.text.find("no Event is set") != std::string::npos) warnings.push_back(line.text);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("object 'Panel/Deaf': BoolEventListener"), std::string::npos) << warnings[0];
  // Switching the object off and on takes the listener through enabling again without a channel.
  // It must neither warn a second time nor respond.
  h->Find("Panel/Deaf")->SetActive(false);
  h->Find("Panel/Deaf")->SetActive(true);
  h->Step();
  EXPECT_TRUE(Journal().empty());
  // Counts every line in the log, so any other message, and not just a repeated warning, fails the
  // test.
  EXPECT_EQ(h->Log().Lines().size(), 1u);
}

TEST_F(EventsTest, RaiserTargetsRunInTheOrderListed) {
  WriteChannel("events/Count.json", "IntEventSO");
  // The raise stands between two recordings: its listener has to answer before the next target
  // runs. A raise put off until later would place int:5 after last.
  json fire =
      json::array({LogTarget("Record", "first"), RaiseTarget("events/Count.json", 5), LogTarget("Record", "last")});
  Build(Scene(json::array({Object("Log", json::array({{{"type", "Probe"}, {"onFire", fire}}})),
                           Object("Listener", json::array({{{"type", "IntEventListener"},
                                                            {"Event", "events/Count.json"},
                                                            {"Response", json::array({LogTarget("RecordInt")})}}}))})));
  Log()->Fire();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"first", "int:5", "last"}));
}

// Scene one's listener leaves the channel with its scene; the channel object lives on, and scene
// two's raiser reaches scene two's listener through it.
TEST_F(EventsTest, ChannelIsSharedAcrossASceneChange) {
  WriteChannel("events/Score.json", "IntEventSO");
  // Each scene gets its own raiser and one listener named by the tag, both pointing to the same
  // channel file. The raiser has no fixed argument, so FireInt's number passes through.
  auto scene = [](const std::string& name, const std::string& tag) {
    json s = Scene(json::array(
        {Object("Log",
                json::array({{{"type", "Probe"}, {"onFireInt", json::array({RaiseTarget("events/Score.json")})}}})),
         Object(tag, json::array({{{"type", "IntEventListener"},
                                   {"Event", "events/Score.json"},
                                   {"Response", json::array({LogTarget("Record", tag), LogTarget("RecordInt")})}}}))}));
    s["name"] = name;
    return s.dump();
  };
  h->LoadSceneText(scene("One", "first"), "One.json");
  h->Step(2);
  // Kept as a plain pointer to compare object identity after the scene change.
  auto* channel = Channel<app::IntEventSO>("events/Score.json");
  ASSERT_NE(channel, nullptr);
  ASSERT_EQ(channel->ListenerCount(), 1u);
  Log()->FireInt(1);

  h->LoadSceneText(scene("Two", "second"), "Two.json");
  h->Step(2);
  // Makes sure the second scene is really in place, as the checks below would otherwise look at
  // the first one.
  ASSERT_NE(h->Find("second"), nullptr);
  EXPECT_EQ(Channel<app::IntEventSO>("events/Score.json"), channel);
  // A count of 2 would mean that the first scene's listener stayed registered after its scene had
  // gone.
  EXPECT_EQ(channel->ListenerCount(), 1u);
  Log()->FireInt(2);
  // The second raise must record only the second tag, although both scenes used the same channel
  // object.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"first", "int:1", "second", "int:2"}));
}

}  // namespace
}  // namespace kp::test
