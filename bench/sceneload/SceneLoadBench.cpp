// The longest frame of the scene changes as the app ships them: the headless app (simulated clock)
// runs launch -> Home, taps the balloons button (Home -> Balloons) and the home button (Balloons ->
// Home), and writes --stats; counters: maxMs (the run's longest frame, which holds the scene
// loads and the Preloader's content check) and episodes. Arg: the English episode count, 0 for
// the demo content as packed, else a copy of its sources with that many episodes, packed again.
// Targets: max <= 33 ms with the demo content, <= 50 ms at 100,000 episodes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const std::string kBuild = KP_BINARY_DIR;
const std::string kScratch = "/tmp/kiteplay-sceneload-bench";

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The content folder to run with: the demo's, or a repacked copy with `episodes` English episodes.
std::string Content(int episodes, std::string& error) {
  if (episodes == 0) return kBuild + "/demo/content";
  const std::string src = kScratch + "/src", out = kScratch + "/content-" + std::to_string(episodes);
  if (fs::exists(out + "/catalog.json")) return out;
  std::error_code ec;
  fs::remove_all(src, ec);
  fs::copy(kBuild + "/demo/content-src", src, fs::copy_options::recursive, ec);
  if (ec) {
    error = "no demo content sources (scripts/make-demo-content makes them): " + ec.message();
    return {};
  }
  const std::string prefs = src + "/settings/ContentPrefs.json";
  nlohmann::json doc;
  try {
    std::ifstream(prefs) >> doc;
    doc.at("fields").at("contentDataList").at(0)["videosCount"] = episodes;
  } catch (const nlohmann::json::exception& e) {
    error = prefs + ": " + e.what();
    return {};
  }
  std::ofstream(prefs) << doc.dump(1);
  if (!Run(kBuild + "/tools/packer/kiteplay-pack " + src + " " + out)) {
    error = "kiteplay-pack failed on " + src;
    return {};
  }
  return out;
}

double MaxFrameMs(const std::string& statsFile) {
  std::ifstream in(statsFile);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("frame max: ", 0) == 0) return std::atof(line.c_str() + 11);
  return -1;
}

void BM_SceneChanges(benchmark::State& state) {
  std::string error;
  fs::create_directories(kScratch);
  std::string content = Content(static_cast<int>(state.range(0)), error);
  if (content.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Balloons button on Home, home button on Balloons, at the default 1366 x 1024.
  const std::string script = kScratch + "/trip.txt";
  std::ofstream(script) << "4 tap 215 122\n7 tap 92 92\n10 quit\n";
  double worst = 0;
  for (auto _ : state) {
    const std::string cache = kScratch + "/cache", stats = kScratch + "/stats.txt";
    std::error_code ec;
    fs::remove_all(cache, ec);
    if (!Run(kBuild + "/app/kiteplay --headless --content file://" + content + " --cache-dir " + cache +
             " --data-dir " + kScratch + "/data --script " + script + " --stats " + stats)) {
      state.SkipWithError("the app failed (run it by hand with the same flags)");
      return;
    }
    double ms = MaxFrameMs(stats);
    state.SetIterationTime(ms / 1000.0);
    worst = std::max(worst, ms);
  }
  state.counters["maxMs"] = worst;
  state.counters["episodes"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_SceneChanges)->Arg(0)->Arg(100000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
