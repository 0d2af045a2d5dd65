// Cost of the settings store: a set (one synced commit each), a get (served from memory), and opening a
// store of a few hundred keys. Runs in a temporary folder on the file system of $TMPDIR.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

namespace kp {
namespace {

// Times a settings store on disk, giving every benchmark function its own new temporary folder.
// The folder object is declared before the store, so the store is destroyed first and its files
// are removed after it. Filling the store stays outside the timed loops.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kp_settings_bench_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; path stays
    // empty if it fails.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~BenchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

void BM_SetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = SettingsStore::Open(dir.path);
  int i = 0;
  // The counter rises before each set, so no call writes the value already stored.
  for (auto _ : state) store->SetInt("videos_watched", ++i);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_SetString(benchmark::State& state) {
  BenchDir dir;
  auto store = SettingsStore::Open(dir.path);
  int i = 0;
  for (auto _ : state) store->SetString("language", (++i % 2) ? "English" : "Russian");
}
BENCHMARK(BM_SetString)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = SettingsStore::Open(dir.path);
  for (int k = 0; k < 100; ++k) store->SetInt("key" + std::to_string(k), k);
  store->SetInt("selected_level", 4);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("selected_level"));
}
BENCHMARK(BM_GetInt);

void BM_GetIntMissing(benchmark::State& state) {
  BenchDir dir;
  auto store = SettingsStore::Open(dir.path);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("sound", 1));
}
BENCHMARK(BM_GetIntMissing);

void BM_Open(benchmark::State& state) {
  BenchDir dir;
  {
    // The block destroys this store before timing starts, so the loop opens a folder that the
    // filling store no longer holds.
    auto store = SettingsStore::Open(dir.path);
    for (int k = 0; k < 300; ++k) store->SetString("key" + std::to_string(k), std::string(40, 'v'));
  }
  for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::Open(dir.path));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kp

int main(int argc, char** argv) {
  kp::Log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
