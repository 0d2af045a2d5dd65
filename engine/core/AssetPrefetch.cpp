// Reading ahead the files a document names, on worker threads: within one call
// (AssetStore::PrefetchScope) or in the background across frames (AssetStore::BackgroundReadAhead).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <thread>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"
#include "engine/core/StdJThread.h"

namespace kp {

namespace {

// Fewer files than this are read where they are asked for: threads would cost more than they save.
constexpr size_t kMinFiles = 3;
constexpr unsigned kMaxThreads = 8;

template <class Visit>
void EachString(const nlohmann::json& value, const Visit& visit) {
  if (value.is_string())
    visit(value.get_ref<const std::string&>());
  else if (value.is_structured())
    for (const auto& item : value) EachString(item, visit);
}

struct Job {
  std::string path, fullPath;
  const void* loaderTypeKey;
  AssetStore::ReadAhead readAhead;
  AssetStore::Finish finish;
};

// The files of the document to read ahead: those a loader can read ahead, not known yet, on disk.
template <class IsKnown, class LoaderOf, class Resolve>
std::vector<Job> CollectJobs(const nlohmann::json& document, const IsKnown& isKnown, const LoaderOf& loaderOf,
                             const Resolve& resolve) {
  std::vector<Job> jobs;
  std::unordered_set<std::string> seen;
  EachString(document, [&](const std::string& path) {
    if (isKnown(path) || seen.count(path)) return;
    auto [typeKey, readAhead] = loaderOf(path);
    if (!readAhead) return;
    seen.insert(path);
    std::string fullPath = resolve(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fullPath, ec)) return;
    jobs.push_back({path, std::move(fullPath), typeKey, readAhead, nullptr});
  });
  return jobs;
}

// Reads every job side by side (this thread one of the readers).
void ReadAll(std::vector<Job>& jobs) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      // A failure is met again, and reported, by the Load that asks for the file.
      jobs[i].finish = jobs[i].readAhead(jobs[i].fullPath);
    }
  };
  unsigned threadCount = std::min<unsigned>(
      {kMaxThreads, std::max(1u, std::thread::hardware_concurrency()), static_cast<unsigned>(jobs.size())});
  std::vector<JoiningThread> workers;
  try {
    for (unsigned t = 1; t < threadCount; ++t) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones there are (this one at least) read every file.
  }
  work();
}

}  // namespace

AssetStore::PrefetchScope::PrefetchScope(AssetStore& s, const nlohmann::json& document) : store(s) {
  if (!store.isReadingAhead) return;
  std::vector<Job> jobs = CollectJobs(
      document, [&](const std::string& p) { return store.cache.count(p) || store.prefetched.count(p); },
      [&](const std::string& p) {
        const LoaderEntry* loader = store.LoaderFor(p, nullptr);
        return loader ? std::pair{loader->typeKey, loader->readAhead}
                      : std::pair{static_cast<const void*>(nullptr), ReadAhead()};
      },
      [&](const std::string& p) { return store.ResolvePath(p); });
  if (jobs.size() < kMinFiles) return;
  ReadAll(jobs);
  for (Job& j : jobs) {
    if (!j.finish) continue;
    paths.push_back(j.path);
    store.prefetched[j.path] = {j.loaderTypeKey, std::move(j.finish), this};
  }
}

AssetStore::PrefetchScope::~PrefetchScope() {
  for (const std::string& p : paths)
    if (auto it = store.prefetched.find(p); it != store.prefetched.end() && it->second.owner == this)
      store.prefetched.erase(it);
}

// What the worker reads from: copies taken on the main thread, so it shares nothing with it but
// the ready flag.
struct AssetStore::BackgroundReadAhead::Work {
  std::string root;
  std::vector<std::string> fallbacks, mounts;
  std::vector<LoaderEntry> loaders;
  std::unordered_set<std::string> known;
  std::vector<Job> jobs;
  // The document as read and parsed (isParsed), with the file's size and time of change taken
  // before the read: a later change shows as a difference.
  std::string fullPath, text;
  nlohmann::json doc;
  bool isParsed = false;
  std::uintmax_t fileSize = 0;
  std::filesystem::file_time_type changeTime;
  std::atomic<bool> isReady{false};
  JoiningThread worker;

