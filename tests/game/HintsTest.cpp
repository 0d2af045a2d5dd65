// Hints and idle detection: the idle listener's count in game time, the finger's placing, showing
// and hiding, and presses that land on an object's own collider.
#include "app/game/FingerPointerBase.h"
#include "app/game/GameIdleListener.h"
#include "app/game/OnColliderTouch.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "tests/game/GameTestSupport.h"

namespace kp::test {
namespace {

// One simulated frame. An event can only come on a frame, so the expected times are compared with
// a tolerance of a frame or two.
constexpr double kFrame = 1.0 / 60.0;

// Works with two clocks: events are noted in game time, which the listener counts, while
// RunUntil() waits in real simulated time. A test must set startReal after AddIdle() and before
// its first RunUntil().
class IdleTest : public TouchTest {
 protected:
  app::GameIdleListener* AddIdle(float threshold) {
    Build(R"({"name": "Idle", "components": [{"type": "GameIdleListener", "idleTimeToRaiseEvent": )" + std::to_string(threshold) +
          "}]}");
    auto* idle = h.Find("Idle")->GetComponent<app::GameIdleListener>();
    // Taken after the build, so the times in raised count from the listener's start.
    start = h.GetEngine().gameTime;
    idle->onIdle.AddListener([this] { raised.push_back(h.GetEngine().gameTime - start); });
    return idle;
  }
  // Steps until this much real (simulated) time has passed since the listener was added.
  void RunUntil(double seconds) {
    while (h.Now() - startReal < seconds - 1e-9) h.Step();
  }
  double start = 0, startReal = 0;
  std::vector<double> raised;
};

TEST_F(IdleTest, WithoutInputIdleComesEveryThreshold) {
  AddIdle(5);
  startReal = h.Now();
  // Half a second past the third event at 15, so a late frame cannot lose it and a fourth is not
  // yet due.
  RunUntil(15.5);
  ASSERT_EQ(raised.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(raised[i], 5.0 * static_cast<double>(i + 1), kFrame + 1e-4) << i;
}

TEST_F(IdleTest, AHeldButtonKeepsItQuietAndTheCountRestartsFromTheLastHeldFrame) {
  AddIdle(5);
  startReal = h.Now();
  // Held for 12 seconds, long enough for two events if the press did not keep resetting the count.
  Input::SimulatePress(0, Screen(0, 0));
  RunUntil(12);
  Input::SimulateRelease(0, Screen(0, 0));
  h.Step();
  const double released = h.GetEngine().gameTime - start;
  // The next event is due about 5 seconds after the release, near 17, and the one after that near
  // 22, so exactly one falls before 18.
  RunUntil(18);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_NEAR(raised[0], released + 5.0, 2 * kFrame + 1e-4);
}

TEST_F(IdleTest, TimeScaleZeroNeverRaises) {
  AddIdle(5);
  h.GetEngine().timeScale = 0;
  startReal = h.Now();
  // RunUntil() follows the real clock, so it ends although game time stands still.
  RunUntil(12);
  EXPECT_TRUE(raised.empty());
}

TEST_F(IdleTest, ThresholdZeroRaisesEveryFrameEvenWhileHeld) {
  AddIdle(0);
  Input::SimulatePress(0, Screen(0, 0));
  h.Step();
  // Drops what the build and the press frame raised, leaving exactly one event for each of the ten
  // steps.
  raised.clear();
  h.Step(10);
  EXPECT_EQ(raised.size(), 10u);
}

TEST_F(IdleTest, DisabledItDoesNotCountAndGoesOnFromWhereItWas) {
  auto* idle = AddIdle(5);
  startReal = h.Now();
  RunUntil(3);
  idle->SetEnabled(false);
  RunUntil(20);
  EXPECT_TRUE(raised.empty());
  idle->SetEnabled(true);
  const double enabled = h.GetEngine().gameTime - start;
  // Three seconds were counted before the pause, so two remain: the event comes near 22. A count
  // started afresh would only finish near 25.
  RunUntil(23);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_NEAR(raised[0], enabled + 2.0, 2 * kFrame + 1e-4);
}

class FingerTest : public TouchTest {
 protected:
  void SetUp() override {
    // The finger starts inactive, so a test can tell whether a call has shown it.
    Build(R"({"name": "Finger", "active": false, "transform": {"position": [1, 2, 0]},
              "components": [{"type": "FingerPointerBase"}]},
             {"name": "Balloon", "transform": {"position": [3, -1, 0.5]}, "components": []})");
    finger = h.Find("Finger")->GetComponent<app::FingerPointerBase>();
    finger->onFingerPointerHide.AddListener([this] { ++hides; });
  }
  app::FingerPointerBase* finger = nullptr;
  int hides = 0;
};

TEST_F(FingerTest, InitPlacesWithoutShowingOrFollowing) {
  Transform& balloon = h.Find("Balloon")->GetTransform();
  finger->Init(&balloon);
  EXPECT_EQ(finger->GetTransform().Position(), (Vec3{3, -1, 0.5f}));
  EXPECT_FALSE(h.Find("Finger")->IsActiveSelf());
  EXPECT_EQ(finger->Target(), &balloon);
  // Moving the target afterwards shows that Init() takes its position once and does not track it.
  balloon.SetPosition({-4, 0, 0});
  h.Step();
  EXPECT_EQ(finger->GetTransform().Position(), (Vec3{3, -1, 0.5f}));
  // Without a target nothing changes.
  finger->Init(nullptr);
  EXPECT_EQ(finger->GetTransform().Position(), (Vec3{3, -1, 0.5f}));
  // A null target is ignored entirely: the earlier target stays as well as the position.
  EXPECT_EQ(finger->Target(), &balloon);
}

TEST_F(FingerTest, HideTwiceAfterShowRaisesOnce) {
  finger->Show();
  EXPECT_TRUE(h.Find("Finger")->IsActiveSelf());
  finger->Hide();
  finger->Hide();
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(h.Find("Finger")->IsActiveSelf());
  EXPECT_FALSE(finger->IsVisible());
}

TEST_F(FingerTest, AFreshFingerCountsAsShown) {
  // Activated through its object, without Show(), it must still count as visible, so that Hide()
  // raises its event.
  h.Find("Finger")->SetActive(true);
  ASSERT_TRUE(finger->IsVisible());
  finger->Hide();
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(h.Find("Finger")->IsActiveSelf());
}

class ColliderTouchTest : public TouchTest {
 protected:
  // Objects with a circle collider and an OnColliderTouch, each counting its touches.
  static std::string Target(const std::string& name, float x, float y) {
    // Returns one object as JSON text; tests join several with commas for Build().
    return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(, 0]}, "components": [{"type": "CircleCollider2D", "radius": 1}, {"type": "OnColliderTouch"}]})";
  }
  void Count(const std::string& name) {
    // The name is captured by value, because the string passed in may be a temporary that is gone
    // when the touch comes.
    h.Find(name)->GetComponent<app::OnColliderTouch>()->onTouch.AddListener([this, name] { touched.push_back(name); });
  }
  std::vector<std::string> touched;
};

