// Frame statistics for users and designers: each frame's work time (from the first input system to
// the end of frame, without the wait for the next frame), summarised as percentiles, the longest
// frames, CPU time, peak resident memory and heap allocations per frame. --stats FILE writes the
// summary when the run ends; the F3 overlay (engine/ui/StatsOverlay.h) shows the same figures live.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kp {

class ModuleContext;
class OptionRegistry;

// frames: frames recorded. p50/p90/p99/max: frame work times in milliseconds. longest: (frame
// number, ms), longest first. cpuSeconds: user + system time of the process. peakResidentMb: the
// most resident memory the process has had. allocationsPerFrame: heap allocations (every thread)
// per recorded frame; isHeapCounted is false when the program does not count them.
struct FrameSummary {
  uint64_t frames = 0;
  double p50 = 0, p90 = 0, p99 = 0, max = 0;
  std::vector<std::pair<uint64_t, double>> longest;
  double cpuSeconds = 0;
  double peakResidentMb = 0;
  double allocationsPerFrame = 0;
  bool isHeapCounted = false;
};

// A stretch of recorded frames: how many, their work-time percentiles (ms, nearest rank), heap
// allocations per frame, and the process CPU seconds spent over wallSeconds of the steady clock.
struct FrameWindow {
  uint64_t frames = 0;
  double p50 = 0, p90 = 0, p99 = 0, max = 0;
  double allocationsPerFrame = 0;
  double cpuSeconds = 0, wallSeconds = 0;
  // CPU time as a share of one core over the window (0 when it spans no time).
  double CpuPercent() const { return wallSeconds > 0 ? 100.0 * cpuSeconds / wallSeconds : 0.0; }
};

// Record: one frame's number, work seconds and the heap counter after it. Mark: a window boundary
// (the recorder marks every kMarkSeconds of the engine's real clock) with the steady clock and the
// process CPU seconds; Recent covers the frames since the kRecentMarks-th latest mark (the first
// before there are that many), at most the latest kRecentFrames of them. ExcludeAllocations: heap
// calls the figures leave out (the overlay's own text pictures).
// Memory stays the same however long it runs: the recent frames' times are kept exactly, in a
// ring; since the start, times are counted in bins (1 us wide below 10 ms, 0.1 % above) that keep
// their longest time, so a percentile is exact when its bin holds one distinct time and otherwise
// within a bin's width below it; the kLongestKept longest frames are kept as they were. Nothing
// allocates once the first frame is recorded (Recent sorts in the caller's scratch, which it grows).
class FrameStats {
 public:
  static constexpr double kMarkSeconds = 0.5;
  static constexpr int kRecentMarks = 10;  // 5 s
  static constexpr size_t kRecentFrames = size_t{1} << 15;
  static constexpr size_t kLongestKept = 16;

  void Record(uint64_t frame, double seconds, uint64_t allocations);
  void Mark(double wallSeconds, double cpuSeconds);
  void ExcludeAllocations(uint64_t count) { excludedAllocations += count; }
  FrameSummary Summarize(size_t longestCount = 5) const;  // longestCount: at most kLongestKept
  FrameWindow Recent(double wallNow, double cpuNow, std::vector<float>& scratch) const;
  FrameWindow SinceStart(double wallNow, double cpuNow) const;
  uint64_t Frames() const { return frames; }
  uint64_t Marks() const { return markCount; }

 private:
  struct MarkEntry {
    uint64_t frames = 0;
    uint64_t allocations = 0;
    double wallSeconds = 0, cpuSeconds = 0;
  };
  struct Bin {
    uint64_t count = 0;  // a fast headless run can pass 2^32 frames
    float longest = 0;   // ms
  };
  static size_t BinOf(float ms);
  uint64_t CountedAllocations() const { return lastAllocations - excludedAllocations; }
  double AllocationsPerFrame(uint64_t allocationsBefore, uint64_t frameCount) const;
  uint64_t frames = 0;
  std::vector<float> recent;  // ms of the latest frames: frame k at k % kRecentFrames
  std::vector<Bin> bins;      // every frame since the start
  float longestTime = 0;
  std::vector<std::pair<uint64_t, float>> longest;  // (frame, ms), longest first, earlier first on ties
  uint64_t firstAllocations = 0, lastAllocations = 0, excludedAllocations = 0;
  std::array<MarkEntry, kRecentMarks + 1> marks{};  // a ring of the latest marks
  uint64_t markCount = 0;
  double firstMarkWall = 0;
};

// The "key: value" lines of the stats file, then "longest frames:" and one "frame N: MS ms" line each.
std::string FormatFrameSummary(const FrameSummary& summary);
// The process's CPU seconds, peak and current resident megabytes, and the steady clock in seconds.
double ProcessCpuSeconds();
double ProcessPeakResidentMb();
double ProcessResidentMb();
double SteadyClockSeconds();

// Declares --stats.
void RegisterStatsOptions(OptionRegistry& registry);
// Records every frame when --stats is given or the screen is a real window (for F3), and writes
// the --stats file when the host goes. Fails the start when the file cannot be written.
void InstallStats(ModuleContext& host);
// The running recorder, or null when none records. The F3 overlay reads it and leaves its own
// allocations out of it.
FrameStats* CurrentFrameStats();

}  // namespace kp
