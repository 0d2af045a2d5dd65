// Touch phases, the mouse as finger 0, the multi-touch switch, buttons and keys, as components
// see them frame by frame.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Queues simulated input, steps frames and reads back what Input reports in each: touches with
// their phases, pointer buttons and keys. A touch begins, may move or rest, and stays listed for
// one last frame as Ended or Cancelled before it goes. The Simulate calls only queue; h.Step makes
// them visible, and going down and up again takes the same finger or key two frames. Tests
// therefore check the state right after a step, with Phases collecting the phases in touch order.
std::vector<TouchPhase> Phases() {
  std::vector<TouchPhase> out;
  for (int i = 0; i < Input::TouchCount(); ++i) out.push_back(Input::GetTouch(i).phase);
  return out;
}

using P = TouchPhase;

class InputTest : public ::testing::Test {
 protected:
  // New for each test, which the tests rely on: they start with no touch down and with multi-touch
  // off.
  Harness h;
};

TEST_F(InputTest, MouseIsFingerZeroThroughItsPhases) {
  Input::SimulatePress(0, {100, 200});
  h.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, P::Began);
  EXPECT_EQ(t.position, (Vec2{100, 200}));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), (Vec2{100, 200}));

  // A step without new input turns Began into Stationary, and the Down flag falls while the button
  // stays held.
  h.Step();
  EXPECT_EQ(Phases(), (std::vector{P::Stationary}));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  Input::SimulateMove(0, {110, 190});
  h.Step();
  ASSERT_EQ(Phases(), (std::vector{P::Moved}));
  // Counted from the frame before: 110 - 100 = 10 and 190 - 200 = -10.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, -10}));

  Input::SimulateRelease(0, {120, 180});
  h.Step();
  ASSERT_EQ(Phases(), (std::vector{P::Ended}));
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{120, 180}));
  // In the Ended frame the touch is still listed although the button already reads as up.
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  h.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, MovingThePointerWithoutAPressMakesNoTouch) {
  Input::SimulateMove(0, {5, 6});
  h.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::MousePosition(), (Vec2{5, 6}));
}

TEST_F(InputTest, PressAndReleaseQueuedTogetherLandInSuccessiveFrames) {
  Input::SimulatePress(0, {1, 1});
  Input::SimulateRelease(0, {1, 1});
  // One call gives both the press and, a frame later, the release.
  Input::SimulateKey(Key::Space);
  h.Step();
  EXPECT_EQ(Phases(), (std::vector{P::Began}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));  // a different switch is not held back
  h.Step();
  EXPECT_EQ(Phases(), (std::vector{P::Ended}));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, APressIsReportedWhereItWentDownAndItsMovesInTheNextFrame) {
  // A quick swipe whose press, moves and release all arrive in one frame: the press must not land
  // where the swipe ended (it would press whatever is there).
  Input::SetMultiTouchEnabled(true);
  for (int finger : {0, 1}) {  // the mouse, a touch-screen finger
    SCOPED_TRACE(finger);
    Input::SimulatePress(finger, {10, 10});
    Input::SimulateMove(finger, {200, 10});
    Input::SimulateMove(finger, {300, 40});
    Input::SimulateRelease(finger, {300, 40});
    h.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, P::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{10, 10}));
    if (finger == 0) {
      EXPECT_EQ(Input::MousePosition(), (Vec2{10, 10}));
    }
    h.Step();  // the movement, and the release that followed it
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, P::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{300, 40}));
    // Both queued moves are folded into one change from the point of the press: 300 - 10 = 290 and
    // 40 - 10 = 30.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{290, 30}));
    // Clears the ended touch, so the next pass of the loop again finds a single one.
    h.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
  }
}

