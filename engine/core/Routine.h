// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink() { co_await WaitSeconds(0.5f); ... co_await Nested(); }
//   StartRoutine(Blink(), "blink");
//
// A routine runs at once up to its first wait. Waits: WaitSeconds (game time), WaitRealSeconds,
// NextFrame, WaitUntil (a poll function, used for tweens and asynchronous operations) and another
// Routine (nested: it runs inside the same runner and stops with it).
#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/RoutineTransfer.h"
#include "engine/core/StdCoroutine.h"

namespace kp {

class Component;
struct RoutineRunner;

// What a suspended routine waits for. Plain data so that waiting never allocates.
struct RoutineWait {
  enum class Kind : uint8_t { None, NextFrame, GameTime, RealTime, Condition };
  Kind kind = Kind::None;
  double until = 0;
  uint64_t sinceFrame = 0;
  // Condition waits: resumed once poll(context, data) returns true.
  bool (*poll)(const void* context, uint64_t data) = nullptr;
  const void* context = nullptr;
  uint64_t data = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineRunner* runner = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      RoutineTransfer await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Coroutine frames come from a size-classed pool, so starting routines in steady state reuses memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle(h) {}
  Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle = std::exchange(o.handle, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }
  bool IsValid() const { return static_cast<bool>(handle); }
  bool IsDone() const { return !handle || handle.done(); }

  // Awaiting a routine runs it as a nested routine of the awaiting one.
  bool await_ready() const noexcept { return !handle || handle.done(); }
  RoutineTransfer await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() const noexcept {}

 private:
  friend struct RoutineRunner;
  friend class RoutineScheduler;
  void Reset() {
    if (handle) handle.destroy();
    handle = {};
  }
  Handle handle;
};

// Awaitables for the waits. Each records its wait in the runner and suspends.
struct RoutineWaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

RoutineWaitAwaiter WaitSeconds(double gameSeconds);
RoutineWaitAwaiter WaitRealSeconds(double realSeconds);
RoutineWaitAwaiter NextFrame();
RoutineWaitAwaiter WaitUntil(bool (*poll)(const void* context, uint64_t data), const void* context, uint64_t data = 0);

// Identifies a started routine so it can be stopped alone.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace kp