  static bool Stamp(const std::string& file, std::uintmax_t& size, std::filesystem::file_time_type& time) {
    std::error_code sizeError, timeError;
    size = std::filesystem::file_size(file, sizeError);
    time = std::filesystem::last_write_time(file, timeError);
    return !sizeError && !timeError;
  }

  void Run(const std::string& documentPath) {
    fullPath = ResolveIn(root, fallbacks, mounts, documentPath);
    std::string error;
    const bool isStamped = Stamp(fullPath, fileSize, changeTime);
    if (ReadTextFile(fullPath, text, error) && ParseJson(text, fullPath, doc, error)) {
      isParsed = isStamped;
      jobs = CollectJobs(
          doc, [&](const std::string& p) { return known.count(p) > 0; },
          [&](const std::string& p) {
            const LoaderEntry* loader = LoaderIn(loaders, p, nullptr);
            return loader ? std::pair{loader->typeKey, loader->readAhead}
                          : std::pair{static_cast<const void*>(nullptr), ReadAhead()};
          },
          [&](const std::string& p) { return ResolveIn(root, fallbacks, mounts, p); });
      ReadAll(jobs);
    }
    isReady.store(true, std::memory_order_release);
  }
};

AssetStore::~AssetStore() {
  for (BackgroundReadAhead* job : backgroundJobs) job->store = nullptr;
}

AssetStore::BackgroundReadAhead::BackgroundReadAhead(AssetStore& s, const std::string& p)
    : store(&s), path(p), work(std::make_unique<Work>()) {
  s.backgroundJobs.push_back(this);
  work->root = s.root;
  work->fallbacks = s.fallbacks;
  work->mounts = s.mounts;
  work->loaders = s.loaders;
  for (const auto& [known, asset] : s.cache) work->known.insert(known);
  for (const auto& [known, ahead] : s.prefetched) work->known.insert(known);
  if (!s.isReadingAhead) {
    work->isReady = true;
    return;
  }
  try {
    work->worker = JoiningThread([w = work.get(), p] { w->Run(p); });
  } catch (const std::system_error&) {
    work->isReady = true;  // no thread to be had: the loads read their files where they ask for them
  }
}

AssetStore::BackgroundReadAhead::~BackgroundReadAhead() {
  if (work->worker.joinable()) work->worker.join();
  if (!store) return;
  std::erase(store->backgroundJobs, this);
  for (const std::string& p : adopted)
    if (auto it = store->prefetched.find(p); it != store->prefetched.end() && it->second.owner == this)
      store->prefetched.erase(it);
}

bool AssetStore::BackgroundReadAhead::IsReady() const { return work->isReady.load(std::memory_order_acquire); }

void AssetStore::BackgroundReadAhead::Adopt() {
  if (work->worker.joinable()) work->worker.join();
  for (Job& j : work->jobs) {
    if (!store) break;
    // Loaded, or read ahead by someone else, while the worker read: that copy stands.
    if (!j.finish || store->cache.count(j.path) || store->prefetched.count(j.path)) continue;
    // A folder mounted or taken away meanwhile may have moved the file: read where it is now.
    if (store->ResolvePath(j.path) != j.fullPath) continue;
    adopted.push_back(j.path);
    store->prefetched[j.path] = {j.loaderTypeKey, std::move(j.finish), this};
  }
  work->jobs.clear();
}

bool AssetStore::BackgroundReadAhead::TakeDocument(const std::string& fullPath, std::string& text,
                                                   nlohmann::json& document) {
  if (work->worker.joinable()) work->worker.join();
  if (!work->isParsed || fullPath != work->fullPath) return false;
  work->isParsed = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  if (!Work::Stamp(fullPath, size, time) || size != work->fileSize || time != work->changeTime) return false;
  text = std::move(work->text);
  document = std::move(work->doc);
  return true;
}

}  // namespace kp
