/*
 * Runs the fade, move, rotate, turn, scale and shake components one at a time in a simulated
 * scene, checking the animated value at chosen moments and when completion is reported. FadeTest
 * and MoveTest prepare one configured component in SetUp, and the remaining tests build theirs on
 * the shared AnimationTest fixture. Components obtained through Make report into `completions` and
 * `completedAt` without further wiring; a component created in another way needs its own listener.
 * Fields are set before Play, and time then advances only through the harness.
 */
#include "tests/support/AnimationTestSupport.h"

namespace kp::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class FadeTest : public AnimationTest {
 protected:
  // The sprite goes on the same object as the fade, which is where the fade looks for it. Unless a
  // test changes the values, alpha goes from 1 to 0.2 in one second.
  void SetUp() override {
    fade = Make<app::FadeAnimation>();
    sprite = fade->GetObject().AddComponent<SpriteRenderer>();
    fade->toValue = 0.2f;
    fade->fadeTime = 1;
    h.Step();
  }
  app::FadeAnimation* fade = nullptr;
  SpriteRenderer* sprite = nullptr;
};

TEST_F(FadeTest, PlayIsIgnoredWhileAFadeRunsOrIsPausedAndFadesAgainFromTheAlphaItEndedAt) {
  fade->Play();
  // Keeps a copy of the handle, so a later comparison can tell whether Play built a new sequence
  // or left the old one in place.
  const Sequence first = fade->sequence;
  h.StepSeconds(0.5);
  fade->Play();
  EXPECT_EQ(fade->sequence, first) << "a running fade is not restarted";
  fade->Pause();
  float paused = sprite->GetAlpha();
  // Play must not act as Continue either: half a second later the alpha is still the one read at
  // the pause.
  fade->Play();
  h.StepSeconds(0.5);
  EXPECT_EQ(fade->sequence, first) << "a paused fade is not restarted";
  EXPECT_FLOAT_EQ(sprite->GetAlpha(), paused);
  fade->Continue();
  // Half of the one second fade was left at the pause, so 0.6 finishes it.
  h.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(sprite->GetAlpha(), 0.2f);
  EXPECT_EQ(completions, 1);

  fade->fadeToOldValue = true;
  fade->toValue = 0.9f;
  // An alpha that is neither the first fade's start of 1 nor its end of 0.2, so the way back shows
  // which value was remembered. The fade reaches 0.9 after one second and returns to 0.5 after
  // two.
  sprite->SetAlpha(0.5f);
  fade->Play();
  EXPECT_NE(fade->sequence, first);
  h.StepSeconds(1);
  EXPECT_FLOAT_EQ(sprite->GetAlpha(), 0.9f);
  h.StepSeconds(1.05);
  EXPECT_FLOAT_EQ(sprite->GetAlpha(), 0.5f) << "back to the alpha the sprite had when this play began";
  EXPECT_EQ(completions, 2);
}

TEST_F(FadeTest, ThereAndBackTwiceBeforeCompleting) {
  // The delay counts once, not per loop: 0.5 plus two loops of one second there and one back makes
  // 4.5. The samples fall at 1.5, 2.5, 3.5 and 4.5, the ends of the four legs.
  fade->fadeToOldValue = true;
  fade->loopsCount = 2;
  fade->delay = 0.5f;
  double start = h.Now();
  fade->Play();
  h.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(sprite->GetAlpha(), 1) << "the delay comes first";
  const float expected[] = {0.2f, 1, 0.2f, 1};
  for (int i = 0; i < 4; ++i) {
    h.StepSeconds(1);
    EXPECT_NEAR(sprite->GetAlpha(), expected[i], 0.02f) << "at " << h.Now() - start;
    // The last sample falls at the expected end itself, where completion may or may not have been
    // raised yet, so the count is left until one more frame has passed.
    if (i < 3) {
      EXPECT_EQ(completions, 0) << "not before the last loop";
    }
  }
  h.Step();
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(completedAt - start, 4.5, 2 * kFrame);
}

