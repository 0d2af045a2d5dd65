// The event utilities: delays in unscaled time, deactivation after an event, enable and disable
// events, calls on a child by name, progress steps and a random choice.
#include "app/events/DelayedEvent.h"
#include "app/events/DisableObjectWithEvent.h"
#include "app/events/InvokeEventOnChild.h"
#include "app/events/ProgressEventController.h"
#include "app/events/RandomEventChooser.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "tests/support/EventScenes.h"

namespace kp::test {
namespace {

using nlohmann::json;

// The delay tests share one order: AddDelay builds the scene, the test sets start just before its
// first Invoke, and RunUntil steps the clock. Recorded end times and RunUntil's limits both count
// from start, so a test that forgot to set it would measure from the harness clock's zero instead.
class UtilityTest : public EventsTest {
 protected:
  // When each delay ended, in simulated real time since the first Invoke.
  std::vector<double> finished;
  double start = 0;
  // The listener reads start when the delay ends, not when it is added, so a test may set start
  // after this returns. The scene's own listener writes "done" to the journal as well; the timing
  // tests look only at finished.
  app::DelayedEvent* AddDelay(float delay) {
    Build(Scene(json::array(
        {Object("Log", json::array({{{"type", "Probe"}}})),
         Object("Delay", json::array({{{"type", "DelayedEvent"},
                                       {"delay", delay},
                                       {"onDelayFinished", json::array({LogTarget("Record", "done")})}}}))})));
    auto* d = Component<app::DelayedEvent>("Delay");
    d->onDelayFinished.AddListener([this] { finished.push_back(h->Now() - start); });
    return d;
  }
  // The limit counts from start, not from the call: RunUntil(0.5) followed by RunUntil(0.7) steps
  // only 0.2 s more. The 1e-9 absorbs rounding in the summed frame times, which could otherwise
  // cost one extra frame.
  void RunUntil(double seconds) {
    while (h->Now() - start < seconds - 1e-9) h->Step();
  }
};

// A delay can only be seen to end on a step, so an end time may be off by up to one frame; the
// checks allow that much.
constexpr double kFrame = 1.0 / 60.0;

TEST_F(UtilityTest, DelayCountsRealTimeWhileTheTimeScaleIsZero) {
  auto* delay = AddDelay(2);
  // Stops game time only. RunUntil waits on h->Now(), which has to keep moving here or its loop
  // would not end.
  h->GetEngine().timeScale = 0;
  start = h->Now();
  delay->Invoke();
  // Runs a second past the expected end, so an event raised twice would show in the size of
  // finished.
  RunUntil(3);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_NEAR(finished[0], 2.0, kFrame + 1e-6);
}

// The first delay is due at 1.0 and the second, invoked at 0.5, at 1.5. Disabling at 0.7 drops the
// second, while the first still ends at 1.0 although the component is disabled by then.
TEST_F(UtilityTest, OverlappingInvokesEachEndAndADisableCancelsOnlyTheLatest) {
  auto* delay = AddDelay(1);
  start = h->Now();
  delay->Invoke();
  RunUntil(0.5);
  delay->Invoke();
  RunUntil(0.7);
  delay->SetEnabled(false);
  RunUntil(1.2);
  // Comes at 1.2, before the dropped delay would have been due at 1.5, so one that was merely
  // paused would still turn up by 3.
  delay->SetEnabled(true);  // restarts nothing
  RunUntil(3);
  ASSERT_EQ(finished.size(), 1u);
  // 1.0 rather than 1.5 shows which of the two survived.
  EXPECT_NEAR(finished[0], 1.0, kFrame + 1e-6);
}

// The same overlap without the disable. The second end is measured from the first Invoke, so it is
// 0.5 + 1 = 1.5; had the second Invoke restarted the running delay, there would be one entry
// instead of two.
TEST_F(UtilityTest, OverlappingInvokesEndAtTheirOwnTimes) {
  auto* delay = AddDelay(1);
  start = h->Now();
  delay->Invoke();
  RunUntil(0.5);
  delay->Invoke();
  RunUntil(2);
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_NEAR(finished[0], 1.0, kFrame + 1e-6);
  EXPECT_NEAR(finished[1], 1.5, kFrame + 1e-6);
}

// No test code calls Invoke here, so the journal is checked on both sides of the 0.5 s delay:
// nothing after 0.4 s, "done" after 0.6 s.
TEST_F(UtilityTest, InvokeOnStartStartsTheDelayBeforeTheFirstFrame) {
  Build(Scene(json::array(
      {Object("Log", json::array({{{"type", "Probe"}}})),
       Object("Delay", json::array({{{"type", "DelayedEvent"},
                                     {"delay", 0.5},
                                     {"invokeOnStart", true},
                                     {"onDelayFinished", json::array({LogTarget("Record", "done")})}}}))})));
  h->StepSeconds(0.4);
  EXPECT_TRUE(Journal().empty());
  h->StepSeconds(0.2);
  EXPECT_EQ(Journal(), std::vector<std::string>{"done"});
}

// Both forms raise onDisable while the object is still active, then deactivate it; wired as a
// scene would (the second form's transform is a fixed argument).
TEST_F(UtilityTest, DisableObjectRaisesItsEventWhileTheObjectIsStillActive) {
  // The probe notes the watched object's state at the moment of the call, as in "Own:active",
  // which is what reveals whether the event came before the deactivation.
  auto watcher = [](const std::string& name, const std::string& watched) {
    return Object(name, json::array({{{"type", "Probe"}, {"watched", watched}}}));
  };
  auto disabler = [](const std::string& name, const std::string& watcherName) {
    return Object(
        name,
        json::array(
            {{{"type", "DisableObjectWithEvent"},
              {"onDisable",
               json::array({{{"target", watcherName}, {"component", "Probe"}, {"operation", "RecordWatched"}}})}}}));
  };
  // A discarded json value means "write no argument key at all". It differs from nullptr, which
  // writes an explicit null and so gives InvokeOnTransform an empty transform.
  auto call = [](const std::string& object, const std::string& operation, json argument) {
    json t = {{"target", object}, {"component", "DisableObjectWithEvent"}, {"operation", operation}};
    if (!argument.is_discarded()) t["argument"] = argument;
    return t;
  };
  json fire = json::array({call("Own", "Invoke", json(json::value_t::discarded)),
                           call("Remote", "InvokeOnTransform", "Door"), call("Remote", "InvokeOnTransform", nullptr)});
  Build(Scene(json::array({Object("Log", json::array({{{"type", "Probe"}, {"onFire", fire}}})),
                           watcher("WatchOwn", "Own"), watcher("WatchDoor", "Door"), disabler("Own", "WatchOwn"),
                           Object("Door", json::array()), disabler("Remote", "WatchDoor")})));
  Log()->Fire();
  // Three calls leave two entries: the one with the null transform raises nothing.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Own:active", "Door:active"}));
  EXPECT_FALSE(h->Find("Own")->IsActiveSelf());
  EXPECT_FALSE(h->Find("Door")->IsActiveSelf());
  // InvokeOnTransform switches off the transform it is given, not the object that carries the
  // component.
  EXPECT_TRUE(h->Find("Remote")->IsActiveSelf());
  // Without a transform nothing is raised or deactivated, and the log says so.
  EXPECT_TRUE(h->Log().ContainsPrefix("DisableObjectWithEvent on 'Remote': InvokeOnTransform has no target"));
}

// Two SetActive calls give three entries, because the lamp is active in the scene and raises its
// first "on" while the scene is built.
TEST_F(UtilityTest, StateEventsFollowTheObjectBeingDeactivatedAndActivatedAgain) {
  Build(Scene(
      json::array({Object("Log", json::array({{{"type", "Probe"}}})),
                   Object("Lamp", json::array({{{"type", "ObjectStateChangedEvent"},
                                                {"onEnableEvent", json::array({LogTarget("Record", "on")})},
                                                {"onDisableEvent", json::array({LogTarget("Record", "off")})}}}))})));
  h->Find("Lamp")->SetActive(false);
  h->Find("Lamp")->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"on", "off", "on"}));
}

