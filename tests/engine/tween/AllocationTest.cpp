// Counts heap allocations around tween starts, completions and kills once the pool is warm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/HeapCounter.h"
#include "tests/support/TweenTestSupport.h"

namespace kp::test {
namespace {

class AllocationTest : public TweenClock {
 protected:
  // Each tween of a round writes a slot of its own: 0 to 31 in the loop, then 40 to 43, so no two
  // tweens drive the same float.
  float values[64] = {};
  int completions = 0;

  // One round of everything a frame loop does with tweens.
  void Round() {
    for (int i = 0; i < 32; ++i) {
      Tween t = FloatTween(values[i], 1, 0.1f).OnComplete([this] { ++completions; });
      if (i % 4 == 0) t.SetLoops(2, LoopType::Yoyo);
      // Indexes 1, 9, 17 and 25 carry this fixture as target, and KillAll(this) below ends them.
      // None of them is a looping one, since those have i % 4 == 0.
      if (i % 8 == 1) t.SetTarget(this);
    }
    Tween doomed = FloatTween(values[40], 1, 5);
    engine.DelayedCall(0.05f, [this] { ++completions; });
    Tween cancelled = engine.DelayedCall(
        0.05f, [this] { ++completions; }, true);
    Sequence s = engine.NewSequence();
    s.Append(FloatTween(values[41], 1, 0.05f)).Join(FloatTween(values[42], 2, 0.05f)).AppendCallback([this] {
      ++completions;
    });
    // Callbacks that start and kill tweens themselves.
    engine.DelayedCall(0.02f, [this] { FloatTween(values[43], 1, 0.05f).OnComplete([this] { ++completions; }); });
    Step();
    cancelled.Kill();
    doomed.Kill();
    engine.KillAll(this);
    // Runs the rest out, the two-loop tweens taking 0.2 s, so that a round leaves no tween active
    // for the next.
    for (int i = 0; i < 30; ++i) Step();
  }
};

TEST_F(AllocationTest, StartCompleteAndKillDoNotAllocateOnceWarm) {
  if (!kp::heap::IsCounted()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  engine.Reserve(256);
  // The same round as the measured ones, so storage that grows on first use has grown before the
  // count is read.
  Round();  // warm-up
  ASSERT_EQ(engine.ActiveCount(), 0);
  completions = 0;
  const uint64_t before = kp::heap::Allocations();
  for (int i = 0; i < 5; ++i) Round();
  // Taken before the expectations, whose own allocations would otherwise be counted.
  const uint64_t allocationCount = kp::heap::Allocations() - before;
  EXPECT_EQ(allocationCount, 0u);
  // A round completes 28 untargeted loop tweens, the delayed call, the sequence's callback and the
  // nested tween: 31, or 155 in five. Losing one a round gives 150 and fails.
  EXPECT_GT(completions, 5 * 30);
  EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST_F(AllocationTest, CallbacksMayCaptureAStringInline) {
  std::string captured;
  std::string name = "Home";
  // The callback holds its own copy of name but only a reference to captured, which has to outlive
  // the call.
  engine.DelayedCall(0.1f, [name, &captured] { captured = name; });
  RunUntil(0.2);
  EXPECT_EQ(captured, "Home");
}

}  // namespace
}  // namespace kp::test
