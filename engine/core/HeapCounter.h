// A count of heap allocations, for the frame statistics and for tests and benchmarks that check a
// path allocates nothing. The operator new of kp_heap_count (engine/core/HeapCount.cpp) reports
// here; programs that do not link it, and sanitizer builds, read IsCounted() as false.
#pragma once
#include <atomic>
#include <cstdint>

namespace kp::heap {

// Every thread's allocations since the start; relaxed, so cheap enough to call from operator new.
inline std::atomic<uint64_t> allocationCount{0};
// Set once by a program whose operator new reports here.
inline std::atomic<bool> isCounted{false};

inline void CountAllocation() noexcept { allocationCount.fetch_add(1, std::memory_order_relaxed); }
inline uint64_t Allocations() noexcept { return allocationCount.load(std::memory_order_relaxed); }
inline bool IsCounted() noexcept { return isCounted.load(std::memory_order_relaxed); }

}  // namespace kp::heap
