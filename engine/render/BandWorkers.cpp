#include "engine/render/BandWorkers.h"

#include <algorithm>
#include <system_error>

namespace kp {

BandWorkers::BandWorkers(int threads) {
  for (int i = 1; i < threads; ++i) {
    try {
      workers.emplace_back([this, i] { Work(i); });
    } catch (const std::system_error&) {
      break;  // no (more) threads here: the caller draws the rest
    }
  }
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard lock(mutex);
    isStopping = true;
  }
  wake.notify_all();
  for (std::thread& t : workers) t.join();
}

void BandWorkers::RunJobs(int n, Call jobCall, void* job) {
  if (n <= 0) return;
  if (workers.empty() || n == 1) {
    for (int i = 0; i < n; ++i) jobCall(job, i);
    return;
  }
  {
    std::lock_guard lock(mutex);
    call = jobCall;
    current = job;
    jobs = n;
    done = 0;
    ++round;
  }
  wake.notify_all();
  Share(0, round);
  const int participants = std::min(n, Count());
  std::unique_lock lock(mutex);
  finished.wait(lock, [&] { return done == participants; });
  current = nullptr;
}

void BandWorkers::Share(int id, unsigned forRound) {
  Call jobCall;
  void* job;
  int n;
  {
    std::lock_guard lock(mutex);
    // A thread with no share in a run is not waited for, so it may come late, to a later run.
    if (round != forRound || !current || id >= jobs) return;
    jobCall = call;
    job = current;
    n = jobs;
  }
  for (int i = id; i < n; i += Count()) jobCall(job, i);
  std::lock_guard lock(mutex);
  if (++done == std::min(n, Count())) finished.notify_all();
}

void BandWorkers::Work(int id) {
  unsigned seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return isStopping || round != seen; });
      if (isStopping) return;
      seen = round;
    }
    Share(id, seen);
  }
}

}  // namespace kp