TEST_F(FadeTest, WithoutASpriteNothingHappens) {
  // This object gets no SpriteRenderer. Play then builds no sequence at all, and completion is not
  // raised even after the fade time has gone by.
  app::FadeAnimation* bare = Make<app::FadeAnimation>("Bare");
  bare->fadeTime = 0.1f;
  h.Step();
  bare->Play();
  EXPECT_FALSE(bare->sequence.IsSet());
  h.StepSeconds(0.2);
  EXPECT_EQ(completions, 0);
}

class MoveTest : public AnimationTest {
 protected:
  // The goal is the point's position plus the offset, {4, 3, 0}, in the tests that keep this
  // setup.
  void SetUp() override {
    move = Make<app::MoveToPointAnimation>();
    point = h.Create("Point");
    point->GetTransform().SetPosition({4, 2, 0});
    move->point = &point->GetTransform();
    move->offset = {0, 1, 0};
    h.Step();
  }
  Vec3 Where() const { return move->GetTransform().Position(); }
  app::MoveToPointAnimation* move = nullptr;
  SceneObject* point = nullptr;
};

TEST_F(MoveTest, DelaysMoveAndResetMakeAFourSecondTimeline) {
  // Waits from 0 to 1, moves from 1 to 3, waits again until 4, then resets and completes.
  move->delayBefore = 1;
  move->moveTime = 2;
  move->delayAfter = 1;
  move->resetOnFinish = true;
  move->easeFunction = Ease::Linear;
  double start = h.Now();
  move->Play();
  h.StepSeconds(0.5);
  // Moved during the first delay, so both the path and the later reset show that the starting
  // position is taken when the move begins, not at Play.
  move->GetTransform().SetPosition({-1, 0, 0});  // where it stands when the move begins
  h.StepSeconds(0.4);
  EXPECT_EQ(Where(), (Vec3{-1, 0, 0}));
  h.StepSeconds(1.1);
  // Two seconds in, the move has done one of its two seconds: from -1 towards 4 that is -1 + 5 / 2
  // = 1.5.
  EXPECT_NEAR(Where().x, 1.5f, 0.1f) << "half way";
  h.StepSeconds(1);
  EXPECT_EQ(Where(), (Vec3{4, 3, 0})) << "at the point plus the offset";
  // Stops at 3.9, inside the second delay, where the object still waits at its goal and nothing
  // has been reported.
  h.StepSeconds(0.9);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Where(), (Vec3{4, 3, 0}));
  h.StepSeconds(0.1 + 2 * kFrame);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(completedAt - start, 4, 2 * kFrame);
  EXPECT_EQ(Where(), (Vec3{-1, 0, 0})) << "back where the move began";
}

TEST_F(MoveTest, MoveLocalUsesThePointsLocalPosition) {
  SceneObject* parent = h.Create("Parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  point->GetTransform().SetParent(&parent->GetTransform(), false);
  // The local position plus the offset gives {1, 2, 0}. The point's world position is {11, 1, 0},
  // so using that one by mistake would be plain to see.
  point->GetTransform().SetLocalPosition({1, 1, 0});
  move->moveLocal = true;
  move->moveTime = 0.5f;
  move->Play();
  h.StepSeconds(0.6);
  EXPECT_EQ(move->GetTransform().LocalPosition(), (Vec3{1, 2, 0}));
  EXPECT_EQ(completions, 1);
}

TEST_F(MoveTest, LoopsPlayBeforeCompletionAndContinueNeedsAMove) {
  move->Continue();
  h.Step();
  EXPECT_FALSE(move->CurrentTween().IsSet()) << "Continue never starts a move";
  move->moveTime = 0.5f;
  // Two loops of half a second, out and back. After 0.5 only the first is over, so a completion
  // there would mean it was raised per loop.
  move->loops = 2;
  move->loopType = LoopType::Yoyo;
  move->Play();
  h.StepSeconds(0.5);
  EXPECT_EQ(completions, 0);
  h.StepSeconds(0.5 + 2 * kFrame);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Where(), (Vec3{0, 0, 0})) << "yoyo ends back at the start";
}

TEST_F(MoveTest, DisablingKillsTheMoveAndStopsTheRoutine) {
  move->moveTime = 1;
  move->Play();
  h.StepSeconds(0.5);
  // The position is kept to show that disabling neither lets the move go on nor jumps it to either
  // end.
  Vec3 halfway = Where();
  move->SetEnabled(false);
  h.StepSeconds(1);
  EXPECT_EQ(Where(), halfway);
  EXPECT_EQ(completions, 0);
}

