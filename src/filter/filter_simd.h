// The SSE2 operations that the filters need beyond those of simd.h.
#pragma once

#include <emmintrin.h>

#include <cstring>

#include "core/simd.h"

namespace ruk::simd {

// The high 16 bits of each unsigned 16-bit product.
inline u16x8 MulHigh(u16x8 a, u16x8 b) { return u16x8(_mm_mulhi_epu16(I(a), I(b))); }
// Signed 16-bit lanes to bytes, saturated to 0 .. 255: low from `low`, high from `high`.
inline u8x16 PackUnsigned(i16x8 low, i16x8 high) { return u8x16(_mm_packus_epi16(I(low), I(high))); }
// Signed 32-bit lanes to signed 16-bit, saturated.
inline i16x8 PackSigned(i32x4 low, i32x4 high) { return i16x8(_mm_packs_epi32(I(low), I(high))); }
// Two floats from memory widened to doubles: one cvtps2pd with a memory operand.
inline f64x2 LoadTwoAsDouble(const float* p) {
  double bits;
  std::memcpy(&bits, p, sizeof bits);
  return f64x2(_mm_cvtps_pd(_mm_castpd_ps(_mm_set_sd(bits))));
}
// A double rounded to float and widened back: the value a float row would hold.
inline f64x2 RoundToFloat(f64x2 v) { return f64x2(_mm_cvtps_pd(_mm_cvtpd_ps(__m128d(v)))); }
inline double RoundToFloat(double v) { return double(float(v)); }

}  // namespace ruk::simd
