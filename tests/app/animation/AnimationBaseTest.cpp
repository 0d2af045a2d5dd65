/*
 * Runs the animation components on small scenes, built from JSON or through the fixture's helpers,
 * then steps simulated time and reads back transforms, alpha and tween state. One group of tests
 * follows a single tween through its life: Continue before any play, Pause and Continue, and
 * disabling midway. The other follows the object a play is aimed at, whether an element is passed
 * in code or arrives through a scene event bound by operation name. Waits are chosen against the
 * tween durations, so changing a duration means checking the steps after it.
 */
#include "tests/support/AnimationTestSupport.h"

#include "engine/core/RegistryBuilder.h"

namespace kp::test {
namespace {

// Raises an element event from code, as an element channel's listener would.
class ElementSource : public Component {
 public:
  // Its listeners come from the scene JSON under the same field name, and the test fires them by
  // calling Invoke with an element.
  app::InteractableObjectEvent onElement;
  static void Register(Registry& r) {
    r.Add<ElementSource, Component>("ElementSource").Field("onElement", &ElementSource::onElement);
  }
};

// Both strings are spliced unescaped into one JSON component. A comma is written before fields, so
// it must hold at least one member and no enclosing braces.
struct ContinueCase {
  const char* type;
  const char* fields;
  bool isStarting;
};

class ContinueNeverPlayed : public AnimationTest, public ::testing::WithParamInterface<ContinueCase> {};

// Play is never called, so any change seen here was started by Continue alone.
TEST_P(ContinueNeverPlayed, StartsOnlyTheRotateTurnToAndScale) {
  std::vector<std::string> errors;
  // The scale case, for example, yields {"type": "ScaleAnimation", "targetScale": 2, "duration":
  // 0.2}. Goal stands away from the origin, so that a turn or a move towards it would show.
  ASSERT_TRUE(h.BuildScene(std::string(R"({"name": "S", "objects": [
      {"name": "Goal", "transform": {"position": [0, 3, 0]}},
      {"name": "Animated", "components": [{"type": "SpriteRenderer"}, {"type": ")") +
                               GetParam().type + "\", " + GetParam().fields + "}]}]}",
                           &errors))
      << errors.front();
  SceneObject* animated = h.Find("Animated");
  auto* animation = animated->GetComponent<app::AnimationBase>();
  h.Step();
  // The snapshot follows the first step, so anything the component does on starting up is not
  // counted as a change.
  Vec3 position = animated->GetTransform().Position();
  Vec3 scale = animated->GetTransform().LocalScale();
  float alpha = animated->GetComponent<SpriteRenderer>()->GetAlpha();
  animation->Continue();
  // Half of the 0.2 s duration: a tween that did start has visibly changed something and is still
  // active for the last check.
  h.StepSeconds(0.1);
  // Position, scale, angle and alpha are checked together because the same body serves all six
  // types. The angle is compared with 0 since the scene gives Animated no rotation.
  bool isChanged = animated->GetTransform().Position() != position || animated->GetTransform().LocalScale() != scale ||
                   Angle(animated->GetTransform()) != 0 ||
                   animated->GetComponent<SpriteRenderer>()->GetAlpha() != alpha;
  EXPECT_EQ(isChanged, GetParam().isStarting);
  EXPECT_TRUE(Tweens().IsTweening(&animated->GetTransform()) == GetParam().isStarting);
}

// The type doubles as the test name, so each must be unique and made of characters that a test
// name allows.
INSTANTIATE_TEST_SUITE_P(
    Types, ContinueNeverPlayed,
    ::testing::Values(ContinueCase{"RotateAnimation", R"("targetAngle": 40, "duration": 0.2)", true},
                      ContinueCase{"RotateToDirectionAnimation", R"("lookAtTarget": "Goal", "duration": 0.2)", true},
                      ContinueCase{"ScaleAnimation", R"("targetScale": 2, "duration": 0.2)", true},
                      ContinueCase{"FadeAnimation", R"("toValue": 0.5, "fadeTime": 0.2)", false},
                      ContinueCase{"ShakeAnimation", R"("shakePositionStrength": [1, 1, 0], "duration": 0.2)", false},
                      ContinueCase{"MoveToPointAnimation", R"("point": "Goal", "moveTime": 0.2)", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.type); });

TEST_F(AnimationTest, PauseHoldsAndContinueResumesAndAFinishedTweenIsNotReplayed) {
  auto* scale = Make<app::ScaleAnimation>();
  scale->targetScale = 3;
  scale->duration = 0.5f;
  scale->easeFunction = Ease::Linear;
  h.Step();
  scale->Play();
  h.StepSeconds(0.25);
  // With a linear ease, 0.25 s of 0.5 s leaves the scale near 2 on its way from 1 to 3, so both a
  // jump to the end and a fall back to the start would show.
  scale->Pause();
  Vec3 paused = scale->GetTransform().LocalScale();
  h.StepSeconds(0.5);
  EXPECT_EQ(scale->GetTransform().LocalScale(), paused);
  scale->Continue();
  // About 0.25 s of the tween is left, so 0.3 s is enough to finish it, but not enough for a full
  // replay.
  h.StepSeconds(0.3);
  EXPECT_EQ(scale->GetTransform().LocalScale(), (Vec3{3, 3, 3}));
  // Moved off the end value by hand, or a wrongly replayed tween could not be told from an idle
  // one.
  scale->GetTransform().SetLocalScale({1, 1, 1});
  scale->Continue();  // the last tween has finished: nothing to resume, nothing new
  h.StepSeconds(0.3);
  EXPECT_EQ(scale->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
}

class DisableKills : public AnimationTest, public ::testing::WithParamInterface<const char*> {};

// Durations stay at the components' defaults, which must exceed 0.5 s: an animation that ended
// before being disabled would count as a completion.
TEST_P(DisableKills, DisablingMidWayKillsWithoutCompleting) {
  std::string type = GetParam();
  app::AnimationBase* animation = nullptr;
  if (type == "Rotate") {
    auto* a = Make<app::RotateAnimation>();
    a->targetAngle = 120;
    animation = a;
  } else if (type == "Scale") {
    auto* a = Make<app::ScaleAnimation>();
    a->targetScale = 4;
    animation = a;
  } else {
    // Every name other than Rotate and Scale lands here, including a mistyped one.
    auto* a = Make<app::RotateToDirectionAnimation>();
    a->lookAtTarget = &h.Create("Left")->GetTransform();
    a->lookAtTarget->SetPosition({-5, 0, 0});
    animation = a;
  }
  h.Step();
  animation->Play();
  h.StepSeconds(0.5);
  Transform& t = animation->GetTransform();
  // Taken just before disabling. Equality a second later rules out both a tween that runs on and a
  // jump to the end value.
  Vec3 scale = t.LocalScale();
  float angle = Angle(t);
  animation->SetEnabled(false);
  h.StepSeconds(1);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(t.LocalScale(), scale);
  EXPECT_EQ(Angle(t), angle);
  EXPECT_FALSE(animation->CurrentTween().IsActive());
}

INSTANTIATE_TEST_SUITE_P(Types, DisableKills, ::testing::Values("Rotate", "Scale", "TurnTo"));

TEST_F(AnimationTest, PlayOnAnElementReplacesTheTargetForLaterPlays) {
  auto* scale = Make<app::ScaleAnimation>("Animator");
  auto* element = h.Add<app::InteractableObject>("Element");
  scale->targetScale = 2;
  scale->duration = 0.2f;
  h.Step();
  // Passing an element stores its transform as the target, which is why the later Play without
  // arguments scales the element again and leaves Animator at 1.
  scale->Play(element);
  h.StepSeconds(0.25);
  EXPECT_EQ(element->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
  element->GetTransform().SetLocalScale({1, 1, 1});
  scale->Play();
  h.StepSeconds(0.25);
  EXPECT_EQ(element->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(scale->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
  // The cast selects the element overload. A null element must also leave the stored target as it
  // was.
  scale->Play(static_cast<app::InteractableObject*>(nullptr));  // a missing element plays nothing
  EXPECT_EQ(scale->target.Get(), &element->GetTransform());
}

// Scene files reach each overload by its registered name, with the event's element or a fixed argument.
TEST_F(AnimationTest, SceneEventsReachTheOverloadsByTheirRegisteredNames) {
  // Must come before BuildScene, which looks up "ElementSource" by its registered name.
  ElementSource::Register(Registry::Get());
  std::vector<std::string> errors;
  // One Invoke with Ball reaches three listeners. Grow has no argument and so scales Ball; it is
  // found through its base type. Spin has the fixed argument Star and turns that instead. Slide
  // takes Ball as its destination in place of Spot, and moves its own target, Star.
  ASSERT_TRUE(h.BuildScene(R"({"name": "S", "objects": [
      {"name": "Ball", "components": [{"type": "InteractableObject"}]},
      {"name": "Star"},
      {"name": "Spot", "transform": {"position": [5, 0, 0]}},
      {"name": "Grow", "components": [{"type": "ScaleAnimation", "targetScale": 3, "duration": 0.2, "easeFunction": "OutBack"}]},
      {"name": "Spin", "components": [{"type": "RotateAnimation", "targetAngle": 90, "duration": 0.2}]},
      {"name": "Slide", "components": [{"type": "MoveToPointAnimation", "point": "Spot", "moveTime": 0.2,
                                        "loopType": "Yoyo", "target": "Star"}]},
      {"name": "Source", "components": [{"type": "ElementSource", "onElement": [
        {"target": "Grow", "component": "AnimationBase", "operation": "PlayOnInteractable"},
        {"target": "Spin", "component": "RotateAnimation", "operation": "PlayOnTransform", "argument": "Star"},
        {"target": "Slide", "component": "MoveToPointAnimation", "operation": "MoveTo"}]}]}]})",
                           &errors))
      << errors.front();
  h.Step();
  auto* ball = h.Find("Ball")->GetComponent<app::InteractableObject>();
  h.Find("Source")->GetComponent<ElementSource>()->onElement.Invoke(ball);
  // Read before any step: the target is set during Invoke itself, not on a later frame.
  EXPECT_EQ(h.Find("Spin")->GetComponent<app::AnimationBase>()->target.Get(), &h.Find("Star")->GetTransform());
  h.StepSeconds(0.3);
  // OutBack overshoots on the way, yet the finished tween must rest on exactly 3.
  EXPECT_EQ(h.Find("Ball")->GetTransform().LocalScale(), (Vec3{3, 3, 3}));
  EXPECT_NEAR(Angle(h.Find("Star")->GetTransform()), 90, 0.01f);
  // Star and Ball both start at the origin, so a move to the element shows no displacement, while
  // one to Spot would head for x = 5. The check of point below confirms the destination.
  EXPECT_EQ(h.Find("Star")->GetTransform().Position(), (Vec3{0, 0, 0})) << "MoveTo moves target to the element";
  EXPECT_EQ(h.Find("Slide")->GetComponent<app::MoveToPointAnimation>()->point.Get(), &h.Find("Ball")->GetTransform());
}

TEST_F(AnimationTest, AnUnknownEaseNameIsAnErrorNamingTheField) {
  std::vector<std::string> errors;
  EXPECT_FALSE(h.BuildScene(R"({"name": "S", "objects": [
      {"name": "Grow", "components": [{"type": "ScaleAnimation", "easeFunction": "OutWobble"}]}]})",
                            &errors));
  // Stops the test here, since front() on an empty list is undefined.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("easeFunction"), std::string::npos) << errors.front();
  EXPECT_NE(errors.front().find("OutWobble"), std::string::npos) << errors.front();
}

}  // namespace
}  // namespace kp::test
