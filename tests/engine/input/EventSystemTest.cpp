// The event system's rules, with a raycaster of rectangles standing in for widgets and colliders.
#include <gtest/gtest.h>

#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "tests/support/Harness.h"
#include "tests/support/PointerKit.h"

namespace kp::test {
namespace {

using Journal = std::vector<std::string>;

// Feeds simulated presses, moves and releases to the event system and compares the order of the
// handler calls it makes. Handlers write entries such as "a:Down" into the shared PointerJournal,
// and FakeRaycaster decides from plain rectangles what lies under a point. The Simulate calls only
// queue input, which takes effect in h.Step, so a test steps a frame between states it wants told
// apart. Target and Tap shorten the usual setup and the usual press and release.
class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal lives outside the fixture, so entries of an earlier test would otherwise be
    // compared here.
    PointerJournal().clear();
    rays = h.Add<FakeRaycaster>("Rays");
  }
  // An object with every handler, hit in rect at depth.
  AllEvents* Target(const std::string& tag, Rect rect, float depth = 0, SceneObject* parent = nullptr) {
    SceneObject* o = h.Create(tag, parent);
    auto* a = o->AddComponent<AllEvents>();
    a->tag = tag;
    // A rect is x, y, width, height: {200, 0, 100, 100} spans x from 200 to 300. The object's own
    // position plays no part in the hit.
    rays->areas.push_back({rect, o, depth});
    return a;
  }
  void Tap(Vec2 p) {
    Input::SimulatePress(0, p);
    Input::SimulateRelease(0, p);
    // Press and release of one finger land in successive frames even when queued together, so a
    // tap takes two.
    h.Step(2);
  }
  Harness h;
  FakeRaycaster* rays = nullptr;
};

TEST_F(EventSystemTest, TapOnAnObjectIsDownUpClick) {
  AllEvents* a = Target("a", {0, 0, 100, 100});
  Input::SimulatePress(0, {10, 20});
  h.Step();
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down"}));
  EXPECT_EQ(a->last.pressPosition, (Vec2{10, 20}));
  EXPECT_EQ(a->last.pressTarget, &a->GetObject());
  Input::SimulateRelease(0, {12, 22});
  h.Step();
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:Up", "a:Click"}));
  EXPECT_EQ(a->last.position, (Vec2{12, 22}));
  EXPECT_EQ(a->last.pointerId, 0);
}

TEST_F(EventSystemTest, EventsGoToTheFirstHandlerUpwardFromTheHit) {
  SceneObject* parent = h.Create("parent");
  parent->AddComponent<AllEvents>()->tag = "parent";
  SceneObject* child = h.Create("child", parent);
  child->AddComponent<ClickOnly>()->tag = "child";
  rays->areas.push_back({{0, 0, 50, 50}, child, 0});
  Tap({5, 5});
  // The handler is looked up for each kind of event: child takes only clicks, so Down and Up climb
  // to parent while Click stops at child.
  EXPECT_EQ(PointerJournal(), (Journal{"parent:Down", "parent:Up", "child:Click"}));
}

TEST_F(EventSystemTest, OnlyTheTopmostHitCountsEvenWithoutHandlers) {
  Target("below", {0, 0, 100, 100}, 0);
  SceneObject* cover = h.Create("cover");
  rays->areas.push_back({{0, 0, 50, 50}, cover, 1});
  Tap({10, 10});
  // The cover takes the hit and has no handler, so the tap is lost; it does not fall through to
  // the object below.
  EXPECT_TRUE(PointerJournal().empty());
  Tap({70, 70});  // outside the cover
  EXPECT_EQ(PointerJournal(), (Journal{"below:Down", "below:Up", "below:Click"}));
}

TEST_F(EventSystemTest, HigherPriorityRaycasterWinsOverDepth) {
  Target("world", {0, 0, 100, 100}, 50);
  auto* ui = h.Add<FakeRaycaster>("UiRays");
  ui->priority = 100;
  SceneObject* button = h.Create("button");
  button->AddComponent<ClickOnly>()->tag = "button";
  // Depth -10 against 50 would lose, but priority is compared first, and 100 wins.
  ui->areas.push_back({{0, 0, 100, 100}, button, -10});
  Tap({10, 10});
  EXPECT_EQ(PointerJournal(), (Journal{"button:Click"}));
}

