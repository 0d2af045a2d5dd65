// Threads that draw screen bands of one frame side by side (a screen drawn in memory).
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kp {

// BandWorkers: a fixed set of threads waiting for jobs; Run splits job indices between them and
// the calling thread and returns once every index is done. Index i always goes to the same thread
// (i modulo Count(), the caller being 0), so the pixel loops' scratch rows, kept per thread, grow
// in the same frames on every run. Where threads cannot be started (a platform without them) it
// runs everything on the calling thread.
//   Count()   threads that work on a Run, the caller's included (at least 1)
//   Run(n, job)  calls job(i) for every i in [0, n) once, spread over the threads
class BandWorkers {
 public:
  explicit BandWorkers(int threads);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  int Count() const { return static_cast<int>(workers.size()) + 1; }
  // The job is called through a plain pointer, so that a frame's run allocates nothing.
  template <class Job>
  void Run(int n, Job& job) {
    RunJobs(
        n, [](void* j, int i) { (*static_cast<Job*>(j))(i); }, &job);
  }

 private:
  using Call = void (*)(void*, int);
  void RunJobs(int n, Call call, void* job);
  void Work(int id);
  void Share(int id, unsigned forRound);  // runs this thread's share of that run's jobs
  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable wake, finished;
  Call call = nullptr;
  void* current = nullptr;
  int jobs = 0, done = 0;  // done: threads through with their share
  unsigned round = 0;
  bool isStopping = false;
};

}  // namespace kp
