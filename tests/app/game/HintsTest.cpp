/*
 * Drives the idle listener, the finger pointer and the collider touch with simulated input and
 * stepped frames. Each scene wires its events to a recorder, and the tests read the journal to see
 * what was raised and how often. Simulated presses and releases take effect on the next step, so a
 * step follows each before its result is read. Idle times are compared in game time, with a few
 * frames of slack.
 */
#include "app/game/Hints.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "tests/support/GameKitSupport.h"

namespace kp::test {
namespace {

class IdleTest : public KitTest {
 protected:
  // The step lets the listener start. Clearing the journal afterwards matters for a threshold of
  // 0, which can raise during that very step and would spoil later counts.
  void BuildIdle(float threshold) {
    Build(R"({"name": "Idle", "components": [{"type": "GameIdleListener", "idleTimeToRaiseEvent": )" +
          std::to_string(threshold) + R"(, "onIdle": [{"target": "Rec", "component": "Recorder", "operation": "Note",
          "argument": "idle"}]}]})");
    idle = h.Find("Idle")->GetComponent<app::GameIdleListener>();
    h.Step();
    Journal().clear();
  }
  // Steps until n idle events more have come; the game time at the last one.
  double TimeOfNextIdle(size_t n = 1) {
    // Counts from what the journal already holds, so calls in a row each wait for a new event.
    const size_t want = Journal().size() + n;
    EXPECT_TRUE(h.StepUntil([&] { return Journal().size() >= want; }));
    return Time::GameTime();
  }
  // Belongs to the scene; null until BuildIdle has run.
  app::GameIdleListener* idle = nullptr;
};

TEST_F(IdleTest, IdleIsRaisedEveryThresholdOfGameTime) {
  BuildIdle(5);
  const double start = Time::GameTime();
  const double first = TimeOfNextIdle();
  const double second = TimeOfNextIdle();
  const double third = TimeOfNextIdle();
  // All three are measured from the same start, so an error that built up from one interval to the
  // next would show by the third.
  EXPECT_NEAR(first - start, 5, 0.05);
  EXPECT_NEAR(second - start, 10, 0.05);
  EXPECT_NEAR(third - start, 15, 0.05);
}

// The hold lasts three thresholds without an event. After the release a full second is still
// needed, so held time is not credited.
TEST_F(IdleTest, HoldingTheButtonKeepsIdleAwayAndTheCountRestartsAtTheRelease) {
  BuildIdle(1);
  Input::SimulatePress(0, {100, 100});
  h.StepSeconds(3);
  EXPECT_TRUE(Journal().empty());
  Input::SimulateRelease(0, {100, 100});
  // The release has to be seen by a frame before the time is taken as the start of the new count.
  h.Step();
  const double released = Time::GameTime();
  EXPECT_NEAR(TimeOfNextIdle() - released, 1, 0.05);
}

TEST_F(IdleTest, StoppedClockNeverRaises) {
  BuildIdle(5);
  Time::SetTimeScale(0);
  h.Step(600);
  // The time scale is a static setting, so it is put back for the tests that follow.
  Time::SetTimeScale(1);
  EXPECT_TRUE(Journal().empty());
}

// Three steps give exactly three events: a threshold of 0 is reached on each frame, and the held
// button does not hold it back.
TEST_F(IdleTest, ThresholdZeroRaisesEveryFrameEvenWhileHeld) {
  BuildIdle(0);
  Input::SimulatePress(0, {100, 100});
  h.Step(3);
  EXPECT_EQ(Journal().size(), 3u);
}

// 3 s are counted before the disable. The 10 s spent disabled neither add to them nor clear them,
// so 5 - 3 = 2 s remain.
TEST_F(IdleTest, DisablingKeepsTheCount) {
  BuildIdle(5);
  h.StepSeconds(3);
  idle->SetEnabled(false);
  h.StepSeconds(10);
  EXPECT_TRUE(Journal().empty());
  idle->SetEnabled(true);
  const double enabled = Time::GameTime();
  EXPECT_NEAR(TimeOfNextIdle() - enabled, 2, 0.05);
}

