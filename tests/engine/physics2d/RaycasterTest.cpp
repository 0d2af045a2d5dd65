// The 2D pointer raycaster: pointer events reach objects with colliders through the camera, the
// topmost first, and the raycaster can be switched off.
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DRaycaster.h"
#include "engine/physics2d/Physics2DTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/PointerKit.h"

namespace kp::test {
namespace {

using Journal = std::vector<std::string>;

// The camera and the raycaster sit on one object, and each test places its own targets before
// them. Delivered events are read back from the journal, where an entry is the target's tag and
// the event, as in "a:Down".
class RaycasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPhysics2DTypes(Registry::Get());
    // The journal lives outside the fixture, so entries left by an earlier test would otherwise
    // show up in this one.
    PointerJournal().clear();
    SceneObject* cam = h.Create("Main Camera");
    // Off the origin in x and y, so a conversion that left out the camera's position would miss
    // the targets.
    cam->GetTransform().SetPosition({1, 2, -10});
    camera = cam->AddComponent<Camera>();
    raycaster = cam->AddComponent<Physics2DRaycaster>();
  }
  // A 2 x 2 box with every pointer handler.
  AllEvents* Target(const std::string& tag, Vec3 position, SceneObject* parent = nullptr) {
    SceneObject* o = h.Create(tag, parent);
    o->GetTransform().SetPosition(position);
    // The size is the full width and height: a target at (3, 4) covers x 2 to 4 and y 3 to 5.
    o->AddComponent<BoxCollider2D>()->size = {2, 2};
    auto* a = o->AddComponent<AllEvents>();
    a->tag = tag;
    return a;
  }
  void TapWorld(Vec3 world) {
    Vec2 s = camera->WorldToScreen(world);
    Input::SimulatePress(0, s);
    Input::SimulateRelease(0, s);
    h.Step(2);
  }
  // Asks the raycaster directly, without input or events. It relies on the hits being ordered
  // topmost first and gives an empty name when nothing is hit.
  std::string Topmost(Vec3 world) {
    std::vector<RaycastHit> hits;
    raycaster->Raycast(camera->WorldToScreen(world), hits);
    return hits.empty() ? "" : hits.front().object->name;
  }
  Harness h;
  Camera* camera = nullptr;
  Physics2DRaycaster* raycaster = nullptr;
};

TEST_F(RaycasterTest, TapOnAColliderIsDeliveredWithItsWorldPoint) {
  AllEvents* a = Target("a", {3, 4, 0});
  // Away from the box's centre, to tell the pointer's world point from the object's position.
  TapWorld({3.5f, 4.25f, 0});
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:Up", "a:Click"}));
  EXPECT_NEAR(a->last.worldPosition.x, 3.5f, 1e-3f);
  EXPECT_NEAR(a->last.worldPosition.y, 4.25f, 1e-3f);
  // The box ends at x = 4, so this tap must add nothing to the three entries.
  TapWorld({6, 4, 0});
  EXPECT_EQ(PointerJournal().size(), 3u);
}

TEST_F(RaycasterTest, SwitchedOffItDeliversNothing) {
  Target("a", {0, 0, 0});
  raycaster->SetEnabled(false);
  TapWorld({0, 0, 0});
  EXPECT_TRUE(PointerJournal().empty());
  raycaster->SetEnabled(true);
  TapWorld({0, 0, 0});
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:Up", "a:Click"}));
}

TEST_F(RaycasterTest, SpriteSortingDecidesTheTopmost) {
  AllEvents* first = Target("first", {0, 0, 0});
  // The boxes span x -1 to 1 and -0.5 to 1.5, so a point at 0.25 lies in both and one at -0.9 only
  // in the first.
  AllEvents* second = Target("second", {0.5f, 0, 0});
  auto* r1 = first->GetObject().AddComponent<SpriteRenderer>();
  auto* r2 = second->GetObject().AddComponent<SpriteRenderer>();
  r1->sortingOrder = 5;
  r2->sortingOrder = 1;
  EXPECT_EQ(Topmost({0.25f, 0, 0}), "first");
  // The layer outweighs the order: layer 1 with order 1 now beats layer 0 with order 5.
  r2->sortingLayer = 1;
  EXPECT_EQ(Topmost({0.25f, 0, 0}), "second");
  EXPECT_EQ(Topmost({-0.9f, 0, 0}), "first");  // only the first is there
  r2->SetEnabled(false);                       // nothing drawn: counts as layer 0, order 0
  EXPECT_EQ(Topmost({0.25f, 0, 0}), "first");
  TapWorld({0.25f, 0, 0});
  EXPECT_EQ(PointerJournal(), (Journal{"first:Down", "first:Up", "first:Click"}));
}

