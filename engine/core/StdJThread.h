// kp::JoiningThread: std::jthread, or a std::thread joined when it goes where the standard library
// lacks jthread (libc++ 13, the WebAssembly build's). Only the joining is used, not stop tokens.
#pragma once
#include <thread>
#include <utility>

namespace kp {

#if defined(__cpp_lib_jthread)
using JoiningThread = std::jthread;
#else
class JoiningThread {
 public:
  JoiningThread() noexcept = default;
  template <class F, class... Args>
  explicit JoiningThread(F&& f, Args&&... args) : thread(std::forward<F>(f), std::forward<Args>(args)...) {}
  JoiningThread(JoiningThread&&) noexcept = default;
  JoiningThread& operator=(JoiningThread&& o) noexcept {
    if (this != &o) {
      Join();
      thread = std::move(o.thread);
    }
    return *this;
  }
  ~JoiningThread() { Join(); }
  bool joinable() const noexcept { return thread.joinable(); }
  void join() { thread.join(); }

 private:
  void Join() {
    if (thread.joinable()) thread.join();
  }
  std::thread thread;
};
#endif

}  // namespace kp
