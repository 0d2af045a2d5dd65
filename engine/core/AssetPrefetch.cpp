// Reading ahead the files a document names, on worker threads (see AssetStore::PrefetchScope).
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"

namespace kp {

namespace {

// Fewer files than this are read where they are asked for: threads would cost more than they save.
constexpr size_t kMinFiles = 3;
constexpr unsigned kMaxThreads = 8;

template <class Visit>
void EachString(const nlohmann::json& value, const Visit& visit) {
  if (value.is_string()) visit(value.get_ref<const std::string&>());
  else if (value.is_structured())
    for (const auto& item : value) EachString(item, visit);
}

}  // namespace

AssetStore::PrefetchScope::PrefetchScope(AssetStore& s, const nlohmann::json& document) : store(s) {
  if (!store.isReadingAhead) return;
  struct Job {
    std::string path, fullPath;
    const LoaderEntry* loader;
    Finish finish;
  };
  std::vector<Job> jobs;
  EachString(document, [&](const std::string& path) {
    if (store.cache.count(path) || store.prefetched.count(path)) return;
    const LoaderEntry* loader = store.LoaderFor(path, nullptr);
    if (!loader || !loader->readAhead) return;
    if (std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.path == path; })) return;
    std::string fullPath = store.ResolvePath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fullPath, ec)) return;
    jobs.push_back({path, std::move(fullPath), loader, nullptr});
  });
  if (jobs.size() < kMinFiles) return;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      // A failure is met again, and reported, by the Load that asks for the file.
      jobs[i].finish = jobs[i].loader->readAhead(jobs[i].fullPath);
    }
  };
  unsigned threadCount = std::min<unsigned>({kMaxThreads, std::max(1u, std::thread::hardware_concurrency()),
                                             static_cast<unsigned>(jobs.size())});
  {
    std::vector<std::jthread> workers;
    try {
      for (unsigned t = 1; t < threadCount; ++t) workers.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads to be had: the ones there are (this one at least) read every file.
    }
    work();
  }
  for (Job& j : jobs) {
    if (!j.finish) continue;
    paths.push_back(j.path);
    store.prefetched[j.path] = {j.loader->typeKey, std::move(j.finish)};
  }
}

AssetStore::PrefetchScope::~PrefetchScope() {
  for (const std::string& p : paths) store.prefetched.erase(p);
}

}  // namespace kp