TEST_F(RaycasterTest, WithoutSpritesTheNearerThenTheLaterInHierarchyIsOnTop) {
  Target("far", {0, 0, 1});
  Target("near", {0, 0, -1});
  // The camera stands at z = -10, so the target at z = -1 is 9 away and the one at z = 1 is 11
  // away.
  EXPECT_EQ(Topmost({0, 0, 0}), "near");
  h.Find("near")->GetTransform().SetPosition({0, 0, 1});
  EXPECT_EQ(Topmost({0, 0, 0}), "near");  // same z: the later sibling
  AllEvents* parent = Target("parent", {5, 0, 0});
  Target("child", {5, 0, 0}, &parent->GetObject());
  Target("sibling", {5, 0, 0});
  EXPECT_EQ(Topmost({5, 0, 0}), "sibling");
  // Now the sibling precedes the parent, and the child, which comes after its parent, is the last
  // of the three.
  h.Find("sibling")->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(Topmost({5, 0, 0}), "child");
}

TEST_F(RaycasterTest, IgnoreRaycastLayerIsSeenThrough) {
  Target("under", {0, 0, 0});
  AllEvents* over = Target("over", {0, 0, -1});
  over->GetObject().GetComponent<BoxCollider2D>()->layer = Physics2D::kIgnoreRaycastLayer;
  TapWorld({0, 0, 0});
  EXPECT_EQ(PointerJournal(), (Journal{"under:Down", "under:Up", "under:Click"}));
  // The collider was skipped because of the raycaster's mask alone: with every layer let in, it is
  // hit again.
  raycaster->eventMask = Physics2D::kAllLayers;
  EXPECT_EQ(Topmost({0, 0, 0}), "over");
}

TEST_F(RaycasterTest, PointsOutsideTheCameraViewportHitNothing) {
  camera->viewport = {0.5f, 0, 0.5f, 1};  // right half of the screen
  // The right half runs from x = 683 to 1366, so its middle is at 0.75 of the width; x = 100
  // further down lies outside it.
  Vec3 centre = camera->ScreenToWorld({1366 * 0.75f, 512});
  Target("a", centre);
  EXPECT_EQ(Topmost(centre), "a");
  std::vector<RaycastHit> hits;
  raycaster->Raycast({100, 512}, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(RaycasterTest, NeedsACamera) {
  Target("a", {0, 0, 0});
  camera->SetEnabled(false);
  TapWorld({0, 0, 0});
  EXPECT_TRUE(PointerJournal().empty());
  Vec3 world{7, 7, 7};
  EXPECT_FALSE(Physics2D::ScreenToWorldPoint({10, 10}, world));
  // A failed conversion must leave the output argument as it was.
  EXPECT_EQ(world, (Vec3{7, 7, 7}));
  camera->SetEnabled(true);
  ASSERT_TRUE(Physics2D::ScreenToWorldPoint(camera->WorldToScreen({2, 3, 0}), world));
  EXPECT_NEAR(world.x, 2, 1e-3f);
  EXPECT_NEAR(world.y, 3, 1e-3f);
  EXPECT_EQ(world.z, 0);
}

TEST_F(RaycasterTest, DragOfAColliderEndsOnItOutsideTheCollider) {
  Target("a", {0, 0, 0});
  Input::SimulatePress(0, camera->WorldToScreen({0, 0, 0}));
  h.Step();
  // The box ends at x = 1, so this move and the release are both outside it, yet the pressed
  // object keeps receiving the events. A drag ends without a Click.
  Input::SimulateMove(0, camera->WorldToScreen({3, 0, 0}));
  h.Step();
  Input::SimulateRelease(0, camera->WorldToScreen({6, 0, 0}));
  h.Step();
  EXPECT_EQ(PointerJournal(), (Journal{"a:Down", "a:BeginDrag", "a:Drag", "a:Up", "a:EndDrag"}));
}

}  // namespace
}  // namespace kp::test
