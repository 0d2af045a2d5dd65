// Which widget pointer events reach: the raycaster's rules, then buttons and sliders driven by the
// event system through simulated touches.
#include "tests/support/UITestSupport.h"

#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"

namespace kp::test {
namespace {

using PointerTest = UITest;

// Records the pointer events that reach its object.
class PointerLog : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  // Names are appended in arrival order and never cleared here, so a count over the list also
  // catches an event delivered twice.
  std::vector<std::string> events;
  void OnPointerDown(const PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(const PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
};

TEST_F(PointerTest, TopmostWidgetUnderThePointerComesFirst) {
  Image* back = Box("Back", {0, 0, 400, 400}, kRed);
  Image* front = Box("Front", {200, 200, 400, 400}, kBlue);
  // Boxes are placed in design pixels and pointers in screen pixels, at half scale. Child
  // therefore covers screen 0 to 50, Back 0 to 200 and Front 100 to 300, so (150, 150) meets Front
  // and Back but not Child, and (500, 500) meets nothing.
  Image* child = Box("Child", {0, 0, 100, 100}, kGreen, &back->GetObject());  // inside Back, drawn before Front
  EXPECT_EQ(HitsAt({150, 150}), (std::vector<SceneObject*>{&front->GetObject(), &back->GetObject()}));
  EXPECT_EQ(HitsAt({20, 20}), (std::vector<SceneObject*>{&child->GetObject(), &back->GetObject()}));
  EXPECT_TRUE(HitsAt({500, 500}).empty());
  // Hits carry the user interface's priority and depths that rise with drawing order.
  std::vector<RaycastHit> hits;
  raycaster->Raycast({150, 150}, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].priority, UIRaycaster::kPriority);
  // Only the order of the depths is checked, not their values: the hit drawn later must have the
  // larger one.
  EXPECT_GT(hits[0].depth, hits[1].depth);
}

TEST_F(PointerTest, OnlyLiveRaycastTargetsAreHit) {
  Image* back = Box("Back", {0, 0, 400, 400}, kRed);
  Image* front = Box("Front", {0, 0, 400, 400}, {1, 1, 1, 0});  // fully transparent still catches
  EXPECT_EQ(TopAt({50, 50}), &front->GetObject());
  // Each switch is restored before the next is tried, so every fall-through to Back has a single
  // cause: the target flag, the disabled component, then the inactive object.
  front->isRaycastTarget = false;
  EXPECT_EQ(TopAt({50, 50}), &back->GetObject());
  front->isRaycastTarget = true;
  front->SetEnabled(false);
  EXPECT_EQ(TopAt({50, 50}), &back->GetObject());
  front->SetEnabled(true);
  front->GetObject().SetActive(false);
  EXPECT_EQ(TopAt({50, 50}), &back->GetObject());
}

TEST_F(PointerTest, GroupsBlockingRules) {
  Image* below = Box("Below", {0, 0, 2732, 2048}, kRed);
  // Anchors from corner to corner with no size of its own make the cover fill the canvas, and
  // being created after Below it lies on top of it.
  SceneObject* cover = Widget("Cover", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* group = cover->AddComponent<UIGroup>();
  Image* coverImage = cover->AddComponent<Image>();
  Image* inside = Box("Inside", {0, 0, 200, 200}, kGreen, cover);
  struct Case {
    float alpha;
    bool isBlocking;
    SceneObject* expected;
  };
  const Case cases[] = {
      {1, true, &coverImage->GetObject()},
      {0, true, &coverImage->GetObject()},  // invisible, still in the way
      {1, false, &below->GetObject()},      // drawn, but lets pointers through
      {0, false, &below->GetObject()},
  };
  for (const Case& c : cases) {
    group->SetAlpha(c.alpha);
    group->SetBlockingInput(c.isBlocking);
    EXPECT_EQ(TopAt({500, 500}), c.expected) << c.alpha << " " << c.isBlocking;
    // Inside ends at screen pixel 100, so this point tests a child of the group while (500, 500)
    // tests the group's own image. Both must follow the same flag.
    EXPECT_EQ(TopAt({50, 50}), c.isBlocking ? &inside->GetObject() : &below->GetObject());
  }
  // A group below that ignores its parents blocks again on its own.
  auto* own = inside->GetObject().AddComponent<UIGroup>();
  // The loop leaves the cover's group at alpha 0 and not blocking, so a hit on Inside can only
  // come from its own group. The two queries below show that the exception holds for Inside
  // without changing the cover.
  own->isIgnoringParentGroups = true;
  EXPECT_EQ(TopAt({50, 50}), &inside->GetObject());
  EXPECT_FALSE(UIGroup::IsBlockingInputAt(*cover));
  EXPECT_TRUE(UIGroup::IsBlockingInputAt(inside->GetObject()));
}

TEST_F(PointerTest, MasksAndHigherCanvasesDecideToo) {
  Image* clip = Box("Clip", {0, 0, 400, 400}, kWhite);
  clip->GetObject().AddComponent<RectMask>();
  // Wide reaches screen pixel 600 but its mask ends at 200, so (400, 100) lies inside the widget's
  // rectangle and is still no hit.
  Image* wide = Box("Wide", {0, 0, 1200, 400}, kRed, &clip->GetObject());
  EXPECT_EQ(TopAt({100, 100}), &wide->GetObject());
  EXPECT_TRUE(HitsAt({400, 100}).empty()) << "outside the mask";

  SceneObject* top = RectTransform::CreateObject("Top");
  auto* topCanvas = top->AddComponent<Canvas>();
  // Each canvas is queried through its own raycaster, so the depths must be comparable between
  // them: with equal sorting orders the later canvas wins, and a lower order puts it beneath.
  auto* topRaycaster = top->AddComponent<UIRaycaster>();
  Box("Overlay", {0, 0, 400, 400}, kBlue, top);
  std::vector<RaycastHit> lower, upper;
  raycaster->Raycast({100, 100}, lower);
  topRaycaster->Raycast({100, 100}, upper);
  ASSERT_FALSE(lower.empty());
  ASSERT_FALSE(upper.empty());
  EXPECT_GT(upper[0].depth, lower[0].depth);
  topCanvas->sortingOrder = -1;
  // Emptied so that index 0 below can't be a hit from the pass made before the order changed.
  lower.clear(), upper.clear();
  raycaster->Raycast({100, 100}, lower);
  topRaycaster->Raycast({100, 100}, upper);
  EXPECT_LT(upper[0].depth, lower[0].depth);
}

TEST_F(PointerTest, NonInteractableButtonIsHitButDoesNotClick) {
  Image* below = Box("Below", {0, 0, 800, 800}, kRed);
  below->GetObject().AddComponent<PointerLog>();
  Image* face = Box("Button", {0, 0, 400, 400}, kWhite);
  auto* button = face->GetObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  button->SetInteractable(false);
  EXPECT_EQ(TopAt({50, 50}), &face->GetObject());
  // The handlers are called directly with a default event, which tests the button's own refusal
  // apart from the event system's choice of target.
  PointerEventData e;
  button->OnPointerDown(e);
  button->OnPointerClick(e);
  EXPECT_EQ(clicks, 0);
  h.Step();
  EXPECT_EQ(face->StateTint(), button->disabledColor);
  button->SetInteractable(true);
  button->OnPointerDown(e);
  EXPECT_EQ(face->StateTint(), button->pressedColor);
  // Release comes before click, as in a real tap. The press alone must not count, and the tint
  // must be back to normal afterwards.
  button->OnPointerUp(e);
  button->OnPointerClick(e);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(face->StateTint(), button->normalColor);
  // A group that is not interactable makes the button inert too.
  SceneObject* panel = Widget("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  panel->AddComponent<UIGroup>()->isInteractable = false;
  // The button's own flag is still true here, so the unchanged count comes from the new parent's
  // group, which applies even to a direct Click().
  face->GetTransform().SetParent(&panel->GetTransform());
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, SliderFollowsPressAndDragAlongItsArea) {
  SceneObject* sliderObject = &Box("Slider", {0, 0, 1000, 100}, kWhite)->GetObject();
  auto* slider = sliderObject->AddComponent<Slider>();
  SceneObject* fillArea = Widget("Fill Area", sliderObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  // Both horizontal anchors start at 0, so the fill has no width until the slider moves its right
  // anchor to the value.
  SceneObject* fill = Widget("Fill", fillArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0});
  fill->AddComponent<Image>()->color = kGreen;
  SceneObject* handleArea = Widget("Handle Area", sliderObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  // The handle has no image, so it can't hide the fill's edge from the pixel checks below.
  SceneObject* handle = Widget("Handle", handleArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {40, 0});
  slider->fillRect = &RectOf(fill);
  slider->handleRect = &RectOf(handle);
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  PointerEventData e;
  e.position = {125, 25};  // a quarter along (the slider is 500 screen pixels wide)
  slider->OnPointerDown(e);
  EXPECT_FLOAT_EQ(slider->value, 0.25f);
  // Far beyond the 500 pixel width: the value stops at 1 instead of becoming 10.
  e.position = {5000, 25};  // dragged past the end
  slider->OnDrag(e);
  EXPECT_FLOAT_EQ(slider->value, 1);
  slider->OnDrag(e);  // no change, no event
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1}));

  // Sets the value without calling listeners, so the list keeps its two entries while the visuals
  // still follow on the next frame.
  slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(changes.size(), 2u);
  h.Step();
  EXPECT_FLOAT_EQ(RectOf(fill).anchorMax.x, 0.5f);
  Rect handleRect = RectOf(handle).ScreenRect();
  // Half of 500 pixels puts the handle's centre at 250. The fill ends there too, so the pixels ten
  // to either side show fill and background.
  EXPECT_NEAR(handleRect.x + handleRect.width / 2, 250, 0.01f);
  EXPECT_TRUE(Near(Pixel(240, 25), kGreen));
  EXPECT_TRUE(Near(Pixel(260, 25), kWhite));

  slider->isInteractable = false;
  // If accepted, this press would give 10 / 500 = 0.02, so an unchanged 0.5 proves that it was
  // ignored.
  e.position = {10, 25};
  slider->OnPointerDown(e);
  EXPECT_FLOAT_EQ(slider->value, 0.5f);
}

// Through the event system: touches become clicks and drags on the widgets above.
TEST_F(PointerTest, TouchesClickButtonsUnlessACoverBlocks) {
  ASSERT_NE(EventSystem::Current(), nullptr);
  Image* face = Box("Button", {0, 0, 400, 400}, kWhite);
  auto* button = face->GetObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  SceneObject* cover = Widget("Cover", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* group = cover->AddComponent<UIGroup>();
  cover->AddComponent<Image>()->color = kBlack;
  group->SetAlpha(0);
  h.Step();

  // Press and release fall in separate frames, so the event system sees the finger down before it
  // sees it lifted. The point lies inside both the button, 200 pixels square, and the cover.
  auto tap = [&] {
    Input::SimulatePress(0, {100, 100});
    h.Step();
    Input::SimulateRelease(0, {100, 100});
    h.Step(2);
  };
  tap();
  EXPECT_EQ(clicks, 0) << "the invisible cover blocks";
  group->SetBlockingInput(false);
  tap();
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  tap();
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, DragThatEndsOutsideStillEndsOnTheSlider) {
  ASSERT_NE(EventSystem::Current(), nullptr);
  SceneObject* sliderObject = &Box("Slider", {0, 0, 1000, 100}, kWhite)->GetObject();
  auto* slider = sliderObject->AddComponent<Slider>();
  // The log shares the slider's object, so it shows which events reach the slider itself.
  auto* log = sliderObject->AddComponent<PointerLog>();
  h.Step();
  Input::SimulatePress(0, {100, 25});
  h.Step();
  Input::SimulateMove(0, {300, 25});
  h.Step();
  EXPECT_TRUE(slider->IsDragging());
  // The slider spans only 500 by 50 pixels, yet the drag stays with it: the value must still rise
  // to 1 with the pointer over no part of it.
  Input::SimulateMove(0, {900, 600});  // far outside, beyond the end
  h.Step();
  Input::SimulateRelease(0, {900, 600});
  h.Step(2);
  EXPECT_FLOAT_EQ(slider->value, 1);
  EXPECT_FALSE(slider->IsDragging());
  auto has = [&](const char* name) { return std::count(log->events.begin(), log->events.end(), name); };
  EXPECT_EQ(has("up"), 1);
  // A release away from the pressed widget still delivers "up", which ends the drag, but must not
  // count as a click.
  EXPECT_EQ(has("click"), 0);
}

}  // namespace
}  // namespace kp::test
