// How control passes from one routine to the next (a nested routine starting, a finished one's
// caller going on). Natively the awaiter returns the next coroutine (symmetric transfer, a tail
// call); WebAssembly without its tail-call feature (Safari before 18.2) cannot make that call, so
// there the awaiter suspends and the scheduler's resume loop (RoutineScheduler::RunStep) resumes
// the runner's leaf while a transfer is pending.
#pragma once
#include "engine/core/StdCoroutine.h"

namespace kp {

struct RoutineRunner;

#if defined(__wasm__) && !defined(__wasm_tail_call__)
inline constexpr bool kRoutineResumeLoop = true;
using RoutineTransfer = void;
#else
inline constexpr bool kRoutineResumeLoop = false;
using RoutineTransfer = std::coroutine_handle<>;
#endif

// Hands control to next, which the runner's leaf already names; an empty next goes back to whoever
// resumed the routine. A routine outside any runner resumes next directly.
RoutineTransfer TransferTo(RoutineRunner* runner, std::coroutine_handle<> next) noexcept;

}  // namespace kp
