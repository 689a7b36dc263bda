// Lane moves that the integral and Haar kernels need beyond the core vector vocabulary.
#pragma once

#include <emmintrin.h>

#include "core/simd.h"

namespace ruk::simd {

// Every lane moves `Lanes` places toward the high end; zeros enter at lane 0.
template <int Lanes>
inline i32x4 ShiftLanesUp(i32x4 v) {
  return i32x4(_mm_slli_si128(__m128i(v), 4 * Lanes));
}
// Lane 3 in every lane.
inline i32x4 SplatLast(i32x4 v) { return i32x4(_mm_shuffle_epi32(__m128i(v), 0xFF)); }
inline f64x2 SplatHigh(f64x2 v) { return f64x2(_mm_unpackhi_pd(__m128d(v), __m128d(v))); }

// Running sums across the four lanes: lane k becomes v[0] + ... + v[k], wrapping.
inline i32x4 PrefixSum(i32x4 v) {
  v += ShiftLanesUp<1>(v);
  return v + ShiftLanesUp<2>(v);
}

// Four bytes widened to 32-bit lanes.
inline i32x4 LoadBytes4(const uint8_t* p) {
  int32_t word;
  std::memcpy(&word, p, sizeof word);
  const __m128i zero = _mm_setzero_si128();
  return i32x4(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero));
}

inline f64x2 Sqrt(f64x2 v) { return f64x2(_mm_sqrt_pd(__m128d(v))); }

}  // namespace ruk::simd