struct ChildCase {
  // Used as the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  std::string childName;
  // True accepts a child whose name contains childName, false only one whose whole name equals it.
  // "Ball" therefore finds RedBall first when true, and the first Ball when false.
  bool canBePartOfName;
  std::string eventName;
  std::vector<std::string> expected;
  std::string error;  // the start of the error line, or empty
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which UtilityTest
// already brings.
class ChildTest : public UtilityTest, public ::testing::WithParamInterface<ChildCase> {};

// Children: Tree (inactive), RedBall, Ball, Ball again; each child's probe records its name on Hit.
TEST_P(ChildTest, TheFirstMatchingChildGetsTheCall) {
  const ChildCase& c = GetParam();
  // Two probes per child show that each component with the operation is called. They also tell one
  // child from two: "hit:Ball" twice means one Ball answered, while calling both would give four
  // entries.
  auto child = [](const std::string& name, bool isActive = true) {
    return Object(name, json::array({{{"type", "Probe"}}, {{"type", "Probe"}}}), isActive);
  };
  Build(Scene(json::array(
      {Object("Log", json::array({{{"type", "Probe"}}})),
       Object("Parent",
              json::array({{{"type", "InvokeEventOnChild"},
                            {"childName", c.childName},
                            {"eventName", c.eventName},
                            {"canBePartOfName", c.canBePartOfName}}}),
              true, json::array({child("Tree", false), child("RedBall"), child("Ball"), child("Ball")}))})));
  Component<app::InvokeEventOnChild>("Parent")->Invoke();
  EXPECT_EQ(Journal(), c.expected);
  // Success must leave the log empty, not just free of this error. The streamed message is
  // evaluated only when the check fails, so front() is not reached on an empty log.
  if (c.error.empty())
    EXPECT_TRUE(h->Log().Lines().empty()) << h->Log().Lines().front().text;
  else
    EXPECT_TRUE(h->Log().ContainsPrefix(c.error)) << ::testing::PrintToString(h->Log().Texts());
}

// An empty childName is contained in any name, so Tree, the first child, answers. "Red" is only
// part of RedBall and fails as a whole name. The last case does find its child but no receiver,
// hence a different error.
INSTANTIATE_TEST_SUITE_P(
    InvokeEventOnChild, ChildTest,
    ::testing::Values(
        ChildCase{"PartOfTheNameChoosesTheFirstContaining", "Ball", true, "Hit", {"hit:RedBall", "hit:RedBall"}, ""},
        ChildCase{"WholeNameChoosesTheEqualOne", "Ball", false, "Hit", {"hit:Ball", "hit:Ball"}, ""},
        ChildCase{"EmptyNameChoosesTheFirstChildInactiveOrNot", "", true, "Hit", {"hit:Tree", "hit:Tree"}, ""},
        ChildCase{"CaseCounts",
                  "ball",
                  true,
                  "Hit",
                  {},
                  "InvokeEventOnChild on 'Parent': no child whose name contains 'ball'"},
        ChildCase{"NoEqualChild", "Red", false, "Hit", {}, "InvokeEventOnChild on 'Parent': no child named 'Red'"},
        ChildCase{"NoReceiverOnTheChild",
                  "Ball",
                  false,
                  "Missing",
                  {},
                  "InvokeEventOnChild on 'Parent': no component of child 'Ball' has an operation 'Missing'"}),
    [](const ::testing::TestParamInfo<ChildCase>& testInfo) { return testInfo.param.name; });

class ProgressTest : public UtilityTest {
 protected:
  app::ProgressEventController* Build3(bool callOnUpdate) {
    json events = json::array();
    // Each step is a list of targets of its own, so events is an array of arrays.
    for (int i = 0; i < 3; ++i) events.push_back(json::array({LogTarget("Record", "step" + std::to_string(i))}));
    Build(Scene(json::array({Object("Log", json::array({{{"type", "Probe"}}})),
                             Object("Progress", json::array({{{"type", "ProgressEventController"},
                                                              {"events", events},
                                                              {"callEventOnProgressUpdate", callOnUpdate}}}))})));
    return Component<app::ProgressEventController>("Progress");
  }
};

// UpdateProgress counts first and then raises the step at the new count: the first call goes from
// 0 to 1 and raises step1, so step0 is not raised by updates. The third and fourth calls pass the
// last step, 2, and only count.
TEST_F(ProgressTest, UpdatesRaiseTheStepsFromOneThenOnlyCount) {
  auto* progress = Build3(true);
  for (int i = 0; i < 4; ++i) progress->UpdateProgress();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"step1", "step2"}));
  EXPECT_EQ(progress->Progress(), 4);
  // At 4 there is no step to raise, so the journal keeps its two entries.
  progress->InvokeCurrent();
  EXPECT_EQ(Journal().size(), 2u);
}

