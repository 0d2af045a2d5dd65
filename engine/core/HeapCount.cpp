// A counting operator new: plain malloc, each call counted in kp::heap (the frame statistics of
// --stats; the allocation checks of tests and benchmarks). Programs that want the count link the
// object library kp_heap_count; it must be the only replacement of operator new in the program.
#include <cstdlib>
#include <new>

#include "engine/core/HeapCounter.h"

// The allocator pairs malloc with free; GCC's inliner cannot see that new and delete match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
void* Allocate(std::size_t size) {
  kp::heap::CountAllocation();
  return std::malloc(size ? size : 1);
}
struct MarkCounted {
  MarkCounted() { kp::heap::isCounted.store(true); }
} markCounted;
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
