// Transform tweens in their steady run move in a dense pass of their own: they must behave exactly
// as the same tween driving a setter does, through every operation, loop kind and clock, keep
// callbacks in start order, and start without allocating once warm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeapCounter.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

class TweenLanesTest : public ::testing::Test {
 protected:
  Harness h;
  TweenEngine& tweens = InstallTweens(h.GetEngine());
  std::vector<std::string> events;

  TweenCallback Record(std::string name) {
    return [this, name] { events.push_back(name); };
  }
  ~TweenLanesTest() override { Time::SetTimeScale(1); }
};

// What a script does to both tweens of a pair at a frame.
enum class Op { Pause, Play, PlayBackwards, PlayForward, Restart, SetEase, Complete, Kill, KillCompleting };

struct Case {
  const char* name;
  Ease ease;
  int loops;
  LoopType loopType;
  float delay;
  bool isUnscaled;
  std::vector<std::pair<int, Op>> script;  // frame, operation
};

void Apply(Tween t, Op op) {
  switch (op) {
    case Op::Pause: t.Pause(); break;
    case Op::Play: t.Play(); break;
    case Op::PlayBackwards: t.PlayBackwards(); break;
    case Op::PlayForward: t.PlayForward(); break;
    case Op::Restart: t.Restart(); break;
    case Op::SetEase: t.SetEase(Ease::InOutBack); break;
    case Op::Complete: t.Complete(); break;
    case Op::Kill: t.Kill(); break;
    case Op::KillCompleting: t.Kill(true); break;
  }
}

// Each case runs a local position and a local rotation tween of a transform beside the same tweens
// of plain values through setters (which never take the dense pass), and compares them every frame:
// values, reads and callbacks.
TEST_F(TweenLanesTest, TransformTweensMatchTheSameTweensThroughSetters) {
  const std::vector<Case> cases = {
      {"plain", Ease::Unset, 1, LoopType::Restart, 0, false, {}},
      {"delayed elastic", Ease::OutElastic, 1, LoopType::Restart, 0.3f, false, {}},
      {"restart loops", Ease::InOutSine, 4, LoopType::Restart, 0, false, {}},
      {"yoyo", Ease::OutBounce, 5, LoopType::Yoyo, 0, false, {}},
      {"incremental", Ease::Linear, 3, LoopType::Incremental, 0, false, {}},
      {"unscaled", Ease::InCubic, 2, LoopType::Yoyo, 0, true, {}},
      {"paused and played", Ease::OutQuad, -1, LoopType::Yoyo, 0, false, {{10, Op::Pause}, {20, Op::Play}}},
      {"backwards and forwards",
       Ease::InQuad,
       3,
       LoopType::Restart,
       0,
       false,
       {{12, Op::PlayBackwards}, {30, Op::PlayForward}, {50, Op::Restart}}},
      {"ease changed", Ease::Linear, 2, LoopType::Restart, 0, false, {{15, Op::SetEase}}},
      {"completed", Ease::OutBack, 3, LoopType::Restart, 0, false, {{20, Op::Complete}}},
      {"killed", Ease::Linear, 1, LoopType::Restart, 0, false, {{20, Op::Kill}}},
      {"killed completing", Ease::InSine, 2, LoopType::Yoyo, 0, false, {{20, Op::KillCompleting}}},
  };
  const Vec3 end{4, -2, 1};
  const Vec3 turn{0, 30, 200};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& moved = h.Create("Moved")->GetTransform();
    Transform& turned = h.Create("Turned")->GetTransform();
    moved.SetLocalPosition({1, 2, 3});
    turned.SetLocalRotation(Quat::Euler({10, 0, 0}));
    Vec3 position = moved.LocalPosition();
    Quat rotation = turned.LocalRotation();
    std::vector<std::string> laneEvents, plainEvents;
    auto configure = [&](Tween t, std::vector<std::string>& log, const char* tag) {
      t.SetEase(c.ease).SetLoops(c.loops, c.loopType).SetDelay(c.delay).SetUpdate(c.isUnscaled);
      t.OnStepComplete([&log, tag] { log.push_back(std::string(tag) + " step"); });
      t.OnComplete([&log, tag] { log.push_back(std::string(tag) + " complete"); });
      return t;
    };
    std::vector<Tween> lane = {configure(TweenLocalPosition(moved, end, 0.5f), laneEvents, "move")};
    std::vector<Tween> plain = {
        configure(tweens.To([&] { return position; }, [&](Vec3 v) { position = v; }, end, 0.5f), plainEvents, "move")};
    lane.push_back(configure(TweenLocalRotation(turned, turn, 0.7f), laneEvents, "turn"));
    plain.push_back(
        configure(tweens.To([&] { return rotation; }, [&](Quat q) { rotation = q; }, Quat::Euler(turn), 0.7f),
                  plainEvents, "turn"));
    for (int frame = 0; frame < 150; ++frame) {
      if (frame == 60 && c.isUnscaled) Time::SetTimeScale(0);
      for (const auto& [at, op] : c.script)
        if (at == frame)
          for (size_t i = 0; i < lane.size(); ++i) Apply(lane[i], op), Apply(plain[i], op);
      h.Step();
      ASSERT_EQ(tweens.ActiveCount() % 2, 0) << frame;
      for (size_t i = 0; i < lane.size(); ++i) {
        ASSERT_EQ(lane[i].IsActive(), plain[i].IsActive()) << frame;
        ASSERT_EQ(lane[i].IsPlaying(), plain[i].IsPlaying()) << frame;
        ASSERT_EQ(lane[i].IsBackwards(), plain[i].IsBackwards()) << frame;
        ASSERT_EQ(lane[i].CompletedLoops(), plain[i].CompletedLoops()) << frame;
        ASSERT_FLOAT_EQ(lane[i].Elapsed(), plain[i].Elapsed()) << frame;
      }
      const Vec3 p = moved.LocalPosition();
      const Quat q = turned.LocalRotation();
      ASSERT_NEAR(p.x, position.x, 1e-6f) << frame;
      ASSERT_NEAR(p.y, position.y, 1e-6f) << frame;
      ASSERT_NEAR(p.z, position.z, 1e-6f) << frame;
      ASSERT_NEAR(q.x, rotation.x, 1e-6f) << frame;
      ASSERT_NEAR(q.y, rotation.y, 1e-6f) << frame;
      ASSERT_NEAR(q.z, rotation.z, 1e-6f) << frame;
      ASSERT_NEAR(q.w, rotation.w, 1e-6f) << frame;
    }
    Time::SetTimeScale(1);
    EXPECT_EQ(laneEvents, plainEvents);
    EXPECT_FALSE(c.loops > 0 && c.script.empty() && laneEvents.empty());
    tweens.KillEverything();
    h.Step();
  }
}

