// Tweens inside the running engine: transform and alpha helpers, target guards, the frame order,
// and awaiting tweens from routines.
#include <gtest/gtest.h>

#include "engine/core/Alpha.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Keeps its alpha in a plain field so that a test can read what the tween wrote.
class Fadeable : public Component, public HasAlpha {
 public:
  float alpha = 1;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

class Waiter : public Component {
 public:
  std::vector<std::string> log;
  Tween started;  // set by OnFrame starting a tween

  // The tag is taken by value because the coroutine outlives the call that started it. Waiting
  // ends on completion and on a kill alike, so the log line appears in both cases.
  Routine AwaitTween(Tween t, std::string tag) {
    co_await t.Wait();
    log.push_back(tag);
  }
  // The tween must have auto-kill off, or it would be gone after completing and could not be
  // played back.
  Routine AwaitRewind(Tween t) {
    co_await t.Wait();
    log.push_back("completed");
    t.PlayBackwards();
    co_await t.WaitRewind();
    log.push_back("rewound");
  }
  // A one-shot request: OnFrame clears it first, so exactly one tween is started however many
  // frames follow.
  bool isStartingInFrame = false;
  void OnFrame() override {
    if (!isStartingInFrame) return;
    isStartingInFrame = false;
    started = TweenLocalScale(GetTransform(), {2, 2, 2}, 1);
    // Taken in the frame that creates the tween, so the logged difference is the run time as seen
    // from that frame.
    double startedAt = Time::GameTime();
    started.OnComplete([this, startedAt] { log.push_back(std::to_string(Time::GameTime() - startedAt)); });
  }
};

// The members are initialized in the order they are declared, and each relies on earlier ones: the
// tween engine is installed on the harness's engine, and the transform comes from the created
// object. Keep that order when adding members.
class TransformTweensTest : public ::testing::Test {
 protected:
  Harness h;
  TweenEngine& tweens = InstallTweens(h.GetEngine());
  Engine& engine = h.GetEngine();
  SceneObject* object = h.Create("Mover");
  Transform& transform = object->GetTransform();
  std::vector<std::pair<std::string, double>> events;

