/*
 * Plays an AnimationSequencer in a simulated scene and checks when its steps complete and rewind
 * and what they leave on their targets. The fixture builds a list of steps, hangs listeners on
 * them that record each event with its time, and takes the clock origin just before the play. A
 * test then steps the clock to moments picked from the expected timeline and compares the record
 * and the transforms. Steps have to be in the list before listeners are attached, because the
 * listeners find their step by index.
 */
#include "tests/support/AnimationTestSupport.h"

#include "app/animation/AnimationSequencer.h"

namespace kp::test {
namespace {

using Sequencer = app::AnimationSequencer;
using Step = Sequencer::AnimationSettings;

// Serves only as a tolerance: events are raised while a frame is processed, so a time can miss the
// ideal value by a fraction of a frame or more.
constexpr double kFrame = 1.0 / 60.0;

class SequencerTest : public AnimationTest {
 protected:
  Sequencer* MakeSequencer() { return h.Add<Sequencer>("Sequencer"); }
  // The returned reference points into the sequencer's own list. Finish with it before adding
  // another step, since growing the list may move its elements.
  Step& AddStep(Sequencer& s, Transform* target, Sequencer::AnimationType type, Sequencer::SequenceMethod method,
                float time, float delay) {
    s.animationSettingsList.emplace_back();
    Step& step = s.animationSettingsList.back();
    step.target = target;
    step.type = type;
    step.method = method;
    step.time = time;
    step.delay = delay;
    // Suits the Scale steps, which go from 1 to 2 on each axis; Move and Rotate steps overwrite it
    // through the returned reference.
    step.targetValue = {2, 2, 2};
    step.ease = Ease::Linear;
    return step;
  }
  // Journals "tag:Complete@t" and "tag:Rewind@t" (t since start) for each step.
  void Journal(Sequencer& s, const std::vector<std::string>& tags) {
    // Tags pair with steps by position, so there must not be more tags than steps already added.
    for (size_t i = 0; i < tags.size(); ++i) {
      std::string tag = tags[i];
      // The tag is captured by value because the listener runs long after this loop iteration has
      // ended.
      s.animationSettingsList[i].onComplete.AddListener([this, tag] {
        events.push_back(tag + ":Complete");
        times.push_back(h.Now() - start);
      });
      s.animationSettingsList[i].onRewind.AddListener([this, tag] {
        events.push_back(tag + ":Rewind");
        times.push_back(h.Now() - start);
      });
    }
  }
  // The worked example: A (Append, 1 s), B (Join, 2 s, delay 0.5), C (Append, 1 s, delay 0.25).
  Sequencer* Example() {
    // On the clock A runs from 0 to 1. B joins A's start, waits 0.5 and runs from 0.5 to 2.5. C is
    // appended at 2.5, the end of the longest step so far, waits 0.25 and runs from 2.75 to 3.75.
    Sequencer* s = MakeSequencer();
    for (const char* name : {"A", "B", "C"}) objects.push_back(h.Create(name));
    AddStep(*s, &objects[0]->GetTransform(), Sequencer::AnimationType::Scale, Sequencer::SequenceMethod::Append, 1, 0);
    AddStep(*s, &objects[1]->GetTransform(), Sequencer::AnimationType::Scale, Sequencer::SequenceMethod::Join, 2, 0.5f);
    AddStep(*s, &objects[2]->GetTransform(), Sequencer::AnimationType::Scale, Sequencer::SequenceMethod::Append, 1,
            0.25f);
    Journal(*s, {"A", "B", "C"});
    h.Step();
    return s;
  }
  // The origin is read before the play begins, so even an event raised inside PlaySequence would
  // be timed against it. Tests that compare recorded times have to play through this method,
  // otherwise `start` stays 0.
  void Start(Sequencer& s) {
    start = h.Now();
    s.PlaySequence();
  }
  // Filled by Example in the order A, B, C, the same order as the steps and their tags.
  std::vector<SceneObject*> objects;
  std::vector<std::string> events;
  std::vector<double> times;
  double start = 0;
};

TEST_F(SequencerTest, TheWorkedExampleCompletesItsStepsAt1And2Point5And3Point75) {
  Sequencer* s = Example();
  Start(*s);
  h.StepSeconds(1.9);
  // B has run 1.4 of its 2 seconds at 1.9, so its scale should be 1.7. One frame changes it by
  // about 0.008, which the tolerance of 0.02 covers twice over.
  EXPECT_NEAR(objects[1]->GetTransform().LocalScale().x, 1 + (1.9 - 0.5) / 2, 0.02) << "B runs from 0.5";
  EXPECT_EQ(objects[2]->GetTransform().LocalScale().x, 1) << "C has not begun";
  // Reaches 3.9, just past the end at 3.75.
  h.StepSeconds(2);
  ASSERT_EQ(events, (std::vector<std::string>{"A:Complete", "B:Complete", "C:Complete"}));
  EXPECT_NEAR(times[0], 1, kFrame / 2);
  EXPECT_NEAR(times[1], 2.5, kFrame / 2);
  EXPECT_NEAR(times[2], 3.75, kFrame);
  EXPECT_FALSE(s->currentSequence.IsActive()) << "killed once complete";
  for (SceneObject* o : objects) EXPECT_EQ(o->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(SequencerTest, RewindingAfterAPauseRunsBackFrom4Point75To8Point5LastStepFirst) {
  // The way forward ends at 3.75 and the pause at 4.75. Backwards, C runs to 5.75 and its delay to
  // 6; B runs from 6 to 8 and its delay to 8.5, while A runs from 7.5 to 8.5. That is why a step's
  // Rewind time is where it began on the way forward, mirrored.
  Sequencer* s = Example();
  s->rewindOnComplete = true;
  s->delayBeforeRewind = 1;
  Start(*s);
  // 4.7 lies just inside the pause and the next stop, 5.0, just after it, so the two checks
  // enclose the moment of turning.
  h.StepSeconds(4.7);
  EXPECT_EQ(objects[2]->GetTransform().LocalScale().x, 2) << "still complete during the pause";
  h.StepSeconds(0.3);
  EXPECT_LT(objects[2]->GetTransform().LocalScale().x, 2) << "running back from 4.75";
  h.StepSeconds(4);
  ASSERT_EQ(events,
            (std::vector<std::string>{"A:Complete", "B:Complete", "C:Complete", "C:Rewind", "B:Rewind", "A:Rewind"}));
  EXPECT_NEAR(times[3], 5.75, 2 * kFrame);
  EXPECT_NEAR(times[4], 8.0, 2 * kFrame);
  EXPECT_NEAR(times[5], 8.5, 2 * kFrame);
  EXPECT_FALSE(s->currentSequence.IsActive());
  for (SceneObject* o : objects) EXPECT_EQ(o->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(SequencerTest, StartValuesApplyAtBuildInListOrder) {
  Sequencer* s = MakeSequencer();
  SceneObject* o = h.Create("Mover");
  Step& first =
      AddStep(*s, &o->GetTransform(), Sequencer::AnimationType::Move, Sequencer::SequenceMethod::Append, 1, 0);
  first.useStartValue = true;
  first.startValue = {1, 0, 0};
  first.targetValue = {2, 0, 0};
  // Taken only after `first` is fully set, as this call may invalidate that reference.
  Step& second =
      AddStep(*s, &o->GetTransform(), Sequencer::AnimationType::Move, Sequencer::SequenceMethod::Append, 1, 0);
  second.useStartValue = true;
  second.startValue = {5, 5, 0};
  second.targetValue = {6, 5, 0};
  h.Step();
  s->PlaySequence();
  // No frame has passed since PlaySequence, so both start values were written while the sequence
  // was built, the second over the first.
  EXPECT_EQ(o->GetTransform().Position(), (Vec3{5, 5, 0})) << "the later step's start value, before anything plays";
  h.StepSeconds(2.1);
  EXPECT_EQ(o->GetTransform().Position(), (Vec3{6, 5, 0}));
}

TEST_F(SequencerTest, EnableDelayedSwitchesOnAt3SecondsAndARewindLeavesItOn) {
  Sequencer* s = MakeSequencer();
  SceneObject* hidden = h.Create("Hidden");
  hidden->SetActive(false);
  SceneObject* other = h.Create("Other");
  // The delay of 1 and the time of 2 add up to the switch at 3 seconds.
  AddStep(*s, &hidden->GetTransform(), Sequencer::AnimationType::EnableDelayed, Sequencer::SequenceMethod::Append, 2,
          1);
  // Gives the rewind something visible to undo, so that the object staying on cannot be mistaken
  // for a rewind that never ran.
  AddStep(*s, &other->GetTransform(), Sequencer::AnimationType::Rotate, Sequencer::SequenceMethod::Append, 0.5f, 0)
      .targetValue = {0, 0, 90};
  s->rewindOnComplete = true;
  h.Step();
  double t0 = h.Now();
  s->PlaySequence();
  while (!hidden->IsActiveSelf() && h.Now() - t0 < 5) h.Step();
  // The loop gives up after 5 seconds, so a step that never switches its object on fails here
  // instead of hanging the run.
  EXPECT_NEAR(h.Now() - t0, 3, kFrame);
  h.StepSeconds(5);
  EXPECT_FALSE(s->currentSequence.IsActive()) << "rewound and killed";
  EXPECT_TRUE(hidden->IsActiveSelf());
  EXPECT_LT(AngleGap(Angle(other->GetTransform()), 0), 0.01f) << "the rotation ran back";
}

TEST_F(SequencerTest, PlayOnATargetKeepsItForLaterPlaysAndAMissingOneChangesNothing) {
  Sequencer* s = Example();
  SceneObject* ball = h.Create("Ball");
  s->PlaySequence(&ball->GetTransform());
  // The target passed to the play is written into the steps themselves, replacing the objects
  // Example gave them.
  for (const Step& step : s->animationSettingsList) EXPECT_EQ(step.target.Get(), &ball->GetTransform());
  h.StepSeconds(4);
  EXPECT_EQ(ball->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
  // The cast gives the null pointer the type Transform*, which selects the overload that takes a
  // target.
  s->PlaySequence(static_cast<Transform*>(nullptr));
  for (const Step& step : s->animationSettingsList) EXPECT_EQ(step.target.Get(), &ball->GetTransform());
}

TEST_F(SequencerTest, DisablingKillsWithoutEventsAndContinueBeforePlayDoesNothing) {
  Sequencer* s = Example();
  s->Continue();
  h.Step();
  // IsSet tells that no sequence was ever built, which is more than IsActive being false after a
  // kill.
  EXPECT_FALSE(s->currentSequence.IsSet());
  Start(*s);
  h.StepSeconds(1.5);
  // A has completed by 1.5 and B is half way. The 3 seconds that follow pass both 2.5 and 3.75,
  // where B and C would have reported.
  s->SetEnabled(false);
  h.StepSeconds(3);
  EXPECT_EQ(events, (std::vector<std::string>{"A:Complete"}));
  EXPECT_FALSE(s->currentSequence.IsActive());
}

TEST_F(SequencerTest, PauseHoldsTheRoutineUntilContinue) {
  Sequencer* s = Example();
  Start(*s);
  h.StepSeconds(0.5);
  s->Pause();
  // Longer than the whole sequence, so a pause that did not hold would show up as events. After
  // Continue 3.25 seconds remain, and 3.3 are stepped.
  h.StepSeconds(5);
  EXPECT_TRUE(events.empty());
  s->Continue();
  h.StepSeconds(3.3);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(SequencerTest, AStepWithoutTargetIsSkippedAndAnEmptyListRaisesNothing) {
  Sequencer* s = MakeSequencer();
  AddStep(*s, nullptr, Sequencer::AnimationType::Scale, Sequencer::SequenceMethod::Append, 1, 0);
  Journal(*s, {"X"});
  h.Step();
  // With its only step skipped the sequence has nothing to play, and the skipped step's own
  // onComplete stays silent too.
  s->PlaySequence();
  h.StepSeconds(2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(s->currentSequence.IsActive());
}

TEST_F(SequencerTest, ASceneFileDescribesTheSteps) {
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(R"({"name": "S", "objects": [
      {"name": "Box", "active": false},
      {"name": "Seq", "components": [{"type": "AnimationSequencer", "playOnStart": true, "animationSettingsList": [
        {"target": "Seq", "type": "Rotate", "targetValue": [0, 0, 45], "time": 0.25, "ease": "OutBack"},
        {"target": "Box", "type": "EnableDelayed", "method": "Join", "time": 0.1}]}]}]})",
                           &errors))
      << errors.front();
  // Nothing calls PlaySequence here; playOnStart has to do it. Both steps start together and end
  // by 0.25, so OutBack's overshoot is over when the angle is read.
  h.StepSeconds(0.5);
  EXPECT_NEAR(Angle(h.Find("Seq")->GetTransform()), 45, 0.01f);
  EXPECT_TRUE(h.Find("Box")->IsActiveSelf());
}

// Two Move steps whose summed length a float does not hold (all but 0.6 + 0.5): the second step's
// onComplete came with the sequence's end only when it did.
TEST_F(SequencerTest, TheLastOfTwoMovesCompletesWhateverTheirLengths) {
  const std::pair<float, float> lengths[] = {{0.6f, 0.4f}, {0.9f, 0.4f}, {1.4f, 0.4f}, {0.25f, 0.1f}, {0.6f, 0.5f}};
  for (auto [first, second] : lengths) {
    SCOPED_TRACE(std::to_string(first) + " + " + std::to_string(second));
    // The record belongs to the fixture and is shared by the cases, so it has to be emptied before
    // each one.
    events.clear();
    times.clear();
    Sequencer* s = MakeSequencer();
    SceneObject* badge = h.Create("Badge");
    AddStep(*s, &badge->GetTransform(), Sequencer::AnimationType::Move, Sequencer::SequenceMethod::Append, first, 0)
        .targetValue = {1, 0, 0};
    AddStep(*s, &badge->GetTransform(), Sequencer::AnimationType::Move, Sequencer::SequenceMethod::Append, second, 0)
        .targetValue = {1, 1, 0};
    Journal(*s, {"first", "second"});
    h.Step();
    Start(*s);
    h.StepSeconds(first + second + 0.5);
    ASSERT_EQ(events, (std::vector<std::string>{"first:Complete", "second:Complete"}));
    EXPECT_NEAR(times[1], first + second, 1.5 * kFrame);
    // The second move sets out from {1, 0, 0}, where the first one ended, and adds only the y
    // part.
    EXPECT_EQ(badge->GetTransform().Position(), (Vec3{1, 1, 0}));
    EXPECT_FALSE(s->currentSequence.IsActive()) << "killed once complete";
  }
}

}  // namespace
}  // namespace kp::test