// A tween taken out of the dense pass and put back lands behind the others there; its completion
// must still come in start order with the rest finishing in the same frame.
TEST_F(TweenLanesTest, CallbacksOfTweensEndingTogetherComeInStartOrder) {
  std::vector<Tween> started;
  for (int i = 0; i < 4; ++i) {
    Transform& t = h.Create("Mover")->GetTransform();
    started.push_back(TweenLocalScale(t, {2, 2, 2}, 1).SetEase(Ease::Linear).OnComplete(Record(std::to_string(i))));
  }
  h.Step(10);
  started[0].Pause();  // read and changed: out and back in, at the end of the dense pass
  started[0].Play();
  EXPECT_NEAR(started[2].Elapsed(), started[0].Elapsed(), 1e-6f);  // a read leaves it in place
  h.StepSeconds(1.1);
  EXPECT_EQ(events, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// Callbacks run after the dense pass of their frame: what they kill, complete or start there takes
// effect on records that have already moved this frame, without a write to a dead tween's target.
TEST_F(TweenLanesTest, CallbacksKillCompleteAndStartTweensThatRunInTheDensePass) {
  SceneObject* doomedObject = h.Create("Doomed");
  Transform& killed = h.Create("Killed")->GetTransform();
  Transform& completed = h.Create("Completed")->GetTransform();
  Transform& started = h.Create("Started")->GetTransform();
  Tween kill = TweenLocalPosition(killed, {9, 0, 0}, 2).SetEase(Ease::Linear).OnComplete(Record("kill"));
  TweenLocalPosition(completed, {5, 0, 0}, 2).OnComplete(Record("completed position"));
  TweenLocalScale(completed, {3, 3, 3}, 2).OnComplete(Record("completed scale"));
  Tween gone = TweenLocalPosition(doomedObject->GetTransform(), {1, 1, 1}, 2).OnComplete(Record("gone"));
  Tween next;
  h.Step(5);
  float killedAt = 0;
  bool isCalled = false;
  auto act = [&] {
    isCalled = true;
    killedAt = killed.LocalPosition().x;  // this frame's step already made
    kill.Kill();
    EXPECT_EQ(tweens.KillAll(&completed, true), 2);
    SceneObject::Destroy(doomedObject);
    next = TweenLocalPosition(started, {0, 7, 0}, 0.5f).OnComplete(Record("next"));
  };
  tweens.DelayedCall(0.01f, [&act] { act(); });
  ASSERT_TRUE(h.StepUntil([&] { return isCalled; }, 3));
  EXPECT_FALSE(kill.IsActive());
  EXPECT_GT(killedAt, 0);
  EXPECT_EQ(completed.LocalPosition(), (Vec3{5, 0, 0}));
  EXPECT_EQ(completed.LocalScale(), (Vec3{3, 3, 3}));
  h.StepSeconds(1);
  EXPECT_EQ(killed.LocalPosition().x, killedAt);
  EXPECT_FALSE(gone.IsActive());
  EXPECT_EQ(started.LocalPosition(), (Vec3{0, 7, 0}));
  EXPECT_EQ(events, (std::vector<std::string>{"completed position", "completed scale", "next"}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// Start order is kept in 32-bit serials, numbered afresh before they run out.
TEST_F(TweenLanesTest, StartOrderHoldsAcrossTheSerialsRunningOut) {
  tweens.SetNextSerialForTest((uint64_t{1} << 32) - 5);
  std::vector<Tween> started;
  std::vector<float> values(10);
  for (int i = 0; i < 10; ++i) {
    Tween t = i % 3 == 0 ? tweens.To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1, 1)
                         : TweenLocalPosition(h.Create("Mover")->GetTransform(), {1, 0, 0}, 1);
    started.push_back(t.OnComplete(Record(std::to_string(i))));
    if (i == 3) h.Step(2);  // the first ones settle before the serials run out
  }
  h.Step(5);
  started[1].Pause();  // out of its lane and back, behind the later ones
  started[1].Play();
  h.StepSeconds(1.1);
  EXPECT_EQ(events, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(TweenLanesTest, PauseAllAndKillEverythingReachTweensInTheDensePass) {
  Transform& a = h.Create("A")->GetTransform();
  Transform& b = h.Create("B")->GetTransform();
  Tween move = TweenLocalPosition(a, {1, 0, 0}, 1).OnComplete(Record("move"));
  Tween turn = TweenLocalRotation(a, {0, 0, 90}, 1).OnComplete(Record("turn"));
  TweenLocalScale(b, {2, 2, 2}, 1).OnComplete(Record("b"));
  h.Step(10);
  EXPECT_EQ(tweens.ActiveCount(), 3);
  EXPECT_EQ(tweens.PauseAll(&a), 2);
  const Vec3 at = a.LocalPosition();
  h.Step(10);
  EXPECT_EQ(a.LocalPosition(), at);
  EXPECT_FALSE(move.IsPlaying() || turn.IsPlaying());
  EXPECT_EQ(tweens.PlayAll(&a), 2);
  h.Step();
  EXPECT_NE(a.LocalPosition(), at);
  EXPECT_EQ(tweens.KillEverything(true), 3);  // in start order, though A's tweens moved last
  EXPECT_EQ(events, (std::vector<std::string>{"move", "turn", "b"}));
  EXPECT_EQ(a.LocalPosition(), (Vec3{1, 0, 0}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
  h.Step();
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenLanesTest, StartingAndRunningTweensInTheLanesAllocatesNothingOnceWarm) {
  if (!kp::heap::IsCounted()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  std::vector<Transform*> transforms;
  std::vector<float> alphas(8, 1.0f);
  SceneObject* parent = h.Create("Parent");
  for (int i = 0; i < 64; ++i) transforms.push_back(&h.Create("Child", parent)->GetTransform());
  tweens.Reserve(512);
  auto round = [&] {
    for (int i = 0; i < 64; ++i) {
      Transform& t = *transforms[static_cast<size_t>(i)];
      TweenPosition(t, {static_cast<float>(i), 1, 0}, 0.2f).SetLoops(2, LoopType::Yoyo);
      TweenLocalScale(t, {2, 2, 2}, 0.1f).SetEase(Ease::OutBack);
      TweenRotation(t, {0, 0, static_cast<float>(i * 5)}, 0.15f).SetEase(Ease::InOutSine);
    }
    // Sequences in the sequence lanes: shakes (direct writes) and fades (setters).
    for (int i = 0; i < 8; ++i) {
      Transform& t = *transforms[static_cast<size_t>(i)];
      tweens.NewSequence()
          .Append(ShakePosition(t, 0.2f, {0.2f, 0.2f, 0}, 10, 90, true))
          .Join(ShakeRotation(t, 0.2f, {0, 0, 10}, 10, 90, true));
      float* alpha = &alphas[static_cast<size_t>(i)];
      tweens.NewSequence()
          .Append(tweens.To([alpha] { return *alpha; }, [alpha](float v) { *alpha = v; }, 0.0f, 0.15f))
          .Append(tweens.To([alpha] { return *alpha; }, [alpha](float v) { *alpha = v; }, 1.0f, 0.15f));
    }
    h.StepSeconds(0.5);
  };
  round();  // warm-up
  const uint64_t before = kp::heap::Allocations();
  for (int i = 0; i < 3; ++i) round();
  EXPECT_EQ(kp::heap::Allocations() - before, 0u);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace kp::test
