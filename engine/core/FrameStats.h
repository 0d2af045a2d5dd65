// Frame statistics for users and designers: each frame's work time (from the first input system to
// the end of frame, without the wait for the next frame), summarised as percentiles, the longest
// frames, CPU time, peak resident memory and heap allocations per frame. --stats FILE writes the
// summary when the run ends; the F3 overlay of a real window shows the same figures.
#pragma once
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

// Record: one frame's number, work seconds and the heap counter after it. Summarize sorts a copy
// of the times (it allocates; call it at exit or a few times a second).
class FrameStats {
 public:
  void Record(uint64_t frame, double seconds, uint64_t allocations);
  FrameSummary Summarize(size_t longestCount = 5) const;
  uint64_t Frames() const { return times.size(); }

 private:
  std::vector<float> times;  // ms, one per recorded frame
  uint64_t firstFrame = 0;
  uint64_t firstAllocations = 0, lastAllocations = 0;
};

// The "key: value" lines of the stats file, then "longest frames:" and one "frame N: MS ms" line each.
std::string FormatFrameSummary(const FrameSummary& summary);
// The process's CPU seconds and peak resident megabytes so far.
double ProcessCpuSeconds();
double ProcessPeakResidentMb();

// Declares --stats.
void RegisterStatsOptions(OptionRegistry& registry);
// Records every frame when --stats is given or the screen is a real window (for F3), and writes
// the --stats file when the host goes. Fails the start when the file cannot be written.
void InstallStats(ModuleContext& host);
// The running recorder, or null when none records.
const FrameStats* CurrentFrameStats();

}  // namespace kp
