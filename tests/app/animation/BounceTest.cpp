/*
 * Checks how a bounce controller gives a group of objects their turns through one shared
 * sequencer: in what order, with which pauses, and who is left out. Build creates the objects, the
 * sequencer and the controller, and attaches listeners that journal each part and its time. Tests
 * then adjust delays or active states and start the controller, through Run or by calling Play
 * themselves. Their expectations compare the journal with the listing, or the times with the 0.5 s
 * length of a turn.
 */
#include "tests/support/AnimationTestSupport.h"

#include "app/animation/AnimationSequencer.h"
#include "app/animation/BounceAnimationController.h"

namespace kp::test {
namespace {

using Bounce = app::BounceAnimationController;
using Sequencer = app::AnimationSequencer;

// The unit for timing tolerances: events are only noticed on a frame, so times can be off by a
// frame or more.
constexpr double kFrame = 1.0 / 60.0;

class BounceTest : public AnimationTest {
 protected:
  // Objects named by tag at these x positions, a sequencer with one 0.5 s scale step, and the
  // controller over them; each part journals "index:name".
  void Build(const std::vector<std::pair<std::string, float>>& group, Bounce::Order order) {
    sequencer = h.Add<Sequencer>("Sequencer");
    sequencer->animationSettingsList.emplace_back();
    auto& step = sequencer->animationSettingsList.back();
    step.type = Sequencer::AnimationType::Scale;
    step.targetValue = {1.5f, 1.5f, 1.5f};
    step.time = 0.5f;
    bounce = h.Add<Bounce>("Bounce");
    for (auto& [name, x] : group) {
      SceneObject* o = h.Create(name);
      // The y coordinate mirrors x, so one list of x values serves the horizontal and the vertical
      // orders: an object at x = -1 is both leftmost and, at y = 1, highest.
      o->GetTransform().SetPosition({x, -x, 0});
      bounce->targets.push_back(&o->GetTransform());
    }
    bounce->sequencer = sequencer;
    bounce->order = order;
    bounce->onCompletePart.AddListener([this](int i) {
      // The controller points the single shared step at the object whose turn it is, so the step's
      // target names that object when the event fires.
      Transform* t = sequencer->animationSettingsList[0].target.Get();
      parts.push_back(std::to_string(i) + ":" + (t ? t->GetObject().name : "?"));
      partTimes.push_back(h.Now() - start);
    });
    bounce->onComplete.AddListener([this] {
      ++completions;
      completedAt = h.Now() - start;
    });
    h.Step();
  }
  void Run() {
    start = h.Now();
    bounce->Play();
    // Must outlast the longest run here: 0.25 s of start delay, three turns of 0.5 s and two
    // pauses of 0.5 s make 2.75 s.
    h.StepSeconds(5);
  }
  Sequencer* sequencer = nullptr;
  Bounce* bounce = nullptr;
  std::vector<std::string> parts;
  std::vector<double> partTimes;
  // Set by Run; a test that calls Play itself must set it first if it reads partTimes or
  // completedAt.
  double start = 0;
};

using Lines = std::vector<std::string>;

// In expected, the number is the place in playing order, not in the listing: "0:left" is listed
// second.
struct OrderCase {
  const char* name;
  Bounce::Order order;
  Lines expected;
};

class BounceOrder : public BounceTest, public ::testing::WithParamInterface<OrderCase> {};

// Objects at x = 2, -1, 2 (y = -2, 1, -2), listed in that order; equal keys keep the listed order.
TEST_P(BounceOrder, TurnsFollowTheOrderAndEqualPositionsKeepTheirListing) {
  Build({{"first", 2}, {"left", -1}, {"second", 2}}, GetParam().order);
  Run();
  EXPECT_EQ(parts, GetParam().expected);
  EXPECT_EQ(completions, 1);
}

// BottomToUp, for example, sorts y = -2, 1, -2 into first, second, left. The two equal keys would
// expose a sort that is not stable.
INSTANTIATE_TEST_SUITE_P(
    Orders, BounceOrder,
    ::testing::Values(OrderCase{"AsIs", Bounce::Order::AsIs, {"0:first", "1:left", "2:second"}},
                      OrderCase{"LeftToRight", Bounce::Order::LeftToRight, {"0:left", "1:first", "2:second"}},
                      OrderCase{"RightToLeft", Bounce::Order::RightToLeft, {"0:first", "1:second", "2:left"}},
                      OrderCase{"UpToBottom", Bounce::Order::UpToBottom, {"0:left", "1:first", "2:second"}},
                      OrderCase{"BottomToUp", Bounce::Order::BottomToUp, {"0:first", "1:second", "2:left"}},
                      OrderCase{"PlayAll", Bounce::Order::PlayAll, {"0:first", "1:left", "2:second"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(BounceTest, PausesFallOnlyBetweenTurns) {
  Build({{"a", 0}, {"b", 1}, {"c", 2}}, Bounce::Order::AsIs);
  bounce->delayBeforeNext = 0.5f;
  bounce->startDelay = 0.25f;
  Run();
  // The checks below index partTimes, so a missing part has to end the test here.
  ASSERT_EQ(partTimes.size(), 3u);
  // Each turn: 0.5 s of sequence, then the routine resumes a frame or two later.
  EXPECT_NEAR(partTimes[0], 0.75, 3 * kFrame);
  // A pause of 0.5 s and then the next object's 0.5 s sequence.
  EXPECT_NEAR(partTimes[1] - partTimes[0], 1.0, 3 * kFrame);
  EXPECT_NEAR(partTimes[2] - partTimes[1], 1.0, 3 * kFrame);
  EXPECT_NEAR(completedAt, partTimes[2], 1e-9) << "no pause after the last turn";
}

TEST_F(BounceTest, PlayAllStartsEveryTurnAtOnceAndCompletesBeforeTheSequencesEnd) {
  Build({{"a", 0}, {"b", 1}, {"c", 2}}, Bounce::Order::PlayAll);
  // Run is not used, because the counts below must be read before any frame passes: Play itself
  // raises all three parts and the completion.
  start = h.Now();
  bounce->Play();
  EXPECT_EQ(parts.size(), 3u);
  EXPECT_EQ(completions, 1);
  // Just over one 0.5 s sequence, which is enough only if the three run side by side, each keeping
  // its own object although they share one step.
  h.StepSeconds(0.6);
  for (const char* name : {"a", "b", "c"})
    EXPECT_EQ(h.Find(name)->GetTransform().LocalScale(), (Vec3{1.5f, 1.5f, 1.5f})) << name;
}

TEST_F(BounceTest, PlayExcludingLeavesOutTheTouchedElementButNotAnOutsider) {
  Build({{"a", 0}, {"b", 1}, {"c", 2}}, Bounce::Order::AsIs);
  auto* inGroup = h.Find("b")->AddComponent<app::InteractableObject>();
  auto* outsider = h.Add<app::InteractableObject>("outsider");
  bounce->PlayExcluding(inGroup);
  h.StepSeconds(3);
  // Indices count the turns taken, so c is 1 here and 2 once b is back. The exclusion lasts for
  // one play only.
  EXPECT_EQ(parts, (Lines{"0:a", "1:c"}));
  parts.clear();
  bounce->PlayExcluding(outsider);
  h.StepSeconds(3);
  EXPECT_EQ(parts, (Lines{"0:a", "1:b", "2:c"}));
}

TEST_F(BounceTest, InactiveObjectsGetNoTurnAndNoIndex) {
  Build({{"a", 0}, {"b", 1}, {"c", 2}}, Bounce::Order::AsIs);
  // Switched off after Build has listed it: activity is judged when playing, not when the targets
  // are filled in.
  h.Find("b")->SetActive(false);
  Run();
  EXPECT_EQ(parts, (Lines{"0:a", "1:c"}));
}

TEST_F(BounceTest, WithNoActiveObjectCompletionFollowsTheStartDelay) {
  Build({{"a", 0}}, Bounce::Order::LeftToRight);
  h.Find("a")->SetActive(false);
  bounce->startDelay = 0.5f;
  Run();
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(completions, 1);
  // There is no sequence to wait for, so one frame of tolerance is enough.
  EXPECT_NEAR(completedAt, 0.5, kFrame);
}

TEST_F(BounceTest, TheElementEventSkipsObjectsWithoutAnElement) {
  Build({{"a", 0}, {"b", 1}}, Bounce::Order::AsIs);
  auto* element = h.Find("b")->AddComponent<app::InteractableObject>();
  std::vector<app::InteractableObject*> elements;
  bounce->onCompletePartInteractableObject.AddListener([&](app::InteractableObject* e) { elements.push_back(e); });
  Run();
  // The index event still fires for both objects; only the element event passes over a.
  EXPECT_EQ(parts.size(), 2u);
  EXPECT_EQ(elements, (std::vector<app::InteractableObject*>{element}));
}

TEST_F(BounceTest, DisablingStopsTheRunButABuiltSequenceRunsOn) {
  Build({{"a", 0}, {"b", 1}}, Bounce::Order::AsIs);
  bounce->Play();
  // Halfway through the first turn: a's sequence exists, b's does not. Disabling ends the turns,
  // so no part is reported and b stays at 1, while a still grows to 1.5.
  h.StepSeconds(0.25);
  bounce->SetEnabled(false);
  h.StepSeconds(2);
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(h.Find("a")->GetTransform().LocalScale(), (Vec3{1.5f, 1.5f, 1.5f}));
  EXPECT_EQ(h.Find("b")->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace kp::test
