#include "engine/core/FrameStats.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/Log.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Options.h"

namespace kp {

namespace {

// Bins: 1 us wide up to kLinearMs, then each 0.1 % wider than the one before, up to kTopMs; longer
// times share the last bin (which keeps the longest of them too).
constexpr double kLinearMs = 10, kLinearStep = 0.001, kGrowth = 1.001, kTopMs = 100000;
const size_t kLinearBins = static_cast<size_t>(kLinearMs / kLinearStep);
const size_t kBinCount = kLinearBins + static_cast<size_t>(std::log(kTopMs / kLinearMs) / std::log(kGrowth)) + 1;

// Nearest rank: the smallest time that at least p of the frames do not exceed.
size_t RankOf(double p, uint64_t n) {
  return std::clamp<uint64_t>(static_cast<uint64_t>(std::ceil(p * static_cast<double>(n))), 1, n);
}

}  // namespace

size_t FrameStats::BinOf(float ms) {
  if (ms < kLinearMs) return static_cast<size_t>(ms / kLinearStep);
  const double steps = std::log(ms / kLinearMs) / std::log(kGrowth);
  return std::min(kLinearBins + static_cast<size_t>(steps), kBinCount - 1);
}

void FrameStats::Record(uint64_t frame, double seconds, uint64_t allocations) {
  if (frames == 0) {
    firstAllocations = allocations;
    recent.assign(kRecentFrames, 0.0f);
    bins.assign(kBinCount, Bin{});
    longest.reserve(kLongestKept);
  }
  float ms = static_cast<float>(seconds * 1000.0);
  if (!(ms >= 0)) ms = 0;  // a clock that stepped back
  recent[frames % kRecentFrames] = ms;
  Bin& bin = bins[BinOf(ms)];
  ++bin.count;
  bin.longest = std::max(bin.longest, ms);
  longestTime = std::max(longestTime, ms);
  if (longest.size() < kLongestKept || ms > longest.back().second) {
    if (longest.size() == kLongestKept) longest.pop_back();
    auto at = std::find_if(longest.begin(), longest.end(), [ms](const auto& e) { return ms > e.second; });
    longest.insert(at, {frame, ms});
  }
  ++frames;
  lastAllocations = allocations;
}

void FrameStats::Mark(double wallSeconds, double cpuSeconds) {
  if (markCount == 0) firstMarkWall = wallSeconds;
  marks[markCount % marks.size()] = {frames, CountedAllocations(), wallSeconds, cpuSeconds};
  ++markCount;
}

double FrameStats::AllocationsPerFrame(uint64_t allocationsBefore, uint64_t frameCount) const {
  // Signed: allocations left out just now may not have been counted into a record yet.
  auto counted = static_cast<int64_t>(CountedAllocations() - allocationsBefore);
  return static_cast<double>(std::max<int64_t>(counted, 0)) / static_cast<double>(frameCount);
}

FrameWindow FrameStats::Recent(double wallNow, double cpuNow, std::vector<float>& scratch) const {
  if (markCount == 0) return SinceStart(wallNow, cpuNow);
  const MarkEntry& m = marks[(markCount - std::min<uint64_t>(markCount, marks.size())) % marks.size()];
  FrameWindow w;
  w.cpuSeconds = cpuNow - m.cpuSeconds;
  w.wallSeconds = wallNow - m.wallSeconds;
  if (m.frames >= frames) return w;
  w.frames = frames - m.frames;
  scratch.clear();
  for (uint64_t k = frames - std::min<uint64_t>(w.frames, kRecentFrames); k < frames; ++k)
    scratch.push_back(recent[k % kRecentFrames]);
  // Each selection leaves the larger times after it, so the next one looks only there.
  const uint64_t n = scratch.size();
  size_t start = 0;
  auto at = [&](double p) {
    const size_t rank = RankOf(p, n) - 1;
    std::nth_element(scratch.begin() + static_cast<std::ptrdiff_t>(start),
                     scratch.begin() + static_cast<std::ptrdiff_t>(rank), scratch.end());
    start = rank;
    return static_cast<double>(scratch[rank]);
  };
  w.p50 = at(0.50), w.p90 = at(0.90), w.p99 = at(0.99);
  w.max = *std::max_element(scratch.begin() + static_cast<std::ptrdiff_t>(start), scratch.end());
  w.allocationsPerFrame = AllocationsPerFrame(m.allocations, w.frames);
  return w;
}

FrameWindow FrameStats::SinceStart(double wallNow, double cpuNow) const {
  FrameWindow w;
  w.cpuSeconds = cpuNow;
  w.wallSeconds = markCount > 0 ? wallNow - firstMarkWall : 0;
  if (frames == 0) return w;
  w.frames = frames;
  // One walk up the bins finds the three ranks in turn.
  const double shares[] = {0.50, 0.90, 0.99};
  double* figures[] = {&w.p50, &w.p90, &w.p99};
  uint64_t below = 0;
  size_t next = 0;
  for (size_t b = 0; b < bins.size() && next < 3; ++b) {
    below += bins[b].count;
    while (next < 3 && below >= RankOf(shares[next], frames)) *figures[next++] = bins[b].longest;
  }
  w.max = longestTime;
  w.allocationsPerFrame = AllocationsPerFrame(firstAllocations, frames);
  return w;
}

FrameSummary FrameStats::Summarize(size_t longestCount) const {
  FrameSummary s;
  s.frames = frames;
  s.cpuSeconds = ProcessCpuSeconds();
  s.peakResidentMb = ProcessPeakResidentMb();
  s.isHeapCounted = heap::IsCounted();
  if (frames == 0) return s;
  FrameWindow all = SinceStart(0, s.cpuSeconds);
  s.p50 = all.p50, s.p90 = all.p90, s.p99 = all.p99, s.max = all.max;
  s.allocationsPerFrame = all.allocationsPerFrame;
  for (size_t i = 0; i < std::min(longestCount, longest.size()); ++i)
    s.longest.emplace_back(longest[i].first, static_cast<double>(longest[i].second));
  return s;
}

std::string FormatFrameSummary(const FrameSummary& s) {
  char line[160];
  std::string out;
  auto add = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    out += line;
  };
  add("frames: %llu\n", static_cast<unsigned long long>(s.frames));
  add("frame p50: %.2f ms\n", s.p50);
  add("frame p90: %.2f ms\n", s.p90);
  add("frame p99: %.2f ms\n", s.p99);
  add("frame max: %.2f ms\n", s.max);
  add("cpu seconds: %.2f\n", s.cpuSeconds);
  add("peak resident: %.1f MB\n", s.peakResidentMb);
  if (s.isHeapCounted)
    add("heap allocations per frame: %.2f\n", s.allocationsPerFrame);
  else
    out += "heap allocations per frame: not counted\n";
  out += "longest frames:\n";
  for (const auto& [frame, ms] : s.longest) add("frame %llu: %.2f ms\n", static_cast<unsigned long long>(frame), ms);
  return out;
}

