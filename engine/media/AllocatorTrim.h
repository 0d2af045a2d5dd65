// Internal to media: asks the C allocator to give freed memory back to the system
// (AllocatorTrimDesktop.cpp: glibc; AllocatorTrimWeb.cpp: nothing, a WebAssembly memory never shrinks).
#pragma once

namespace kp {

// Once, before the first decoder thread: allocator settings that let freed pictures be given back.
void LimitAllocatorArenas();
// Gives the free memory at the tops of the allocator's arenas back.
void TrimAllocator();

}  // namespace kp
