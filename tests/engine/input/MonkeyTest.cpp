/*
 * Checks the random gesture player twice over: on a bare InputState, and inside a running engine
 * through InputModule. Play feeds a MonkeyPlayer into its own state at a simulated 60 frames a
 * second and returns one text line per frame, so two whole runs can be compared as vectors. The
 * engine test steps a Harness until a quit is requested and reads the outcome from its log.
 */
#include "engine/input/Monkey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputModule.h"
#include "tests/support/Harness.h"

namespace kp {
namespace {

// Plays a monkey on its own input state, frame by frame, and records what each frame reported.
std::vector<std::string> Play(int events, uint64_t seed, int* secondaryPresses = nullptr, int* maxFingers = nullptr) {
  MonkeyPlayer monkey(events, seed);
  InputState state;
  state.SetMultiTouchEnabled(true);
  std::vector<std::string> frames;
  // The frame cap makes a monkey that never finishes fail the check after the loop instead of
  // hanging the test.
  for (int frame = 0; frame < 200000 && !monkey.IsFinished(); ++frame) {
    // Time comes from the frame number, not from a clock, so a run repeats exactly: frame 90 is
    // always 1.5 seconds.
    monkey.Update(frame / 60.0, {640, 480}, state);
    state.BeginFrame();
    std::string line;
    for (const Touch& t : state.Touches()) {
      EXPECT_TRUE(t.position.x >= 0 && t.position.x < 640 && t.position.y >= 0 && t.position.y < 480);
      line += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + " ";
    }
    if (secondaryPresses && state.GetButtonDown(1)) ++*secondaryPresses;
    if (maxFingers) *maxFingers = std::max(*maxFingers, static_cast<int>(state.Touches().size()));
    frames.push_back(line);
  }
  EXPECT_TRUE(monkey.IsFinished());
  EXPECT_EQ(monkey.Played(), events);
  return frames;
}

TEST(MonkeyTest, TheSameSeedPlaysTheSameGesturesAndAnotherSeedOthers) {
  EXPECT_EQ(Play(300, 11), Play(300, 11));
  EXPECT_NE(Play(300, 11), Play(300, 12));
}

TEST(MonkeyTest, TouchesSeveralFingersButNeverTheSecondaryButton) {
  int secondary = 0, fingers = 0;
  Play(2000, 5, &secondary, &fingers);
  EXPECT_EQ(secondary, 0) << "the secondary button saves screenshots into the user's pictures";
  EXPECT_GE(fingers, 2);
}

TEST(MonkeyTest, AQuitTheAppAsksForStartsItAgainAndTheRunEndsWithItsSummary) {
  test::Harness h;
  h.Temp().Write("a.json", R"({"name": "A", "objects": []})");
  auto& scenes = h.GetEngine().Scenes();
  scenes.SetBuildList({h.Temp().File("a.json")});
  ASSERT_TRUE(InputModule::Current());
  InputModule::Current()->PlayMonkey(20, 3);
  h.Step();
  h.GetEngine().Quit();  // as a quit button would
  h.Step();
  EXPECT_FALSE(h.GetEngine().IsQuitRequested());
  EXPECT_TRUE(h.Log().Contains("Monkey: the app asked to quit; starting again from the first scene"));
  // Ends early once the run requests its own quit, which unlike the app's is left standing.
  for (int i = 0; i < 20000 && !h.GetEngine().IsQuitRequested(); ++i) h.Step();
  EXPECT_TRUE(h.GetEngine().IsQuitRequested());
  EXPECT_TRUE(h.Log().ContainsPrefix("Monkey: 20 events in "));
}

}  // namespace
}  // namespace kp
