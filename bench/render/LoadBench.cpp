// Building a scene that names many pictures (the demo's 18 episode previews, 880 x 660 PNGs, as the
// home screen's content list does): reading them ahead on worker threads against reading each
// where it is asked for, side by side in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchHost.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"

namespace {

std::vector<std::string> Previews(const std::string& root) {
  std::vector<std::string> paths;
  for (const char* language : {"English", "Russian"})
    for (int i = 1; i <= 10; ++i) {
      std::string p = std::string("previews/") + language + "/" + std::to_string(i) + ".png";
      if (std::filesystem::exists(root + "/" + p)) paths.push_back(p);
    }
  return paths;
}

void BuildScene(benchmark::State& state, bool isReadingAhead) {
  auto host = kp::bench::BootHeadless();
  kp::Engine& engine = host->GetEngine();
  std::string root = std::string(KP_BINARY_DIR) + "/demo/content-src";
  std::vector<std::string> pictures = Previews(root);
  if (pictures.empty()) {
    state.SkipWithError("no demo previews: run scripts/make-demo-content first");
    return;
  }
  engine.Assets().SetRoot(root);
  engine.Assets().SetReadsAhead(isReadingAhead);
  std::string text = R"({"name": "Previews", "objects": [)";
  for (size_t i = 0; i < pictures.size(); ++i)
    text += std::string(i ? "," : "") + "\n  {\"name\": \"P" + std::to_string(i) +
            R"(", "components": [{"type": "SpriteRenderer", "sprite": )" + kp::JsonQuote(pictures[i]) + "}]}";
  kp::JsonDocument scene;
  std::string error;
  if (!scene.Parse(text + "\n]}", "previews.json", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    std::vector<std::string> errors;
    kp::Scene& active = engine.Scenes().ActiveScene();
    if (!kp::SceneFile::Build(active, scene.Value(), "previews.json", errors)) {
      state.SkipWithError(errors.empty() ? "build failed" : errors.front().c_str());
      return;
    }
    state.PauseTiming();
    engine.Assets().ReleaseAll();  // every round reads the files again (the sprites' handles lapse)
    state.ResumeTiming();
  }
  state.counters["pictures"] = static_cast<double>(pictures.size());
}

void BM_BuildPreviewsReadAhead(benchmark::State& state) { BuildScene(state, true); }
void BM_BuildPreviewsOneByOne(benchmark::State& state) { BuildScene(state, false); }
BENCHMARK(BM_BuildPreviewsReadAhead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildPreviewsOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
