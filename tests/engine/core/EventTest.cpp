/*
 * Exercises scene events: raising one that has no targets, listeners that alter the list while it
 * is being raised, and scene targets that are refused or destroyed. The last test counts heap
 * allocations while events are raised and a routine resumes. The first two tests use bare events,
 * the others Widget components inside a Harness, whose Step runs the frames.
 */
#include <gtest/gtest.h>

#include "engine/core/HeapCounter.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

TEST(SceneEventTest, UnsetEventDoesNothing) {
  NoArgsEvent e;
  e.Invoke();
  IntEvent i;
  i.Invoke(3);
  EXPECT_FALSE(e.HasTargets());
}

TEST(SceneEventTest, ListenersAddedOrRemovedWhileRaisingAreSafe) {
  IntEvent e;
  std::vector<int> seen;
  // Captured by reference, because the id is known only after the first listener has been added.
  int second = 0;
  int first = e.AddListener([&](int v) {
    seen.push_back(v);
    e.RemoveListener(second);
    e.AddListener([&](int w) { seen.push_back(100 + w); });
  });
  second = e.AddListener([&](int v) { seen.push_back(-v); });
  e.Invoke(1);
  // The removed listener is skipped within the same raise (no -1) and the added one waits for the
  // next (no 101).
  EXPECT_EQ(seen, (std::vector<int>{1}));
  e.RemoveListener(first);
  e.Invoke(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 102}));
}

TEST(SceneEventTest, DestroyedTargetIsSkipped) {
  RegisterTestTypes(Registry::Get());
  Harness h;
  auto* w = h.Add<Widget>("W");
  auto* target = h.Add<Widget>("T");
  ASSERT_TRUE(w->onPing.AddSceneTarget(*target, "Ping"));
  std::string error;
  EXPECT_FALSE(w->onPing.AddSceneTarget(*target, "SetValue", &error));
  EXPECT_NE(error.find("needs an argument"), std::string::npos);
  SceneObject::Destroy(&target->GetObject());
  // The target goes at the end of a frame, so a step must pass before the raise.
  h.Step();
  w->onPing.Invoke();  // no crash, nothing called
}

TEST(AllocationTest, RaisingAnEventAndResumingARoutineAllocateNothing) {
  if (!kp::heap::IsCounted()) GTEST_SKIP() << "allocations are not counted under sanitizers";
  RegisterTestTypes(Registry::Get());
  Harness h;
  auto* w = h.Add<Widget>("W");
  auto* target = h.Add<Widget>("T");
  ASSERT_TRUE(w->onPing.AddSceneTarget(*target, "Ping"));
  ASSERT_TRUE(w->onCount.AddSceneTarget(*target, "SetValue"));
  int sum = 0;
  w->onCount.AddListener([&sum](int v) { sum += v; });

  struct Looper : Component {
    int turns = 0;
    Routine Loop() {
      for (;;) {
        ++turns;
        co_await NextFrame();
        co_await WaitSeconds(0.0);
      }
    }
  };
  auto* looper = h.Add<Looper>("L");
  looper->StartRoutine(looper->Loop());
  h.Step(5);  // warm up

  long before = static_cast<long>(kp::heap::Allocations());
  for (int i = 0; i < 100; ++i) {
    w->onPing.Invoke();
    w->onCount.Invoke(i);
  }
  h.Step(20);
  long after = static_cast<long>(kp::heap::Allocations());
  EXPECT_EQ(after - before, 0);
  // Shows that the measured raises really reached their target.
  EXPECT_EQ(target->pings, 100);
  EXPECT_GT(looper->turns, 5);
}

}  // namespace
}  // namespace kp::test
