// The pointer rules end to end with the user interface's widgets and raycaster, and with colliders
// below them: blocking groups, non-interactable buttons, the topmost widget, drags that end outside.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "tests/support/Harness.h"
#include "tests/support/PointerKit.h"

namespace kp::test {
namespace {

using Journal = std::vector<std::string>;

// Builds a canvas with a raycaster for each test. Buttons note their names in clicks, while the
// handlers from PointerKit write to the shared PointerJournal.
class UiPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal lives outside the fixture, so entries of an earlier test would otherwise remain.
    PointerJournal().clear();
    canvas = RectTransform::CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UIRaycaster>();
  }
  // A widget of size (in canvas units) at a position from the canvas centre, drawn with an Image.
  SceneObject* Widget(const std::string& name, Vec2 position, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject* o = RectTransform::CreateObject(name, &(parent ? parent : canvas)->GetTransform());
    auto& rt = static_cast<RectTransform&>(o->GetTransform());
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    o->AddComponent<Image>();
    return o;
  }
  Button* MakeButton(const std::string& name, Vec2 position, Vec2 size, SceneObject* parent = nullptr) {
    auto* b = Widget(name, position, size, parent)->AddComponent<Button>();
    // The name is captured by value because the listener outlives this call.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // The middle of a widget in screen pixels, the unit the simulated input takes. Resolve comes
  // before ScreenRect so that the rectangle reflects the current layout.
  Vec2 Centre(SceneObject* o) {
    auto& rt = static_cast<RectTransform&>(o->GetTransform());
    rt.Resolve();
    Rect r = rt.ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Press and release both arrive before the next step, so this also covers a tap shorter than a
  // frame.
  void Tap(Vec2 p) {
    Input::SimulatePress(0, p);
    Input::SimulateRelease(0, p);
    h.Step(2);
  }
  Harness h;
  SceneObject* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(UiPointerTest, TapOnAButtonClicksIt) {
  Button* b = MakeButton("play", {0, 0}, {400, 200});
  h.Step();
  Vec2 c = Centre(&b->GetObject());
  Input::SimulatePress(0, c);
  h.Step();
  EXPECT_TRUE(b->IsPressed());
  Input::SimulateRelease(0, c);
  h.Step();
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ(clicks, (std::vector<std::string>{"play"}));
  // One pixel is two canvas units here. The button reaches 200 units, or 100 pixels, from its
  // centre, so 150 pixels is outside.
  Tap({c.x + 150, c.y});  // 300 canvas units right: off the button
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiPointerTest, AGroupBlocksInputOnlyWhileItsBlockingIsOn) {
  MakeButton("under", {0, 0}, {400, 200});
  // Added after the button, the overlay is a later sibling and lies above it, covering it
  // completely.
  SceneObject* overlay = Widget("overlay", {0, 0}, {2732, 2048});
  auto* group = overlay->AddComponent<UIGroup>();
  group->alpha = 0;  // invisible, still in the way
  h.Step();
  Vec2 c = Centre(h.Find("Canvas/under"));
  Tap(c);
  EXPECT_TRUE(clicks.empty());
  group->SetBlockingInput(false);
  Tap(c);
  EXPECT_EQ(clicks, (std::vector<std::string>{"under"}));
}

TEST_F(UiPointerTest, ButtonsInANonBlockingGroupAreNotHit) {
  // The panel gets no Image, so the button inside is the only thing of the group that could be
  // hit.
  SceneObject* panel = RectTransform::CreateObject("panel", &canvas->GetTransform());
  panel->AddComponent<UIGroup>()->isBlockingInput = false;
  Button* b = MakeButton("inside", {0, 0}, {400, 200}, panel);
  MakeButton("behind", {0, 0}, {400, 200});
  // Created last, this button would be on top and win the tap anyway. Moved to the back, it can be
  // clicked only if the tap passes through the button in the panel.
  h.Find("Canvas/behind")->GetTransform().SetAsFirstSibling();
  h.Step();
  Tap(Centre(&b->GetObject()));
  EXPECT_EQ(clicks, (std::vector<std::string>{"behind"}));
}

TEST_F(UiPointerTest, NonInteractableButtonIsHitButDoesNothing) {
  MakeButton("below", {0, 0}, {400, 200});
  Button* top = MakeButton("top", {0, 0}, {400, 200});
  top->SetInteractable(false);
  h.Step();
  Vec2 c = Centre(&top->GetObject());
  Input::SimulatePress(0, c);
  h.Step();
  EXPECT_FALSE(top->IsPressed());
  Input::SimulateRelease(0, c);
  h.Step();
  EXPECT_TRUE(clicks.empty());  // and the button below got nothing either

  top->SetInteractable(true);
  // The button itself is interactable again, but the group on the same object is not, and that
  // alone must be enough to stop the click.
  top->GetObject().AddComponent<UIGroup>()->isInteractable = false;
  Tap(c);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiPointerTest, TopmostWidgetWins) {
  MakeButton("first", {0, 0}, {400, 200});
  MakeButton("second", {100, 0}, {400, 200});  // later sibling: drawn on top
  h.Step();
  Vec2 overlap = Centre(h.Find("Canvas/first"));
  // In canvas units the first button spans -200 to 200 and the second -100 to 300, so x = 100 lies
  // in both.
  overlap.x += 50;  // 100 canvas units right: inside both
  Tap(overlap);
  EXPECT_EQ(clicks, (std::vector<std::string>{"second"}));

  // A plain picture above the buttons hides them, unless it is not a raycast target.
  SceneObject* label = Widget("label", {0, 0}, {1000, 1000});
  h.Step();
  Tap(overlap);
  // Still one click: the label took the tap, though it has no handler of its own.
  EXPECT_EQ(clicks.size(), 1u);
  label->GetComponent<Image>()->isRaycastTarget = false;
  Tap(overlap);
  EXPECT_EQ(clicks, (std::vector<std::string>{"second", "second"}));
}

TEST_F(UiPointerTest, DragThatEndsOutsideStillEndsOnTheWidgetThatBeganIt) {
  SceneObject* list = Widget("list", {0, 0}, {600, 600});
  list->AddComponent<DragOnly>()->tag = "list";
  // The press lands on a button inside the list, but the drag belongs to the list, whose DragOnly
  // handles it.
  MakeButton("item", {0, 0}, {200, 200}, list);
  h.Step();
  Vec2 c = Centre(h.Find("Canvas/list/item"));
  Input::SimulatePress(0, c);
  h.Step();
  // This move both begins the drag and counts as its first Drag; the next move gives the second.
  Input::SimulateMove(0, {c.x, c.y + 40});
  h.Step();
  Input::SimulateMove(0, {5, 5});  // far outside the list
  h.Step();
  Input::SimulateRelease(0, {5, 5});
  h.Step();
  EXPECT_EQ(PointerJournal(), (Journal{"list:BeginDrag", "list:Drag", "list:Drag", "list:EndDrag"}));
  EXPECT_TRUE(clicks.empty());  // a drag is not a click
  // The button must not stay pressed once the list has taken over the gesture.
  EXPECT_FALSE(h.Find("Canvas/list/item")->GetComponent<Button>()->IsPressed());
}

TEST_F(UiPointerTest, WidgetsAreAboveColliders) {
  SceneObject* cam = h.Create("Main Camera");
  auto* camera = cam->AddComponent<Camera>();
  cam->AddComponent<Physics2DRaycaster>();
  SceneObject* rock = h.Create("rock");
  rock->AddComponent<BoxCollider2D>()->size = {100, 100};  // covers the whole screen
  rock->AddComponent<AllEvents>()->tag = "rock";
  MakeButton("button", {0, 0}, {400, 200});
  h.Step();
  Tap(Centre(h.Find("Canvas/button")));
  EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
  // The rock lies under the button as well, so an empty journal shows that the tap went to the
  // widget alone.
  EXPECT_TRUE(PointerJournal().empty());
  // A world point left of and above the middle, clear of the button, where only the rock can be
  // hit.
  Tap(camera->WorldToScreen({-5, 3, 0}));
  EXPECT_EQ(PointerJournal(), (Journal{"rock:Down", "rock:Up", "rock:Click"}));
}

}  // namespace
}  // namespace kp::test
