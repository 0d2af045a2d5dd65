// Download figures: a 200 MB bundle from nginx on loopback, fetched by the content manager's update
// (size phase, then the download with its progress event every frame) against `curl -o` of the
// same file in the same run, as a ratio of rates (rate_ratio: the download phase, from
// OnBundlesUpdateStarted to OnBundlesUpdateCompleted; whole_update_ratio: with the size phase and
// its catalogue fetch too); and the longest main-thread frame of the whole update.
// Frames run back to back (the headless clock), so the figure is the download's, not the pacing's;
// a second benchmark runs the same update at a paced 60 frames per second.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "app/content/AssetBundleManager.h"
#include "app/content/ContentTypes.h"
#include "app/ui/UiTypes.h"
#include "engine/Boot.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "tests/support/LocalHttpServer.h"
#include "tools/packer/Packer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int64_t kBigBytes = 200LL * 1000 * 1000;

// Sources with a 200 MB "ContentPreviews" bundle and a small "Settings" one, packed once.
struct BigContent {
  fs::path root = fs::temp_directory_path() / ("kiteplay-download-bench-" + std::to_string(::getpid()));
  std::string bigFile;
  int64_t bigSize = 0;
  std::string error;
  BigContent() {
    fs::create_directories(root / "src/big");
    fs::create_directories(root / "src/small");
    {
      std::ofstream out(root / "src/big/payload.bin", std::ios::binary);
      std::mt19937_64 random(7);
      std::vector<uint64_t> chunk(1 << 17);
      for (int64_t written = 0; written < kBigBytes; written += static_cast<int64_t>(chunk.size() * 8)) {
        for (auto& v : chunk) v = random();
        out.write(reinterpret_cast<const char*>(chunk.data()),
                  static_cast<std::streamsize>(
                      std::min<int64_t>(kBigBytes - written, static_cast<int64_t>(chunk.size() * 8))));
      }
    }
    std::ofstream(root / "src/small/settings.json") << R"({"type": "Nothing", "fields": {}})";
    std::ofstream(root / "src/content.json") << R"({"bundles": {"big": {"folder": "big"}, "small": {"folder": "small"}},
      "keys": {"ContentPreviews": {"bundles": ["big"]}, "Settings": {"bundles": ["small"]}}})";
    kp::CatalogData catalog;
    if (!kp::PackContent((root / "src").string(), (root / "out").string(), catalog, error)) return;
    bigFile = catalog.FindBundle("big")->file;
    bigSize = catalog.FindBundle("big")->size;
    fs::remove_all(root / "src");
  }
  ~BigContent() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

BigContent& Content() {
  static BigContent content;
  return content;
}

double CurlSeconds(const std::string& url, const std::string& out) {
  std::vector<std::string> args = {"curl", "-s", "-o", out, url};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double s = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

struct UpdateFigures {
  double seconds = 0;          // the whole update: size phase and download phase
  double downloadSeconds = 0;  // from OnBundlesUpdateStarted to OnBundlesUpdateCompleted
  double longestFrameMs = 0;
  int framesDownloading = 0;  // frames between the update's start and its completion
  int progressEvents = 0;
  bool isOk = false;
};

UpdateFigures RunUpdate(const std::string& url, const std::string& cacheDir, bool isPaced) {
  kp::BootOptions options;
  options.isHeadless = true;
  options.flags.Set("--content", url);
  options.flags.Set("--cache-dir", cacheDir);
  options.dataDir = cacheDir + "-data";
  kp::app::RegisterUiTypes(kp::Registry::Get());
  kp::app::RegisterContentTypes(kp::Registry::Get());
  kp::EngineHost host(options);
  UpdateFigures f;
  if (!host.IsReady()) return f;
  kp::Engine& engine = host.GetEngine();
  auto* manager = kp::SceneObject::Create("Launch")->AddComponent<kp::app::AssetBundleManager>();
  bool isCompleted = false, hasFailed = false, isDownloading = false;
  Clock::time_point started, completed;
  manager->OnBundlesUpdateStarted.AddListener([&] {
    isDownloading = true;
    started = Clock::now();
  });
  manager->OnBundlesUpdateCompleted.AddListener([&] {
    isCompleted = true;
    completed = Clock::now();
  });
  manager->OnBundlesUpdateFailed.AddListener([&] { hasFailed = true; });
  manager->onBundleDownloadProgressUpdated.AddListener([&](float) { ++f.progressEvents; });
  engine.Step();
  auto start = Clock::now();
  manager->UpdateBundlesIfNeeded();
  while (!isCompleted && !hasFailed) {
    auto frameStart = Clock::now();
    engine.Step();
    auto frameEnd = Clock::now();
    if (isPaced) std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
    f.longestFrameMs =
        std::max(f.longestFrameMs, std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
    if (isDownloading) ++f.framesDownloading;
  }
  f.seconds = std::chrono::duration<double>(completed - start).count();
  f.downloadSeconds = std::chrono::duration<double>(completed - started).count();
  f.isOk = isCompleted && !hasFailed;
  return f;
}

void Download(benchmark::State& state, bool isPaced) {
  kp::Log::SetEcho(false);
  BigContent& content = Content();
  if (!content.error.empty()) {
    state.SkipWithError(content.error.c_str());
    return;
  }
  kp::test::LocalHttpServer nginx((content.root / "out").string());
  if (!nginx.IsRunning()) {
    state.SkipWithError(nginx.Error().c_str());
    return;
  }
  const std::string curlOut = (content.root / "curl.bin").string();
  const std::string cacheDir = (content.root / "cache").string();
  double curlRate = 0, ourRate = 0, updateRate = 0, longest = 0;
  int frames = 0, events = 0;
  for (auto _ : state) {
    // Alternate the two, each on a cold destination, so that neither gets a warmer disk.
    fs::remove(curlOut);
    double curl = CurlSeconds(nginx.Url(content.bigFile), curlOut);
    fs::remove_all(cacheDir);
    fs::remove_all(cacheDir + "-data");
    UpdateFigures ours = RunUpdate(nginx.BaseUrl(), cacheDir, isPaced);
    if (curl <= 0 || !ours.isOk) {
      state.SkipWithError(curl <= 0 ? "curl failed" : "the update failed");
      return;
    }
    state.SetIterationTime(ours.downloadSeconds);
    curlRate += static_cast<double>(content.bigSize) / curl;
    ourRate += static_cast<double>(content.bigSize) / ours.downloadSeconds;
    updateRate += static_cast<double>(content.bigSize) / ours.seconds;
    longest = std::max(longest, ours.longestFrameMs);
    frames += ours.framesDownloading;
    events += ours.progressEvents;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["curl_MBps"] = curlRate / n / 1e6;
  state.counters["download_MBps"] = ourRate / n / 1e6;
  state.counters["rate_ratio"] = ourRate / curlRate;
  state.counters["whole_update_ratio"] = updateRate / curlRate;
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames_downloading"] = frames / n;
  state.counters["progress_events"] = events / n;
  state.counters["nproc"] = static_cast<double>(std::thread::hardware_concurrency());
  fs::remove_all(cacheDir);
  fs::remove_all(cacheDir + "-data");
  fs::remove(curlOut);
}

void BM_Download200MBBackToBackFrames(benchmark::State& state) { Download(state, false); }
void BM_Download200MBAt60Fps(benchmark::State& state) { Download(state, true); }

}  // namespace

BENCHMARK(BM_Download200MBBackToBackFrames)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Download200MBAt60Fps)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
