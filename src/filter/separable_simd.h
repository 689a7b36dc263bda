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

#include "core/simd.h"

namespace ruk::simd {

[[gnu::always_inline]] inline i16x8 PairTaps(int first, int second) {
  const int32_t pair = int32_t(uint32_t(uint16_t(first)) | (uint32_t(uint16_t(second)) << 16));
  return As<i16x8>(i32x4{pair, pair, pair, pair});
}

// Eight values as signed 16-bit lanes.
[[gnu::always_inline]] inline i16x8 LoadLanes(const uint8_t* p) {
  int64_t bytes;
  std::memcpy(&bytes, p, 8);
  return As<i16x8>(WidenLow(As<u8x16>(i64x2{bytes, 0})));
}
[[gnu::always_inline]] inline i16x8 LoadLanes(const int16_t* p) { return Load<i16x8>(p); }

// The taps of a stage prepared for the vector sums: in pairs for pmaddwd (pairs[i] holds taps 2i and 2i + 1, 0
// past the last), or each in both lanes of a double vector.
struct TapPairs {
  static constexpr int kMaxTaps = 64;
  union {
    i16x8 pairs[kMaxTaps / 2];
    i16x8 singles[kMaxTaps];
    f64x2 doubles[kMaxTaps];
  };
  bool zero[kMaxTaps];  // pairs[i] or singles[i] is all zeros

  // The first `count` vectors of `from` (every lane form shares one 16-byte slot per index) and their flags.
  void CopyFrom(const TapPairs& from, int count) {
    std::memcpy(static_cast<void*>(doubles), from.doubles, sizeof(f64x2) * size_t(count));
    std::memcpy(zero, from.zero, size_t(count));
  }

  template <class Tap>
  void Splat(const Tap* taps, int k) {
    for (int j = 0; j < k; ++j) {
      singles[j] = i16x8{} + int16_t(taps[j]);
      zero[j] = taps[j] == 0;
    }
  }

