// Four pixels at a time as float lanes: exact conversions from 8u, 16u and 32f rows, and masks of four pixels
// widened to 32-bit lanes.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/simd.h"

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

namespace ruk {

// 16 bytes of pixels, or of mask bytes, as four vectors of four 32-bit lanes: values converted exactly to
// float, or masks of all ones where the byte is not 0.
struct Sixteen {
  simd::f32x4 lanes[4];
};
inline Sixteen LoadSixteenValues(const uint8_t* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero = _mm_setzero_si128();
  const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
  return {{simd::ToFloat(simd::i32x4(_mm_unpacklo_epi16(lo, zero))),
           simd::ToFloat(simd::i32x4(_mm_unpackhi_epi16(lo, zero))),
           simd::ToFloat(simd::i32x4(_mm_unpacklo_epi16(hi, zero))),
           simd::ToFloat(simd::i32x4(_mm_unpackhi_epi16(hi, zero)))}};
}
struct SixteenMasks {
  simd::i32x4 lanes[4];
};
inline SixteenMasks LoadSixteenMasks(const uint8_t* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i set = _mm_xor_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_set1_epi8(-1));
  const __m128i lo = _mm_unpacklo_epi8(set, set), hi = _mm_unpackhi_epi8(set, set);
  return {{simd::i32x4(_mm_unpacklo_epi16(lo, lo)), simd::i32x4(_mm_unpackhi_epi16(lo, lo)),
           simd::i32x4(_mm_unpacklo_epi16(hi, hi)), simd::i32x4(_mm_unpackhi_epi16(hi, hi))}};
}

}  // namespace ruk
