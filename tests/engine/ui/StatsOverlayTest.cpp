// The F3 frame statistics overlay on the headless screen (frames are recorded because --stats is
// given): F3 shows it above every canvas and hides it without a trace, it shows the recorder's own
// figures, and it draws nothing when hidden and allocates nothing between its refreshes.
#include "engine/ui/StatsOverlay.h"

#include <cstdio>
#include <string>

#include "engine/core/FrameStats.h"
#include "engine/core/HeapCounter.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "tests/support/UITestSupport.h"

namespace kp::test {
namespace {

struct StatsFile {
  TempDir dir;
  BootOptions Options() const {
    BootOptions o;
    o.flags.Set("--stats", dir.File("stats.txt"));
    return o;
  }
};

class StatsOverlayTest : protected StatsFile, public UITest {
 protected:
  StatsOverlayTest() : UITest(StatsFile::Options()) {
    canvas->sortingOrder = 32000;  // the topmost canvas there can be: the overlay still covers it
    Box("Cover", {0, 0, 2732, 2048}, kWhite);
    h.Step();
  }
  StatsOverlay& Overlay() { return *StatsOverlay::Current(); }
  FrameStats& Stats() { return *CurrentFrameStats(); }
  void PressF3() {
    Input::SimulateKey(Key::F3);
    h.Step(2);  // down in the next frame, up in the one after
  }
  // Steps until the overlay has made its figures again (the recorder marks twice a second).
  void StepToRefresh() {
    uint64_t refreshes = Overlay().Refreshes();
    ASSERT_TRUE(h.StepUntil([&] { return Overlay().Refreshes() > refreshes; }, 120));
  }
  Vec2 PanelMiddle() {
    Rect p = Overlay().PanelRect();
    return {p.x + p.width / 2, p.y + p.height - 3};  // the bottom padding, below every text
  }
};

TEST_F(StatsOverlayTest, F3ShowsAPanelAboveEveryCanvasAndF3HidesItWithoutATrace) {
  ASSERT_NE(StatsOverlay::Current(), nullptr);
  EXPECT_FALSE(Overlay().IsShown());
  EXPECT_TRUE(Near(Pixel(40, 40), kWhite));
  PressF3();
  ASSERT_TRUE(Overlay().IsShown());
  Rect panel = Overlay().PanelRect();
  EXPECT_GT(panel.width, 150);
  EXPECT_LT(panel.width, 1366 / 2) << "a small panel";
  EXPECT_LT(panel.x, 20);
  EXPECT_LT(panel.y, 20);
  Vec2 middle = PanelMiddle();
  Color inside = Pixel(static_cast<int>(middle.x), static_cast<int>(middle.y));
  EXPECT_LT(inside.r + inside.g + inside.b, 0.8f) << "a dark panel over the white canvas";
  EXPECT_TRUE(Near(Pixel(static_cast<int>(panel.x + panel.width + 4), static_cast<int>(middle.y)), kWhite))
      << "nothing beside the panel";
  EXPECT_TRUE(Near(Pixel(static_cast<int>(panel.x), static_cast<int>(panel.y)), kWhite, 0.15f))
      << "a rounded corner leaves the very corner nearly clear";
  PressF3();
  EXPECT_FALSE(Overlay().IsShown());
  EXPECT_TRUE(Near(Pixel(static_cast<int>(middle.x), static_cast<int>(middle.y)), kWhite, 0.0f));
  EXPECT_TRUE(Near(Pixel(static_cast<int>(panel.x + 10), static_cast<int>(panel.y + 10)), kWhite, 0.0f));
}

TEST_F(StatsOverlayTest, ItShowsTheRecordersFiguresForTheLastFiveSecondsAndSinceStart) {
  h.Step(400);  // more than ten marks
  Overlay().SetShown(true);
  StepToRefresh();
  const StatsOverlayFigures& shown = Overlay().Figures();
  // Nothing has been recorded since the refresh (the next record comes with the next frame).
  FrameSummary summary = Stats().Summarize();
  EXPECT_EQ(shown.sinceStart.frames, summary.frames);
  EXPECT_EQ(shown.sinceStart.p50, summary.p50);
  EXPECT_EQ(shown.sinceStart.p90, summary.p90);
  EXPECT_EQ(shown.sinceStart.p99, summary.p99);
  EXPECT_EQ(shown.sinceStart.max, summary.max);
  EXPECT_EQ(shown.recent.frames, 300u) << "five seconds of the simulated clock";
  EXPECT_EQ(shown.peakResidentMb > 0, true);
  EXPECT_GE(shown.peakResidentMb, shown.residentMb - 1);

  // The texts are those figures.
  char expected[256];
  std::snprintf(expected, sizeof expected, "%llu\n%.2f\n%.2f\n%.2f\n%.2f\n",
                static_cast<unsigned long long>(summary.frames), summary.p50, summary.p90, summary.p99, summary.max);
  EXPECT_EQ(std::string(Overlay().Column(2)).substr(0, std::string(expected).size()), expected);
  EXPECT_EQ(std::string(Overlay().Column(1)).rfind("300\n", 0), 0u) << Overlay().Column(1);
  EXPECT_EQ(std::string(Overlay().Column(0)).rfind("frames\n", 0), 0u);
  EXPECT_EQ(std::string(Overlay().Footer()).rfind("memory ", 0), 0u);
}

TEST_F(StatsOverlayTest, HiddenItDrawsNothingAndShownItChangesTheScreenAndAllocatesOnlyAtItsRefreshes) {
  // A still frame is one that would draw exactly what the screen shows (a window skips it).
  auto changedFrames = [&](int frames) {
    uint64_t still = Screen::StillFrames();
    h.Step(frames);
    return static_cast<uint64_t>(frames) - (Screen::StillFrames() - still);
  };
  h.Step(3);
  EXPECT_EQ(changedFrames(60), 0u) << "a hidden overlay adds nothing to a still screen";

  PressF3();
  StepToRefresh();
  StepToRefresh();
  uint64_t refreshes = Overlay().Refreshes();
  const uint64_t allocationsBefore = heap::Allocations();
  uint64_t changed = changedFrames(30);  // one mark interval: one refresh
  const uint64_t allocations = heap::Allocations() - allocationsBefore;
  EXPECT_EQ(Overlay().Refreshes(), refreshes + 1);
  EXPECT_EQ(changed, 1u) << "only the frame with the new figures draws anything new";
  if (heap::IsCounted()) {
    // Its own pictures are the only allocations, and the figures leave them out.
    EXPECT_GT(allocations, 0u);
    h.StepSeconds(5.5);  // a recent window that lies wholly after the press
    StepToRefresh();
    EXPECT_EQ(Overlay().Figures().recent.allocationsPerFrame, 0) << "its own allocations are left out";
    uint64_t before = heap::Allocations();
    h.Step(10);  // between two refreshes
    EXPECT_EQ(heap::Allocations() - before, 0u) << "frames between refreshes allocate nothing";
  }

  PressF3();
  EXPECT_FALSE(Overlay().IsShown());
  EXPECT_EQ(changedFrames(60), 0u) << "hidden again: no refreshes";
}

}  // namespace
}  // namespace kp::test