  template <class Tap>
  void Pair(const Tap* taps, int k) {
    for (int i = 0; i < (k + 1) / 2; ++i) {
      pairs[i] = PairTaps(int(taps[2 * i]), 2 * i + 1 < k ? int(taps[2 * i + 1]) : 0);
      zero[i] = taps[2 * i] == 0 && (2 * i + 1 >= k || taps[2 * i + 1] == 0);
    }
  }
  // A symmetric kernel's first (k + 1) / 2 taps, paired the same way.
  template <class Tap>
  void PairHalf(const Tap* taps, int k) {
    const int half = (k + 1) / 2;
    for (int i = 0; i < (half + 1) / 2; ++i) {
      pairs[i] = PairTaps(int(taps[2 * i]), 2 * i + 1 < half ? int(taps[2 * i + 1]) : 0);
      zero[i] = taps[2 * i] == 0 && (2 * i + 1 >= half || taps[2 * i + 1] == 0);
    }
  }
  template <class Tap>
  void Widen(const Tap* taps, int k) {
    for (int j = 0; j < k; ++j) {
      doubles[j] = simd::Splat<f64x2>(double(taps[j]));  // bit for bit: a tap of -0.0 keeps its sign
      zero[j] = false;                                   // a zero tap still turns an infinity into a NaN
    }
  }
};

// The exact integer sums of eight consecutive outputs; lanes(j) gives the eight values under tap j.
template <class Lanes>
[[gnu::always_inline]] inline void IntegerSums(const TapPairs& taps, int k, Lanes lanes, i32x4& low, i32x4& high) {
  low = i32x4{};
  high = i32x4{};
  int j = 0;
  for (; j + 1 < k; j += 2) {
    if (taps.zero[j / 2]) continue;  // a pair of zero taps adds nothing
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
  int shift = 0;  // the reciprocal is +-2^-shift
  explicit Scaling(float r) : reciprocal(r) {
    int exponent = 0;
    powerOfTwo = std::fabs(std::frexp(r, &exponent)) == 0.5f;
    if (powerOfTwo) shift = 1 - exponent;
  }
};

// Signed sums below 2^31 in magnitude truncate exactly to 32-bit lanes, and the signed packs then saturate as
// clamping first would (truncation and clamping to integer limits commute); unsigned 16-bit lanes clamp first.
template <class D>
[[gnu::always_inline]] inline i32x4 ScaleTruncate(f32x4 sum, const Scaling& scaling) {
  constexpr bool kClamp = std::is_same_v<D, uint16_t>;
  constexpr float kHigh = float(std::numeric_limits<D>::max()), kLow = float(std::numeric_limits<D>::lowest());
  if (scaling.powerOfTwo) {
    f32x4 v = sum * scaling.reciprocal;
    if constexpr (kClamp) v = Min(Max(v, f32x4{} + kLow), f32x4{} + kHigh);
    return Truncate(v);
  }
  const double r = double(scaling.reciprocal);
  f64x2 low = ToDoubleLow(sum) * r, high = ToDoubleHigh(sum) * r;
  if constexpr (kClamp) {
    low = Min(Max(low, f64x2{} + double(kLow)), f64x2{} + double(kHigh));
    high = Min(Max(high, f64x2{} + double(kLow)), f64x2{} + double(kHigh));
  }
  return Truncate(low, high);
}

// Eight 16-bit lanes stored as D, saturating to 8-bit ranges.
template <class D>
[[gnu::always_inline]] inline void StoreNarrow(D* out, i16x8 v) {
  if constexpr (sizeof(D) == 2) {
    Store(out, v);
  } else {
    if constexpr (std::is_same_v<D, uint8_t>)
      StoreLow(out, PackUnsigned(v, v));
    else
      StoreLow(out, PackSigned(v, v));
  }
}

// Eight 32-bit lanes already inside D's range, stored as D.
template <class D>
[[gnu::always_inline]] inline void StoreNarrow(D* out, i32x4 low,
                                               i32x4 high) {  // saturating, except for unsigned 16-bit lanes
  if constexpr (std::is_same_v<D, int16_t>) {
    Store(out, PackSigned(low, high));
  } else if constexpr (std::is_same_v<D, uint16_t>) {
    const i32x4 bias = i32x4{} + 32768;
    Store(out, As<u16x8>(PackSigned(low - bias, high - bias)) ^ uint16_t(0x8000));
  } else {
    const i16x8 words = PackSigned(low, high);
    if constexpr (std::is_same_v<D, uint8_t>)
      StoreLow(out, PackUnsigned(words, words));
    else
      StoreLow(out, PackSigned(words, words));
  }
}

// Sums within 2^24 are their own floats, so with a power-of-two reciprocal the truncated quotient is an integer
// shift that rounds toward zero.
// The callers take this path for positive reciprocals only; sums that cannot be negative need no rounding fix.
template <bool Signed>
[[gnu::always_inline]] inline i32x4 ShiftTowardZero(i32x4 sum, const Scaling& scaling) {
  const int n = scaling.shift;
  if constexpr (!Signed) return sum >> n;
  const i32x4 roundUp = (sum >> 31) & int32_t((uint32_t(1) << n) - 1u);
  return (sum + roundUp) >> n;
}
template <class D>
[[gnu::always_inline]] inline i32x4 ClampToRange(i32x4 v) {
  const i32x4 high = i32x4{} + int32_t(std::numeric_limits<D>::max());
  const i32x4 low = i32x4{} + int32_t(std::numeric_limits<D>::lowest());
  v = v > high ? high : v;
  return v < low ? low : v;
}
// The packs saturate to 16-bit and 8-bit ranges; only unsigned 16-bit lanes need a clamp first.
template <bool Signed, class D>
[[gnu::always_inline]] inline void StoreShifted(D* out, i32x4 low, i32x4 high, const Scaling& scaling) {
  low = ShiftTowardZero<Signed>(low, scaling);
  high = ShiftTowardZero<Signed>(high, scaling);
  if constexpr (std::is_same_v<D, uint16_t>) {
    low = ClampToRange<D>(low);
    high = ClampToRange<D>(high);
  }
  StoreNarrow(out, low, high);
}

template <class D>
[[gnu::always_inline]] inline void StoreScaled(D* out, i32x4 low, i32x4 high, const Scaling& scaling) {
  StoreNarrow(out, ScaleTruncate<D>(ToFloat(low), scaling), ScaleTruncate<D>(ToFloat(high), scaling));
}
// Integer sums within 2^24 are their own floats, so they go to doubles directly for the product with the
// reciprocal; the clamp to D's range is the pack's saturation (the sums are below 2^31).
template <class D>
[[gnu::always_inline]] inline void StoreScaledSmall(D* out, i32x4 low, i32x4 high, const Scaling& scaling) {
  const double r = double(scaling.reciprocal);
  const i32x4 a = Truncate(ToDoubleLow(low) * r, ToDoubleHigh(low) * r);
  const i32x4 b = Truncate(ToDoubleLow(high) * r, ToDoubleHigh(high) * r);
  StoreNarrow(out, a, b);
}

// The same for a symmetric kernel: the values under taps j and k - 1 - j are added first (their 16-bit sum is
// exact when twice the largest value stays below 2^15), halving the products.
template <class Lanes>
[[gnu::always_inline]] inline void SymmetricSums(const TapPairs& taps, int k, Lanes lanes, i32x4& low, i32x4& high) {
  const int half = (k + 1) / 2;
  const auto folded = [&](int j) { return 2 * j + 1 == k ? lanes(j) : i16x8(lanes(j) + lanes(k - 1 - j)); };
  IntegerSums(taps, half, folded, low, high);
}

// Sums that stay below 2^15 with every partial sum: 16-bit lanes hold them exactly, and a power-of-two divisor is
// a shift toward zero.
template <class Lanes>
[[gnu::always_inline]] inline i16x8 NarrowSums(const TapPairs& taps, int k, bool symmetric, Lanes lanes) {
  i16x8 sum{};
  if (symmetric) {
    for (int j = 0; j < k / 2; ++j) sum += (lanes(j) + lanes(k - 1 - j)) * taps.singles[j];
    if (k % 2 != 0) sum += lanes(k / 2) * taps.singles[k / 2];
  } else {
    for (int j = 0; j < k; ++j)
      if (!taps.zero[j]) sum += lanes(j) * taps.singles[j];
  }
  return sum;
}
template <bool Signed>
[[gnu::always_inline]] inline i16x8 ShiftTowardZero(i16x8 sum, const Scaling& scaling) {
  const int n = scaling.shift;
  if constexpr (!Signed) return sum >> n;
  const i16x8 roundUp = (sum >> 15) & int16_t((1 << n) - 1);
  return (sum + roundUp) >> n;
}

// Double sums of eight float outputs in a fixed order. taps[j] holds tap j in both lanes.
enum class DoubleOrder { FromFirst, FirstLast, FromZero };

template <DoubleOrder Order, class Lanes>
[[gnu::always_inline]] inline void DoubleSums(const f64x2* taps, int k, Lanes lanes, float* out) {
  f64x2 s[4];
  const auto add = [&](int j, bool first) {
    const float* p = lanes(j);
    const f64x2 t = taps[j];
    const f64x2 products[4] = {LoadTwoAsDouble(p) * t, LoadTwoAsDouble(p + 2) * t, LoadTwoAsDouble(p + 4) * t,
                               LoadTwoAsDouble(p + 6) * t};
    for (int i = 0; i < 4; ++i) s[i] = first ? products[i] : s[i] + products[i];
  };
  if constexpr (Order == DoubleOrder::FirstLast) {
    add(1, true);
    for (int j = 2; j < k; ++j) add(j, false);
    add(0, false);
  } else {
    int j = 0;
    if constexpr (Order == DoubleOrder::FromFirst) {
      add(0, true);
      j = 1;
    } else {
      for (f64x2& v : s) v = f64x2{};
    }
    for (; j < k; ++j) add(j, false);
  }
  Store(out, ToFloat(s[0], s[1]));
  Store(out + 4, ToFloat(s[2], s[3]));
}

// The same for eight outputs of a row whose taps lie C elements apart, with K taps known at compile time: the
// (K - 1) * C + 8 values under the windows are widened to doubles once, and a pair at an odd offset is joined
// from its two neighbours, so each value is converted once rather than once for every tap.
template <DoubleOrder Order, int K, int C>
[[gnu::always_inline]] inline void DoubleWindowSums(const f64x2* taps, const float* p, float* out) {
  static_assert(K % 2 == 1, "an even span of values");
  constexpr int kPairs = ((K - 1) * C + 8) / 2;
  f64x2 d[kPairs];
#pragma GCC unroll 32
  for (int m = 0; m < kPairs; ++m) d[m] = LoadTwoAsDouble(p + 2 * m);
  const auto pair = [&](int offset) __attribute__((always_inline)) {
    return offset % 2 == 0 ? d[offset / 2] : __builtin_shufflevector(d[offset / 2], d[offset / 2 + 1], 1, 2);
  };
  f64x2 s[4];
  const auto add = [&](int j, bool first) __attribute__((always_inline)) {
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      const f64x2 product = pair(j * C + 2 * i) * taps[j];
      s[i] = first ? product : s[i] + product;
    }
  };
  if constexpr (Order == DoubleOrder::FirstLast) {
    add(1, true);
#pragma GCC unroll 16
    for (int j = 2; j < K; ++j) add(j, false);
    add(0, false);
  } else if constexpr (Order == DoubleOrder::FromFirst) {
    add(0, true);
#pragma GCC unroll 16
    for (int j = 1; j < K; ++j) add(j, false);
  } else {
    for (f64x2& v : s) v = f64x2{};
#pragma GCC unroll 16
    for (int j = 0; j < K; ++j) add(j, false);
  }
  Store(out, ToFloat(s[0], s[1]));
  Store(out + 4, ToFloat(s[2], s[3]));
}

// Four float outputs in each of `Rows` consecutive output rows, from the k + Rows - 1 rows that their windows
// cover: each row is widened to doubles once and serves every output whose window holds it, and each output
// still adds its products in its own order of taps. rows(i) is the address of the four values of row i.
template <DoubleOrder Order, int Rows, class RowAt>
[[gnu::always_inline]] inline void DoubleRowSums(const f64x2* taps, int k, RowAt rows, float* const* out, int at) {
  static_assert(Order != DoubleOrder::FirstLast, "columns take their taps in order");
  f64x2 s[Rows][2] = {};  // FromFirst replaces these with the first products
#pragma GCC unroll 16
  for (int i = 0; i < k + Rows - 1; ++i) {
    const float* p = rows(i);
    const f64x2 a = LoadTwoAsDouble(p), b = LoadTwoAsDouble(p + 2);
#pragma GCC unroll 4
    for (int r = 0; r < Rows; ++r) {
      const int j = i - r;  // the tap under row i in output row r
      if (j < 0 || j >= k) continue;
      const f64x2 pa = a * taps[j], pb = b * taps[j];
      if (Order == DoubleOrder::FromFirst && j == 0) {
        s[r][0] = pa, s[r][1] = pb;
      } else {
        s[r][0] += pa, s[r][1] += pb;
      }
    }
  }
  for (int r = 0; r < Rows; ++r) Store(out[r] + at, ToFloat(s[r][0], s[r][1]));
}

// Unsigned 16-bit values as signed lanes less 32768; the sums add 32768 times the taps' sum back, modulo 2^32.
[[gnu::always_inline]] inline i16x8 LoadBiased(const uint16_t* p) {
  return As<i16x8>(Load<u16x8>(p) ^ uint16_t(0x8000));
}
// An unsigned 32-bit sum rounded once to float: its two 16-bit halves are exact floats.
[[gnu::always_inline]] inline f32x4 UnsignedToFloat(i32x4 sum) {
  const u32x4 u = As<u32x4>(sum);
  return ToFloat(As<i32x4>(u >> 16)) * 65536.0f + ToFloat(As<i32x4>(u & 0xFFFFu));
}

// Exact double sums of eight unsigned 16-bit outputs, rounded once to float.
template <class Taps, class Lanes>
[[gnu::always_inline]] inline void UnsignedSums(const Taps* taps, int k, Lanes lanes, f32x4& low, f32x4& high) {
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
