// 16-byte vectors. Arithmetic, comparisons, shifts, bitwise operations and `c ? a : b` are the language's own
// operators on these types; the few SSE2 operations that operators cannot say are named here.
//
// Comparisons yield lanes of all ones or all zeros of the signed lane type of the same width.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ruk::simd {

using u8x16 = uint8_t __attribute__((vector_size(16)));
using i8x16 = int8_t __attribute__((vector_size(16)));
using u16x8 = uint16_t __attribute__((vector_size(16)));
using i16x8 = int16_t __attribute__((vector_size(16)));
using u32x4 = uint32_t __attribute__((vector_size(16)));
using i32x4 = int32_t __attribute__((vector_size(16)));
using u64x2 = uint64_t __attribute__((vector_size(16)));
using i64x2 = int64_t __attribute__((vector_size(16)));
using f32x4 = float __attribute__((vector_size(16)));
using f64x2 = double __attribute__((vector_size(16)));

template <class V>
inline constexpr int kLanes = int(sizeof(V) / sizeof(V{}[0]));

// Unaligned loads and stores of whole vectors.
template <class V>
inline V Load(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
inline void Store(void* p, V v) {
  std::memcpy(p, &v, sizeof v);
}
// Every lane set to s, bit for bit: -0.0 and signalling NaNs arrive unchanged.
template <class V, class S>
inline V Splat(S s) {
  using Lane = std::remove_cv_t<std::remove_reference_t<decltype(V{}[0])>>;
  const Lane lane = static_cast<Lane>(s);
  if constexpr (std::is_same_v<Lane, float>) {
    return V(_mm_set1_ps(lane));
  } else if constexpr (std::is_same_v<Lane, double>) {
    return V(_mm_set1_pd(lane));
  } else if constexpr (sizeof(Lane) == 1) {
    return V(_mm_set1_epi8(char(lane)));
  } else if constexpr (sizeof(Lane) == 2) {
    return V(_mm_set1_epi16(short(lane)));
  } else if constexpr (sizeof(Lane) == 4) {
    return V(_mm_set1_epi32(int(lane)));
  } else {
    return V(_mm_set1_epi64x((long long)(lane)));
  }
}
// Reinterprets the 16 bytes as another lane type.
template <class To, class From>
inline To As(From v) {
  return reinterpret_cast<To>(v);
}

inline __m128i I(u8x16 v) { return __m128i(v); }
inline __m128i I(i8x16 v) { return __m128i(v); }
inline __m128i I(u16x8 v) { return __m128i(v); }
inline __m128i I(i16x8 v) { return __m128i(v); }
inline __m128i I(u32x4 v) { return __m128i(v); }
inline __m128i I(i32x4 v) { return __m128i(v); }
inline __m128i I(u64x2 v) { return __m128i(v); }

// Lane-wise extremes and saturating arithmetic where SSE2 has them.
inline u8x16 Min(u8x16 a, u8x16 b) { return u8x16(_mm_min_epu8(I(a), I(b))); }
inline u8x16 Max(u8x16 a, u8x16 b) { return u8x16(_mm_max_epu8(I(a), I(b))); }
inline i16x8 Min(i16x8 a, i16x8 b) { return i16x8(_mm_min_epi16(I(a), I(b))); }
inline i16x8 Max(i16x8 a, i16x8 b) { return i16x8(_mm_max_epi16(I(a), I(b))); }
inline u8x16 AddSat(u8x16 a, u8x16 b) { return u8x16(_mm_adds_epu8(I(a), I(b))); }
inline u8x16 SubSat(u8x16 a, u8x16 b) { return u8x16(_mm_subs_epu8(I(a), I(b))); }
inline u16x8 AddSat(u16x8 a, u16x8 b) { return u16x8(_mm_adds_epu16(I(a), I(b))); }
inline u16x8 SubSat(u16x8 a, u16x8 b) { return u16x8(_mm_subs_epu16(I(a), I(b))); }
inline i16x8 AddSat(i16x8 a, i16x8 b) { return i16x8(_mm_adds_epi16(I(a), I(b))); }
inline i16x8 SubSat(i16x8 a, i16x8 b) { return i16x8(_mm_subs_epi16(I(a), I(b))); }
// SSE2 has no 16u extremes; the saturating difference says them exactly.
inline u16x8 Min(u16x8 a, u16x8 b) { return a - SubSat(a, b); }
inline u16x8 Max(u16x8 a, u16x8 b) { return b + SubSat(a, b); }
// minps and maxps: the second operand wins ties and NaNs, as `a < b ? a : b` does.
inline f32x4 Min(f32x4 a, f32x4 b) { return f32x4(_mm_min_ps(__m128(a), __m128(b))); }
inline f32x4 Max(f32x4 a, f32x4 b) { return f32x4(_mm_max_ps(__m128(a), __m128(b))); }
inline f64x2 Min(f64x2 a, f64x2 b) { return f64x2(_mm_min_pd(__m128d(a), __m128d(b))); }
inline f64x2 Max(f64x2 a, f64x2 b) { return f64x2(_mm_max_pd(__m128d(a), __m128d(b))); }

// Clears the sign bits: exact for every value, NaN included.
inline f32x4 Abs(f32x4 v) { return As<f32x4>(As<u32x4>(v) & 0x7FFFFFFFu); }
inline f64x2 Abs(f64x2 v) { return As<f64x2>(As<u64x2>(v) & 0x7FFFFFFFFFFFFFFFull); }

// Sums of absolute differences of bytes, per 8-byte half.
inline u64x2 SumAbsDiff(u8x16 a, u8x16 b) { return u64x2(_mm_sad_epu8(I(a), I(b))); }
// Adjacent 16-bit products summed into 32-bit lanes.
inline i32x4 MulAddPairs(i16x8 a, i16x8 b) { return i32x4(_mm_madd_epi16(I(a), I(b))); }

// Widening: the low or high half of the lanes, zero- or sign-extended.
inline u16x8 WidenLow(u8x16 v) { return u16x8(_mm_unpacklo_epi8(I(v), _mm_setzero_si128())); }
inline u16x8 WidenHigh(u8x16 v) { return u16x8(_mm_unpackhi_epi8(I(v), _mm_setzero_si128())); }
inline u32x4 WidenLow(u16x8 v) { return u32x4(_mm_unpacklo_epi16(I(v), _mm_setzero_si128())); }
inline u32x4 WidenHigh(u16x8 v) { return u32x4(_mm_unpackhi_epi16(I(v), _mm_setzero_si128())); }
inline u64x2 WidenLow(u32x4 v) { return u64x2(_mm_unpacklo_epi32(I(v), _mm_setzero_si128())); }
inline u64x2 WidenHigh(u32x4 v) { return u64x2(_mm_unpackhi_epi32(I(v), _mm_setzero_si128())); }
inline i32x4 WidenLow(i16x8 v) { return i32x4(_mm_srai_epi32(_mm_unpacklo_epi16(I(v), I(v)), 16)); }
inline i32x4 WidenHigh(i16x8 v) { return i32x4(_mm_srai_epi32(_mm_unpackhi_epi16(I(v), I(v)), 16)); }

// Exact conversions between lane types.
inline f32x4 ToFloat(i32x4 v) { return f32x4(_mm_cvtepi32_ps(I(v))); }
inline f32x4 ToFloat(u32x4 v) { return ToFloat(As<i32x4>(v)); }  // for values below 2^31
inline f64x2 ToDoubleLow(f32x4 v) { return f64x2(_mm_cvtps_pd(__m128(v))); }
inline f64x2 ToDoubleHigh(f32x4 v) { return f64x2(_mm_cvtps_pd(_mm_movehl_ps(__m128(v), __m128(v)))); }
inline f64x2 ToDoubleLow(i32x4 v) { return f64x2(_mm_cvtepi32_pd(I(v))); }
inline f64x2 ToDoubleHigh(i32x4 v) { return f64x2(_mm_cvtepi32_pd(_mm_unpackhi_epi64(I(v), I(v)))); }
// Unsigned 32-bit lanes as exact doubles without a conversion instruction: placed under the exponent of 2^52, a
// lane reads 2^52 + v, and subtracting 2^52 leaves v exactly.
inline f64x2 ExactDoubleLow(u32x4 v) {
  return f64x2(_mm_castsi128_pd(_mm_unpacklo_epi32(I(v), _mm_set1_epi32(0x43300000)))) - 0x1p52;
}
inline f64x2 ExactDoubleHigh(u32x4 v) {
  return f64x2(_mm_castsi128_pd(_mm_unpackhi_epi32(I(v), _mm_set1_epi32(0x43300000)))) - 0x1p52;
}
// Two doubles rounded to float in the low half, zeros in the high half.
inline f32x4 ToFloatLow(f64x2 v) { return f32x4(_mm_cvtpd_ps(__m128d(v))); }
// Two doubles rounded to float each, then joined into one vector: low from `low`, high from `high`.
inline f32x4 ToFloat(f64x2 low, f64x2 high) {
  return f32x4(_mm_movelh_ps(_mm_cvtpd_ps(__m128d(low)), _mm_cvtpd_ps(__m128d(high))));
}

// Truncation toward zero to 32-bit lanes; a NaN or a value outside the int32 range gives INT32_MIN. From two
// doubles vectors, the low lanes come from `low` and the high from `high`.
inline i32x4 Truncate(f32x4 v) { return i32x4(_mm_cvttps_epi32(__m128(v))); }
inline i32x4 Truncate(f64x2 low, f64x2 high) {
  return i32x4(_mm_unpacklo_epi64(_mm_cvttpd_epi32(__m128d(low)), _mm_cvttpd_epi32(__m128d(high))));
}

// All ones in the lanes where `a` or `b` is a NaN, zeros elsewhere.
inline i32x4 Unordered(f32x4 a, f32x4 b) { return i32x4(_mm_cmpunord_ps(__m128(a), __m128(b))); }
inline i64x2 Unordered(f64x2 a, f64x2 b) { return i64x2(_mm_cmpunord_pd(__m128d(a), __m128d(b))); }

// Saturating narrowing: signed 16-bit lanes to bytes clamped to 0 .. 255, signed 32-bit lanes to signed 16-bit;
// low from `low`, high from `high`.
inline u8x16 PackUnsigned(i16x8 low, i16x8 high) { return u8x16(_mm_packus_epi16(I(low), I(high))); }
inline i16x8 PackSigned(i32x4 low, i32x4 high) { return i16x8(_mm_packs_epi32(I(low), I(high))); }
// The lanes of the low or high halves of `a` and `b`, alternating: a0 b0 a1 b1 ...
inline i16x8 InterleaveLow(i16x8 a, i16x8 b) { return i16x8(_mm_unpacklo_epi16(I(a), I(b))); }
inline i16x8 InterleaveHigh(i16x8 a, i16x8 b) { return i16x8(_mm_unpackhi_epi16(I(a), I(b))); }
inline i32x4 InterleaveLow(i32x4 a, i32x4 b) { return i32x4(_mm_unpacklo_epi32(I(a), I(b))); }
inline i32x4 InterleaveHigh(i32x4 a, i32x4 b) { return i32x4(_mm_unpackhi_epi32(I(a), I(b))); }
inline u8x16 InterleaveLow(u8x16 a, u8x16 b) { return u8x16(_mm_unpacklo_epi8(I(a), I(b))); }
inline u8x16 InterleaveHigh(u8x16 a, u8x16 b) { return u8x16(_mm_unpackhi_epi8(I(a), I(b))); }
// Signed 16-bit lanes to signed bytes clamped to -128 .. 127; low from `low`, high from `high`.
inline i8x16 PackSigned(i16x8 low, i16x8 high) { return i8x16(_mm_packs_epi16(I(low), I(high))); }
// The high 16 bits of each unsigned 16-bit product.
inline u16x8 MulHigh(u16x8 a, u16x8 b) { return u16x8(_mm_mulhi_epu16(I(a), I(b))); }

// Four bytes widened to 32-bit lanes.
inline i32x4 LoadBytes4(const uint8_t* p) {
  int32_t word;
  std::memcpy(&word, p, sizeof word);
  const __m128i zero = _mm_setzero_si128();
  return i32x4(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero));
}
// Two floats from memory widened to doubles: one cvtps2pd with a memory operand.
inline f64x2 LoadTwoAsDouble(const float* p) {
  double bits;
  std::memcpy(&bits, p, sizeof bits);
  return f64x2(_mm_cvtps_pd(_mm_castpd_ps(_mm_set_sd(bits))));
}
// Eight bytes into the low half, zeros in the high half; the low half stored as eight bytes.
template <class V>
inline V LoadLow(const void* p) {
  return V(_mm_loadl_epi64(static_cast<const __m128i*>(p)));
}
template <class V>
inline void StoreLow(void* p, V v) {
  static_assert(sizeof(V) == 16, "a 16-byte vector");
  _mm_storel_epi64(static_cast<__m128i*>(p), __m128i(v));
}
// A double rounded to float and widened back: the value a float row would hold.
inline f64x2 RoundToFloat(f64x2 v) { return f64x2(_mm_cvtps_pd(_mm_cvtpd_ps(__m128d(v)))); }
inline double RoundToFloat(double v) { return double(float(v)); }
// Correctly rounded square roots.
inline f64x2 Sqrt(f64x2 v) { return f64x2(_mm_sqrt_pd(__m128d(v))); }

