// A counting operator new: plain malloc, each call counted in kp::heap (the frame statistics of
// --stats; the allocation checks of tests and benchmarks). Programs that want the count link the
// object library kp_heap_count; it must be the only replacement of operator new in the program.
#include <cstdlib>
#include <new>

#include "engine/core/HeapCounter.h"

// Sanitizers bring their own operator new and check that every block goes back the way it came;
// replacing only some of the forms breaks that check, so sanitizer builds count nothing.
#if defined(__SANITIZE_ADDRESS__)
#define KP_HEAP_COUNT_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KP_HEAP_COUNT_OFF 1
#endif
#endif

#ifndef KP_HEAP_COUNT_OFF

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
// Over-aligned types (transforms sit on cache lines).
void* operator new(std::size_t size, std::align_val_t align) {
  const std::size_t a = static_cast<std::size_t>(align);
  kp::heap::CountAllocation();
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif  // KP_HEAP_COUNT_OFF
