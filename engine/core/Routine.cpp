/*
 * Runs coroutines as routines that the frame loop drives. Start moves a routine into a runner and
 * steps it to its first wait, where the wait awaiter stores its condition in that runner. Resume
 * then tests the stored waits and hands the due runners to RunStep, which resumes the innermost
 * coroutine, the leaf. Awaiting a nested routine or finishing one moves the leaf down or up before
 * control passes. Stopping only marks a runner; Compact destroys the frames later, when no step is
 * on the stack, and keeps the runners for reuse.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace kp {
namespace {

// Size-classed free lists for coroutine frames (main thread only).
struct FramePool {
  static constexpr size_t kClass = 64;
  static constexpr size_t kClasses = 32;  // pooled up to 2 KiB
  std::array<std::vector<void*>, kClasses> free;
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) std::free(p);
  }
};
FramePool& Pool() {
  static FramePool pool;
  return pool;
}
thread_local RoutineRunner* runningRunner = nullptr;
constexpr double kClockTolerance = 1e-9;

}  // namespace

// Rounds the size up to 64-byte classes and reuses a freed block of that class if there is one. A
// 100-byte frame is class 2 and gets 128 bytes; 1984 bytes is class 31, the last one pooled, and
// 1985 goes straight to malloc.
void* Routine::promise_type::operator new(std::size_t size) {
  size_t cls = (size + FramePool::kClass - 1) / FramePool::kClass;
  if (cls < FramePool::kClasses) {
    auto& list = Pool().free[cls];
    if (!list.empty()) {
      void* p = list.back();
      list.pop_back();
      return p;
    }
    void* p = std::malloc(cls * FramePool::kClass);
    if (!p) throw std::bad_alloc();
    return p;
  }
  void* p = std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

// Must compute the class exactly as operator new does: a block filed under a larger class would
// later be handed out for a frame it cannot hold.
void Routine::promise_type::operator delete(void* p, std::size_t size) {
  size_t cls = (size + FramePool::kClass - 1) / FramePool::kClass;
  if (cls < FramePool::kClasses) {
    Pool().free[cls].push_back(p);
    return;
  }
  std::free(p);
}

// Rethrows to find out the type, then returns normally, so the coroutine goes on to its final
// suspend. An exception in a nested routine therefore ends only that routine, and its caller
// continues after the co_await.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

#if defined(__wasm__) && !defined(__wasm_tail_call__)
RoutineTransfer TransferTo(RoutineRunner* runner, std::coroutine_handle<> next) noexcept {
  if (!next) return;
  if (runner)
    runner->isTransferPending = true;
  else
    next.resume();
}
#else
RoutineTransfer TransferTo(RoutineRunner*, std::coroutine_handle<> next) noexcept {
  return next ? next : std::noop_coroutine();
}
#endif

// The leaf has to name the continuation before the transfer, because the resume loop reads it from
// there. Only a root has no continuation, so only the root's end marks the runner finished.
RoutineTransfer Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.runner) p.runner->leaf = p.continuation;
    return TransferTo(p.runner, p.continuation);
  }
  if (p.runner) p.runner->isFinished = true;
  return TransferTo(p.runner, {});
}

// The child inherits the parent's runner, so a wait at any nesting depth lands in the same runner
// and stopping that runner covers the whole chain.
RoutineTransfer Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
  auto& child = handle.promise();
  child.runner = parent.promise().runner;
  child.continuation = parent;
  if (child.runner) child.runner->leaf = handle;
  return TransferTo(child.runner, handle);
}

void RoutineWaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
  RoutineRunner* runner = h.promise().runner;
  if (!runner) return;
  runner->wait = wait;
  // Resume skips a wait until the frame number has passed this one: set in frame 7, it is first
  // tested in frame 8, so even WaitSeconds(0) gives up a frame.
  runner->wait.sinceFrame = Engine::HasCurrent() ? Engine::Current().frameCount : 0;
  runner->leaf = h;
}

RoutineWaitAwaiter WaitSeconds(double gameSeconds) {
  RoutineWaitAwaiter a;
  a.wait.kind = RoutineWait::Kind::GameTime;
  a.wait.until = (Engine::HasCurrent() ? Engine::Current().gameTime : 0) + gameSeconds;
  return a;
}

RoutineWaitAwaiter WaitRealSeconds(double realSeconds) {
  RoutineWaitAwaiter a;
  a.wait.kind = RoutineWait::Kind::RealTime;
  a.wait.until = (Engine::HasCurrent() ? Engine::Current().realTime : 0) + realSeconds;
  return a;
}

RoutineWaitAwaiter NextFrame() {
  RoutineWaitAwaiter a;
  a.wait.kind = RoutineWait::Kind::NextFrame;
  return a;
}

// Only the pointers are kept: poll must not be null, and context must stay valid for as long as
// the wait can be polled.
RoutineWaitAwaiter WaitUntil(bool (*poll)(const void*, uint64_t), const void* context, uint64_t data) {
  RoutineWaitAwaiter a;
  a.wait.kind = RoutineWait::Kind::Condition;
  a.wait.poll = poll;
  a.wait.context = context;
  a.wait.data = data;
  return a;
}

// ---- scheduler

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() {
  // Frames are destroyed with their runners; nothing runs any more.
  runners.clear();
  spare.clear();
}

RoutineRunner* RoutineScheduler::Running() { return runningRunner; }

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, std::string_view name) {
  if (!routine.IsValid() || routine.IsDone()) return {};
  std::unique_ptr<RoutineRunner> runner;
  if (!spare.empty() && !isCompacting) {
    runner = std::move(spare.back());
    spare.pop_back();
    // Its root is already empty; the name keeps its buffer.
    runner->leaf = {};
    runner->wait = {};
    runner->isRunning = runner->isStopRequested = runner->isFinished = runner->isTransferPending = false;
  } else {
    runner = std::make_unique<RoutineRunner>();
  }
  runner->owner = &owner;
  runner->name.assign(name);
  runner->id = nextId++;
  runner->root = std::move(routine);
  runner->root.handle.promise().runner = runner.get();
  runner->leaf = runner->root.handle;
  RoutineRunner* raw = runner.get();
  runners.push_back(std::move(runner));
  ++owner.routineCount;
  // Copied before the step, since a routine that ends without waiting is compacted inside RunStep
  // and its runner may already be a spare.
  RoutineId id{raw->id};
  RunStep(*raw);
  return id;
}

void RoutineScheduler::RunStep(RoutineRunner& runner) {
  // Steps nest when a routine starts another one, so the outer runner is put back afterwards.
  RoutineRunner* previous = runningRunner;
  runningRunner = &runner;
  runner.isRunning = true;
  runner.wait = {};
  ++resumeDepth;
  do {
    runner.isTransferPending = false;
    runner.leaf.resume();
  } while (kRoutineResumeLoop && runner.isTransferPending);
  --resumeDepth;
  runner.isRunning = false;
  runningRunner = previous;
  if (runner.isFinished || runner.isStopRequested) {
    runner.isStopRequested = true;
    isDirty = true;
    // Stop calls made during the step have already cleared the owner and lowered its count, so
    // this keeps the count from dropping twice.
    if (runner.owner) {
      --runner.owner->routineCount;
      runner.owner = nullptr;
    }
  }
  Compact();
}

// A routine that stops itself still runs to its next suspension, and is collected after that. Ids
// start at 1 and are not reused, so a stale id or 0 matches nothing.
void RoutineScheduler::Stop(RoutineId id) {
  for (auto& r : runners)
    if (r && r->id == id.value && !r->isStopRequested) {
      r->isStopRequested = true;
      if (r->owner) {
        --r->owner->routineCount;
        r->owner = nullptr;
      }
      isDirty = true;
    }
  Compact();
}

void RoutineScheduler::StopNamed(Component& owner, std::string_view name) {
  if (owner.routineCount == 0) return;
  for (auto& r : runners)
    if (r && r->owner == &owner && r->name == name && !r->isStopRequested) {
      r->isStopRequested = true;
      --owner.routineCount;
      r->owner = nullptr;
      isDirty = true;
    }
  Compact();
}

void RoutineScheduler::StopAll(Component& owner) {
  if (owner.routineCount == 0) return;
  for (auto& r : runners)
    if (r && r->owner == &owner && !r->isStopRequested) {
      r->isStopRequested = true;
      r->owner = nullptr;
      isDirty = true;
    }
  owner.routineCount = 0;
  Compact();
}

void RoutineScheduler::Compact() {
  // Never while a routine is executing: its frame must not be destroyed under it.
  if (!isDirty || resumeDepth > 0 || isCompacting) return;
  isCompacting = true;
  isDirty = false;
  const size_t firstDead = spare.size();
  size_t kept = 0;
  // Packs the survivors in order: with A, B stopped and C, A stays in slot 0, C moves to slot 1
  // and B goes to spare. Frames are destroyed only after this loop, because their destructors may
  // append to runners.
  for (auto& r : runners) {
    if (r && !r->isStopRequested)
      runners[kept++] = std::move(r);
    else if (r)
      spare.push_back(std::move(r));
  }
  runners.resize(kept);
  // Frame destructors may stop further routines (collected next time) or start new ones (which
  // take no spare runner meanwhile, so these indices hold).
  for (size_t i = firstDead; i < spare.size(); ++i) spare[i]->root = Routine();
  isCompacting = false;
}

void RoutineScheduler::Resume(uint64_t frame, double gameTime, double realTime) {
  // Routines started during this pass are appended and first resumed next frame.
  size_t count = runners.size();
  for (size_t i = 0; i < count && i < runners.size(); ++i) {
    RoutineRunner* r = runners[i].get();
    if (!r || r->isStopRequested || r->isFinished) continue;
    const RoutineWait& w = r->wait;
    if (w.sinceFrame >= frame) continue;  // set during this frame
    bool isDue = false;
    switch (w.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::NextFrame: isDue = true; break;
      // The tolerance absorbs the rounding of clocks summed in fixed steps of 1/60 s.
      case RoutineWait::Kind::GameTime: isDue = gameTime >= w.until - kClockTolerance; break;
      case RoutineWait::Kind::RealTime: isDue = realTime >= w.until - kClockTolerance; break;
      case RoutineWait::Kind::Condition: isDue = w.poll(w.context, w.data); break;
    }
    if (!isDue) continue;
    // The extra depth holds back the Compact at the end of RunStep, which would shift runners
    // under this loop's index. One Compact after the loop collects them all.
    ++resumeDepth;
    RunStep(*r);
    --resumeDepth;
  }
  Compact();
}

// Stopped runners may still sit in the list until Compact, so the list's size would be too high.
size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(
      std::count_if(runners.begin(), runners.end(), [](const auto& r) { return r && !r->isStopRequested; }));
}

}  // namespace kp
