// The input script: what each line means, the exact message for each bad line, and when the
// commands land on the simulated clock.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

using Kind = ScriptCommand::Kind;

// Parses input scripts from text, and boots engines with --script to see the commands arrive. The
// parse tests compare commands, line numbers and whole error messages. The run tests mostly write
// the script to a temporary file through WithScript, step the simulated clock at 60 frames a
// second and record what components see in Input. A script that cannot be read or parsed leaves
// the host not ready.
TEST(InputScriptParse, ReadsEveryCommand) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(
      InputScript::Parse("# warm up\n"
                         "0 tap 10 20\n"
                         "\n"
                         "0.5 press 1.5 -2\n"
                         "  0.5\tmove 3 4  \r\n"
                         "1 release 5 6\n"
                         "1.25 click2 7 8\n"
                         "2 key space\n"
                         "2 key Escape\n"
                         "3 screenshot shots/a.png\n"
                         "4 quit",
                         "s.txt", s, error))
      << error;
  ASSERT_EQ(s.commands.size(), 9u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, Kind::Tap);
  EXPECT_EQ(c[0].position, (Vec2{10, 20}));
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].kind, Kind::Press);
  EXPECT_DOUBLE_EQ(c[1].time, 0.5);
  EXPECT_EQ(c[1].position, (Vec2{1.5f, -2}));
  // This line has leading spaces, a tab as separator and a carriage return at its end, and is
  // still read. Its time equals that of the press before it: equal times are allowed, only an
  // earlier one is refused.
  EXPECT_EQ(c[2].kind, Kind::Move);
  EXPECT_EQ(c[2].line, 5);
  EXPECT_EQ(c[3].kind, Kind::Release);
  EXPECT_EQ(c[4].kind, Kind::Click2);
  EXPECT_EQ(c[5].kind, Kind::Key);
  EXPECT_EQ(c[5].key, Key::Space);
  EXPECT_EQ(c[6].key, Key::Escape);
  EXPECT_EQ(c[7].kind, Kind::Screenshot);
  EXPECT_EQ(c[7].path, "shots/a.png");
  EXPECT_EQ(c[8].kind, Kind::Quit);
  EXPECT_EQ(c[8].line, 11);
}

TEST(InputScriptParse, EmptyTextIsAnEmptyScript) {
  InputScript s;
  std::string error;
  EXPECT_TRUE(InputScript::Parse("", "s.txt", s, error));
  EXPECT_TRUE(InputScript::Parse("\n\n# nothing\n", "s.txt", s, error));
  EXPECT_TRUE(s.commands.empty());
}

struct BadLine {
  const char* text;
  const char* message;
};