double ProcessCpuSeconds() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  // Joins whole seconds and microseconds: 2 s and 500000 us give 2.5.
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ProcessPeakResidentMb() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  // The kernel brings ru_maxrss up to date only now and then (the threads' counts reach it in batches), so
  // the resident size read a moment later can stand above it: the peak is at least what is resident now.
  return std::max(static_cast<double>(usage.ru_maxrss) / 1024.0, ProcessResidentMb());  // kilobytes on Linux
}

double ProcessResidentMb() {
  // Read with plain calls: the overlay asks a few times a second and must not allocate.
  int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[128];
  // Leaves one byte free for the terminator that sscanf needs.
  ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  text[n] = 0;
  unsigned long long total = 0, resident = 0;
  if (std::sscanf(text, "%llu %llu", &total, &resident) != 2) return 0;
  // The second field counts pages, so 25600 pages of 4096 bytes come to 100 MB.
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double SteadyClockSeconds() {
  // The clock's starting point is arbitrary, so use differences between two readings.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

// Not owned: points into the live StatsModule and is null when there is none.
FrameStats* currentStats = nullptr;

class StatsModule : public EngineModule {
 public:
  StatsModule(Engine& e, std::string p, std::unique_ptr<std::ofstream> f)
      : engine(e), path(std::move(p)), file(std::move(f)) {
    currentStats = &stats;
    system = engine.AddSystem(FramePhase::Input, [this] { RecordLast(); });
  }
  ~StatsModule() override {
    engine.RemoveSystem(system);
    RecordLast();
    if (currentStats == &stats) currentStats = nullptr;
    if (!file) return;
    *file << FormatFrameSummary(stats.Summarize());
    file->flush();
    if (!*file) Log::Error("--stats: cannot write '" + path + "'");
  }

 private:
  // The frame before this one has ended by the time the next frame's input runs.
  void RecordLast() {
    uint64_t frame = engine.frameCount;
    // Zero means no frame has ended yet; a repeated number means this frame is already stored,
    // which keeps the destructor's extra call from counting it twice.
    if (frame == 0 || frame == lastRecorded) return;
    lastRecorded = frame;
    stats.Record(frame, engine.LastFrameSeconds(), heap::Allocations());
    // The simulated clock adds up fixed steps, so a mark time may come out a hair short of itself.
    if (engine.realTime + 1e-6 >= nextMark) {
      // A long frame can cross several boundaries but gets a single mark: at realTime 1.7 with
      // nextMark 0.5, one mark is set and nextMark moves on to 2.0.
      stats.Mark(SteadyClockSeconds(), ProcessCpuSeconds());
      while (nextMark <= engine.realTime + 1e-6) nextMark += FrameStats::kMarkSeconds;
    }
  }
  Engine& engine;
  std::string path;
  // Null when no file was asked for; the recorder then serves live readers alone.
  std::unique_ptr<std::ofstream> file;
  FrameStats stats;
  int system = 0;
  uint64_t lastRecorded = 0;
  // On the engine's realTime scale, unlike the steady clock value stored in the mark. Starting at
  // 0 makes the first recorded frame set a mark.
  double nextMark = 0;
};

}  // namespace

FrameStats* CurrentFrameStats() { return currentStats; }

void RegisterStatsOptions(OptionRegistry& r) {
  r.Add({"--stats", "FILE",
         "at exit write frame statistics to FILE: frame count, frame-time percentiles, the longest frames, CPU "
         "time, peak memory, heap allocations per frame",
         nullptr});
}

void InstallStats(ModuleContext& host) {
  const Options& flags = host.GetOptions();
  std::string path = flags.Text("--stats");
  std::unique_ptr<std::ofstream> file;
  if (!path.empty()) {
    // Opened at start-up, so a bad path fails the start rather than losing the figures at the end
    // of the run.
    file = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*file) {
      host.Fail("--stats: cannot write '" + path + "'");
      return;
    }
  } else if (host.GetEngine().Options().isHeadless) {
    return;  // nothing to show and nothing to write
  }
  host.AddModule(std::make_unique<StatsModule>(host.GetEngine(), std::move(path), std::move(file)));
}

}  // namespace kp
