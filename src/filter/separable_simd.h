// Vector forms of the separable engine's weighted sums, each giving the bits of its scalar form in
// separable_arithmetic.h under the bound that the stage checks before it takes this path.
//
// Integer sums: while the sum of |tap| times the largest value stays below 2^31, pmaddwd forms every partial sum
// exactly, and the sum rounded to float (cvtdq2ps) is the Once form's float. Up to 2^24 every partial sum of the
// Running form is an exact float as well, so the same integer sum serves it.
//
// Scaling: a float sum times a reciprocal that is a power of two is exact in float; any other reciprocal is
// multiplied in double, where the product of two floats is exact, before the truncation.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "filter/filter_simd.h"

namespace ruk::simd {

inline i16x8 PairTaps(int first, int second) {
  const int32_t pair = int32_t(uint32_t(uint16_t(first)) | (uint32_t(uint16_t(second)) << 16));
  return As<i16x8>(i32x4{pair, pair, pair, pair});
}
inline i16x8 InterleaveLow(i16x8 a, i16x8 b) { return i16x8(_mm_unpacklo_epi16(I(a), I(b))); }
inline i16x8 InterleaveHigh(i16x8 a, i16x8 b) { return i16x8(_mm_unpackhi_epi16(I(a), I(b))); }

// Eight values as signed 16-bit lanes.
inline i16x8 LoadLanes(const uint8_t* p) {
  int64_t bytes;
  std::memcpy(&bytes, p, 8);
  return As<i16x8>(WidenLow(As<u8x16>(i64x2{bytes, 0})));
}
inline i16x8 LoadLanes(const int16_t* p) { return Load<i16x8>(p); }

// The taps of a stage in pairs for pmaddwd: pairs[i] holds taps 2i and 2i + 1 (0 past the last).
struct TapPairs {
  static constexpr int kMaxTaps = 64;
  i16x8 pairs[kMaxTaps / 2];
  int count = 0;

  template <class Tap>
  TapPairs(const Tap* taps, int k) : count((k + 1) / 2) {
    for (int i = 0; i < count; ++i) pairs[i] = PairTaps(int(taps[2 * i]), 2 * i + 1 < k ? int(taps[2 * i + 1]) : 0);
  }
};

// The exact integer sums of eight consecutive outputs; lanes(j) gives the eight values under tap j.
template <class Lanes>
inline void IntegerSums(const TapPairs& taps, int k, Lanes lanes, i32x4& low, i32x4& high) {
  low = i32x4{};
  high = i32x4{};
  int j = 0;
  for (; j + 1 < k; j += 2) {
    const i16x8 a = lanes(j), b = lanes(j + 1);
    low += MulAddPairs(InterleaveLow(a, b), taps.pairs[j / 2]);
    high += MulAddPairs(InterleaveHigh(a, b), taps.pairs[j / 2]);
  }
  if (j < k) {
    const i16x8 a = lanes(j);
    low += MulAddPairs(InterleaveLow(a, i16x8{}), taps.pairs[j / 2]);
    high += MulAddPairs(InterleaveHigh(a, i16x8{}), taps.pairs[j / 2]);
  }
}

// Float sums times the reciprocal, saturated to D's range and truncated toward zero, as 32-bit lanes.
struct Scaling {
  float reciprocal;
  bool powerOfTwo;
  explicit Scaling(float r) : reciprocal(r) {
    int exponent = 0;
    powerOfTwo = std::fabs(std::frexp(r, &exponent)) == 0.5f;
  }
};

template <class D>
inline i32x4 ScaleTruncate(f32x4 sum, const Scaling& scaling) {
  constexpr float kHigh = float(std::numeric_limits<D>::max()), kLow = float(std::numeric_limits<D>::lowest());
  if (scaling.powerOfTwo) {
    const f32x4 v = Min(Max(sum * scaling.reciprocal, f32x4{} + kLow), f32x4{} + kHigh);
    return i32x4(_mm_cvttps_epi32(__m128(v)));
  }
  const double r = double(scaling.reciprocal);
  const f64x2 low = Min(Max(ToDoubleLow(sum) * r, f64x2{} + double(kLow)), f64x2{} + double(kHigh));
  const f64x2 high = Min(Max(ToDoubleHigh(sum) * r, f64x2{} + double(kLow)), f64x2{} + double(kHigh));
  return i32x4(_mm_unpacklo_epi64(_mm_cvttpd_epi32(__m128d(low)), _mm_cvttpd_epi32(__m128d(high))));
}

// Eight 32-bit lanes already inside D's range, stored as D.
template <class D>
inline void StoreNarrow(D* out, i32x4 low, i32x4 high) {
  if constexpr (std::is_same_v<D, int16_t>) {
    Store(out, PackSigned(low, high));
  } else if constexpr (std::is_same_v<D, uint16_t>) {
    const i32x4 bias = i32x4{} + 32768;
    Store(out, As<u16x8>(PackSigned(low - bias, high - bias)) ^ uint16_t(0x8000));
  } else {
    const i16x8 words = PackSigned(low, high);
    const __m128i bytes =
        std::is_same_v<D, uint8_t> ? _mm_packus_epi16(I(words), I(words)) : _mm_packs_epi16(I(words), I(words));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
  }
}

template <class D>
inline void StoreScaled(D* out, i32x4 low, i32x4 high, const Scaling& scaling) {
  StoreNarrow(out, ScaleTruncate<D>(ToFloat(low), scaling), ScaleTruncate<D>(ToFloat(high), scaling));
}

// Double sums of four float outputs in a fixed order: the first product added as `first` says.
enum class DoubleOrder { FromFirst, FirstLast, FromZero };

template <DoubleOrder Order, class Taps, class Lanes>
inline f32x4 DoubleSums(const Taps* taps, int k, Lanes lanes) {
  const auto product = [&](int j, f64x2& low, f64x2& high) {
    const f32x4 v = lanes(j);
    const double t = double(taps[j]);
    low = ToDoubleLow(v) * t;
    high = ToDoubleHigh(v) * t;
  };
  f64x2 low, high, pl, ph;
  if constexpr (Order == DoubleOrder::FirstLast) {
    product(1, low, high);
    for (int j = 2; j < k; ++j) {
      product(j, pl, ph);
      low += pl;
      high += ph;
    }
    product(0, pl, ph);
    low += pl;
    high += ph;
  } else {
    int j = 0;
    if constexpr (Order == DoubleOrder::FromFirst) {
      product(0, low, high);
      j = 1;
    } else {
      low = high = f64x2{};
    }
    for (; j < k; ++j) {
      product(j, pl, ph);
      low += pl;
      high += ph;
    }
  }
  return ToFloat(low, high);
}

// Exact double sums of eight unsigned 16-bit outputs, rounded once to float.
template <class Taps, class Lanes>
inline void UnsignedSums(const Taps* taps, int k, Lanes lanes, f32x4& low, f32x4& high) {
  f64x2 s[4] = {};
  for (int j = 0; j < k; ++j) {
    const u16x8 v = lanes(j);
    const double t = double(taps[j]);
    const i32x4 a = As<i32x4>(WidenLow(v)), b = As<i32x4>(WidenHigh(v));
    s[0] += ToDoubleLow(a) * t;
    s[1] += ToDoubleHigh(a) * t;
    s[2] += ToDoubleLow(b) * t;
    s[3] += ToDoubleHigh(b) * t;
  }
  low = ToFloat(s[0], s[1]);
  high = ToFloat(s[2], s[3]);
}

}  // namespace ruk::simd
