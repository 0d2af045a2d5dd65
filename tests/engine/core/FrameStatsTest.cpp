// The frame recorder's figures: nearest-rank percentiles, the longest frames with their numbers,
// heap allocations per frame (less the ones left out), the recent window between marks, and the
// stats file's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FrameStats.h"
#include "engine/core/HeapCounter.h"

namespace kp::test {
namespace {

TEST(FrameStatsTest, PercentilesAreNearestRankOverEveryFrame) {
  struct Case {
    const char* name;
    std::vector<double> ms;
    double p50, p90, p99, max;
  };
  std::vector<double> hundred, ten;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);  // recorded longest first
  for (int i = 1; i <= 10; ++i) ten.push_back(i);
  const Case cases[] = {
      {"one frame", {7}, 7, 7, 7, 7},
      {"1..100", hundred, 50, 90, 99, 100},
      {"1..10", ten, 5, 9, 10, 10},
      {"ties and one spike", {2, 2, 2, 2, 2, 2, 2, 2, 2, 40}, 2, 2, 40, 40},
  };
  for (const Case& c : cases) {
    FrameStats stats;
    for (size_t i = 0; i < c.ms.size(); ++i) stats.Record(i + 1, c.ms[i] / 1000.0, 0);
    FrameSummary s = stats.Summarize();
    EXPECT_EQ(s.frames, c.ms.size()) << c.name;
    EXPECT_NEAR(s.p50, c.p50, 1e-4) << c.name;
    EXPECT_NEAR(s.p90, c.p90, 1e-4) << c.name;
    EXPECT_NEAR(s.p99, c.p99, 1e-4) << c.name;
    EXPECT_NEAR(s.max, c.max, 1e-4) << c.name;
  }
}

TEST(FrameStatsTest, LongestFramesKeepTheirFrameNumbersEarlierFirstOnTies) {
  FrameStats stats;
  const double ms[] = {1, 9, 3, 9, 5, 2};
  for (int i = 0; i < 6; ++i) stats.Record(40 + i, ms[i] / 1000.0, 0);  // recording began at frame 40
  FrameSummary s = stats.Summarize(3);
  ASSERT_EQ(s.longest.size(), 3u);
  EXPECT_EQ(s.longest[0].first, 41u);
  EXPECT_EQ(s.longest[1].first, 43u);
  EXPECT_EQ(s.longest[2].first, 44u);
  EXPECT_NEAR(s.longest[2].second, 5, 1e-4);
  EXPECT_EQ(FrameStats().Summarize().longest.size(), 0u);  // nothing recorded: no longest frames
}

TEST(FrameStatsTest, AllocationsPerFrameLeaveOutTheExcludedOnes) {
  FrameStats stats;
  stats.Record(1, 0.001, 1000);  // the counter when recording began
  stats.Record(2, 0.001, 1010);
  stats.Record(3, 0.001, 1030);
  stats.Record(4, 0.001, 1040);
  EXPECT_NEAR(stats.Summarize().allocationsPerFrame, 40.0 / 4, 1e-9);
  stats.ExcludeAllocations(20);
  EXPECT_NEAR(stats.Summarize().allocationsPerFrame, 20.0 / 4, 1e-9);
  stats.ExcludeAllocations(100);  // more left out than counted (other threads): never below 0
  EXPECT_EQ(stats.Summarize().allocationsPerFrame, 0);
}

TEST(FrameStatsTest, TheRecentWindowStartsTenMarksBackAndMatchesSinceStartBeforeThat) {
  FrameStats stats;
  std::vector<float> scratch;
  uint64_t frame = 0, allocations = 0;
  // Three frames between marks; mark m happens at wall second m with m / 10 CPU seconds.
  auto stretch = [&](double ms, uint64_t allocationsPerFrame) {
    for (int i = 0; i < 3; ++i) {
      allocations += allocationsPerFrame;
      stats.Record(++frame, ms / 1000.0, allocations);
    }
    stats.Mark(static_cast<double>(stats.Marks()), static_cast<double>(stats.Marks()) / 10);
  };
  stats.Mark(0, 0);
  for (int m = 0; m < 4; ++m) stretch(1, 0);
  // Fewer marks than the window: the recent window is every frame since the first mark.
  FrameWindow early = stats.Recent(4, 0.4, scratch), all = stats.SinceStart(4, 0.4);
  EXPECT_EQ(early.frames, 12u);
  EXPECT_EQ(all.frames, 12u);
  EXPECT_NEAR(early.CpuPercent(), 10, 1e-9);
  for (int m = 0; m < 6; ++m) stretch(1, 0);
  for (int m = 0; m < 10; ++m) stretch(m < 9 ? 4 : 30, 2);  // the last ten stretches are slower and allocate
  ASSERT_EQ(stats.Marks(), 21u);
  FrameWindow recent = stats.Recent(20, 2.0, scratch);
  EXPECT_EQ(recent.frames, 30u);
  EXPECT_NEAR(recent.p50, 4, 1e-4);
  EXPECT_NEAR(recent.p90, 4, 1e-4);  // 27 of the 30 frames take 4 ms
  EXPECT_NEAR(recent.p99, 30, 1e-4);
  EXPECT_NEAR(recent.max, 30, 1e-4);
  EXPECT_NEAR(recent.allocationsPerFrame, 2, 1e-9);
  EXPECT_NEAR(recent.wallSeconds, 10, 1e-9);  // from mark 10 (wall 10) to now (20)
  EXPECT_NEAR(recent.CpuPercent(), 10, 1e-9);
  FrameWindow since = stats.SinceStart(20, 2.0);
  EXPECT_EQ(since.frames, 60u);
  EXPECT_NEAR(since.p50, 1, 1e-4);
  EXPECT_NEAR(since.max, 30, 1e-4);
  FrameSummary s = stats.Summarize();
  EXPECT_EQ(s.p50, since.p50);
  EXPECT_EQ(s.p99, since.p99);
  EXPECT_EQ(s.allocationsPerFrame, since.allocationsPerFrame);
}

// An hour at 60 frames a second: no allocation after the first frame, the figures since the start
// within a bin of the exact ones, the recent window over the latest frames the ring keeps.
TEST(FrameStatsTest, AnHourOfFramesAllocatesNothingAndKeepsItsFigures) {
  FrameStats stats;
  std::vector<float> scratch;
  scratch.reserve(FrameStats::kRecentFrames);
  std::vector<float> exact;
  exact.reserve(216000);
  auto msOf = [](uint64_t f) { return f == 100000 ? 250.0f : 1.0f + static_cast<float>(f % 1000) * 0.0117f; };
  stats.Mark(0, 0);
  stats.Record(1, msOf(1) / 1000.0, 0);
  exact.push_back(msOf(1));
  const uint64_t before = heap::Allocations();
  for (uint64_t f = 2; f <= 216000; ++f) {
    stats.Record(f, msOf(f) / 1000.0, 0);
    exact.push_back(msOf(f));
  }
  FrameWindow since = stats.SinceStart(3600, 60);
  FrameWindow recent = stats.Recent(3600, 60, scratch);
  if (heap::IsCounted()) {
    EXPECT_EQ(heap::Allocations() - before, 0u);  // exact and scratch were reserved
  }
  EXPECT_EQ(since.frames, 216000u);
  EXPECT_EQ(since.max, 250);
  for (double p : {0.5, 0.9, 0.99}) {
    std::vector<float> sorted = exact;
    size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank), sorted.end());
    double got = p == 0.5 ? since.p50 : p == 0.9 ? since.p90 : since.p99;
    EXPECT_LE(got, sorted[rank] + 1e-6) << p;
    EXPECT_GE(got, sorted[rank] * 0.999 - 0.001) << p;
  }
  EXPECT_EQ(recent.frames, 216000u);  // every frame since the only mark; its times: the latest ones kept
  const auto latest = exact.end() - static_cast<std::ptrdiff_t>(FrameStats::kRecentFrames);
  EXPECT_EQ(recent.max, *std::max_element(latest, exact.end()));
  FrameSummary s = stats.Summarize();
  ASSERT_FALSE(s.longest.empty());
  EXPECT_EQ(s.longest[0].first, 100000u);
  EXPECT_EQ(s.longest[0].second, 250);
}

TEST(FrameStatsTest, TheFileListsEveryFigureThenTheLongestFrames) {
  FrameSummary s;
  s.frames = 3;
  s.p50 = 1.234, s.p90 = 2, s.p99 = 3, s.max = 48.1;
  s.longest = {{3, 48.1}, {1, 2}};
  s.cpuSeconds = 1.5, s.peakResidentMb = 131;
  s.isHeapCounted = true, s.allocationsPerFrame = 0.5;
  EXPECT_EQ(FormatFrameSummary(s),
            "frames: 3\nframe p50: 1.23 ms\nframe p90: 2.00 ms\nframe p99: 3.00 ms\nframe max: 48.10 ms\n"
            "cpu seconds: 1.50\npeak resident: 131.0 MB\nheap allocations per frame: 0.50\nlongest frames:\n"
            "frame 3: 48.10 ms\nframe 1: 2.00 ms\n");
  s.isHeapCounted = false;
  EXPECT_NE(FormatFrameSummary(s).find("heap allocations per frame: not counted\n"), std::string::npos);
}

}  // namespace
}  // namespace kp::test