  // The callback keeps the pointer, not a copy of the text, so pass string literals or strings
  // that outlive the tween.
  TweenCallback Record(const char* name) {
    return [this, name] { events.push_back({name, engine.gameTime}); };
  }
};

TEST_F(TransformTweensTest, InstallIsOncePerEngineAndTweensFindsIt) {
  // A second install on the same engine hands back the existing tween engine instead of making
  // another.
  EXPECT_EQ(&InstallTweens(engine), &tweens);
  EXPECT_EQ(&Tweens(), &tweens);
}

TEST_F(TransformTweensTest, PositionTweenCompletesExactlyItsDurationAfterItStarted) {
  h.Step(3);
  double start = engine.gameTime;
  TweenPosition(transform, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(Record("done"));
  h.StepSeconds(0.5);
  EXPECT_NEAR(transform.Position().x, 2, 1e-3f);
  h.StepSeconds(0.6);
  ASSERT_EQ(events.size(), 1u);
  // The tolerance is far below a frame, so a tween that began counting one frame late would fail
  // here.
  EXPECT_NEAR(events[0].second - start, 1.0, 1e-6);
  EXPECT_EQ(transform.Position(), (Vec3{4, 0, 0}));
}

TEST_F(TransformTweensTest, ATweenStartedDuringAFrameCountsFromThatFrame) {
  auto* waiter = object->AddComponent<Waiter>();
  h.Step(2);
  // The component starts the tween from its own OnFrame in the next frame, not from the test
  // between two frames.
  waiter->isStartingInFrame = true;
  h.StepSeconds(1.1);
  ASSERT_EQ(waiter->log.size(), 1u);
  EXPECT_NEAR(std::stod(waiter->log[0]), 1.0, 1e-6);
  EXPECT_EQ(transform.LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(TransformTweensTest, LocalPositionScaleAndShortestRotation) {
  SceneObject* parent = h.Create("Parent");
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  transform.SetParent(&parent->GetTransform(), false);
  transform.SetEulerAngles({0, 0, 350});
  TweenLocalPosition(transform, {0, 1, 0}, 0.5f);
  TweenLocalScale(transform, {3, 3, 3}, 0.5f);
  TweenRotation(transform, {0, 0, 10}, 1).SetEase(Ease::Linear);
  h.StepSeconds(0.5);
  float z = transform.EulerAngles().z;
  // From 350 to 10 the short way is 20 degrees, so half way lies at 0. Rounding can put the angle
  // on either side, hence both ranges; the long way would read about 180.
  EXPECT_TRUE(z < 1 || z > 359) << z;
  h.StepSeconds(0.6);
  EXPECT_EQ(transform.LocalPosition(), (Vec3{0, 1, 0}));
  // The tween wrote the local position, so the parent's offset of 10 still shows in the world
  // position.
  EXPECT_NEAR(transform.Position().x, 10, 1e-5f);
  EXPECT_EQ(transform.LocalScale(), (Vec3{3, 3, 3}));
  EXPECT_NEAR(transform.EulerAngles().z, 10, 1e-3f);
}

TEST_F(TransformTweensTest, DestroyedTargetStopsItsTweens) {
  Tween move = TweenPosition(transform, {5, 5, 0}, 1).OnComplete(Record("move"));
  Sequence s = tweens.NewSequence();
  s.Append(TweenLocalScale(transform, {2, 2, 2}, 0.5f))
      .AppendCallback(Record("callback"))
      .OnComplete(Record("sequence"));
  h.StepSeconds(0.2);
  SceneObject::Destroy(object);
  // The tweens notice the missing target in an update, so frames must pass before the handle is
  // checked.
  h.Step(2);
  EXPECT_FALSE(move.IsActive());
  h.StepSeconds(1);
  // The sequence itself has no target: it runs on, its nested tween no longer writes.
  EXPECT_EQ(events.size(), 2u);
  // The nested scale no longer writes, but its 0.5 s still count on the timeline, and the callback
  // after it runs. The missing third event shows that the killed move did not report completion.
  EXPECT_EQ(events[0].first, "callback");
  EXPECT_EQ(events[1].first, "sequence");
}

// More objects than the update looks ahead, some destroyed mid-run: world tweens follow a parent
// that moves and turns every frame, children follow their tweened object, the rest complete once.
TEST_F(TransformTweensTest, WorldTweensFollowAMovingParentAndSurviveNeighboursBeingDestroyed) {
  SceneObject* parentObject = h.Create("Parent");
  Transform& parent = parentObject->GetTransform();
  std::vector<SceneObject*> movers;
  std::vector<Transform*> children;
  std::vector<Tween> moves, turns;
  int completed = 0;
  for (int i = 0; i < 60; ++i) {
    SceneObject* mover = h.Create("Mover", parentObject);
    mover->GetTransform().SetLocalPosition({static_cast<float>(i), 0, 0});
    SceneObject* child = h.Create("Child", mover);
    child->GetTransform().SetLocalPosition({0, 1, 0});
    movers.push_back(mover);
    children.push_back(&child->GetTransform());
    moves.push_back(TweenPosition(mover->GetTransform(), {5, static_cast<float>(i), 2}, 1).SetEase(Ease::Linear));
    turns.push_back(TweenRotation(mover->GetTransform(), {0, 0, 90}, 1).SetEase(Ease::Linear));
    moves.back().OnComplete([&completed] { ++completed; });
  }
  std::vector<Vec3> starts;
  // The parent has not moved yet, so these world positions equal the local ones set above.
  for (SceneObject* m : movers) starts.push_back(m->GetTransform().Position());
  h.Step();  // the tweens read their starts
  for (int frame = 0; frame < 30; ++frame) {
    // The parent moves before the step, so a world tween has to work out a new local position each
    // frame even where its own target hardly changes.
    parent.SetLocalPosition({0.1f * frame, -0.05f * frame, 0});
    parent.SetLocalRotation(Quat::Euler({0, 0, 3.0f * frame}));
    // Removes indices 0, 3, 6 up to 57, which is 20 of the 60 movers.
    if (frame == 10)
      for (size_t i = 0; i < movers.size(); i += 3) SceneObject::Destroy(movers[i]);
    h.Step();
    for (size_t i = 0; i < movers.size(); ++i) {
      if (frame >= 10 && i % 3 == 0) {  // gone at the end of frame 10; its tweens die in the next update
        if (frame > 10) {
          EXPECT_FALSE(moves[i].IsActive() || turns[i].IsActive());
        }
        // The object is gone, so its pointer must not be followed below.
        continue;
      }
      Transform& t = movers[i]->GetTransform();
      // Taking the progress from the tween itself keeps the expected position independent of the
      // frame length.
      float progress = moves[i].Elapsed();  // of a one-second run
      Vec3 want = Lerp(starts[i], {5, static_cast<float>(i), 2}, progress);
      Vec3 got = t.Position();
      ASSERT_NEAR(got.x, want.x, 1e-4f) << i << " frame " << frame;
      ASSERT_NEAR(got.y, want.y, 1e-4f) << i << " frame " << frame;
      ASSERT_NEAR(got.z, want.z, 1e-4f) << i << " frame " << frame;
      Vec3 child = children[i]->Position();
      // The child sits at local (0, 1, 0), so its world position must match the mover's freshly
      // written transform, not that of the frame before.
      Vec3 expected = t.TransformPoint({0, 1, 0});
      ASSERT_NEAR(child.x, expected.x, 1e-4f);
      ASSERT_NEAR(child.y, expected.y, 1e-4f);
    }
  }
  h.StepSeconds(1);
  // 60 movers less the 20 destroyed; a tween that completed twice would also break this count.
  EXPECT_EQ(completed, 40);
  // Starting at 1 in steps of 3 skips every destroyed index.
  for (size_t i = 1; i < movers.size(); i += 3) {
    Vec3 end = movers[i]->GetTransform().Position();  // through the turned parent: to rounding
    EXPECT_NEAR(end.x, 5, 1e-4f);
    EXPECT_NEAR(end.y, static_cast<float>(i), 1e-4f);
    EXPECT_NEAR(end.z, 2, 1e-4f);
    EXPECT_NEAR(movers[i]->GetTransform().EulerAngles().z, 90, 1e-3f);
  }
}

TEST_F(TransformTweensTest, AlphaTweensAreTargetedByTheirComponentAndGuarded) {
  auto* fade = object->AddComponent<Fadeable>();
  TweenAlpha(*fade, 0, 1).OnComplete(Record("fade"));
  h.StepSeconds(0.5);
  EXPECT_NEAR(fade->alpha, 0.25f, 0.01f);  // out-quad half way
  // The class has two polymorphic bases, whose parts may have different addresses, and the target
  // is registered as the Component one. The cast makes sure that this pointer is compared.
  EXPECT_TRUE(tweens.IsTweening(static_cast<Component*>(fade)));
  EXPECT_EQ(tweens.KillAll(static_cast<Component*>(fade)), 1);

  auto* other = h.Create("Other")->AddComponent<Fadeable>();
  Tween t = TweenAlpha(*other, 0, 1);
  h.Step();
  SceneObject::Destroy(&other->GetObject());
  h.Step(2);
  EXPECT_FALSE(t.IsActive());
  // Covers both fades: the first was killed without completing, the second lost its component.
  EXPECT_TRUE(events.empty());
}

TEST_F(TransformTweensTest, RoutinesAwaitCompletionKillAndRewind) {
  auto* waiter = object->AddComponent<Waiter>();
  Tween done = TweenLocalPosition(transform, {1, 0, 0}, 0.5f);
  Tween killed = TweenLocalScale(transform, {2, 2, 2}, 5);
  waiter->StartRoutine(waiter->AwaitTween(done, "done"));
  waiter->StartRoutine(waiter->AwaitTween(killed, "killed"));
  h.StepSeconds(0.4);
  EXPECT_TRUE(waiter->log.empty());
  // The kill at 0.4 s wakes its waiter before the other tween ends at 0.5 s, which gives the order
  // in the log.
  killed.Kill();
  h.StepSeconds(0.2);
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"killed", "done"}));

  waiter->log.clear();
  Tween back = TweenLocalPosition(transform, {3, 0, 0}, 0.5f).SetAutoKill(false);
  waiter->StartRoutine(waiter->AwaitRewind(back));
  // Out to 3 takes 0.5 s and back another 0.5 s. The rewind ends at 1, the value read when the
  // tween started, not at 0.
  h.StepSeconds(1.2);
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"completed", "rewound"}));
  EXPECT_EQ(transform.LocalPosition(), (Vec3{1, 0, 0}));
  EXPECT_TRUE(back.IsActive());
}

