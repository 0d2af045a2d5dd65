// Owns the running routines and resumes those whose wait is due, once per frame.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace kp {

class Component;

struct RoutineRunner {
  Component* owner = nullptr;
  std::string name;
  uint64_t id = 0;
  Routine root;
  std::coroutine_handle<> leaf;  // innermost routine, the one to resume
  RoutineWait wait;
  bool isRunning = false;
  bool isStopRequested = false;
  bool isFinished = false;
  bool isTransferPending = false;  // the resume loop goes on with leaf (RoutineTransfer.h)
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineId Start(Component& owner, Routine routine, std::string_view name);
  void Stop(RoutineId id);
  void StopNamed(Component& owner, std::string_view name);
  void StopAll(Component& owner);
  // Resumes every routine whose wait is due this frame.
  void Resume(uint64_t frame, double gameTime, double realTime);
  size_t Count() const;

  // The runner of the routine executing right now (for the wait awaitables).
  static RoutineRunner* Running();

 private:
  void RunStep(RoutineRunner& runner);
  void Finish(size_t index);
  void Compact();
  std::vector<std::unique_ptr<RoutineRunner>> runners;
  // Runners of ended routines, their frames destroyed, kept for the next starts: starting a
  // routine in steady state allocates nothing.
  std::vector<std::unique_ptr<RoutineRunner>> spare;
  uint64_t nextId = 1;
  int resumeDepth = 0;
  bool isDirty = false;
  bool isCompacting = false;
};

}  // namespace kp