TEST_F(InputTest, SecondaryClickIsDownOneFrameAndUpTheNext) {
  Input::SimulateClick2({30, 40});
  h.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::TouchCount(), 0);  // only the primary button is a finger
  EXPECT_EQ(Input::MousePosition(), (Vec2{30, 40}));
  h.Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, MultiTouchOnReportsEveryFingerInTheOrderTheyBegan) {
  Input::SetMultiTouchEnabled(true);
  Input::SimulatePress(3, {10, 10});
  h.Step();
  Input::SimulatePress(0, {20, 20});
  Input::SimulatePress(1, {30, 30});
  // Queued after the two presses, yet finger 3 stays first in the list, which goes by when a touch
  // began.
  Input::SimulateMove(3, {12, 10});
  h.Step();
  ASSERT_EQ(Input::TouchCount(), 3);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(2).fingerId, 1);
  EXPECT_EQ(Phases(), (std::vector{P::Moved, P::Began, P::Began}));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));  // a touch-screen finger is not a pointer button

  Input::SimulateCancel(1);
  Input::SimulateRelease(3, {12, 10});
  h.Step();
  // The list keeps its order 3, 0, 1 although the cancel was queued before the release. Both end a
  // touch, but with different phases.
  EXPECT_EQ(Phases(), (std::vector{P::Ended, P::Stationary, P::Cancelled}));
  h.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST_F(InputTest, MultiTouchOffReportsOnlyTheFirstFingerForItsWholeLife) {
  ASSERT_FALSE(Input::IsMultiTouchEnabled());
  Input::SimulatePress(1, {10, 10});
  h.Step();
  Input::SimulatePress(2, {20, 20});
  h.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

  // The first lifts: the second, ignored from its start, stays ignored.
  Input::SimulateRelease(1, {10, 10});
  h.Step(2);
  EXPECT_EQ(Input::TouchCount(), 0);
  // Once the ignored finger has lifted, its next press is a new touch and is reported.
  Input::SimulateRelease(2, {20, 20});
  h.Step();
  Input::SimulatePress(2, {25, 25});
  h.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  EXPECT_EQ(Input::GetTouch(0).phase, P::Began);
}

TEST_F(InputTest, SwitchingMultiTouchOffKeepsOnlyTheFirstHeldFinger) {
  Input::SetMultiTouchEnabled(true);
  Input::SimulatePress(1, {10, 10});
  Input::SimulatePress(2, {20, 20});
  h.Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  // Takes effect at once, without a step: finger 2 drops out and finger 1 stays.
  Input::SetMultiTouchEnabled(false);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  Input::SetMultiTouchEnabled(true);
  h.Step();
  EXPECT_EQ(Input::TouchCount(), 1);  // the hidden finger stays hidden until it lifts
}

TEST_F(InputTest, AFingerThatLiftsCanComeBackInTheNextFrame) {
  Input::SimulatePress(1, {10, 10});
  h.Step();
  Input::SimulateRelease(1, {10, 10});
  // This press has to wait for the release of the same finger: Ended comes first, and Began at
  // {50, 50} in the next frame.
  Input::SimulatePress(1, {50, 50});
  h.Step();
  EXPECT_EQ(Phases(), (std::vector{P::Ended}));
  h.Step();
  ASSERT_EQ(Phases(), (std::vector{P::Began}));
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{50, 50}));
}

TEST_F(InputTest, ComponentsReadTheFrameStateInTheirFrameCall) {
  struct Watcher : Component {
    std::vector<bool> downs;
    void OnFrame() override { downs.push_back(Input::GetKeyDown(Key::Space)); }
  };
  auto* w = h.Add<Watcher>("W");
  h.Step();
  Input::SimulateKey(Key::Space);
  h.Step(2);
  // The first step ran before the key, the second saw it go down, and the third saw it come up,
  // where GetKeyDown is false again.
  EXPECT_EQ(w->downs, (std::vector<bool>{false, true, false}));
}

TEST(KeyNames, RoundTripAndAliases) {
  // Runs over each value below Count, so two keys that share a name would fail the round trip.
  for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
    Key k = static_cast<Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  EXPECT_EQ(KeyFromName("enter"), Key::Return);
  EXPECT_EQ(KeyFromName("7"), Key::Digit7);
  // An unknown name gives an empty optional and not some default key.
  EXPECT_FALSE(KeyFromName("f13").has_value());
}

}  // namespace
}  // namespace kp::test