TEST(InputScriptParse, BadLinesNameFileLineAndWhatWasWrong) {
  const BadLine cases[] = {
      {"tap 1 2", "run.txt:2: expected a time in seconds, got 'tap'"},
      {"-1 tap 1 2", "run.txt:2: time must not be negative, got '-1'"},
      {"nan tap 1 2", "run.txt:2: expected a time in seconds, got 'nan'"},
      {"0.5s tap 1 2", "run.txt:2: expected a time in seconds, got '0.5s'"},
      {"0.5", "run.txt:2: missing a command after the time"},
      {"0.5 jump 1 2",
       "run.txt:2: unknown command 'jump' (expected tap, press, move, release, click2, key, screenshot or quit)"},
      {"0.5 Tap 1 2",
       "run.txt:2: unknown command 'Tap' (expected tap, press, move, release, click2, key, screenshot or quit)"},
      {"0.5 tap 1", "run.txt:2: 'tap' needs X and Y"},
      {"0.5 press", "run.txt:2: 'press' needs X and Y"},
      {"0.5 move 1 2 3", "run.txt:2: 'move' takes X and Y only, got '3'"},
      {"0.5 release x 2", "run.txt:2: 'release': X is not a number: 'x'"},
      {"0.5 click2 1 2y", "run.txt:2: 'click2': Y is not a number: '2y'"},
      {"0.5 key", "run.txt:2: 'key' needs a key name"},
      {"0.5 key f13", "run.txt:2: unknown key 'f13'"},
      {"0.5 key a b", "run.txt:2: 'key' takes one key name only, got 'b'"},
      {"0.5 screenshot", "run.txt:2: 'screenshot' needs a FILE.png"},
      {"0.5 screenshot shot.jpg", "run.txt:2: 'screenshot' file must end in .png, got 'shot.jpg'"},
      {"0.5 screenshot a.png b.png", "run.txt:2: 'screenshot' takes one file only, got 'b.png'"},
      {"0.5 quit now", "run.txt:2: 'quit' takes nothing, got 'now'"},
      {"0.25 quit", "run.txt:2: time 0.25 is earlier than the previous command's 0.3"},
  };
  for (const BadLine& c : cases) {
    InputScript s;
    std::string error;
    // The bad line always stands second, behind a good command at 0.3 and before a good quit.
    // Hence run.txt:2 in the messages, and hence 0.25 quit comes too early.
    std::string text = std::string("0.3 move 0 0\n") + c.text + "\n1 quit\n";
    EXPECT_FALSE(InputScript::Parse(text, "run.txt", s, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
    // The good first line must not remain either: a failed parse leaves no commands behind.
    EXPECT_TRUE(s.commands.empty()) << c.text;
  }
}

TEST(InputScriptParse, CommentLinesAndBlankLinesStillCount) {
  InputScript s;
  std::string error;
  EXPECT_FALSE(InputScript::Parse("# one\n\n0 tap 1 2\n0 tap\n", "x.script", s, error));
  EXPECT_EQ(error, "x.script:4: 'tap' needs X and Y");
}

TEST(InputScriptLoad, MissingFileIsNamed) {
  InputScript s;
  std::string error;
  EXPECT_FALSE(InputScript::Load("/nonexistent/dir/in.txt", s, error));
  // No line number here, unlike the parse errors, since no line was read.
  EXPECT_EQ(error, "/nonexistent/dir/in.txt: cannot read the input script");
}

// A component that notes the clock in the frames where the pointer button went down or up.
struct PressWatcher : Component {
  std::vector<double> downs, ups, keys;
  std::vector<uint64_t> downFrames;
  // The down and up flags hold for one frame, so each press or release adds one entry with the
  // time of its frame.
  void OnFrame() override {
    if (Input::GetMouseButtonDown(0)) {
      downs.push_back(Time::RealtimeSinceStartup());
      downFrames.push_back(Time::FrameCount());
    }
    if (Input::GetMouseButtonUp(0)) ups.push_back(Time::RealtimeSinceStartup());
    if (Input::GetKeyDown(Key::Space)) keys.push_back(Time::RealtimeSinceStartup());
  }
};

// The script must be on disk before the Harness is built, because a bad one already shows in
// IsReady. Callers declare dir ahead of the harness, so it is also destroyed after it.
BootOptions WithScript(const TempDir& dir, const std::string& text) {
  dir.Write("in.txt", text);
  BootOptions o;
  o.flags.Set("--script", dir.File("in.txt"));
  return o;
}

TEST(InputScriptRun, TapLandsInTheFrameWhereTheClockReachesItsTime) {
  TempDir dir;
  Harness h(WithScript(dir, "0.5 tap 100 50\n1 key space\n"));
  ASSERT_TRUE(h.Host().IsReady());
  auto* w = h.Add<PressWatcher>("W");
  // At 60 frames a second 29 steps reach 0.483 s, short of 0.5; the 30th gets there, and the tap's
  // press lands in that frame.
  h.Step(29);
  EXPECT_TRUE(w->downs.empty());
  h.Step();
  ASSERT_EQ(w->downs.size(), 1u);
  EXPECT_NEAR(w->downs[0], 0.5, 1e-9);
  EXPECT_EQ(w->downFrames[0], 30u);
  EXPECT_EQ(Input::MousePosition(), (Vec2{100, 50}));
  h.Step();
  ASSERT_EQ(w->ups.size(), 1u);  // released a frame later, at the same point
  EXPECT_NEAR(w->ups[0], 0.5 + 1.0 / 60, 1e-9);
  // 31 steps have run, about 0.517 s; one second more takes the clock past the key at 1.
  h.StepSeconds(1);
  ASSERT_EQ(w->keys.size(), 1u);
  EXPECT_NEAR(w->keys[0], 1.0, 1e-9);
}

TEST(InputScriptRun, PressMoveReleaseDriveFingerZero) {
  TempDir dir;
  Harness h(WithScript(dir, "0 press 10 10\n0.1 move 20 10\n0.2 release 30 10\n"));
  std::vector<std::pair<TouchPhase, float>> seen;
  struct Watcher : Component {
    std::vector<std::pair<TouchPhase, float>>* seen;
    void OnFrame() override {
      // Stationary touches are left out, so the list holds only changes: one entry each for press,
      // move and release.
      for (int i = 0; i < Input::TouchCount(); ++i)
        if (Input::GetTouch(i).phase != TouchPhase::Stationary)
          seen->emplace_back(Input::GetTouch(i).phase, Input::GetTouch(i).position.x);
    }
  };
  // Must be set before the clock runs, since OnFrame writes through this pointer.
  h.Add<Watcher>("W")->seen = &seen;
  h.StepSeconds(0.5);
  EXPECT_EQ(seen, (std::vector<std::pair<TouchPhase, float>>{
                      {TouchPhase::Began, 10}, {TouchPhase::Moved, 20}, {TouchPhase::Ended, 30}}));
}

TEST(InputScriptRun, ScreenshotGoesToTheCaptureAndQuitStopsTheEngine) {
  TempDir dir;
  Harness h(WithScript(dir, "0.1 screenshot a.png\n0.2 quit\n"));
  std::vector<std::string> captured;
  // Set before the first step, so that the screenshot at 0.1 finds it. It receives the path as
  // written in the script.
  InputModule::Current()->captureHook = [&](const std::string& p) { captured.push_back(p); };
  h.StepSeconds(0.1);
  EXPECT_EQ(captured, (std::vector<std::string>{"a.png"}));
  // Only 0.1 s have passed, and quit is due at 0.2.
  EXPECT_FALSE(h.GetEngine().IsQuitRequested());
  h.StepSeconds(0.1);
  EXPECT_TRUE(h.GetEngine().IsQuitRequested());
}

TEST(InputScriptRun, MalformedScriptKeepsTheAppFromStarting) {
  TempDir dir;
  Harness h(WithScript(dir, "0 tap 1 2\n1 tap one 2\n"));
  EXPECT_FALSE(h.Host().IsReady());
  EXPECT_TRUE(h.Log().Contains("--script: " + dir.File("in.txt") + ":2: 'tap': X is not a number: 'one'"));
  EXPECT_EQ(h.Host().RunApp(), 1);
}

TEST(InputScriptRun, UnreadableScriptKeepsTheAppFromStarting) {
  BootOptions o;
  o.flags.Set("--script", "/nonexistent/in.txt");
  Harness h(o);
  EXPECT_FALSE(h.Host().IsReady());
  EXPECT_TRUE(h.Log().Contains("--script: /nonexistent/in.txt: cannot read the input script"));
}

}  // namespace
}  // namespace kp::test
