#include <malloc.h>

#include "engine/media/AllocatorTrim.h"

namespace kp {

// Decoder threads free their pictures and packets into allocator arenas of their own, which keep
// the pages after the player closes (46 MB at 1080p): glibc raises its trim threshold to twice the
// largest block it unmapped, so arena tops of a few MB stay, and malloc_trim never shrinks the
// top of a thread's arena. So: two arenas at most (decoding allocates little per picture; its
// buffers come from pools), pictures above 1 MB mapped and unmapped on their own, and tops above
// 1 MB trimmed; TrimAllocator then trims what is left in the bins.
void LimitAllocatorArenas() {
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 20);
}

void TrimAllocator() { malloc_trim(0); }

}  // namespace kp
