// Four pixels at a time as float lanes: exact conversions from 8u, 16u and 32f rows, and masks of four pixels
// widened to 32-bit lanes.
#pragma once

#include <cstdint>
#include <cstring>

#include "simd.h"

namespace ruk {

inline simd::f32x4 LoadFour(const uint8_t* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  const __m128i bytes = _mm_cvtsi32_si128(int(word));
  const __m128i zero = _mm_setzero_si128();
  return simd::ToFloat(simd::i32x4(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
}
inline simd::f32x4 LoadFour(const uint16_t* p) {
  const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return simd::ToFloat(simd::i32x4(_mm_unpacklo_epi16(words, _mm_setzero_si128())));
}
inline simd::f32x4 LoadFour(const float* p) { return simd::Load<simd::f32x4>(p); }

// All ones in lane i where mask byte i is not 0.
inline simd::i32x4 MaskFour(const uint8_t* mask) {
  uint32_t word;
  std::memcpy(&word, mask, sizeof word);
  const __m128i bytes = _mm_cvtsi32_si128(int(word));
  const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, bytes), _mm_unpacklo_epi8(bytes, bytes));
  return simd::i32x4(_mm_cmpeq_epi32(wide, _mm_setzero_si128())) == 0;
}

// Where `select` is set, the bits of `chosen`; elsewhere the bits of `kept`.
inline simd::f32x4 Blend(simd::i32x4 select, simd::f32x4 chosen, simd::f32x4 kept) {
  using namespace simd;
  return As<f32x4>((As<i32x4>(chosen) & select) | (As<i32x4>(kept) & ~select));
}

}  // namespace ruk
