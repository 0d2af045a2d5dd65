// Circle, ray and point casts: which colliders they find, in what order, with what contact points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Registry.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DTypes.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Box and Circle each make a new object with one collider. The order of these calls matters in the
// tests, because colliders that tie are reported in creation order.
class CastTest : public ::testing::Test {
 protected:
  // The scene file test needs the collider types registered before it can create them by name.
  void SetUp() override { RegisterPhysics2DTypes(Registry::Get()); }

  BoxCollider2D* Box(const std::string& name, Vec2 position, Vec2 size, float degrees = 0) {
    SceneObject* o = h.Create(name);
    o->GetTransform().SetPosition({position.x, position.y, 0});
    o->GetTransform().SetEulerAngles({0, 0, degrees});
    auto* b = o->AddComponent<BoxCollider2D>();
    b->size = size;
    return b;
  }
  CircleCollider2D* Circle(const std::string& name, Vec2 position, float radius) {
    SceneObject* o = h.Create(name);
    o->GetTransform().SetPosition({position.x, position.y, 0});
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = radius;
    return c;
  }
  // Keeps the order of the hits, so one comparison checks both which colliders were found and how
  // they were sorted.
  static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (const auto& hit : hits) out.push_back(hit.collider->GetObject().name);
    return out;
  }
  Harness h;
};

constexpr float kTol = 1e-4f;

TEST_F(CastTest, ZeroDirectionCircleCastOrdersByContactDistanceThenCreation) {
  Box("edge", {0, 2.5f}, {2, 1});        // nearest point (0, 2), 2 away
  Circle("ring", {4, 0}, 2);             // nearest point (2, 0), 2 away: made later
  Box("under", {0.5f, 0}, {2, 2});       // contains the origin
  Box("diamond", {-2, -2}, {2, 2}, 45);  // a face turned to the origin, 2 - 1/sqrt(2) away
  Circle("far", {10, 0}, 1);
  Circle("skims", {0, -4}, 1.5f);  // nearest point (0, -2.5): exactly at the radius

  // A zero direction makes the cast a test of a standing circle. Contact distances are 0 for
  // "under", about 1.83 for "diamond", 2 for "edge" and "ring", and 2.5 for "skims", which still
  // counts at exactly the radius. "far" is 9 away and drops out.
  auto hits = Physics2D::CircleCastAll({0, 0}, 2.5f, {0, 0});
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"under", "diamond", "edge", "ring", "skims"}));
  struct Expected {
    Vec2 point;
  };
  // The diamond's face lies one unit from its centre (-2, -2) along the diagonal, which puts the
  // contact at about -1.293 on both axes.
  const float face = -2 + 1 / std::sqrt(2.0f);
  const Expected expected[] = {{{0, 0}}, {{face, face}}, {{0, 2}}, {{2, 0}}, {{0, -2.5f}}};
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_NEAR(hits[i].point.x, expected[i].point.x, kTol) << Names(hits)[i];
    EXPECT_NEAR(hits[i].point.y, expected[i].point.y, kTol) << Names(hits)[i];
    // The distance field is the travel of the circle, so it stays 0 here even though the hits are
    // sorted by how far away their contact points are.
    EXPECT_EQ(hits[i].distance, 0) << Names(hits)[i];
  }
}

// The origin is about 2.24 from the centre, well within radius 5, so the contact is the origin
// itself and not a point on the rim.
TEST_F(CastTest, ContactPointIsTheOriginWhenInsideACircle) {
  Circle("big", {1, 1}, 5);
  auto hits = Physics2D::CircleCastAll({2, 3}, 0.5f, {0, 0});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].point, (Vec2{2, 3}));
}