TEST_F(ColliderTouchTest, OnlyTheColliderTheCastReportsFirstAnswersOncePerPress) {
  Build(Target("Under", 0, 0) + "," + Target("Over", 0.5f, 0) + "," + Target("Away", 4, 0));
  for (const char* name : {"Under", "Over", "Away"}) Count(name);
  // The point lies inside both Under, from -1 to 1, and Over, from -0.5 to 1.5, but only one of
  // them may answer. Away, from 3 to 5, is not hit at all.
  Press(0, Screen(0.2f, 0));
  h.Step(3);  // held: no new press
  Release(0, Screen(0.2f, 0));
  EXPECT_EQ(touched, std::vector<std::string>{"Under"});
}

TEST_F(ColliderTouchTest, APressThatSlidesOnDoesNotCount) {
  Build(Target("Balloon", 0, 0));
  Count("Balloon");
  // Starts 3 units from the centre of a collider of radius 1, so the press itself misses. Only
  // where it began counts, not where it slides or ends.
  Press(0, Screen(-3, 0));
  Move(0, Screen(0, 0));
  Release(0, Screen(0, 0));
  EXPECT_TRUE(touched.empty());
  Press(0, Screen(0, 0));
  EXPECT_EQ(touched, std::vector<std::string>{"Balloon"});
}

TEST_F(ColliderTouchTest, WithoutAMainCameraNothingHappens) {
  Build(Target("Balloon", 0, 0));
  Count("Balloon");
  SceneObject::Destroy(h.Find("Main Camera"));
  // Lets the destruction take effect before the press.
  h.Step();
  Press(0, Screen(0, 0));
  EXPECT_TRUE(touched.empty());
}

}  // namespace
}  // namespace kp::test