TEST_F(MoveTest, WithoutAPointNothingMoves) {
  move->point = nullptr;
  move->moveTime = 0.1f;
  move->Play();
  h.StepSeconds(0.3);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(move->CurrentTween().IsSet());
}

// On its first activation with playOnStart a move plays when enabled and once more before its first frame.
TEST_F(AnimationTest, AMoveWithPlayOnStartPlaysTwiceOnItsFirstActivation) {
  SceneObject* target = h.Create("Target");
  target->GetTransform().SetPosition({2, 0, 0});
  SceneObject* holder = h.Create("Holder");
  // Inactive while it is being set up, so that the component's first activation already finds the
  // point, the time and playOnStart in place.
  holder->SetActive(false);
  auto* move = holder->AddComponent<app::MoveToPointAnimation>();
  // Added by hand, since this component is not created through Make.
  move->onComplete.AddListener([this] { ++completions; });
  move->point = &target->GetTransform();
  move->moveTime = 0.25f;
  move->playOnStart = true;
  holder->SetActive(true);
  h.StepSeconds(0.5);
  EXPECT_EQ(completions, 2);
  // No frame passes between the two calls, yet the cycle counts as a new activation and brings
  // exactly one more play.
  holder->SetActive(false);
  holder->SetActive(true);  // later enables play once
  h.StepSeconds(0.5);
  EXPECT_EQ(completions, 3);
}

TEST_F(AnimationTest, ARotationWithThreeYoyoLoopsGoesOutBackAndOutThenSnapsToZero) {
  auto* rotate = Make<app::RotateAnimation>();
  rotate->targetAngle = 90;
  rotate->loops = 3;
  rotate->resetOnFinish = true;
  rotate->easeFunction = Ease::Linear;
  // A value no completed rotation would leave, so the check below also fails if the listener never
  // ran.
  float angleAtCompletion = -1;
  rotate->onComplete.AddListener([&] { angleAtCompletion = Angle(rotate->GetTransform()); });
  h.Step();
  rotate->Play();
  const float expected[] = {90, 0, 90};
  for (float angle : expected) {
    h.StepSeconds(0.5);
    // Each leg passes 45 at its middle, whether it is going out or coming back.
    EXPECT_NEAR(Angle(rotate->GetTransform()), 45, 1.5f);
    h.StepSeconds(0.5);
    // The third leg may complete within the last step and reset the angle to 0, so the angle is
    // compared only while completion is still pending.
    if (completions == 0) {
      EXPECT_LT(AngleGap(Angle(rotate->GetTransform()), angle), 1.5f) << angle;
    }
  }
  h.Step();
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(angleAtCompletion, 90, 0.01f) << "raised before the reset";
  EXPECT_LT(AngleGap(Angle(rotate->GetTransform()), 0), 0.01f);
}

TEST_F(AnimationTest, ARotationFromAStartAngle) {
  auto* rotate = Make<app::RotateAnimation>();
  rotate->GetTransform().SetEulerAngles({0, 0, 10});
  rotate->startAngle = 200;
  rotate->useStartAngle = true;
  rotate->targetAngle = 180;
  rotate->duration = 0.5f;
  h.Step();
  rotate->Play();
  // Read before any frame: the start angle is applied inside Play and replaces the 10 degrees the
  // object had.
  EXPECT_LT(AngleGap(Angle(rotate->GetTransform()), 200), 0.01f);
  h.StepSeconds(0.55);
  EXPECT_LT(AngleGap(Angle(rotate->GetTransform()), 180), 0.01f);
  EXPECT_EQ(completions, 1);
}

