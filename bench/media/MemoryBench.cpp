// Resident memory of the home scene reached through the launch (the logo video decoded at 1080p or
// below, then closed) against the home scene started alone, with and without giving the decoder
// threads' memory back when the logo's player closes. Each figure comes from a child process of
// this program (resident memory is per process); rounds alternate so all see the same load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/launch/LaunchTypes.h"
#include "bench/media/BenchMedia.h"
#include "engine/Boot.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/media/MediaDecoder.h"

namespace {

std::string self;

// A folder whose videos/logo.mp4 is a 3 s 1080p30 logo (the demo's is 640x360).
std::string Logo1080Folder() {
  std::string folder = kp::bench::BenchMediaDir() + "/logo1080";
  std::string file = folder + "/videos/logo.mp4";
  if (!std::filesystem::exists(file)) {
    std::filesystem::create_directories(folder + "/videos");
    kp::bench::Run(
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=3 "
        "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 -c:v libx264 -preset veryfast "
        "-pix_fmt yuv420p -g 60 -c:a aac -b:a 128k -shortest -movflags +faststart " +
        file + ".tmp.mp4 && mv " + file + ".tmp.mp4 " + file);
  }
  return folder;
}

// Child: runs the app headless for 12 simulated seconds (the launch reaches the home scene after
// about 5) and prints the resident bytes with the home scene still loaded.
int RunChild(const std::string& mode) {
  kp::Log::SetEcho(false);
  kp::BootOptions options;
  options.isHeadless = true;
  options.isSimulatedClock = true;
  options.seconds = 12;
  std::string scratch = "/tmp/kiteplay-memory-bench-" + std::to_string(::getpid());
  options.dataDir = scratch + "/data";
  options.flags.Set("--cache-dir", scratch + "/cache");
  if (mode == "alone") options.startScene = "scenes/Home.json";
  kp::SetMediaMemoryTrim(mode.find("untrimmed") == std::string::npos);
  kp::app::RegisterAppTypes(kp::Registry::Get());
  long resident = -1;
  {
    kp::EngineHost host(options);
    if (mode.find("1080") != std::string::npos) host.GetEngine().Assets().Mount(Logo1080Folder());
    kp::app::RunLaunchStartupHooks();
    host.RunApp();
    long pages = 0, total = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &total, &pages) == 2) resident = pages * ::sysconf(_SC_PAGESIZE);
      std::fclose(f);
    }
  }
  std::string cleanup = "rm -rf " + scratch;
  if (std::system(cleanup.c_str()) != 0) return 1;
  std::printf("%ld\n", resident);
  return resident > 0 ? 0 : 1;
}

double ChildMegabytes(const std::string& mode) {
  std::string command = self + " --memory-child=" + mode + " 2>/dev/null";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return -1;
  long bytes = -1;
  if (std::fscanf(p, "%ld", &bytes) != 1) bytes = -1;
  int status = ::pclose(p);
  return status == 0 && bytes > 0 ? bytes / 1048576.0 : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_HomeResidentAfterLaunchVsAlone(benchmark::State& state) {
  for (auto _ : state) {
    Logo1080Folder();
    const char* modes[] = {"alone", "launch", "launch-untrimmed", "launch1080", "launch1080-untrimmed"};
    std::vector<double> figures[5];
    for (int round = 0; round < 5; ++round) {
      for (int m = 0; m < 5; ++m) {
        figures[m].push_back(ChildMegabytes(modes[m]));
        if (figures[m].back() < 0) {
          state.SkipWithError((std::string("a child run failed: ") + modes[m]).c_str());
          return;
        }
      }
    }
    state.SetIterationTime(1);
    double alone = Median(figures[0]);
    state.counters["aloneMB"] = alone;
    for (int m = 1; m < 5; ++m) {
      state.counters[std::string(modes[m]) + "MB"] = Median(figures[m]);
      state.counters[std::string(modes[m]) + "Ratio"] = Median(figures[m]) / alone;
    }
  }
}

}  // namespace

BENCHMARK(BM_HomeResidentAfterLaunchVsAlone)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  self = argv[0];
  for (int i = 1; i < argc; ++i) {
    const char* prefix = "--memory-child=";
    if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) return RunChild(argv[i] + std::strlen(prefix));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
