// The SHA-256 block function on the x86 SHA extensions (four rounds per pair of sha256rnds2).
#include "engine/catalog/Sha256.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kp::detail {

extern const uint32_t kSha256K[64];

#if defined(__x86_64__) || defined(__i386__)

bool Sha256HasNi() {
  static const bool hasNi = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
  return hasNi;
}

// May run only where Sha256HasNi() is true, as the instructions do not exist elsewhere. data must
// hold count * 64 bytes; with a count of 0 the state comes back unchanged.
__attribute__((target("sha,sse4.1"))) void Sha256CompressNi(uint32_t state[8], const uint8_t* data, size_t count) {
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The instructions keep the state as ABEF and CDGH.
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
  __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
  // tmp holds CDAB and state1 EFGH, highest word first. Joining their inner halves gives ABEF; the
  // blend on the next line gives CDGH.
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);

  for (; count > 0; --count, data += 64) {
    const __m128i abefSaved = state0, cdghSaved = state1;
    __m128i w[4];  // the last four groups of four schedule words
#pragma GCC unroll 16
    for (int j = 0; j < 16; ++j) {
      __m128i group;
      if (j < 4) {
        // SHA-256 reads the message as big-endian words, hence the byte swap.
        group = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * j)), byteSwap);
      } else {
        // w is a ring: before it is overwritten, w[j & 3] still holds group j - 4. For j = 4 the
        // alignr picks words 9 to 12, the "t - 7" terms of words 16 to 19.
        __m128i partial = _mm_sha256msg1_epu32(w[j & 3], w[(j - 3) & 3]);
        partial = _mm_add_epi32(partial, _mm_alignr_epi8(w[(j - 1) & 3], w[(j - 2) & 3], 4));
        group = _mm_sha256msg2_epu32(partial, w[(j - 1) & 3]);
      }
      w[j & 3] = group;
      // The aligned load needs the constants on a 16-byte boundary.
      __m128i message = _mm_add_epi32(group, _mm_load_si128(reinterpret_cast<const __m128i*>(&kSha256K[4 * j])));
      // Each call does two rounds and the roles swap, so after the second call state0 is ABEF
      // again.
      state1 = _mm_sha256rnds2_epu32(state1, state0, message);
      message = _mm_shuffle_epi32(message, 0x0E);
      state0 = _mm_sha256rnds2_epu32(state0, state1, message);
    }
    state0 = _mm_add_epi32(state0, abefSaved);
    state1 = _mm_add_epi32(state1, cdghSaved);
  }

  tmp = _mm_shuffle_epi32(state0, 0x1B);
  state1 = _mm_shuffle_epi32(state1, 0xB1);
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);
  state1 = _mm_alignr_epi8(state1, tmp, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}

#else

bool Sha256HasNi() { return false; }
void Sha256CompressNi(uint32_t state[8], const uint8_t* data, size_t count) { Sha256CompressPortable(state, data, count); }

#endif

}  // namespace kp::detail
