#include "engine/media/AllocatorTrim.h"

namespace kp {

// One allocator for every thread, and a memory that only grows: nothing to set, nothing to give back.
void LimitAllocatorArenas() {}
void TrimAllocator() {}

}  // namespace kp