TEST_F(EventSystemTest, ReleasingOverAnotherObjectEndsThePressWithoutAClick) {
  Target("a", {0, 0, 100, 100});
  Target("b", {200, 0, 100, 100});
  Input::SimulatePress(0, {10, 10});
  h.Step();
  Input::SimulateMove(0, {15, 10});
  h.Step();
  Input::SimulateRelease(0, {250, 10});  // jumps across in one go
  h.Step();
  // No drag events, though a could take them: the 5 px move is under the threshold, and the long
  // jump arrives together with the release.
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:Up"}));
}

TEST_F(EventSystemTest, MovingLessThanTheThresholdStillClicks) {
  Target("a", {0, 0, 100, 100});
  Input::SimulatePress(0, {10, 10});
  h.Step();
  // 9.9 px from the press, just under the 10 px at which a drag begins.
  Input::SimulateMove(0, {19.9f, 10});
  h.Step();
  Input::SimulateRelease(0, {19.9f, 10});
  h.Step();
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:Up", "a:Click"}));
}

TEST_F(EventSystemTest, DragBeginsAtTheThresholdAndEndsWhereItBeganEvenWhenReleasedOutside) {
  AllEvents* a = Target("a", {0, 0, 100, 100});
  Input::SimulatePress(0, {10, 10});
  h.Step();
  // 6 across and 8 down make sqrt(36 + 64) = 10, so a distance equal to the threshold already
  // begins the drag.
  Input::SimulateMove(0, {16, 18});  // 10 px away
  h.Step();
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:BeginDrag", "a:Drag"}));
  EXPECT_TRUE(a->last.isDragging);
  EXPECT_EQ(a->last.delta, (Vec2{6, 8}));
  h.Step();  // resting: no drag event
  Input::SimulateMove(0, {500, 500});
  h.Step();
  Input::SimulateMove(0, {12, 12});  // back over the object: still no click
  h.Step();
  Input::SimulateRelease(0, {600, 600});
  h.Step();
  // Three Drags for three moves; the jump to {600, 600} in the release frame adds none and shows
  // only in last.position.
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:BeginDrag", "a:Drag", "a:Drag", "a:Drag", "a:Up", "a:EndDrag"}));
  EXPECT_EQ(a->last.position, (Vec2{600, 600}));
}

TEST_F(EventSystemTest, MovingPastTheThresholdWithoutADragHandlerOnlyCancelsTheClick) {
  SceneObject* o = h.Create("c");
  o->AddComponent<ClickOnly>()->tag = "c";
  rays->areas.push_back({{0, 0, 100, 100}, o, 0});
  Input::SimulatePress(0, {10, 10});
  h.Step();
  Input::SimulateMove(0, {30, 10});
  h.Step();
  Input::SimulateMove(0, {10, 10});
  h.Step();
  Input::SimulateRelease(0, {10, 10});
  h.Step();
  // Going 20 px away cancels the click for good; coming back to the starting point does not
  // restore it.
  EXPECT_TRUE(PointerJournal().empty());
}

TEST_F(EventSystemTest, DragGoesToTheDragHandlerAboveWhileClicksStayBelow) {
  SceneObject* list = h.Create("list");
  list->AddComponent<DragOnly>()->tag = "list";
  SceneObject* item = h.Create("item", list);
  item->AddComponent<ClickOnly>()->tag = "item";
  rays->areas.push_back({{0, 0, 100, 100}, item, 0});
  Tap({10, 10});
  Input::SimulatePress(0, {10, 10});
  h.Step();
  Input::SimulateMove(0, {10, 40});
  h.Step();
  Input::SimulateRelease(0, {10, 40});
  h.Step();
  // The 30 px drag goes to list, and item gets no second click; its one entry is from the tap
  // before.
  EXPECT_EQ(PointerJournal(), (Journal{"item:Click", "list:BeginDrag", "list:Drag", "list:EndDrag"}));
}

