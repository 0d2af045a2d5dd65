/*
 * Drives the player's touch handling with simulated fingers and reads the journal that touchable
 * elements write when a touch starts, goes on or finishes. One part covers which element a press
 * picks: the nearest contact first, then the draw order. The other covers the hold that follows:
 * which finger is active, when a second finger is admitted, and what ends or drops a hold. The
 * tests share one shape, in which Build creates the scene, the press, move and release helpers
 * play the touch, and the journal is compared as a whole, so an extra call fails as surely as a
 * missing one.
 */
#include "tests/support/GameTestSupport.h"

namespace kp::test {
namespace {

using Lines = std::vector<std::string>;

struct SearchCase {
  // Becomes part of the test's name, where GoogleTest accepts no spaces or punctuation, and must
  // be unique in the suite.
  const char* name;
  std::string objects;  // created in this order
  Lines expected;       // journal after a tap at the origin
};

class TouchSearch : public TouchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(TouchSearch, TheNearestContactOfATouchableElementWins) {
  Build(GetParam().objects);
  // Press and release share one spot, so a case's outcome depends only on which element the press
  // picked.
  Press(0, Screen(0, 0));
  Release(0, Screen(0, 0));
  EXPECT_EQ(Journal(), GetParam().expected);
}

// A touchable element at (x, 0) drawn by a sprite renderer of the given layer and order.
std::string Drawn(const std::string& tag, int order, int layer = 0, float x = 0) {
  // The tag serves as object name and journal tag alike, so tests can look the element up by the
  // word they expect in the journal.
  return R"({"name": ")" + tag + R"(", "transform": {"position": [)" + std::to_string(x) +
         R"(, 0, 0]}, "components": [{"type": "SpriteRenderer", "sortingLayer": )" + std::to_string(layer) +
         R"(, "sortingOrder": )" + std::to_string(order) +
         R"(}, {"type": "CircleCollider2D", "radius": 0.5}, {"type": "JournalTouchable", "tag": ")" + tag + R"("}]})";
}

// It has a collider but no touchable component, so the search meets it near the tap and has to
// pass over it.
const std::string kPlainNear =
    R"({"name": "Rock", "transform": {"position": [0.2, 0, 0]}, "components": [{"type": "BoxCollider2D"}]})";

// Cases that could pass by creation order alone appear in both orders, such as the tie at x 1 and
// -1 and the orders 5 and 9. In the last case the circle of radius 0.5 at x 0.9 comes no closer
// than 0.4 to the tap, so its order of 50 does not help it against the element on the spot.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchSearch,
    ::testing::Values(SearchCase{"NearerContactWins",
                                 TouchTest::Element("far", 1.2f, 0) + "," + TouchTest::Element("near", -0.9f, 0),
                                 {"near:Started", "near:Finished"}},
                      SearchCase{"TieGoesToTheCastOrder",
                                 TouchTest::Element("a", 1, 0) + "," + TouchTest::Element("b", -1, 0),
                                 {"a:Started", "a:Finished"}},
                      SearchCase{"TieGoesToTheCastOrderSwapped",
                                 TouchTest::Element("b", -1, 0) + "," + TouchTest::Element("a", 1, 0),
                                 {"b:Started", "b:Finished"}},
                      SearchCase{"ANearerPlainColliderHidesNothing",
                                 kPlainNear + "," + TouchTest::Element("far", 0.9f, 0.3f),
                                 {"far:Started", "far:Finished"}},
                      SearchCase{"OutsideTheCircleNothingIsFound", TouchTest::Element("far", 3, 0), {}},
                      // A touch inside two elements is as near to both: the one drawn on top takes it.
                      SearchCase{"InsideBothTheHigherSortingOrderWins",
                                 Drawn("low", 5) + "," + Drawn("high", 9),
                                 {"high:Started", "high:Finished"}},
                      SearchCase{"InsideBothTheHigherSortingOrderWinsCreatedFirst",
                                 Drawn("high", 9) + "," + Drawn("low", 5),
                                 {"high:Started", "high:Finished"}},
                      SearchCase{"InsideBothTheHigherSortingLayerWinsOverOrder",
                                 Drawn("top", 0, 1) + "," + Drawn("below", 50, 0),
                                 {"top:Started", "top:Finished"}},
                      SearchCase{"InsideBothAtEqualOrderTheOneDrawnLaterWins",
                                 Drawn("first", 5) + "," + Drawn("later", 5),
                                 {"later:Started", "later:Finished"}},
                      SearchCase{"ADrawnElementBeatsOneThatDrawsNothing",
                                 TouchTest::Element("bare", 0, 0) + "," + Drawn("drawn", -10),
                                 {"drawn:Started", "drawn:Finished"}},
                      SearchCase{"ANearerContactStillBeatsDrawOrder",
                                 Drawn("top", 50, 0, 0.9f) + "," + TouchTest::Element("near", 0, 0),
                                 {"near:Started", "near:Finished"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TouchTest, AtEqualDrawOrderTheHierarchyOrderDecidesNotTheCreationOrder) {
  // All three overlap at order 5, so only the hierarchy can decide. The second move puts Holder
  // ahead of b, which makes the roots run Holder, b, a; a draws last and takes the tap although it
  // was created first.
  Build(Drawn("a", 5) + "," + Drawn("b", 5) + R"(, {"name": "Holder", "children": [)" + Drawn("child", 5) + "]}");
  h.Find("b")->GetTransform().SetAsFirstSibling();       // b now draws first, under a
  h.Find("Holder")->GetTransform().SetAsFirstSibling();  // and the holder's child under both
  Press(0, Screen(0, 0));
  Release(0, Screen(0, 0));
  EXPECT_EQ(Journal(), (Lines{"a:Started", "a:Finished"}));
}

TEST_F(TouchTest, AChildIsDrawnAfterItsParent) {
  // Parent and child share order, place and radius, which leaves their depth in the hierarchy as
  // the only difference.
  Build(R"({"name": "Parent", "components": [{"type": "SpriteRenderer", "sortingOrder": 5},
            {"type": "CircleCollider2D", "radius": 0.5}, {"type": "JournalTouchable", "tag": "parent"}],
            "children": [)" +
        Drawn("child", 5) + "]}");
  Press(0, Screen(0, 0));
  Release(0, Screen(0, 0));
  EXPECT_EQ(Journal(), (Lines{"child:Started", "child:Finished"}));
}

TEST_F(TouchTest, PositionsPassedOnAreScreenPixelsWithZeroDepth) {
  Build(Element("ball", 0, 0));
  // These are raw pixels, not a world point turned into pixels by Screen, so the values can be
  // compared exactly.
  Press(0, {690, 500});
  EXPECT_EQ(Touchable("ball")->lastPosition, (Vec3{690, 500, 0}));
  Release(0, {700, 510});
  EXPECT_EQ(Touchable("ball")->lastPosition, (Vec3{700, 510, 0}));
}

TEST_F(TouchTest, ATouchOnEmptySpaceCallsNothingAndItsEndCallsNothing) {
  Build(Element("ball", 3, 0));
  Press(0, Screen(-3, 0));
  EXPECT_EQ(input->CurrentObject(), nullptr);
  // The finger becomes the active one even though its press found nothing.
  EXPECT_EQ(input->activeFingerID, 0);
  // Moving onto the ball does not pick it up, because an element is searched for only when a touch
  // begins.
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

TEST_F(TouchTest, WithDraggingOnTheActiveFingerIsForwardedEveryFrameItMovesOrRests) {
  Build(Element("ball", 0, 0));
  input->EnableDrag();
  Press(1, Screen(0, 0));
  Move(1, Screen(2, 0));   // off the element: the hold stays
  h.Step();                // resting
  Press(2, Screen(0, 0));  // another finger is ignored while the first holds
  Move(2, Screen(0.1f, 0));
  Release(2, Screen(0.1f, 0));
  Release(1, Screen(2, 0));
  // There is one Touching line for each frame in which finger 1 is held: its own move, the resting
  // step, and the three calls for finger 2, during which finger 1 rests. That makes five, and its
  // release adds only Finished.
  EXPECT_EQ(Journal(), (Lines{"ball:Started", "ball:Touching", "ball:Touching", "ball:Touching", "ball:Touching",
                              "ball:Touching", "ball:Finished"}));
  EXPECT_EQ(Touchable("ball")->lastPosition, (Vec3{Screen(2, 0).x, Screen(2, 0).y, 0}));
}

TEST_F(TouchTest, WithDraggingOnAHoldOnEmptySpaceStillBlocksOtherFingers) {
  Build(Element("ball", 0, 0));
  input->EnableDrag();
  // With dragging on, the active finger alone blocks others, even though it holds no element.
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

TEST_F(TouchTest, WithDraggingOffAHeldElementBlocksNewTouches) {
  Build(Element("a", -1, 0) + "," + Element("b", 1, 0));
  Press(1, Screen(-1, 0));
  // Finger 1 holds a, so b never hears of finger 2, neither its start nor its end. Compare the
  // test above, where finger 1 held nothing and gave way.
  Press(2, Screen(1, 0));
  Release(2, Screen(1, 0));
  Release(1, Screen(-1, 0));
  EXPECT_EQ(Journal(), (Lines{"a:Started", "a:Finished"}));
}

TEST_F(TouchTest, ACancelledTouchFinishesLikeAnEndedOne) {
  Build(Element("ball", 0, 0));
  Press(1, Screen(0, 0));
  Input::SimulateCancel(1);
  // The cancel is handled in a frame, so without this step the journal would still show only the
  // start.
  h.Step();
  EXPECT_EQ(Journal(), (Lines{"ball:Started", "ball:Finished"}));
  EXPECT_EQ(input->activeFingerID, -1);
  EXPECT_EQ(input->CurrentObject(), nullptr);
}

TEST_F(TouchTest, InputSwitchedOffMidTouchNeverFinishesTheHeldElement) {
  Build(Element("ball", 0, 0));
  Press(0, Screen(0, 0));
  input->SetInputEnabled(false);
  // The hold is gone at once, before another frame runs.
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
  Press(2, Screen(1, 0));
  // Finger 1 no longer owns a hold, so its end must not finish b, which finger 2 now holds.
  Release(1, Screen(-1, 0));
  Release(2, Screen(1, 0));
  EXPECT_EQ(Journal(), (Lines{"a:Started", "b:Started", "b:Finished"}));
}

TEST_F(TouchTest, MultiTouchIsSwitchedOnBeforeTheFirstFrame) {
  // Switched off by hand first, so that the true below proves the scene's own start switched it
  // on.
  Input::SetMultiTouchEnabled(false);
  Build("");
  EXPECT_TRUE(Input::IsMultiTouchEnabled());
}

TEST_F(TouchTest, WithoutAMainCameraNoTouchFindsAnElement) {
  Build(Element("ball", 0, 0));
  // The ball stays where it was, so the empty journal can only come from the camera being gone.
  h.Find("Main Camera")->SetActive(false);
  Press(0, Screen(0, 0));
  Release(0, Screen(0, 0));
  EXPECT_TRUE(Journal().empty());
}

TEST_F(TouchTest, AHeldElementDestroyedMidTouchIsDroppedAndANewTouchIsAdmitted) {
  Build(Element("a", -1, 0) + "," + Element("b", 1, 0));
  Press(1, Screen(-1, 0));
  SceneObject::Destroy(h.Find("a"));
  // Lets the destruction take effect before finger 2 asks to be admitted.
  h.Step();
  Press(2, Screen(1, 0));
  Release(1, Screen(-1, 0));
  Release(2, Screen(1, 0));
  EXPECT_EQ(Journal(), (Lines{"a:Started", "b:Started", "b:Finished"}));
}

}  // namespace
}  // namespace kp::test
