/*
 * Checks when routines start, resume and end, by letting them write to a log while a Harness steps
 * the engine. StartRoutine takes the object a coroutine method returns and runs it at once up to
 * its first wait; the rest happens during later steps. Tests then compare the log, or the
 * scheduler's Count where the component itself may be gone.
 */
#include <gtest/gtest.h>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

class Runner : public Component {
 public:
  std::vector<std::string> log;
  // The tag is taken by value because a coroutine keeps its own copy of such a parameter, while a
  // reference to the caller's temporary string would dangle after the first wait.
  Routine Waits(double seconds, std::string tag) {
    log.push_back(tag + ":begin");
    co_await WaitSeconds(seconds);
    log.push_back(tag + ":end");
  }
  Routine RealWaits(double seconds) {
    co_await WaitRealSeconds(seconds);
    log.push_back("real");
  }
  Routine Inner() {
    log.push_back("inner:begin");
    co_await WaitSeconds(1);
    log.push_back("inner:end");
  }
  Routine Outer() {
    log.push_back("outer:begin");
    co_await Inner();
    log.push_back("outer:end");
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("f" + std::to_string(Time::FrameCount()));
      co_await NextFrame();
    }
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  Harness h;
  Runner* r = h.Add<Runner>("Runner");
};

TEST_F(RoutineTest, RunsAtOnceUpToFirstWaitThenAfterGameSeconds) {
  r->StartRoutine(r->Waits(0.5, "a"));
  EXPECT_EQ(r->log, (std::vector<std::string>{"a:begin"}));
  h.StepSeconds(0.45);
  EXPECT_EQ(r->log.size(), 1u);
  h.StepSeconds(0.1);
  EXPECT_EQ(r->log.back(), "a:end");
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
  r->StartRoutine(r->Waits(0.1, "game"));
  r->StartRoutine(r->RealWaits(0.1));
  Time::SetTimeScale(0);
  h.StepSeconds(1);
  EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "game:end"), 0);
  EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "real"), 1);
  Time::SetTimeScale(1);
  h.StepSeconds(0.2);
  EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "game:end"), 1);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  h.Step();
  // The first entry, f1, is written by this call itself. Two of the three steps below add f2 and
  // f3, and the last one lets the final wait return and the loop end.
  r->StartRoutine(r->Frames(3));
  h.Step(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"f1", "f2", "f3"}));
}

TEST_F(RoutineTest, NestedRoutineRunsInsideAndStopsWithItsOwner) {
  r->StartRoutine(r->Outer(), "outer");
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer:begin", "inner:begin"}));
  h.StepSeconds(1.1);
  EXPECT_EQ(r->log.back(), "outer:end");

  r->log.clear();
  r->StartRoutine(r->Outer(), "outer");
  r->StopRoutine("outer");
  h.StepSeconds(2);
  // Stopping the outer routine also drops the inner one it waits for, so neither end line comes
  // although 2 s exceed the 1 s wait.
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer:begin", "inner:begin"}));
  EXPECT_EQ(h.GetEngine().Routines().Count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsRoutinesButDisablingTheComponentDoesNot) {
  r->StartRoutine(r->Waits(0.5, "x"));
  r->SetEnabled(false);
  h.StepSeconds(0.6);
  EXPECT_EQ(r->log.back(), "x:end");

  r->SetEnabled(true);
  r->StartRoutine(r->Waits(0.5, "y"));
  r->GetObject().SetActive(false);
  r->GetObject().SetActive(true);
  h.StepSeconds(1);
  EXPECT_EQ(r->log.back(), "y:begin");
}

TEST_F(RoutineTest, DestroyingTheObjectEndsItsRoutines) {
  r->StartRoutine(r->Waits(0.5, "z"));
  SceneObject::Destroy(&r->GetObject());
  h.Step();
  EXPECT_EQ(h.GetEngine().Routines().Count(), 0u);
  h.StepSeconds(1);  // nothing resumes into freed memory (checked under the sanitizers)
}

class SelfStopper : public Component {
 public:
  int after = 0;
  Routine Body() {
    co_await NextFrame();
    GetObject().SetActive(false);  // ends this very routine while it runs
    // SetActive returns into the still running body, so this increment happens; the one after the
    // next wait does not.
    ++after;
    co_await NextFrame();
    ++after;
  }
};

TEST(RoutineSelfStop, StoppingFromInsideFinishesAtTheNextWait) {
  Harness h;
  auto* s = h.Add<SelfStopper>("S");
  s->StartRoutine(s->Body());
  h.Step(4);
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(h.GetEngine().Routines().Count(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedWithALogLine) {
  r->GetObject().SetActive(false);
  // Calling Waits only creates the routine without running its body, so a refused start leaves the
  // log empty.
  EXPECT_FALSE(r->StartRoutine(r->Waits(1, "n")));
  EXPECT_TRUE(r->log.empty());
  EXPECT_TRUE(h.Log().ContainsPrefix("Routine"));
}

}  // namespace
}  // namespace kp::test