// Moves of the whole vector: every byte `Bytes` places, or every lane `Lanes` places, toward the high end (up)
// or the low end (down), zeros entering.
template <int Bytes, class V>
inline V ShiftBytesUp(V v) {
  static_assert(sizeof(V) == 16 && Bytes >= 0 && Bytes <= 16, "a 16-byte vector and a move within it");
  return V(_mm_slli_si128(__m128i(v), Bytes));
}
template <int Bytes, class V>
inline V ShiftBytesDown(V v) {
  static_assert(sizeof(V) == 16 && Bytes >= 0 && Bytes <= 16, "a 16-byte vector and a move within it");
  return V(_mm_srli_si128(__m128i(v), Bytes));
}
template <int Lanes, class V>
inline V ShiftLanesUp(V v) {
  return ShiftBytesUp<Lanes* int(sizeof(V{}[0]))>(v);
}
template <int Lanes, class V>
inline V ShiftLanesDown(V v) {
  return ShiftBytesDown<Lanes* int(sizeof(V{}[0]))>(v);
}
// The last lane, or the high lane, in every lane.
inline i32x4 SplatLast(i32x4 v) { return i32x4(_mm_shuffle_epi32(__m128i(v), 0xFF)); }
inline u16x8 SplatLast(u16x8 v) {
  const __m128i high = _mm_shufflehi_epi16(I(v), 0xFF);
  return u16x8(_mm_unpackhi_epi64(high, high));
}
inline f64x2 SplatHigh(f64x2 v) { return f64x2(_mm_unpackhi_pd(__m128d(v), __m128d(v))); }
// The high lane of `a` then the low lane of `b`: the pair that straddles them in a row.
inline f64x2 Straddle(f64x2 a, f64x2 b) { return f64x2(_mm_shuffle_pd(__m128d(a), __m128d(b), 1)); }
// Lanes 0 2 1 3: the even lanes in the low half, the odd lanes in the high half.
inline f32x4 SplitEvenOdd(f32x4 v) { return f32x4(_mm_shuffle_ps(__m128(v), __m128(v), _MM_SHUFFLE(3, 1, 2, 0))); }
// Running sums across the four lanes: lane k becomes v[0] + ... + v[k], wrapping.
inline i32x4 PrefixSum(i32x4 v) {
  v += ShiftLanesUp<1>(v);
  return v + ShiftLanesUp<2>(v);
}

