/*
 * Drives the touch handling behind `input` with simulated fingers and checks which elements hear
 * of it. Build makes the scene, Press, Move and Release play a finger, and Journal returns the
 * notifications so far as "name:event" lines, so comparing it whole also catches extra or
 * misordered calls. Several tests also read activeFingerID, which is -1 when no finger is
 * followed, and CurrentObject, which is null when nothing is held.
 */
#include "tests/game/GameTestSupport.h"

namespace kp::test {
namespace {

using Lines = std::vector<std::string>;

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
// An empty expected list means that no element may be notified.
struct SearchCase {
  const char* name;
  std::string objects;  // created in this order
  Lines expected;       // journal after a tap at the origin
};

// TouchTest already brings gtest's Test base, so only the parameter interface is added;
// TestWithParam would bring in a second Test.
class TouchSearch : public TouchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(TouchSearch, TheNearestContactOfATouchableElementWins) {
  Build(GetParam().objects);
  Press(0, Screen(0, 0));
  Release(0, Screen(0, 0));
  EXPECT_EQ(Journal(), GetParam().expected);
}

// Has a collider but nothing touchable, and lies nearer the tap than the element it is paired
// with.
const std::string kPlainNear =
    R"({"name": "Rock", "transform": {"position": [0.2, 0, 0]}, "components": [{"type": "BoxCollider2D"}]})";

// The nearer element is created second (0.9 against 1.2 away), so creation order cannot explain
// its win. In both ties the elements lie 1 away on opposite sides, and swapping their creation
// swaps the winner, so order decides and not the side. The rock at 0.2 does not stop the element
// about 0.95 away from being found.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchSearch,
    ::testing::Values(
        SearchCase{"NearerContactWins", TouchTest::Element("far", 1.2f, 0) + "," + TouchTest::Element("near", -0.9f, 0),
                   {"near:Started", "near:Finished"}},
        SearchCase{"TieGoesToTheCastOrder", TouchTest::Element("a", 1, 0) + "," + TouchTest::Element("b", -1, 0),
                   {"a:Started", "a:Finished"}},
        SearchCase{"TieGoesToTheCastOrderSwapped", TouchTest::Element("b", -1, 0) + "," + TouchTest::Element("a", 1, 0),
                   {"b:Started", "b:Finished"}},
        SearchCase{"ANearerPlainColliderHidesNothing", kPlainNear + "," + TouchTest::Element("far", 0.9f, 0.3f),
                   {"far:Started", "far:Finished"}},
        SearchCase{"OutsideTheCircleNothingIsFound", TouchTest::Element("far", 3, 0), {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TouchTest, PositionsPassedOnAreScreenPixelsWithZeroDepth) {
  Build(Element("ball", 0, 0));
  Press(0, {690, 500});
  EXPECT_EQ(Touchable("ball")->lastPosition, (Vec3{690, 500, 0}));
  Release(0, {700, 510});
  EXPECT_EQ(Touchable("ball")->lastPosition, (Vec3{700, 510, 0}));
}

TEST_F(TouchTest, ATouchOnEmptySpaceCallsNothingAndItsEndCallsNothing) {
  Build(Element("ball", 3, 0));
  Press(0, Screen(-3, 0));
  EXPECT_EQ(input->CurrentObject(), nullptr);
  // The finger is followed even though it hit nothing; 0 is a valid finger, which is why "none" is
  // -1.
  EXPECT_EQ(input->activeFingerID, 0);
  // Sliding onto the element does not pick it up: the search belongs to the press.
  Move(0, Screen(3, 0));
  Release(0, Screen(3, 0));
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(input->activeFingerID, -1);
}

TEST_F(TouchTest, WithDraggingOffMovementIsNeverForwarded) {
  Build(Element("ball", 0, 0));
  Press(0, Screen(0, 0));
  Move(0, Screen(0.3f, 0));
  h.Step(3);  // resting
  Release(0, Screen(0.3f, 0));
  EXPECT_EQ(Journal(), (Lines{"ball:Started", "ball:Finished"}));
}

// The five Touching lines are finger 1's move, its resting frame, and the three frames spent on
// finger 2's press, move and release, during which finger 1 still rests. Finger 1's release then
// gives Finished.
TEST_F(TouchTest, WithDraggingOnTheActiveFingerIsForwardedEveryFrameItMovesOrRests) {
  Build(Element("ball", 0, 0));
  input->EnableDrag();
  Press(1, Screen(0, 0));
  Move(1, Screen(2, 0));  // off the element: the hold stays
  h.Step();               // resting
  Press(2, Screen(0, 0));  // another finger is ignored while the first holds
  Move(2, Screen(0.1f, 0));
  Release(2, Screen(0.1f, 0));
  Release(1, Screen(2, 0));
  EXPECT_EQ(Journal(), (Lines{"ball:Started", "ball:Touching", "ball:Touching", "ball:Touching", "ball:Touching",
                              "ball:Touching", "ball:Finished"}));
  // The position comes from finger 1's release; finger 2's (0.1, 0) must not have leaked in.
  EXPECT_EQ(Touchable("ball")->lastPosition, (Vec3{Screen(2, 0).x, Screen(2, 0).y, 0}));
}

// Finger 2 lands right on the ball, yet gets nothing because finger 1 is still down. With dragging
// off the same presses give the ball to finger 2, as the next test shows.
TEST_F(TouchTest, WithDraggingOnAHoldOnEmptySpaceStillBlocksOtherFingers) {
  Build(Element("ball", 0, 0));
  input->EnableDrag();
  Press(1, Screen(-3, 0));
  Press(2, Screen(0, 0));
  Release(2, Screen(0, 0));
  Release(1, Screen(-3, 0));
  EXPECT_TRUE(Journal().empty());
}

TEST_F(TouchTest, WithDraggingOffAHoldOnEmptySpaceDoesNotBlockANewFinger) {
  Build(Element("ball", 0, 0));
  Press(1, Screen(-3, 0));  // empty space
  Press(2, Screen(0, 0));   // becomes the active finger
  EXPECT_EQ(input->activeFingerID, 2);
  Release(1, Screen(-3, 0));  // the first finger's end is ignored now
  EXPECT_EQ(Journal(), (Lines{"ball:Started"}));
  Release(2, Screen(0, 0));
  EXPECT_EQ(Journal(), (Lines{"ball:Started", "ball:Finished"}));
}

// The counterpart of the empty hold above: here finger 1 holds an element, so finger 2's press on
// "b" leaves no trace.
TEST_F(TouchTest, WithDraggingOffAHeldElementBlocksNewTouches) {
  Build(Element("a", -1, 0) + "," + Element("b", 1, 0));
  Press(1, Screen(-1, 0));
  Press(2, Screen(1, 0));
  Release(2, Screen(1, 0));
  Release(1, Screen(-1, 0));
  EXPECT_EQ(Journal(), (Lines{"a:Started", "a:Finished"}));
}

TEST_F(TouchTest, ACancelledTouchFinishesLikeAnEndedOne) {
  Build(Element("ball", 0, 0));
  Press(1, Screen(0, 0));
  Input::SimulateCancel(1);
  // SimulateCancel only queues the cancel for this test's purposes; the frame lets the input code
  // see it.
  h.Step();
  EXPECT_EQ(Journal(), (Lines{"ball:Started", "ball:Finished"}));
  EXPECT_EQ(input->activeFingerID, -1);
  EXPECT_EQ(input->CurrentObject(), nullptr);
}

TEST_F(TouchTest, InputSwitchedOffMidTouchNeverFinishesTheHeldElement) {
  Build(Element("ball", 0, 0));
  Press(0, Screen(0, 0));
  input->SetInputEnabled(false);
  // Checked without stepping a frame: the hold must be gone as soon as the call returns.
  EXPECT_EQ(input->CurrentObject(), nullptr);
  EXPECT_EQ(input->activeFingerID, -1);
  Release(0, Screen(0, 0));
  Press(0, Screen(0, 0));  // ignored while off
  input->SetInputEnabled(true);
  Release(0, Screen(0, 0));  // an end without an active finger does nothing
  EXPECT_EQ(Journal(), (Lines{"ball:Started"}));
  Press(0, Screen(0, 0));  // starts afresh
  Release(0, Screen(0, 0));
  EXPECT_EQ(Journal(), (Lines{"ball:Started", "ball:Started", "ball:Finished"}));
}

TEST_F(TouchTest, ResetCurrentObjectDropsTheHoldWithoutNotifying) {
  Build(Element("a", -1, 0) + "," + Element("b", 1, 0));
  Press(1, Screen(-1, 0));
  input->ResetCurrentObject();
  // With "a" still held this press would be ignored, so "b:Started" proves that the hold was
  // dropped.
  Press(2, Screen(1, 0));
  Release(1, Screen(-1, 0));
  Release(2, Screen(1, 0));
  EXPECT_EQ(Journal(), (Lines{"a:Started", "b:Started", "b:Finished"}));
}

TEST_F(TouchTest, MultiTouchIsSwitchedOnBeforeTheFirstFrame) {
  // Cleared first, so that the true value below cannot be left over from an earlier test.
  Input::SetMultiTouchEnabled(false);
  Build("");
  EXPECT_TRUE(Input::IsMultiTouchEnabled());
}

TEST_F(TouchTest, WithoutAMainCameraNoTouchFindsAnElement) {
  Build(Element("ball", 0, 0));
  // Switched off only after Build, so the camera is the one difference from a tap that would reach
  // the ball.
  h.Find("Main Camera")->SetActive(false);
  Press(0, Screen(0, 0));
  Release(0, Screen(0, 0));
  EXPECT_TRUE(Journal().empty());
}

TEST_F(TouchTest, AHeldElementDestroyedMidTouchIsDroppedAndANewTouchIsAdmitted) {
  Build(Element("a", -1, 0) + "," + Element("b", 1, 0));
  Press(1, Screen(-1, 0));
  SceneObject::Destroy(h.Find("a"));
  // Lets the destruction take effect before the next finger comes down; "a" gets no Finished line.
  h.Step();
  Press(2, Screen(1, 0));
  Release(1, Screen(-1, 0));
  Release(2, Screen(1, 0));
  EXPECT_EQ(Journal(), (Lines{"a:Started", "b:Started", "b:Finished"}));
}

}  // namespace
}  // namespace kp::test
