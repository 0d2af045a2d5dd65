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
// before there are that many). ExcludeAllocations: heap calls the figures leave out (the overlay's
// own text pictures). Summarize sorts a copy of every time (it allocates; call it at exit);
// Recent and SinceStart reuse scratch, so they allocate nothing once it has grown.
class FrameStats {
 public:
  static constexpr double kMarkSeconds = 0.5;
  static constexpr int kRecentMarks = 10;  // 5 s

  void Record(uint64_t frame, double seconds, uint64_t allocations);
  void Mark(double wallSeconds, double cpuSeconds);
  void ExcludeAllocations(uint64_t count) { excludedAllocations += count; }
  FrameSummary Summarize(size_t longestCount = 5) const;
  FrameWindow Recent(double wallNow, double cpuNow, std::vector<float>& scratch) const;
  FrameWindow SinceStart(double wallNow, double cpuNow, std::vector<float>& scratch) const;
  uint64_t Frames() const { return times.size(); }
  uint64_t Marks() const { return markCount; }

 private:
  struct MarkEntry {
    size_t frames = 0;
    uint64_t allocations = 0;
    double wallSeconds = 0, cpuSeconds = 0;
  };
  uint64_t CountedAllocations() const { return lastAllocations - excludedAllocations; }
  FrameWindow Window(size_t from, uint64_t allocationsBefore, std::vector<float>& scratch) const;
  std::vector<float> times;  // ms, one per recorded frame
  uint64_t firstFrame = 0;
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