// Lane masks as one bit per lane, lane 0 in bit 0: sixteen 16-bit masks from two vectors, sixteen 32-bit masks
// from four.
inline unsigned MaskBits(i16x8 a, i16x8 b) { return unsigned(_mm_movemask_epi8(_mm_packs_epi16(I(a), I(b)))); }
inline unsigned MaskBits(i32x4 a, i32x4 b, i32x4 c, i32x4 d) {
  return unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(I(a), I(b)), _mm_packs_epi32(I(c), I(d)))));
}
// Two vectors of 64-bit lane masks as one of 32-bit lane masks: the low lanes from `low`, the high from `high`.
inline i32x4 NarrowMasks(i64x2 low, i64x2 high) {
  return i32x4(_mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(__m128i(low)), _mm_castsi128_ps(__m128i(high)), _MM_SHUFFLE(2, 0, 2, 0))));
}
// The smallest of the eight lanes.
inline int16_t MinLane(i16x8 v) {
  __m128i m = I(v);
  m = _mm_min_epi16(m, _mm_shuffle_epi32(m, 0x4E));
  m = _mm_min_epi16(m, _mm_shuffle_epi32(m, 0xB1));
  m = _mm_min_epi16(m, _mm_shufflelo_epi16(m, 0xB1));
  return int16_t(_mm_cvtsi128_si32(m));
}

// The top bit of every byte as a bit per byte: for a comparison mask of bytes, a bit per lane. Any 16-byte
// vector is taken (the compilers differ in the lane type of a byte comparison).
template <class V>
inline int MoveMask(V v) {
  static_assert(sizeof(V) == 16, "a 16-byte vector");
  return _mm_movemask_epi8(__m128i(v));
}

// Horizontal sums.
inline uint64_t SumLanes(u64x2 v) { return v[0] + v[1]; }
inline int64_t SumLanes(i64x2 v) { return v[0] + v[1]; }

}  // namespace ruk::simd
