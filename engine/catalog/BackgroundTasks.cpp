/*
 * Runs posted functions one at a time on a single worker thread, which sleeps on a condition
 * variable while the queue is empty.
 */
#include "engine/catalog/BackgroundTasks.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace kp {

struct BackgroundTasks::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  bool isStopping = false;
};

BackgroundTasks::BackgroundTasks() : state(std::make_unique<State>()) {
  thread = std::thread([s = state.get()] {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(s->mutex);
        s->wake.wait(lock, [s] { return s->isStopping || !s->queue.empty(); });
        // Stopping is tested before the queue, so tasks still waiting are dropped.
        if (s->isStopping) return;
        task = std::move(s->queue.front());
        s->queue.pop_front();
      }
      // Runs with the mutex released, so other threads, and the task itself, can Post meanwhile.
      task();
    }
  });
}

BackgroundTasks::~BackgroundTasks() {
  {
    std::lock_guard lock(state->mutex);
    state->isStopping = true;
  }
  state->wake.notify_all();
  thread.join();
}

void BackgroundTasks::Post(std::function<void()> task) {
  {
    std::lock_guard lock(state->mutex);
    state->queue.push_back(std::move(task));
  }
  state->wake.notify_one();
}

}  // namespace kp