// InvokeCurrent raises the step at the count without moving it: step0 at 0, then step2 after two
// silent updates. step1 is passed over for good.
TEST_F(ProgressTest, WithoutCallOnUpdateOnlyInvokeCurrentRaises) {
  auto* progress = Build3(false);
  progress->InvokeCurrent();
  progress->UpdateProgress();
  progress->UpdateProgress();
  EXPECT_EQ(Journal(), std::vector<std::string>{"step0"});
  progress->InvokeCurrent();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"step0", "step2"}));
}

TEST_F(UtilityTest, RandomChooserWithOneEntryAlwaysRaisesIt) {
  json one = json::array({json::array({LogTarget("Record", "only")})});
  Build(
      Scene(json::array({Object("Log", json::array({{{"type", "Probe"}}})),
                         Object("One", json::array({{{"type", "RandomEventChooser"}, {"events", one}}})),
                         Object("None", json::array({{{"type", "RandomEventChooser"}, {"events", json::array()}}}))})));
  for (int i = 0; i < 5; ++i) Component<app::RandomEventChooser>("One")->InvokeRandom();
  // With no entries there is nothing to choose from; the call must return without raising, leaving
  // the five entries from the loop.
  Component<app::RandomEventChooser>("None")->InvokeRandom();
  EXPECT_EQ(Journal(), std::vector<std::string>(5, "only"));
}

}  // namespace
}  // namespace kp::test