TEST_F(AnimationTest, TurnToAPointStraightBelowEndsAt270TheShortWay) {
  auto* turn = Make<app::RotateToDirectionAnimation>();
  SceneObject* below = h.Create("Below");
  // From {3, 1} to {3, -5} the direction is straight down, -90 or 270 degrees. The short way from
  // 0 is 90 degrees clockwise, which passes 315 half way.
  below->GetTransform().SetPosition({3, -5, 0});
  turn->GetTransform().SetPosition({3, 1, 0});
  turn->lookAtTarget = &below->GetTransform();
  turn->lookAtTargetOffset = {0, 0, 50};  // z is not used
  turn->easeFunction = Ease::Linear;
  h.Step();
  turn->Play();
  h.StepSeconds(0.5);
  EXPECT_NEAR(Angle(turn->GetTransform()), 315, 1.5f) << "turning clockwise, not the long way through 180";
  h.StepSeconds(0.55);
  EXPECT_NEAR(Angle(turn->GetTransform()), 270, 0.01f);
  EXPECT_EQ(completions, 1);
}

TEST_F(AnimationTest, TurnToUsesTheOffsetAndRotateToFacesTheElement) {
  auto* turn = Make<app::RotateToDirectionAnimation>();
  auto* element = h.Add<app::InteractableObject>("Element");
  element->GetTransform().SetPosition({-2, 0, 0});
  turn->duration = 0.25f;
  // Added to the element's position it makes the aim {-2, 2, 0}, up and to the left, hence 135
  // degrees. Without the offset the result would be 180.
  turn->lookAtTargetOffset = {0, 2, 0};
  h.Step();
  turn->RotateTo(element);
  h.StepSeconds(0.3);
  EXPECT_NEAR(Angle(turn->GetTransform()), 135, 0.01f);
  // RotateTo leaves the element behind as the component's target, replacing what was set there.
  EXPECT_EQ(turn->lookAtTarget.Get(), &element->GetTransform());
}

TEST_F(AnimationTest, ScaleFromAStartSizeRaisesCompletionOnlyWhenWiredAtPlay) {
  // Created without Make, whose listener would be present from the start and hide what this test
  // is about.
  auto* scale = h.Add<app::ScaleAnimation>("Scaled");
  scale->startScale = 0.5f;
  scale->useStartScale = true;
  scale->targetScale = 2;
  scale->duration = 0.5f;
  h.Step();
  scale->Play();
  EXPECT_EQ(scale->GetTransform().LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  scale->onComplete.AddListener([this] { ++completions; });  // after the build: not connected
  h.StepSeconds(0.55);
  EXPECT_EQ(scale->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(completions, 0);
  // The second play is built with the listener in place and is the only one counted.
  scale->Play();
  h.StepSeconds(0.55);
  EXPECT_EQ(completions, 1);
}

TEST_F(AnimationTest, AShakeChainLastsItsShakesAndEndsWhereItBegan) {
  auto* shake = Make<app::ShakeAnimation>();
  shake->GetTransform().SetPosition({1, 1, 0});
  shake->shakePositionStrength = {0.5f, 0.5f, 0};
  shake->shakeRotationStrength = {0, 0, 20};
  // The shakes follow one another: three of 0.5 seconds make 1.5.
  shake->uniqueShakesCount = 3;
  shake->duration = 0.5f;
  h.Step();
  shake->Play();
  double start = h.Now();
  bool isMoved = false;
  // Goes frame by frame because a shake has no predictable position at a given time; the 3 second
  // limit ends the loop if completion never comes.
  while (completions == 0 && h.Now() - start < 3) {
    h.Step();
    isMoved = isMoved || shake->GetTransform().Position() != Vec3{1, 1, 0};
  }
  EXPECT_TRUE(isMoved);
  EXPECT_NEAR(completedAt - start, 1.5, 2 * kFrame);
  EXPECT_NEAR(shake->GetTransform().Position().x, 1, 1e-4);
  EXPECT_NEAR(shake->GetTransform().Position().y, 1, 1e-4);
  EXPECT_LT(AngleGap(Angle(shake->GetTransform()), 0), 0.01f);
}

TEST_F(AnimationTest, AShakeWithBothFlagsOffCompletesAtOnce) {
  auto* shake = Make<app::ShakeAnimation>();
  shake->shakePosition = false;
  shake->shakeRotation = false;
  shake->duration = 1;
  h.Step();
  shake->Play();
  // Two frames are far less than the duration of 1, so with nothing to shake the duration is not
  // waited out.
  h.Step(2);
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace kp::test