TEST_F(CastTest, DefaultLayersLeaveOutIgnoreRaycast) {
  Circle("plain", {0, 0}, 1);
  Circle("ignored", {0, 0}, 1)->layer = Physics2D::kIgnoreRaycastLayer;
  Circle("five", {0, 0}, 1)->layer = 5;
  EXPECT_EQ(Names(Physics2D::CircleCastAll({0, 0}, 1, {0, 0})), (std::vector<std::string>{"plain", "five"}));
  // A mask has one bit per layer. Passing it explicitly replaces the default, so kAllLayers brings
  // the ignored layer back and 1 << 5 keeps layer 5 alone.
  EXPECT_EQ(Names(Physics2D::CircleCastAll({0, 0}, 1, {0, 0}, Physics2D::kInfinity, Physics2D::kAllLayers)),
            (std::vector<std::string>{"plain", "ignored", "five"}));
  EXPECT_EQ(Names(Physics2D::CircleCastAll({0, 0}, 1, {0, 0}, Physics2D::kInfinity, 1 << 5)),
            (std::vector<std::string>{"five"}));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1 << Physics2D::kIgnoreRaycastLayer)->GetObject().name, "ignored");
}

TEST_F(CastTest, DisabledCollidersAndInactiveObjectsAreLeftOutUntilTheyComeBack) {
  auto* first = Circle("first", {0, 0}, 1);
  auto* second = Circle("second", {0, 0}, 1);
  first->SetEnabled(false);
  second->GetObject().SetActive(false);
  EXPECT_TRUE(Physics2D::CircleCastAll({0, 0}, 1, {0, 0}).empty());
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  // They come back in reverse, yet "first" must still lead the hits: the order is that of
  // creation, not of enabling.
  second->GetObject().SetActive(true);
  first->SetEnabled(true);
  EXPECT_EQ(Names(Physics2D::CircleCastAll({0, 0}, 1, {0, 0})), (std::vector<std::string>{"first", "second"}));
  SceneObject::Destroy(&first->GetObject());
  // The query after Destroy is made only once a frame has run.
  h.Step();
  EXPECT_EQ(Names(Physics2D::CircleCastAll({0, 0}, 1, {0, 0})), (std::vector<std::string>{"second"}));
}

TEST_F(CastTest, CollidersFollowTheirTransform) {
  SceneObject* parent = h.Create("parent");
  parent->GetTransform().SetLocalScale({2, 3, 1});
  SceneObject* child = h.Create("child", parent);
  auto* box = child->AddComponent<BoxCollider2D>();
  box->size = {1, 1};
  box->offset = {1, 0};  // local units: 2 world units right after the parent's scale
  auto* circle = child->AddComponent<CircleCollider2D>();
  circle->radius = 1;
  circle->offset = {0, 2};  // (0, 6) in the world; radius 1 * max(2, 3)

  // The box covers x 1..3, y -1.5..1.5.
  EXPECT_EQ(Physics2D::OverlapPoint({2.9f, 1.4f}), box);
  EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0}), nullptr);
  // The scaled circle is centred at (0, 6) with radius 3, so its top is at y 9, between this point
  // and the next.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 8.9f}), circle);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 9.1f}), nullptr);

  // No frame runs between moving the parent and asking, so queries must use the transform as it is
  // at the call.
  parent->GetTransform().SetPosition({10, 0, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({12, 0}), box);

  parent->GetTransform().SetLocalScale({1, 1, 1});
  // The box is now centred at (10, 1) and the circle, its offset turned to the left, at (8, 0)
  // with radius 1. Neither reaches (11, 0).
  parent->GetTransform().SetEulerAngles({0, 0, 90});  // the offset now points up
  EXPECT_EQ(Physics2D::OverlapPoint({10, 1}), box);
  EXPECT_EQ(Physics2D::OverlapPoint({11, 0}), nullptr);
}

TEST_F(CastTest, RotatedBoxContactPointsAndEdges) {
  Box("tilted", {0, 0}, {4, 2}, 90);  // 2 wide, 4 tall once turned
  struct Case {
    Vec2 origin;
    Vec2 point;
  } cases[] = {{{3, 0}, {1, 0}}, {{0, 5}, {0, 2}}, {{3, 5}, {1, 2}}, {{0.5f, 0.5f}, {0.5f, 0.5f}}};
  for (const Case& c : cases) {
    auto hits = Physics2D::CircleCastAll(c.origin, 10, {0, 0});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point.x, c.point.x, kTol) << c.origin.x << "," << c.origin.y;
    EXPECT_NEAR(hits[0].point.y, c.point.y, kTol) << c.origin.x << "," << c.origin.y;
  }
}

