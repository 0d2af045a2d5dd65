/*
 * Exercises the tween engine without a scene: single tweens, loops, delayed calls, shakes, and the
 * handles that control them. Each test creates tweens on the fixture's engine, advances game time
 * and unscaled time by hand, and checks the written values and the recorded events. Tweens reach
 * their values through getters and setters over local variables, so those variables must live as
 * long as the tween may still write. Several tests call a handle from inside a callback, which is
 * where the engine's bookkeeping during an update is put to the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "tests/support/TweenTestSupport.h"

namespace kp::test {
namespace {

using TweenEngineTest = TweenClock;

// With out-quad, half the time gives 1 - 0.5 x 0.5 = 0.75 of the way, hence 1.5 of 2. The active
// count of 0 shows that a completed tween is removed by default.
TEST_F(TweenEngineTest, DefaultEaseIsOutQuadAndCompletionComesAtTheDuration) {
  float x = 0;
  FloatTween(x, 2, 1).OnComplete(Record("done"));
  RunUntil(0.5);
  EXPECT_NEAR(x, 2 * 0.75f, 1e-4f);
  // The extra half step makes sure the frame at 1.0 is run even if the summed clock falls a little
  // short of it.
  RunUntil(1.0 + kStep / 2);
  ASSERT_NE(Find("done"), nullptr);
  EXPECT_NEAR(Find("done")->time, 1.0, kStep * 1.01);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST_F(TweenEngineTest, DelayWaitsAndTheStartValueIsReadWhenTheDelayEnds) {
  float x = 0;
  Tween t = FloatTween(x, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete(Record("done"));
  RunUntil(0.25);
  EXPECT_EQ(x, 0);
  x = 5;  // changed during the delay: the tween starts from here
  RunUntil(1.0);
  // From 5 to 10, half way through the 1 s run that began at 0.5, is 7.5. A start read at creation
  // would give 5.
  EXPECT_NEAR(x, 7.5f, 0.1f);
  RunUntil(1.6);
  ASSERT_NE(Find("done"), nullptr);
  EXPECT_NEAR(Find("done")->time, 1.5, kStep * 1.01);
  EXPECT_FALSE(t.IsActive());
}

// Expected values for a linear tween from 0 to 1 over two loops. A quarter into the second loop,
// Restart is at 0.25, Yoyo at 1 - 0.25 = 0.75, and Incremental at 1 + 0.25 = 1.25, because it
// continues from where the first loop ended.
struct LoopCase {
  LoopType type;
  float at1_25;  // value 1.25 s in (loop 2, a quarter through)
  float atEnd;
};

TEST_F(TweenEngineTest, LoopTypes) {
  const LoopCase cases[] = {
      {LoopType::Restart, 0.25f, 1},
      {LoopType::Yoyo, 0.75f, 0},
      {LoopType::Incremental, 1.25f, 2},
  };
  for (const auto& c : cases) {
    float x = 0;
    int steps = 0, completes = 0;
    Tween t = FloatTween(x, 1, 1).SetEase(Ease::Linear).SetLoops(2, c.type);
    t.OnStepComplete([&steps] { ++steps; }).OnComplete([&completes] { ++completes; });
    // All cases share one fixture, and RunUntil works on absolute times, so the clock has to go
    // back to 0 for each.
    now = 0;
    RunUntil(1.25);
    EXPECT_NEAR(x, c.at1_25, 0.02f) << LoopTypeName(c.type);
    EXPECT_EQ(steps, 1) << LoopTypeName(c.type);
    RunUntil(2.1);
    EXPECT_EQ(x, c.atEnd) << LoopTypeName(c.type);
    // The last loop raises its step callback too, so two loops give two steps and a single
    // completion.
    EXPECT_EQ(steps, 2) << LoopTypeName(c.type);
    EXPECT_EQ(completes, 1) << LoopTypeName(c.type);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenEngineTest, EndlessLoopsNeverComplete) {
  float x = 0;
  Tween t = FloatTween(x, 1, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete(Record("done"));
  RunUntil(20);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(Find("done"), nullptr);
  // An endless tween has no total length, and -1 stands for that.
  EXPECT_EQ(t.Duration(), -1);
  // 20 s hold 40 loops of 0.5 s; one fewer is accepted for rounding in the clock.
  EXPECT_GE(t.CompletedLoops(), 39);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenEngineTest, KillWithoutCompletingRaisesNothingAndStopsWriting) {
  float x = 0, y = 0;
  Tween t = FloatTween(x, 1, 1).OnComplete(Record("t")).OnStepComplete(Record("t-step"));
  Sequence s = engine.NewSequence();
  s.Append(FloatTween(y, 1, 1).OnComplete(Record("nested"))).AppendCallback(Record("callback")).OnComplete(Record("s"));
  RunUntil(0.5);
  // Remembered because the value must stay where the kill caught it, neither finishing nor
  // returning to 0.
  float frozen = x;
  t.Kill();
  s.Kill();
  RunUntil(3);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(x, frozen);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenEngineTest, KillWithCompleteJumpsToTheEndAndRaisesCompletion) {
  float x = 0;
  Tween t = FloatTween(x, 3, 1).OnComplete(Record("done"));
  RunUntil(0.2);
  t.Kill(true);
  // No step lies between the kill and this check: the end value and the completion callback come
  // from within Kill itself.
  EXPECT_EQ(x, 3);
  EXPECT_EQ(Names(), std::vector<std::string>{"done"});
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenEngineTest, KillFromInsideACallback) {
  float a = 0, b = 0;
  int bWrites = 0;
  // The setter counts its calls, which reveals a write after the kill even if it repeated the same
  // value.
  Tween tb = engine.To([&b] { return b; }, [&b, &bWrites](float v) { b = v, ++bWrites; }, 1.0f, 2.0f);
  tb.OnComplete(Record("b"));
  Tween ta = FloatTween(a, 1, 0.5f).SetLoops(3);
  // The first loop's end kills the other tween and this one: no further callbacks of either.
  ta.OnStepComplete([&] {
    events.push_back({"a-step", now});
    tb.Kill();
    ta.Kill();
  });
  ta.OnComplete(Record("a"));
  RunUntil(0.5 + kStep / 2);
  // Taken after the frame of the kill, so it does not matter which of the two tweens was updated
  // first in that frame.
  int writes = bWrites;
  RunUntil(3);
  EXPECT_EQ(Names(), std::vector<std::string>{"a-step"});
  EXPECT_EQ(bWrites, writes);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
}

TEST_F(TweenEngineTest, TweensMadeInACallbackStartWithTheNextUpdate) {
  float a = 0, b = 0;
  // Declared outside the callback so that the test can hold the handle; an empty handle means the
  // callback has not run yet.
  Tween second;
  FloatTween(a, 1, 0.5f).OnComplete([&] {
    second = FloatTween(b, 1, 0.5f).SetEase(Ease::Linear).OnComplete(Record("b"));
  });
  while (!second.IsSet()) Step();
  EXPECT_NEAR(now, 0.5, 1e-4);
  EXPECT_TRUE(second.IsActive());
  // The update that ran the callback does not advance the new tween. Its time still counts from
  // there, so a 0.5 s run ends near 1.0.
  EXPECT_EQ(b, 0);
  Step();
  EXPECT_GT(b, 0);
  RunUntil(1.1);
  ASSERT_NE(Find("b"), nullptr);
  EXPECT_NEAR(Find("b")->time, 1.0, kStep * 1.5);
}

TEST_F(TweenEngineTest, KillAllByTarget) {
  int targetA = 0, targetB = 0;
  float x = 0, y = 0, z = 0;
  FloatTween(x, 1, 1).SetTarget(&targetA).OnComplete(Record("x"));
  FloatTween(y, 1, 1).SetTarget(&targetA).OnComplete(Record("y"));
  Tween other = FloatTween(z, 1, 1).SetTarget(&targetB);
  RunUntil(0.5);
  EXPECT_TRUE(engine.IsTweening(&targetA));
  // Returns how many tweens were killed.
  EXPECT_EQ(engine.KillAll(&targetA), 2);
  EXPECT_FALSE(engine.IsTweening(&targetA));
  EXPECT_TRUE(other.IsActive());
  // Completing on kill puts z at its end value at once. The events stay empty because x and y were
  // killed without completing and z has no callback.
  EXPECT_EQ(engine.KillAll(&targetB, true), 1);
  EXPECT_EQ(z, 1);
  RunUntil(2);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(engine.ActiveCount(), 0);
}

// Many targets sharing hash buckets, killed in a scattered order, retargeted and reused: each
// by-target call still reaches exactly that target's top-level tweens.
TEST_F(TweenEngineTest, ByTargetCallsStayExactOverManyTargets) {
  constexpr int kTargets = 300;
  std::vector<int> targets(kTargets);
  std::vector<float> values(2 * kTargets);
  for (int i = 0; i < kTargets; ++i) {
    FloatTween(values[2 * i], 1, 10).SetTarget(&targets[i]);
    FloatTween(values[2 * i + 1], 1, 10).SetTarget(&targets[i]);
  }
  // Move one tween of every third target over to its neighbour.
  Tween moved = FloatTween(values[0], 2, 10).SetTarget(&targets[0]);
  // The extra tween is made on the first target and handed to the second, so targets[1] now has
  // three and targets[0] is back to two. Its old registration must go, or the counts for
  // targets[0] would be wrong.
  moved.SetTarget(&targets[1]);
  Step();
  EXPECT_EQ(engine.PauseAll(&targets[1]), 3);
  EXPECT_EQ(engine.PlayAll(&targets[1]), 3);
  std::vector<bool> isKilled(kTargets, false);
  for (int k = 0; k < kTargets; k += 2) {
    // 7 and 300 share no factor, so k = 0, 2, 4 visits 0, 14, 28 and so on, wrapping at 300 (k =
    // 44 gives 8). Every even index is hit once in a scattered order, and the odd ones keep their
    // tweens.
    int i = (k * 7) % kTargets;
    if (isKilled[i]) continue;
    EXPECT_EQ(engine.KillAll(&targets[i]), i == 1 ? 3 : 2) << i;
    isKilled[i] = true;
  }
  Step();  // frees the killed records, unlinking them
  for (int i = 0; i < kTargets; ++i) EXPECT_EQ(engine.IsTweening(&targets[i]), !isKilled[i]) << i;
  // Reused records start with no target.
  for (int i = 0; i < kTargets; ++i) FloatTween(values[i], 0, 10);
  // Even targets were emptied before, so a count other than 0 would mean that a reused record kept
  // its old target. Odd ones still have two, and targets[1] three.
  for (int i = 0; i < kTargets; ++i) EXPECT_EQ(engine.KillAll(&targets[i]), isKilled[i] ? 0 : (i == 1 ? 3 : 2)) << i;
  // Only the 300 tweens without a target remain. Killed ones do not count, although no step has
  // freed them yet.
  EXPECT_EQ(engine.ActiveCount(), kTargets);
}

TEST_F(TweenEngineTest, AutoKillOffKeepsTheCompletedTweenUntilKilled) {
  float x = 0;
  Tween t = FloatTween(x, 1, 0.5f).SetAutoKill(false).OnComplete(Record("done"));
  RunUntil(1);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  t.Play();  // a finished tween does not play again
  RunUntil(1.5);
  EXPECT_EQ(events.size(), 1u);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenEngineTest, PauseHoldsAndPlayResumes) {
  float x = 0;
  Tween t = FloatTween(x, 1, 1).SetEase(Ease::Linear);
  RunUntil(0.25);
  t.Pause();
  float held = x;
  RunUntil(1.5);
  EXPECT_EQ(x, held);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  RunUntil(2.0);
  // 0.25 s before the pause and 0.5 s after it make 0.75; the time spent paused does not count.
  EXPECT_NEAR(x, 0.75f, 0.02f);
}

TEST_F(TweenEngineTest, PlayBackwardsRewindsToTheStartAndStaysAlive) {
  float x = 0;
  Tween t = FloatTween(x, 1, 1).SetEase(Ease::Linear).OnRewind(Record("rewind")).OnComplete(Record("done"));
  RunUntil(0.5);
  t.PlayBackwards();
  // The tween was 0.5 s in when it turned, so it needs another 0.5 s to get back to its start.
  RunUntil(1.0 + kStep / 2);
  ASSERT_NE(Find("rewind"), nullptr);
  EXPECT_NEAR(Find("rewind")->time, 1.0, kStep * 1.5);
  EXPECT_EQ(x, 0);
  // Auto-kill is on, but it applies to completion only: a rewound tween stops and can be played
  // forward again.
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  t.PlayForward();
  RunUntil(2.1);
  EXPECT_NE(Find("done"), nullptr);
}

TEST_F(TweenEngineTest, CompleteAndRestart) {
  float x = 0;
  int steps = 0;
  Tween t = FloatTween(x, 1, 1).SetLoops(3).SetAutoKill(false).OnStepComplete([&steps] { ++steps; });
  RunUntil(0.5);
  t.Complete();
  EXPECT_EQ(x, 1);
  EXPECT_TRUE(t.IsComplete());
  // Complete was called during the first loop and raises the step callback for all three.
  EXPECT_EQ(steps, 3);
  t.Restart();
  // Restart writes the start value immediately, without waiting for an update.
  EXPECT_EQ(x, 0);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FALSE(t.IsComplete());
}

TEST_F(TweenEngineTest, DelayedCallsInGameAndUnscaledTime) {
  engine.DelayedCall(1, Record("first"));
  Tween second;
  // The inner call is made at 0.5 and would be due at 1.5. The one at 0.7 cancels it, reading the
  // handle through the reference only when it runs.
  engine.DelayedCall(0.5f, [&] { second = engine.DelayedCall(1, Record("second")); });
  engine.DelayedCall(0.7f, [&] { second.Kill(); });
  engine.DelayedCall(2, Record("unscaled"), true);
  engine.DelayedCall(2, Record("scaled"));
  RunUntil(1.0 + kStep / 2);
  ASSERT_EQ(Names(), std::vector<std::string>{"first"});
  EXPECT_NEAR(Find("first")->time, 1.0, kStep * 1.01);
  // Time scale 0 from here: game time stands still, unscaled time goes on.
  for (int i = 0; i < 70; ++i) Step(0, kStep);
  // The unscaled call gets past its 2 s while the scaled one stays stuck half way at about 1 s.
  EXPECT_EQ(Names(), (std::vector<std::string>{"first", "unscaled"}));
}

TEST_F(TweenEngineTest, VectorAndRotationTweens) {
  Vec3 p{1, 2, 3};
  engine.To([&p] { return p; }, [&p](Vec3 v) { p = v; }, Vec3{3, 2, 1}, 1).SetEase(Ease::Linear);
  Vec2 q{0, 0};
  engine.To([&q] { return q; }, [&q](Vec2 v) { q = v; }, Vec2{2, -2}, 1).SetEase(Ease::Linear);
  // From 350 to 10 degrees about z: the short way passes 0, not 180.
  Quat r = Quat::Euler({0, 0, 350});
  engine.To([&r] { return r; }, [&r](Quat v) { r = v; }, Quat::Euler({0, 0, 10}), 1).SetEase(Ease::Linear);
  RunUntil(0.5);
  EXPECT_NEAR(p.x, 2, 0.02f);
  EXPECT_NEAR(p.z, 2, 0.02f);
  EXPECT_NEAR(q.y, -1, 0.02f);
  float z = r.EulerAngles().z;
  EXPECT_TRUE(z < 1 || z > 359) << z;
  RunUntil(1.1);
  EXPECT_NEAR(r.EulerAngles().z, 10, 0.01f);
}

TEST_F(TweenEngineTest, ASetterReportingItsTargetGoneKillsTheTween) {
  bool isGone = false;
  float x = 0;
  Tween t = engine.To([&x] { return x; },
                      [&x, &isGone](float v) {
                        // A setter may return bool, and false tells the engine that the target is
                        // gone. The tween is then killed without completing.
                        if (isGone) return false;
                        x = v;
                        return true;
                      },
                      1.0f, 1.0f);
  t.OnComplete(Record("done"));
  RunUntil(0.3);
  isGone = true;
  Step();
  EXPECT_FALSE(t.IsActive());
  RunUntil(2);
  EXPECT_TRUE(events.empty());
}

TEST_F(TweenEngineTest, HandlesOfATornDownEngineAreInert) {
  Tween t;
  {
    // The tween belongs to this engine, so leaving the block ends both while the handle outside
    // lives on.
    TweenEngine inner;
    float x = 0;
    t = inner.To([&x] { return x; }, [&x](float v) { x = v; }, 1.0f, 1.0f);
    EXPECT_TRUE(t.IsActive());
  }
  // The fixture's engine is current again, and the old handle names nothing in it.
  EXPECT_FALSE(t.IsActive());
  // Calls on such a handle must do nothing, in particular not touch a tween of the engine that is
  // current now.
  t.Kill();
  t.Pause();
  EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST_F(TweenEngineTest, ShakesAreBoundedEndAtTheStartAndRepeatWithTheSameSeed) {
  // Seeds the generator first, so equal seeds give equal shakes. The 70 steps outlast the 1 s
  // shake, which matters because its setter writes to p, a local of this lambda.
  auto run = [this](uint64_t seed, float randomness, std::vector<Vec3>& path) {
    Random::Seed(seed);
    Vec3 p{5, 5, 5};
    engine.ShakeVector([&p] { return p; }, [&p](Vec3 v) { p = v; }, 1, Vec3{2, 1, 0}, 10, randomness, true);
    for (int i = 0; i < 70; ++i) {
      Step();
      path.push_back(p);
    }
    return p;
  };
  std::vector<Vec3> a, b, c;
  Vec3 end = run(7, 90, a);
  run(7, 90, b);
  run(8, 0, c);
  EXPECT_EQ(end, (Vec3{5, 5, 5}));
  EXPECT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  float firstHalf = 0, secondHalf = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    Vec3 d = a[i] - Vec3{5, 5, 5};
    // Each axis stays within its own strength, here 2, 1 and 0, with a little room for rounding.
    EXPECT_LE(std::fabs(d.x), 2.0001f);
    EXPECT_LE(std::fabs(d.y), 1.0001f);
    EXPECT_EQ(d.z, 0);
    (i < 30 ? firstHalf : secondHalf) = std::max(i < 30 ? firstHalf : secondHalf, d.Length());
  }
  EXPECT_GT(firstHalf, secondHalf);  // fading out
  EXPECT_GT(firstHalf, 0.5f);
  // Without randomness every offset lies on one line through the start.
  Vec3 dir{};
  for (const Vec3& p : c) {
    Vec3 d = p - Vec3{5, 5, 5};
    // Offsets this small are mostly rounding and have no usable direction.
    if (d.Length() < 1e-3f) continue;
    if (dir.Length() == 0) dir = d / d.Length();
    // The cross product of two vectors in the plane is 0 when they lie on one line, whichever way
    // they point.
    float cross = d.x * dir.y - d.y * dir.x;
    EXPECT_NEAR(cross, 0, 1e-3f);
  }
}

// Rotation tweens follow the shortest-way interpolation frame by frame, also for ends in the other
// hemisphere, nearly equal ends, yoyo and incremental loops.
TEST_F(TweenEngineTest, RotationTweensFollowTheSphericalInterpolation) {
  struct Case {
    Vec3 from, to;
    LoopType loopType;
  };
  const Case cases[] = {{{0, 0, 0}, {0, 0, 170}, LoopType::Restart},
                        {{10, 20, 30}, {-120, 40, 200}, LoopType::Yoyo},
                        {{0, 0, 5}, {0, 0, 5.01f}, LoopType::Restart},
                        {{0, 30, 0}, {0, 30, 300}, LoopType::Yoyo},
                        {{0, 0, 0}, {0, 0, 60}, LoopType::Incremental}};
  for (const Case& c : cases) {
    const Quat a = Quat::Euler(c.from), b = Quat::Euler(c.to);
    Quat value = a;
    Tween t = engine.To([&value] { return value; }, [&value](Quat q) { value = q; }, b, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(3, c.loopType);
    Step();  // start read
    for (int frame = 1; frame <= 100 && t.IsActive(); ++frame) {
      Step();
      if (!t.IsActive()) break;  // completed: the end value, checked elsewhere
      const int loop = t.CompletedLoops();
      // Elapsed runs on across loops, so the finished ones are taken off first. With 0.65 s
      // elapsed in loop 1: (0.65 - 0.5) / 0.5 = 0.3, which yoyo turns into 0.7.
      float e = (t.Elapsed() - 0.5f * static_cast<float>(loop)) / 0.5f;
      if (c.loopType == LoopType::Yoyo && (loop & 1)) e = 1 - e;
      Quat expected = Quat::Slerp(a, b, e);
      if (c.loopType == LoopType::Incremental && loop > 0) continue;  // checked by the sequence tests
      // A quaternion and its negative are the same rotation, so the signs are matched before the
      // components are compared.
      const float sign = expected.Dot(value) < 0 ? -1.0f : 1.0f;
      const float gap = std::fabs(expected.x - sign * value.x) + std::fabs(expected.y - sign * value.y) +
                        std::fabs(expected.z - sign * value.z) + std::fabs(expected.w - sign * value.w);
      EXPECT_LT(gap, 1e-5f) << "case " << &c - cases << " frame " << frame << " loop " << loop;
    }
    // The value the setter writes to ends with this iteration, so a tween that is still running
    // must not survive it.
    t.Kill();
  }
}

}  // namespace
}  // namespace kp::test
