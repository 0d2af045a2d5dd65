/*
 * Checks the life of scene objects and components: the order of create, enable, start, disable and
 * destroy calls, how active state passes from parent to child, lookups, and transforms through
 * parents. Recorder components write each call to a shared journal, which the tests clear after
 * their setup and compare after the action under test. Starts, frames and deferred destroys happen
 * only when the Harness steps.
 */
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes(Registry::Get());
    // The journal is shared between tests, so entries left by an earlier one would spoil the
    // comparisons.
    Journal().clear();
  }
  Harness h;
};

TEST_F(LifecycleTest, CreateEnableThenStartBeforeFirstFrame) {
  auto* r = h.Add<Recorder>("A");
  r->tag = "a";
  // Both calls run inside Add, before the tag is set, so they carry the default "r"; only the
  // later start shows "a".
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Create", "r:Enable"}));
  EXPECT_EQ(r->frames, 0);
  h.Step();
  EXPECT_EQ(Journal().back(), "a:Start");
  // The start and the first frame fall in the same step, so two more steps make 3.
  EXPECT_EQ(r->frames, 1);
  h.Step(2);
  EXPECT_EQ(r->frames, 3);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a:Start"), 1);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivatingEnablesThem) {
  SceneObject* parent = h.Create("P");
  auto* child = parent->AddComponent<Recorder>();
  SceneObject* inner = h.Create("C", parent);
  auto* grandChild = inner->AddComponent<Recorder>();
  child->tag = "p";
  grandChild->tag = "c";
  h.Step();
  Journal().clear();
  parent->SetActive(false);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p:Disable", "c:Disable"}));
  EXPECT_FALSE(inner->IsActiveInHierarchy());
  // A parent's state leaves the child's own flag alone, which is how the child can come back with
  // the parent.
  EXPECT_TRUE(inner->IsActiveSelf());
  int framesBefore = grandChild->frames;
  h.Step(3);
  EXPECT_EQ(grandChild->frames, framesBefore);
  Journal().clear();
  parent->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p:Enable", "c:Enable"}));
}

TEST_F(LifecycleTest, InactiveChildStaysDisabledWhenParentComesBack) {
  SceneObject* parent = h.Create("P");
  SceneObject* child = h.Create("C", parent);
  auto* r = child->AddComponent<Recorder>();
  child->SetActive(false);
  parent->SetActive(false);
  Journal().clear();
  parent->SetActive(true);
  // The child's own flag is still off, so the parent's return must not enable it.
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(r->IsActiveAndEnabled());
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndHandlesReadMissing) {
  SceneObject* o = h.Create("Doomed");
  auto* r = o->AddComponent<Recorder>();
  Ref<Recorder> ref = r;
  Ref<SceneObject> objectRef = o;
  h.Step();
  Journal().clear();
  SceneObject::Destroy(o);
  EXPECT_TRUE(ref);  // still there until the frame ends
  h.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objectRef);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r:Disable", "r:Destroy"}));
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyWhenEnabled) {
  SceneObject* o = h.Create("O");
  auto* r = o->AddComponent<Recorder>();
  // Create and Enable have already run here, but the start is still pending and has to wait
  // through both steps.
  r->SetEnabled(false);
  h.Step(2);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r:Start"), 0);
  r->SetEnabled(true);
  h.Step();
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "r:Start"), 1);
}

TEST_F(LifecycleTest, LookupsFindComponentsInChildrenParentsAndScene) {
  SceneObject* root = h.Create("Root");
  SceneObject* a = h.Create("A", root);
  SceneObject* b = h.Create("B", a);
  auto* deep = b->AddComponent<Widget>();
  b->SetActive(false);
  // B is inactive, so the search passes over it unless the argument asks for inactive objects too.
  EXPECT_EQ(root->GetComponentInChildren<Widget>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Widget>(true), deep);
  // The search upwards begins at the object itself, so B's own transform is found before A's.
  EXPECT_EQ(deep->GetComponentInParent<Transform>(), &b->GetTransform());
  EXPECT_EQ(h.Find("Root/A/B"), b);
  EXPECT_EQ(root->GetTransform().Find("A/B"), &b->GetTransform());
}

TEST_F(LifecycleTest, WorldTransformRoundTripsThroughParents) {
  SceneObject* parent = h.Create("P");
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
  parent->GetTransform().SetLocalScale({2, 2, 1});
  SceneObject* child = h.Create("C", parent);
  child->GetTransform().SetLocalPosition({1, 0, 0});
  Vec3 world = child->GetTransform().Position();
  // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns 90 degrees about
  // z to (0, 2, 0), and moves to (10, 2, 0).
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.y, 2, 1e-4);
  child->GetTransform().SetPosition({0, 0, 0});
  EXPECT_NEAR(child->GetTransform().Position().x, 0, 1e-4);
  EXPECT_NEAR(child->GetTransform().EulerAngles().z, 90, 1e-3);
  // Re-parenting to the root keeps the world position.
  child->GetTransform().SetParent(nullptr);
  // With no parent, local equals world: x stays at the 0 set above, and the parent's scale of 2
  // becomes the child's own.
  EXPECT_NEAR(child->GetTransform().LocalPosition().x, 0, 1e-4);
  EXPECT_NEAR(child->GetTransform().LocalScale().x, 2, 1e-4);
}

TEST(EulerTest, AnglesRoundTrip) {
  struct Case {
    Vec3 in;
  };
  // The angles come back as given, so 270 must not return as -90.
  for (Case c : {Case{{0, 0, 45}}, Case{{30, 0, 0}}, Case{{0, 270, 0}}, Case{{10, 20, 30}}}) {
    Vec3 out = Quat::Euler(c.in).EulerAngles();
    EXPECT_NEAR(out.x, c.in.x, 1e-3);
    EXPECT_NEAR(out.y, c.in.y, 1e-3);
    EXPECT_NEAR(out.z, c.in.z, 1e-3);
  }
}

}  // namespace
}  // namespace kp::test
