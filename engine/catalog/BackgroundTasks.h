// Internal to the catalogue: file work (unpacking bundles, saving the catalogue copy) off the main
// thread, one task after another.
#pragma once
#include <functional>
#include <memory>
#include <thread>

namespace kp {

// Runs posted tasks in order on one thread.
class BackgroundTasks {
 public:
  BackgroundTasks();
  ~BackgroundTasks();  // runs no further tasks; waits for the running one
  BackgroundTasks(const BackgroundTasks&) = delete;
  BackgroundTasks& operator=(const BackgroundTasks&) = delete;
  void Post(std::function<void()> task);

 private:
  struct State;
  std::unique_ptr<State> state;
  std::thread thread;
};

}  // namespace kp