TEST_F(CastTest, PointCastReportsTheFirstColliderInCreationOrder) {
  Box("back", {0, 0}, {10, 10});
  Circle("front", {0, 0}, 1);
  // Both colliders contain the point, so the one made first wins, whatever the names suggest.
  RaycastHit2D hit = Physics2D::Raycast({0.5f, 0}, {0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->GetObject().name, "back");
  EXPECT_EQ(hit.point, (Vec2{0.5f, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0})->GetObject().name, "back");
  auto all = Physics2D::OverlapPointAll({0.5f, 0});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->GetObject().name, "front");
  EXPECT_FALSE(Physics2D::Raycast({20, 20}, {0, 0}));
}

TEST_F(CastTest, MovingCastsOrderByTravelAndStopAtTheirDistance) {
  Box("wall", {0, 0}, {2, 2});
  Circle("post", {4, 0}, 1);
  Circle("aside", {0, 5}, 1);
  // The direction is not of unit length, but distances are still in world units. The wall's face
  // is at x -1, so a circle of radius 0.5 stops with its centre at -1.5, 3.5 from the start.
  // "aside" begins at y 4, beyond the swept band.
  auto hits = Physics2D::CircleCastAll({-5, 0}, 0.5f, {2, 0}, 20);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"wall", "post"}));
  EXPECT_NEAR(hits[0].distance, 3.5f, kTol);
  EXPECT_NEAR(hits[0].point.x, -1, kTol);
  EXPECT_NEAR(hits[0].point.y, 0, kTol);
  EXPECT_NEAR(hits[1].distance, 7.5f, kTol);
  EXPECT_NEAR(hits[1].point.x, 3, kTol);
  // Contact needs 3.5 units of travel, so a limit of 3 finds nothing.
  EXPECT_TRUE(Physics2D::CircleCastAll({-5, 0}, 0.5f, {1, 0}, 3).empty());

  // Past a box's corner: the circle touches the corner, not the face.
  auto corner = Physics2D::CircleCastAll({-5, 1.3f}, 0.5f, {1, 0}, 20);
  ASSERT_FALSE(corner.empty());
  EXPECT_EQ(corner[0].collider->GetObject().name, "wall");
  EXPECT_NEAR(corner[0].point.x, -1, kTol);
  EXPECT_NEAR(corner[0].point.y, 1, kTol);
  // The centre passes 0.3 above the corner, so it touches when sqrt(0.25 - 0.09) = 0.4 short of
  // it, after 3.6 units. A contact with the face would have come at 3.5.
  EXPECT_NEAR(corner[0].distance, 4 - std::sqrt(0.25f - 0.09f), kTol);

  RaycastHit2D ray = Physics2D::Raycast({0, -10}, {0, 1});
  ASSERT_TRUE(ray);
  EXPECT_EQ(ray.collider->GetObject().name, "wall");
  EXPECT_NEAR(ray.distance, 9, kTol);
}

TEST_F(CastTest, CollidersLoadFromSceneFiles) {
  ASSERT_TRUE(h.BuildScene(R"({"name": "S", "objects": [
    {"name": "A", "transform": {"position": [5, 0, 0]},
     "components": [{"type": "BoxCollider2D", "size": [2, 4], "offset": [1, 0], "layer": 3}]},
    {"name": "B", "components": [{"type": "CircleCollider2D", "radius": 2, "enabled": false}]}]})"));
  // Position 5 plus offset 1 centres the box at x 6, so it covers x 5..7 and y -2..2, and this
  // point lies just inside its corner.
  Collider2D* a = Physics2D::OverlapPoint({6.9f, 1.9f}, Physics2D::kAllLayers);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->layer, 3);
  // B sits at the origin with radius 2 and would contain this point, but the file loads it
  // disabled.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 1.5f}), nullptr);
  h.Find("B")->GetComponent<CircleCollider2D>()->SetEnabled(true);
  EXPECT_NE(Physics2D::OverlapPoint({0, 1.5f}), nullptr);
}

}  // namespace
}  // namespace kp::test