TEST_F(EventSystemTest, CancelledTouchGetsUpAndEndDragButNoClick) {
  Target("a", {0, 0, 100, 100});
  Input::SimulatePress(0, {10, 10});
  h.Step();
  Input::SimulateCancel(0);
  h.Step();
  Input::SimulatePress(0, {10, 10});
  h.Step();
  Input::SimulateMove(0, {10, 50});
  h.Step();
  Input::SimulateCancel(0);
  h.Step();
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:Up", "a:Down", "a:BeginDrag", "a:Drag", "a:Up", "a:EndDrag"}));
}

TEST_F(EventSystemTest, DisabledHandlersAreSkipped) {
  SceneObject* parent = h.Create("parent");
  parent->AddComponent<ClickOnly>()->tag = "parent";
  AllEvents* child = Target("child", {0, 0, 100, 100}, 0, parent);
  child->SetEnabled(false);
  Tap({10, 10});
  EXPECT_EQ(PointerJournal(), (Journal{"parent:Click"}));
}

TEST_F(EventSystemTest, SwitchedOffRaycasterHitsNothing) {
  Target("a", {0, 0, 100, 100});
  rays->SetEnabled(false);
  Tap({10, 10});
  EXPECT_TRUE(PointerJournal().empty());
  rays->SetEnabled(true);
  Tap({10, 10});
  EXPECT_EQ(PointerJournal().size(), 3u);
}

TEST_F(EventSystemTest, SwitchingTheEventSystemOffEndsHeldPressesWithoutAClick) {
  Target("a", {0, 0, 100, 100});
  EventSystem* events = EventSystem::Current();
  ASSERT_NE(events, nullptr);
  Input::SimulatePress(0, {10, 10});
  h.Step();
  events->SetEnabled(false);
  // Checked without a step, because SetEnabled(false) itself sends the Up.
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:Up"}));
  Input::SimulateRelease(0, {10, 10});
  h.Step();
  Tap({10, 10});
  // Still the two entries from before: neither the late release nor a whole tap gets through while
  // the system is off.
  EXPECT_EQ(PointerJournal().size(), 2u);
  events->SetEnabled(true);
  Tap({10, 10});
  EXPECT_EQ(PointerJournal().size(), 5u);
}

TEST_F(EventSystemTest, ObjectDestroyedDuringAPressGetsNothingMore) {
  AllEvents* a = Target("a", {0, 0, 100, 100});
  Input::SimulatePress(0, {10, 10});
  h.Step();
  SceneObject::Destroy(&a->GetObject());
  h.Step();
  Input::SimulateRelease(0, {10, 10});
  h.Step();
  // With the pressed object gone, the release produces neither Up nor Click.
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down"}));
}

TEST_F(EventSystemTest, FingersArePointersOfTheirOwn) {
  // Without this, finger 2 would go unreported while finger 1 is held.
  Input::SetMultiTouchEnabled(true);
  Target("a", {0, 0, 100, 100});
  Target("b", {200, 0, 100, 100});
  Input::SimulatePress(1, {10, 10});
  h.Step();
  Input::SimulatePress(2, {210, 10});
  h.Step();
  Input::SimulateRelease(1, {10, 10});
  h.Step();
  Input::SimulateRelease(2, {210, 10});
  h.Step();
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "b:Down", "a:Up", "a:Click", "b:Up", "b:Click"}));
}

TEST_F(EventSystemTest, RaycastAllListsHitsBestFirst) {
  SceneObject* low = h.Create("low");
  SceneObject* high = h.Create("high");
  SceneObject* top = h.Create("top");
  // low stands before high in the list, so the order of the hits comes from depth and not from
  // insertion.
  rays->areas = {{{0, 0, 10, 10}, low, -1}, {{0, 0, 10, 10}, high, 3}};
  auto* ui = h.Add<FakeRaycaster>("Ui");
  ui->priority = 5;
  ui->areas = {{{0, 0, 10, 10}, top, -100}};
  std::vector<RaycastHit> hits;
  EventSystem::RaycastAll({1, 1}, hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object, top);
  EXPECT_EQ(hits[1].object, high);
  EXPECT_EQ(hits[2].object, low);
}

}  // namespace
}  // namespace kp::test