TEST_F(TransformTweensTest, UnscaledDelayedCallsRunWhileTimeStandsStill) {
  tweens.DelayedCall(0.5f, Record("real"), true);
  tweens.DelayedCall(0.5f, Record("game"));
  Time::SetTimeScale(0);
  h.StepSeconds(1);
  // Restored before the assertion, which would leave the test early on failure.
  Time::SetTimeScale(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "real");
}

TEST_F(TransformTweensTest, ShakesReturnToTheStart) {
  transform.SetPosition({1, 2, 0});
  ShakePosition(transform, 0.5f, {1, 1, 0}, 10, 90, true);
  ShakeRotation(transform, 0.5f, {0, 0, 30}, 10, 90, true);
  h.StepSeconds(0.25);
  // Half way through the 0.5 s shake the position must be off its start; by 0.55 s it has to be
  // back.
  EXPECT_NE(transform.Position(), (Vec3{1, 2, 0}));
  h.StepSeconds(0.3);
  EXPECT_NEAR(transform.Position().x, 1, 1e-5f);
  EXPECT_NEAR(transform.Position().y, 2, 1e-5f);
  float z = transform.EulerAngles().z;
  // A rest angle of 0 may read as slightly under 360 after rounding.
  EXPECT_TRUE(z < 1e-3f || z > 360 - 1e-3f) << z;
}

}  // namespace
}  // namespace kp::test