class FingerTest : public KitTest {
 protected:
  // The finger starts inactive with a scale of 2, so a test can notice if Init shows it or resets
  // its scale.
  void BuildFinger() {
    Build(R"({"name": "Target", "transform": {"position": [3, 2, 1]}},
             {"name": "Finger", "active": false, "transform": {"scale": [2, 2, 1]}, "components": [
               {"type": "FingerPointerBase", "onFingerPointerHide": [)" +
          Note("hidden") + "]}]}");
    finger = h.Find("Finger")->GetComponent<app::FingerPointerBase>();
  }
  app::FingerPointerBase* finger = nullptr;
};

TEST_F(FingerTest, InitPlacesWithoutShowingOrFollowing) {
  BuildFinger();
  Transform& target = h.Find("Target")->GetTransform();
  finger->Init(&target);
  EXPECT_EQ(finger->target.Get(), &target);
  EXPECT_FALSE(h.Find("Finger")->IsActiveSelf());
  EXPECT_NEAR(finger->GetTransform().Position().x, 3, 1e-5);
  EXPECT_NEAR(finger->GetTransform().Position().y, 2, 1e-5);
  EXPECT_NEAR(finger->GetTransform().LocalScale().x, 2, 1e-5);
  // Init copies the place once: moving the target afterwards leaves the finger at x = 3.
  target.SetPosition({-4, 0, 0});
  h.Step();
  EXPECT_NEAR(finger->GetTransform().Position().x, 3, 1e-5);
}

// A null target is ignored as a whole: both the earlier target and the position taken from it
// remain.
TEST_F(FingerTest, InitWithNoTargetLeavesTheFingerAsItWas) {
  BuildFinger();
  finger->Init(&h.Find("Target")->GetTransform());
  finger->Init(nullptr);
  EXPECT_EQ(finger->target.Get(), &h.Find("Target")->GetTransform());
  EXPECT_NEAR(finger->GetTransform().Position().x, 3, 1e-5);
}

// Three calls to Hide give two events. The first counts although Show was not called, and the last
// finds the finger already hidden.
TEST_F(FingerTest, HideTwiceRaisesOnceAndAFreshFingerCountsAsShown) {
  BuildFinger();
  finger->Hide();  // never shown: counts as shown
  EXPECT_EQ(Journal(), (std::vector<std::string>{"hidden"}));
  finger->Show();
  EXPECT_TRUE(h.Find("Finger")->IsActiveSelf());
  EXPECT_TRUE(finger->isVisible);
  finger->Hide();
  finger->Hide();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"hidden", "hidden"}));
  EXPECT_FALSE(h.Find("Finger")->IsActiveSelf());
}

class ColliderTouchTest : public KitTest {
 protected:
  // A circle of radius 1 centred at (x, 0) that notes its own name when touched.
  static std::string Touchy(const std::string& name, float x) {
    return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) +
           R"(, 0, 0]}, "components": [{"type": "CircleCollider2D", "radius": 1},
           {"type": "OnColliderTouch", "onTouch": [)" +
           Note(name) + "]}]}";
  }
  void Press(Vec2 at) {
    Input::SimulatePress(0, at);
    h.Step();
  }
};

// Left covers x from -1.5 to 0.5 and Right from -0.5 to 1.5. The press at 0 lies in both, and the
// test leaves open which of them answers; 1.2 lies in Right alone.
TEST_F(ColliderTouchTest, OnlyTheFirstHitOfOverlappingObjectsAnswers) {
  Build(Touchy("Left", -0.5f) + ", " + Touchy("Right", 0.5f));
  h.Step();
  Press(Screen(0, 0));
  ASSERT_EQ(Journal().size(), 1u);
  EXPECT_TRUE(Journal()[0] == "Left" || Journal()[0] == "Right");
  // Without the release the second press would not be a new one.
  Input::SimulateRelease(0, Screen(0, 0));
  h.Step();
  Press(Screen(1.2f, 0));  // only Right is there
  EXPECT_EQ(Journal().back(), "Right");
  EXPECT_EQ(Journal().size(), 2u);
}

// The press begins at x = 4, outside the circle, and is still held when it reaches the centre.
// Only the place where it began counts.
TEST_F(ColliderTouchTest, APressThatSlidesOnDoesNotCount) {
  Build(Touchy("Ball", 0));
  h.Step();
  Press(Screen(4, 0));
  Input::SimulateMove(0, Screen(0, 0));
  h.Step(3);
  EXPECT_TRUE(Journal().empty());
}

// The press is at the ball's centre, so the missing camera is what keeps the touch from being
// found.
TEST_F(ColliderTouchTest, WithoutAMainCameraNothingHappens) {
  Build(Touchy("Ball", 0), /*withCamera=*/false);
  h.Step();
  Press(Screen(0, 0));
  EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace kp::test
