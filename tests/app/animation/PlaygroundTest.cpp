// The touch playground scene: every element answers a tap with its animation, and the ball follows
// a drag, after which the paper plane turns to face it.
#include <fstream>
#include <sstream>

#include "tests/support/AnimationTestSupport.h"

#include "app/animation/BounceAnimationController.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace kp::test {
namespace {

class PlaygroundTest : public AnimationTest {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on a scene that
  // loaded without logging anything.
  void SetUp() override {
    std::ifstream file(std::string(KP_SOURCE_DIR) + "/assets/scenes/Playground.json");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> errors;
    // The streamed message is evaluated only on failure, so at(0) is not reached when the error
    // list is empty.
    ASSERT_TRUE(h.BuildScene(text.str(), &errors)) << errors.at(0);
    h.Step(2);
    ASSERT_TRUE(h.Log().Lines().empty()) << h.Log().Texts().at(0);
  }
  Vec2 ScreenOf(Vec3 world) { return Camera::Main()->WorldToScreen(world); }
  Vec2 ScreenOf(const std::string& path) { return ScreenOf(h.Find(path)->GetTransform().Position()); }
  // Press and release each get a frame of their own, so the scene sees the touch go down before it
  // is lifted.
  void Tap(Vec2 at) {
    Input::SimulatePress(0, at);
    h.Step();
    Input::SimulateRelease(0, at);
    h.Step();
  }
};

TEST_F(PlaygroundTest, EveryToyAnswersATapWithItsAnimation) {
  for (const char* toy : {"Sun", "Cloud Left", "Cloud Right", "Kite", "Star", "Balloon"}) {
    SceneObject* o = h.Find(toy);
    ASSERT_NE(o, nullptr) << toy;
    auto* animation = o->GetComponent<app::AnimationBase>();
    EXPECT_EQ(o->GetComponent<SpriteRenderer>()->sortingOrder,
              o->GetComponent<app::InteractableObject>()->defaultSortingIndex)
        << toy << " was prepared by Init";
    // Toys are tapped without waiting for the previous one to finish, and each tap aims at where
    // the toy is at that moment.
    Tap(ScreenOf(toy));
    bool isPlaying = animation->CurrentTween().IsActive();
    // Fade and shake play through a sequence of their own, so for them that is what tells whether
    // the animation runs.
    if (auto* fade = dynamic_cast<app::FadeAnimation*>(animation)) isPlaying = fade->sequence.IsActive();
    if (auto* shake = dynamic_cast<app::ShakeAnimation*>(animation)) isPlaying = shake->sequence.IsActive();
    EXPECT_TRUE(isPlaying) << toy;
  }
  // Has to outlast the slowest toy, since the count after it includes every tween still active.
  h.StepSeconds(3);
  EXPECT_EQ(Tweens().ActiveCount(), 0) << "every animation ends";
  EXPECT_NEAR(h.Find("Balloon")->GetTransform().Position().y, -0.3f, 1e-4) << "the balloon came back down";
  // Measured as a gap because an angle just under 360 is also close to 0.
  EXPECT_LT(AngleGap(Angle(h.Find("Star")->GetTransform()), 0), 0.01f);
}

TEST_F(PlaygroundTest, TheFlagSendsAWiggleAcrossTheToysFromLeftToRight) {
  std::vector<int> parts;
  auto* wave = h.Find("Wave")->GetComponent<app::BounceAnimationController>();
  wave->onCompletePart.AddListener([&](int i) { parts.push_back(i); });
  Tap(ScreenOf("Flag"));
  // The tap has already filled activeTargets in playing order, so its ends can be checked before
  // the wave has run.
  EXPECT_EQ(wave->activeTargets.front().Get(), &h.Find("Sun")->GetTransform()) << "leftmost first";
  EXPECT_EQ(wave->activeTargets.back().Get(), &h.Find("Balloon")->GetTransform());
  h.StepSeconds(5);
  EXPECT_EQ(parts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // The kite rests at a tilt of 14 degrees, so returning to 0 would be wrong.
  EXPECT_LT(AngleGap(Angle(h.Find("Kite")->GetTransform()), 14), 0.01f) << "each wiggle runs back to where it began";
}

TEST_F(PlaygroundTest, TheBallFollowsADragAndThePlaneTurnsToIt) {
  Transform& ball = h.Find("Ball")->GetTransform();
  Vec3 start = ball.Position();
  // If the ball's centre snapped to the pointer, it would move by (310, -245) instead of the (300,
  // -250) expected below.
  Vec2 from = ScreenOf(start) + Vec2{10, 5};  // off centre: the grab offset is kept
  Vec2 to = from + Vec2{300, -250};
  Input::SimulatePress(0, from);
  h.Step();
  // Ten moves of (30, -25), each followed by a frame, so the ball is dragged along and not carried
  // over in one jump.
  for (int i = 1; i <= 10; ++i) {
    Input::SimulateMove(0, from + (to - from) * (static_cast<float>(i) / 10));
    h.Step();
  }
  EXPECT_GT(h.Find("Ball")->GetComponent<SpriteRenderer>()->sortingOrder, 25) << "drawn above the rest while held";
  Input::SimulateRelease(0, to);
  h.Step();
  Vec2 moved = ScreenOf(ball.Position()) - ScreenOf(start);
  EXPECT_NEAR(moved.x, 300, 0.5f);
  EXPECT_NEAR(moved.y, -250, 0.5f);
  // Time for the plane to finish the turn that the release sets off.
  h.StepSeconds(0.7);
  Transform& plane = h.Find("Plane")->GetTransform();
  Vec3 d = ball.Position() - plane.Position();
  float expected = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
  // atan2 gives -180 to 180 degrees; negative results are shifted by a full turn, so -90 becomes
  // 270.
  EXPECT_LT(AngleGap(Angle(plane), expected < 0 ? expected + 360 : expected), 0.5f);
  // The raised order lasts only while the ball is held.
  EXPECT_EQ(h.Find("Ball")->GetComponent<SpriteRenderer>()->sortingOrder, 25);
}

TEST_F(PlaygroundTest, ABallDroppedOnTheFlagCanBePickedUpAgain) {
  Transform& ball = h.Find("Ball")->GetTransform();
  auto drag = [&](Vec2 from, Vec2 to) {
    Input::SimulatePress(0, from);
    h.Step();
    for (int i = 1; i <= 10; ++i) {
      Input::SimulateMove(0, from + (to - from) * (static_cast<float>(i) / 10));
      h.Step();
    }
    Input::SimulateRelease(0, to);
    h.Step();
  };
  const Vec2 flag = ScreenOf("Flag");
  drag(ScreenOf(ball.Position()), flag);  // the ball now lies over the flag, drawn above it
  // Gives anything the drop sets off time to end before the resting position is recorded.
  h.StepSeconds(1);
  const Vec3 onFlag = ball.Position();
  drag(flag, flag + Vec2{-200, 0});  // a touch inside both goes to the ball, which is on top
  // The ball moving by the full -200 shows that it took the touch, although the press landed on
  // the flag's own position.
  EXPECT_NEAR(ScreenOf(ball.Position()).x - ScreenOf(onFlag).x, -200, 0.5f);
}

}  // namespace
}  // namespace kp::test
