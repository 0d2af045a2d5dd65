/*
 * Checks how a sequence lays tweens, intervals, callbacks and nested sequences on one timeline,
 * and how it plays them forwards, backwards and in loops. A test builds a sequence, moves a manual
 * clock on with RunUntil or Step, then compares the animated floats with the events that the
 * Record callbacks have logged. The order of the logged names matters as much as their times. A
 * second, parameterized fixture repeats one forward and one backward run over step lengths that
 * are awkward to add up.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TweenTestSupport.h"

namespace kp::test {
namespace {

class SequenceTest : public TweenClock {
 protected:
  // GoogleTest builds a new fixture for each test, so these tween targets start at 0 every time.
  float a = 0, b = 0, c = 0;

  // The animation sequencer's example: A (Append, 1 s), B (Join, 2 s, delay 0.5),
  // C (Append, 1 s, delay 0.25), auto-kill off.
  Sequence BuildExample() {
    Sequence s = engine.NewSequence();
    // Without this the sequence would be gone once complete, and the tests could neither query it
    // nor play it backwards.
    s.SetAutoKill(false);
    Tween ta = FloatTween(a, 1, 1).SetEase(Ease::Linear).OnComplete(Record("A")).OnRewind(Record("A-rewind"));
    Tween tb = FloatTween(b, 1, 2).SetEase(Ease::Linear).SetDelay(0.5f);
    tb.OnComplete(Record("B")).OnRewind(Record("B-rewind"));
    Tween tc = FloatTween(c, 1, 1).SetEase(Ease::Linear).SetDelay(0.25f);
    tc.OnComplete(Record("C")).OnRewind(Record("C-rewind"));
    // Join puts B where A was placed, at 0, so with its delay B runs from 0.5 to 2.5. Append puts
    // C at the end of everything so far, 2.5 rather than A's end at 1, so C runs from 2.75 to
    // 3.75.
    s.Append(ta).Join(tb).Append(tc);
    s.OnComplete(Record("sequence")).OnRewind(Record("sequence-rewind"));
    return s;
  }
  void ExpectAt(const char* name, double time) {
    const Event* e = Find(name);
    // The assertion leaves only this helper, not the calling test, but it keeps the next line from
    // reading through a null pointer.
    ASSERT_NE(e, nullptr) << name;
    // Callbacks fire on whole steps of the clock, so an event may be logged up to about a frame
    // away from its ideal time.
    EXPECT_NEAR(e->time, time, kStep * 1.5) << name;
  }
};

TEST_F(SequenceTest, TimelineRulePlacesDelayedStepsAfterTheirPlacementTime) {
  Sequence s = BuildExample();
  EXPECT_FLOAT_EQ(s.Duration(), 3.75f);
  RunUntil(0.4);
  EXPECT_EQ(b, 0);  // B starts at 0.5
  RunUntil(1.5);
  EXPECT_NEAR(b, 0.5f, 0.02f);
  RunUntil(2.7);
  EXPECT_EQ(c, 0);  // C starts at 2.75
  RunUntil(4);
  ExpectAt("A", 1.0);
  ExpectAt("B", 2.5);
  ExpectAt("C", 3.75);
  ExpectAt("sequence", 3.75);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "sequence"}));
  EXPECT_TRUE(s.IsComplete());
  EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, BackwardRunAfterAPauseRewindsTheLastStepFirst) {
  // The timeline ends at 3.75 and the turn comes 1 s later, at 4.75. Going back, C reaches its
  // start at 2.75 after 1 s (5.75), B its start at 0.5 after 3.25 s (8.0), and A and the sequence
  // reach 0 after 3.75 s (8.5).
  Sequence s = BuildExample();
  // As the sequencer does: one second after completion, play backwards.
  s.OnComplete([this, s] {
    // This handler takes the place of the one set in BuildExample, so "sequence" must be logged by
    // hand, and it appears just once in the expected names.
    events.push_back({"sequence", now});
    engine.DelayedCall(1, [s]() mutable { s.PlayBackwards(); });
  });
  RunUntil(9);
  ExpectAt("sequence", 3.75);
  ExpectAt("C-rewind", 5.75);
  ExpectAt("B-rewind", 8.0);
  ExpectAt("A-rewind", 8.5);
  ExpectAt("sequence-rewind", 8.5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "sequence", "C-rewind", "B-rewind", "A-rewind",
                                               "sequence-rewind"}));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_TRUE(s.IsActive());
  s.Kill();
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LaterStepsOnOneTargetStartFromWhereEarlierStepsLeftIt) {
  Sequence s = engine.NewSequence();
  s.Append(FloatTween(a, 1, 1).SetEase(Ease::Linear)).Append(FloatTween(a, 3, 1).SetEase(Ease::Linear));
  RunUntil(1.5);
  // The second tween reads its start when its turn comes: from 1 to 3, half way is 2. A start read
  // at creation would be 0 and give 1.5 here.
  EXPECT_NEAR(a, 2, 0.05f);
  RunUntil(2.5);
  EXPECT_EQ(a, 3);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LoopsRestartAndTheSequenceDelayIsAppliedOnce) {
  // A fade to 0 and back, twice, after a 1 s delay: 1 + 2 x 2 s.
  a = 1;
  Sequence s = engine.NewSequence();
  s.Append(FloatTween(a, 0, 1).SetEase(Ease::Linear)).Append(FloatTween(a, 1, 1).SetEase(Ease::Linear));
  s.SetDelay(1).SetLoops(2).OnStepComplete(Record("loop")).OnComplete(Record("done"));
  RunUntil(0.9);
  EXPECT_EQ(a, 1);
  // The 1 s delay and the first 2 s loop end at 3, so 3.5 is 0.5 s into the second fade. Were the
  // delay repeated for every loop, this loop would not start until 4.
  RunUntil(3.5);  // second loop, half way down
  EXPECT_NEAR(a, 0.5f, 0.05f);
  RunUntil(5.2);
  ExpectAt("done", 5.0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"loop", "loop", "done"}));
  EXPECT_EQ(a, 1);
}

// Steps that completed earlier in the timeline run again in every loop, and again after the
// sequence turned back and forth.
TEST_F(SequenceTest, FinishedStepsRunAgainAfterALoopOrATurn) {
  Sequence s = engine.NewSequence();
  s.Append(FloatTween(a, 1, 0.5f).SetEase(Ease::Linear).OnComplete(Record("A")));
  s.Append(FloatTween(b, 1, 0.5f).SetEase(Ease::Linear).OnComplete(Record("B")));
  s.Append(FloatTween(c, 1, 0.5f).SetEase(Ease::Linear).OnComplete(Record("C")));
  s.SetLoops(3).SetAutoKill(false);
  // One loop lasts 1.5 s, so the third begins at 3.0. The restart has put b back to 0, although B
  // finished in both earlier loops.
  RunUntil(3.25);  // a quarter into the third loop's A
  EXPECT_NEAR(a, 0.5f, 0.05f);
  EXPECT_EQ(b, 0);
  RunUntil(4.6);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "A", "B", "C"}));
  EXPECT_EQ(c, 1);
  events.clear();
  s.PlayBackwards();
  // The run back starts from the timeline's end and lasts 0.9 s, which leaves 1.5 - 0.9 = 0.6 s
  // within the loop. B spans 0.5 to 1.0 there, so it stands at 0.1 / 0.5 = 0.2.
  RunUntil(5.5);  // back through C and into B
  EXPECT_EQ(c, 0);
  EXPECT_NEAR(b, 0.2f, 0.05f);
  s.PlayForward();
  RunUntil(6.5);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
  // The turn happened at 0.6, after A's end at 0.5, so A was never re-entered and does not
  // complete again.
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(SequenceTest, YoyoLoopsRunTheTimelineBackOverTheSteps) {
  Sequence s = engine.NewSequence();
  s.Append(FloatTween(a, 1, 1).SetEase(Ease::Linear).OnComplete(Record("A")).OnRewind(Record("A-rewind")));
  s.AppendInterval(0.5f).SetLoops(2, LoopType::Yoyo).OnComplete(Record("done"));
  RunUntil(2.0);  // 0.5 s into the way back: 0.5 s of interval, then A from its end
  EXPECT_NEAR(a, 1, 1e-4f);
  RunUntil(2.5);
  EXPECT_NEAR(a, 0.5f, 0.02f);
  RunUntil(3.1);
  EXPECT_EQ(a, 0);
  // On the way back A reports a rewind instead of a second completion, and the sequence itself
  // still completes, at its start, after 2 x 1.5 s.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A-rewind", "done"}));
  ExpectAt("done", 3.0);
}

TEST_F(SequenceTest, CallbacksIntervalsInsertAndNestedSequences) {
  Sequence inner = engine.NewSequence();
  // The inner timeline is 1 s long with its callback at 0.5. Placed at 0.25 in the outer one, the
  // callback falls at 0.75 and the end at 1.25.
  inner.AppendInterval(0.5f).AppendCallback(Record("inner-callback")).Append(FloatTween(b, 1, 0.5f));
  inner.OnComplete(Record("inner"));
  Sequence s = engine.NewSequence();
  s.PrependInterval(0.25f);
  s.Append(inner);  // 0.25 .. 1.25
  s.Insert(0, FloatTween(a, 1, 0.5f).OnComplete(Record("inserted")));
  // A callback placed beyond the last step stretches the sequence: the length grows from 1.25 to
  // 2, and completion waits for it.
  s.InsertCallback(2, Record("at-2"));
  s.OnComplete(Record("done"));
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  RunUntil(2.2);
  ExpectAt("inserted", 0.5);
  ExpectAt("inner-callback", 0.75);
  ExpectAt("inner", 1.25);
  ExpectAt("at-2", 2.0);
  ExpectAt("done", 2.0);
  EXPECT_EQ(b, 1);
}

TEST_F(SequenceTest, AnEmptySequenceCompletesOnItsFirstUpdate) {
  Sequence s = engine.NewSequence();
  s.OnComplete(Record("done"));
  Step();
  EXPECT_EQ(Names(), std::vector<std::string>{"done"});
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, StepsCannotBeAddedOnceRunningNorTwice) {
  Sequence s = engine.NewSequence();
  Tween t = FloatTween(a, 1, 1);
  s.Append(t);
  Sequence other = engine.NewSequence();
  other.Append(t);  // already placed: ignored
  other.Append(other);
  // Both appends were refused, so the length is still 0. An accepted t would have made it 1.
  EXPECT_FLOAT_EQ(other.Duration(), 0);
  // The first update is what closes a sequence to new steps. The length of s therefore stays 1
  // rather than growing to 6.
  Step();
  s.Append(FloatTween(b, 1, 5));  // s runs already: ignored
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "Sequence: a tween that already belongs to a sequence was added again; it was ignored.",
                             "Sequence: a sequence was added to itself; it was ignored.",
                             "Sequence: a step was added after the sequence started running; it was ignored.",
                         }));
  // Nested tweens follow their sequence: killing one alone does nothing.
  t.Kill();
  EXPECT_TRUE(t.IsActive());
  s.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(SequenceTest, KillingTheSequenceFromANestedCallback) {
  Sequence s = engine.NewSequence();
  s.Append(FloatTween(a, 1, 0.5f).OnComplete([&] {
    events.push_back({"first", now});
    s.Kill();
  }));
  // This step ends at the same 0.5 s as the first one, yet its callback must stay silent, because
  // the kill takes effect within the running update.
  s.Join(FloatTween(b, 1, 0.5f).OnComplete(Record("joined")));
  s.Append(FloatTween(c, 1, 0.5f).OnComplete(Record("second")));
  s.OnComplete(Record("sequence"));
  RunUntil(2);
  EXPECT_EQ(Names(), std::vector<std::string>{"first"});
  EXPECT_EQ(c, 0);
}

// Step lengths whose sums a float does not hold: 0.6f + 0.4f is 1.00000003 as a double but 1.0 as
// a float, so a length kept as a float ended the timeline just short of the last step's end.
struct LengthCase {
  const char* name;
  std::vector<float> times;
  bool isJoinedLast = false;  // the last step joins the one before (ending after it), with a delay of delayLast
  float delayLast = 0;
  Ease ease = Ease::Unset;  // the sequence's own curve
  // GoogleTest finds this friend by argument-dependent lookup and prints the name instead of the
  // raw bytes of the case.
  friend void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }
};

// SequenceTest already derives from the GoogleTest base class, so only the parameter interface is
// added here.
class SequenceLengthTest : public SequenceTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SequenceLengthTest, EveryStepCompletesAndRewindsWithItsSequence) {
  const LengthCase& param = GetParam();
  Sequence s = engine.NewSequence();
  s.SetAutoKill(false);
  if (param.ease != Ease::Unset) s.SetEase(param.ease);
  // Sized up front because the tweens write into the elements; growing the vector later would move
  // them.
  std::vector<float> values(param.times.size());
  std::vector<std::string> names, rewinds;
  double end = 0;
  // All names are built before any c_str() is taken, since a growing vector may move its strings
  // and invalidate those pointers.
  for (size_t i = 0; i < param.times.size(); ++i) {
    names.push_back("step" + std::to_string(i));
    rewinds.push_back(names.back() + "-rewind");
  }
  for (size_t i = 0; i < param.times.size(); ++i) {
    Tween t = FloatTween(values[i], 1, param.times[i]).OnComplete(Record(names[i].c_str()));
    t.OnRewind(Record(rewinds[i].c_str()));
    const bool isLast = i + 1 == param.times.size();
    if (isLast && param.delayLast > 0) t.SetDelay(param.delayLast);
    if (isLast && param.isJoinedLast) {
      s.Join(t);
    } else {
      s.Append(t);
      end += param.times[i];
    }
  }
  // A joined step counts from the start of the step before it. For 0.6 with 0.4 joined after 0.6:
  // max(0.6, 0.6 - 0.6 + 0.6 + 0.4) = 1.0.
  if (param.isJoinedLast)
    end = std::max(end, end - param.times[param.times.size() - 2] + param.delayLast + param.times.back());
  else
    end += param.delayLast;
  s.OnComplete(Record("sequence")).OnRewind(Record("sequence-rewind"));
  RunUntil(end + 0.5);
  std::vector<std::string> expected = names;
  expected.push_back("sequence");
  ASSERT_EQ(Names(), expected) << param.name;
  for (float v : values) EXPECT_EQ(v, 1) << param.name;
  events.clear();
  s.PlayBackwards();
  // The way back starts at end + 0.5 and takes end seconds, so this leaves half a second to spare.
  RunUntil(2 * end + 1);
  // One rewind for each step plus the sequence's own.
  EXPECT_EQ(events.size(), param.times.size() + 1) << param.name;
  EXPECT_NE(Find("step0-rewind"), nullptr) << param.name;
  EXPECT_NE(Find("sequence-rewind"), nullptr) << param.name;
  for (float v : values) EXPECT_EQ(v, 0) << param.name;
}

// Test names may not hold spaces or punctuation, so the generated names use the index and the
// readable name appears only in failure messages.
INSTANTIATE_TEST_SUITE_P(
    Lengths, SequenceLengthTest,
    ::testing::Values(LengthCase{"0.6+0.4", {0.6f, 0.4f}}, LengthCase{"0.9+0.4", {0.9f, 0.4f}},
                      LengthCase{"1.4+0.4", {1.4f, 0.4f}}, LengthCase{"0.25+0.1", {0.25f, 0.1f}},
                      LengthCase{"0.6+0.5 (a float holds it)", {0.6f, 0.5f}},
                      LengthCase{"0.2+0.2+0.2+0.4", {0.2f, 0.2f, 0.2f, 0.4f}},
                      LengthCase{"0.6, then 0.4 after 0.3 of delay", {0.6f, 0.4f}, false, 0.3f},
                      LengthCase{"0.6, 0.4 joined after 0.6", {0.6f, 0.4f}, true, 0.6f},
                      LengthCase{"0.6+0.4 on an eased sequence", {0.6f, 0.4f}, false, 0, Ease::InOutSine}),
    [](const ::testing::TestParamInfo<LengthCase>& testInfo) { return "Case" + std::to_string(testInfo.index); });

TEST_F(SequenceTest, ACallbackAtTheSequencesLengthRunsAtItsEnd) {
  Sequence s = engine.NewSequence();
  s.Append(FloatTween(a, 1, 0.6f)).Append(FloatTween(b, 1, 0.4f));
  s.AppendCallback(Record("appended"));
  s.InsertCallback(s.Duration(), Record("inserted"));
  s.OnComplete(Record("sequence"));
  EXPECT_DOUBLE_EQ(s.Duration(), static_cast<double>(0.6f) + static_cast<double>(0.4f));
  RunUntil(1.5);
  // Callbacks sharing one time run in the order they were added, and the sequence's own completion
  // comes after them.
  EXPECT_EQ(Names(), (std::vector<std::string>{"appended", "inserted", "sequence"}));
}

}  // namespace
}  // namespace kp::test
