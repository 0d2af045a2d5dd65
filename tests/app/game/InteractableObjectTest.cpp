/*
 * Checks how a touchable element finds its renderer and collider in Init, and how the visibility,
 * touch and sorting calls then act on those parts. The tests build a small scene from JSON and
 * read the outcome from the parts themselves or from the journal that taps fill. Init has to run
 * first, because the switches change nothing before it.
 */
#include "tests/support/GameTestSupport.h"

#include "engine/render/SpriteRenderer.h"

namespace kp::test {
namespace {

class InteractableTest : public TouchTest {
 protected:
  // An element whose picture sits on a child, behind an inactive child that also has a renderer.
  void BuildElement(const std::string& extraFields = "") {
    // extraFields is spliced in right after the tag, so a non-empty value must begin with a comma
    // to keep the JSON valid.
    Build(R"({"name": "Ball", "components": [{"type": "CircleCollider2D"},
              {"type": "JournalTouchable", "tag": "ball")" +
          extraFields + R"(}],
              "children": [{"name": "Hidden", "active": false, "components": [{"type": "SpriteRenderer"}]},
                           {"name": "Picture", "components": [{"type": "SpriteRenderer", "sortingOrder": 3}]}]})");
    element = Touchable("Ball");
    picture = h.Find("Ball/Picture")->GetComponent<SpriteRenderer>();
    collider = h.Find("Ball")->GetComponent<Collider2D>();
  }
  void Tap() {
    Press(0, Screen(0, 0));
    Release(0, Screen(0, 0));
  }
  JournalTouchable* element = nullptr;
  SpriteRenderer* picture = nullptr;
  Collider2D* collider = nullptr;
};

TEST_F(InteractableTest, InitTakesTheFirstActiveRendererAndTheOwnColliderAndSetsTheDrawOrder) {
  BuildElement();
  element->Init();
  EXPECT_EQ(element->_renderer.Get(), picture);
  EXPECT_EQ(element->_collider2D.Get(), collider);
  // The scene gives the picture order 3 and the element no index of its own, so 20 is the
  // element's default.
  EXPECT_EQ(picture->sortingOrder, 20);
  picture->SetSortingOrder(50);
  element->ResetSortingOrder();
  EXPECT_EQ(picture->sortingOrder, 20);
}

TEST_F(InteractableTest, ASetRendererIsKeptAndGetsTheElementsSortingIndex) {
  BuildElement(R"(, "_renderer": "Ball/Hidden", "defaultSortingIndex": 7)");
  element->Init();
  EXPECT_EQ(element->_renderer.Get(), h.Find("Ball/Hidden")->GetComponent<SpriteRenderer>());
  EXPECT_EQ(h.Find("Ball/Hidden")->GetComponent<SpriteRenderer>()->sortingOrder, 7);
  // The picture keeps its 3 from the scene, since Init numbers only the renderer the element
  // holds.
  EXPECT_EQ(picture->sortingOrder, 3);
}

TEST_F(InteractableTest, NotInteractableStaysDrawnButCannotBeTouched) {
  BuildElement();
  element->Init();
  element->SetInteractable(false);
  EXPECT_TRUE(picture->IsEnabled());
  Tap();
  EXPECT_TRUE(Journal().empty());
  element->SetInteractable(true);
  Tap();
  // The journal was still empty after the first tap, so both lines belong to the second one.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ball:Started", "ball:Finished"}));
}

TEST_F(InteractableTest, InvisibleIsHiddenAndCannotBeTouched) {
  BuildElement();
  element->Init();
  element->SetVisible(false);
  EXPECT_FALSE(picture->IsEnabled());
  EXPECT_FALSE(collider->IsEnabled());
  Tap();
  EXPECT_TRUE(Journal().empty());
  element->SetVisible(true);
  EXPECT_TRUE(picture->IsEnabled());
  Tap();
  EXPECT_EQ(Journal().size(), 2u);
}

TEST_F(InteractableTest, BeforeInitTheSwitchesLeaveTheElementAlone) {
  BuildElement();
  element->SetVisible(false);
  element->SetInteractable(false);
  element->ResetSortingOrder();
  EXPECT_TRUE(picture->IsEnabled());
  EXPECT_TRUE(collider->IsEnabled());
  EXPECT_EQ(picture->sortingOrder, 3);
}

TEST_F(InteractableTest, WithoutRendererOrColliderInitLeavesThosePartsAlone) {
  Build(R"({"name": "Bare", "components": [{"type": "JournalTouchable"}]})");
  auto* bare = Touchable("Bare");
  bare->Init();
  // With neither part found, these calls must get by without a renderer or collider to switch.
  bare->SetVisible(false);
  bare->ResetSortingOrder();
  EXPECT_EQ(bare->_renderer.Get(), nullptr);
  EXPECT_EQ(bare->_collider2D.Get(), nullptr);
}

}  // namespace
}  // namespace kp::test
