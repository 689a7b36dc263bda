// Integral and squared integral images: each element is the row's running sum added to the element above.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "core/simd.h"
#include "core/transform.h"
#include "core/workspace.h"
#include "detect/table_size.h"
#include "rukcv/detect.h"

namespace ruk {
namespace {

using namespace simd;

// No squared table.
struct NoTable {};

// The element below `above` for a row sum `sum`: 32s tables wrap; 32f tables take the integer sum as a float,
// add it in double and round once; 64f squares add the exact integer sum in double.
inline int32_t AddRowSum(int32_t above, uint32_t sum) { return int32_t(uint32_t(above) + sum); }
inline float AddRowSum(float above, double sum) { return float(double(float(sum)) + double(above)); }
inline double AddRowSum(double above, double sum) { return sum + above; }

// Four elements below `above`: the block's running sums plus `carry`, the row sum before the block. Double sums
// are exact integers below 2^53; 32f sums stay below 2^31, exact in integer lanes.
inline void StoreSums(const int32_t* above, int32_t* out, i32x4 sums, u32x4 carry) {
  Store(out, Load<u32x4>(above) + (As<u32x4>(sums) + carry));
}
inline void StoreSums(const float* above, float* out, i32x4 sums, i32x4 carry) {
  const f32x4 total = ToFloat(sums + carry), up = Load<f32x4>(above);
  Store(out, ToFloat(ToDoubleLow(total) + ToDoubleLow(up), ToDoubleHigh(total) + ToDoubleHigh(up)));
}
// The same while every row sum is below 2^24: the sum is an exact float, and one float addition rounds the exact
// total once, as the double addition rounded to float does (a double holds more than twice a float's digits, so
// the two roundings give the bits of one).
struct FloatLanes {};
inline void StoreSums(const float* above, float* out, i32x4 sums, i32x4 carry, FloatLanes) {
  Store(out, ToFloat(sums + carry) + Load<f32x4>(above));
}
template <bool kFloatLanes, class Out, class Carry>
inline void StoreSums(const Out* above, Out* out, i32x4 sums, Carry carry) {
  if constexpr (kFloatLanes)
    StoreSums(above, out, sums, carry, FloatLanes{});
  else
    StoreSums(above, out, sums, carry);
}
inline void StoreSums(const double* above, double* out, i32x4 sums, f64x2 carry) {
  Store(out, (ToDoubleLow(sums) + carry) + Load<f64x2>(above));
  Store(out + 2, (ToDoubleHigh(sums) + carry) + Load<f64x2>(above + 2));
}

// The carry after a block whose running sums end in lane 3 of `sums`: formed apart from the carry, so the
// chain along the row is one addition per block.
inline u32x4 Advance(u32x4 carry, i32x4 sums) { return carry + As<u32x4>(SplatLast(sums)); }
inline i32x4 Advance(i32x4 carry, i32x4 sums) { return carry + SplatLast(sums); }
inline f64x2 Advance(f64x2 carry, i32x4 sums) { return carry + ToDoubleLow(SplatLast(sums)); }

// Running sums of sixteen bytes, in two vectors of 16-bit lanes (at most 16 * 255). Each 16-bit lane of the bytes
// holds a pair of neighbouring pixels: the pairs' running sums are the odd pixels' sums, and less the odd pixel,
// the even ones'.
inline void PrefixSums16(u8x16 v, u16x8& low, u16x8& high) {
  const u16x8 pairs = As<u16x8>(v);
  const u16x8 odd = pairs >> 8;
  u16x8 sums = (pairs & 0xFF) + odd;
  sums += ShiftLanesUp<1>(sums);
  sums += ShiftLanesUp<2>(sums);
  sums += ShiftLanesUp<4>(sums);
  const i16x8 even = As<i16x8>(sums - odd);
  low = As<u16x8>(InterleaveLow(even, As<i16x8>(sums)));
  high = As<u16x8>(InterleaveHigh(even, As<i16x8>(sums)));
}

// The low or the high two lanes of `a` and `b`, interleaved.

template <class Out>
using CarryOf = std::conditional_t<std::is_same_v<Out, double>, f64x2,
                                   std::conditional_t<std::is_same_v<Out, int32_t>, u32x4, i32x4>>;
template <class Out>
using ScalarSumOf = std::conditional_t<std::is_same_v<Out, int32_t>, uint32_t, double>;

template <class Out>
ScalarSumOf<Out> ScalarCarry(CarryOf<Out> carry) {
  if constexpr (std::is_same_v<Out, int32_t>)
    return carry[0];
  else if constexpr (std::is_same_v<Out, float>)
    return double(carry[0]);
  else
    return carry[0];
}
// The row sum so far in every lane: 8u sums stay below 2^31, exact in integer lanes.
template <class Out>
CarryOf<Out> VectorCarry(ScalarSumOf<Out> sum) {
  if constexpr (std::is_same_v<Out, float>)
    return Splat<i32x4>(int32_t(sum));
  else
    return Splat<CarryOf<Out>>(sum);
}

// The pixels to take one by one before the stores of `out + 1` on fall on 16-byte boundaries (none when the
// table is not aligned to its elements).
template <class Out>
int HeadToAlign(const Out* out) {
  const uintptr_t at = AddressValue(out + 1);
  if (at % sizeof(Out) != 0) return 0;
  return int(((16 - at % 16) % 16) / sizeof(Out));
}

// One row of an 8u image: out[x + 1] = above[x + 1] + (s[0] + ... + s[x]), and the same for the squares.
// Sixteen pixels' running sums are formed in 16-bit lanes, the squares' four at a time in 32-bit lanes, and
// carried along the row exactly.
template <class Out, class Sqr, bool kFloatLanes>
void IntegralRow_8u(const uint8_t* src, int width, const Out* above, Out* out, const Sqr* aboveSqr, Sqr* sqr) {
  constexpr bool kSquares = !std::is_same_v<Sqr, NoTable>;
  ScalarSumOf<Out> sum = 0;
  [[maybe_unused]] ScalarSumOf<Sqr> sumSqr{};
  auto scalar = [&](int x) {
    const unsigned s = src[x];
    sum += s;
    out[x + 1] = AddRowSum(above[x + 1], sum);
    if constexpr (kSquares) {
      sumSqr += s * s;
      sqr[x + 1] = AddRowSum(aboveSqr[x + 1], sumSqr);
    }
  };
  int x = 0;
  const int head = width >= 16 ? HeadToAlign(out) : 0;
  for (; x < head; ++x) scalar(x);
  CarryOf<Out> carry = VectorCarry<Out>(sum);
  [[maybe_unused]] CarryOf<Sqr> carrySqr{};
  if constexpr (kSquares) carrySqr = VectorCarry<Sqr>(sumSqr);
  auto squares = [&](i32x4 pixels, int at) {
    if constexpr (kSquares) {
      const i32x4 sums = PrefixSum(MulAddPairs(As<i16x8>(pixels), As<i16x8>(pixels)));
      StoreSums(aboveSqr + at, sqr + at, sums, carrySqr);
      carrySqr = Advance(carrySqr, sums);
    }
  };
  // Eight pixels' squares: the squares of pairs of pixels sum in 32-bit lanes, whose running sums are the odd
  // pixels' sums, and less the odd squares, the even ones'.
  [[maybe_unused]] auto squares8 = [&](u16x8 pixels, int at) {
    if constexpr (kSquares) {
      const i16x8 p = As<i16x8>(pixels);
      const i32x4 sums = PrefixSum(MulAddPairs(p, p));
      const i32x4 even = sums - MulAddPairs(As<i16x8>(As<u32x4>(pixels) & 0xFFFF0000u), p);
      StoreSums(aboveSqr + at, sqr + at, InterleaveLow(even, sums), carrySqr);
      StoreSums(aboveSqr + at + 4, sqr + at + 4, InterleaveHigh(even, sums), carrySqr);
      carrySqr = Advance(carrySqr, sums);
    }
  };
  for (; x + 16 <= width; x += 16) {
    const u8x16 v = Load<u8x16>(src + x);
    u16x8 low, high;
    PrefixSums16(v, low, high);
    const i32x4 sums[4] = {As<i32x4>(WidenLow(low)), As<i32x4>(WidenHigh(low)), As<i32x4>(WidenLow(high)),
                           As<i32x4>(WidenHigh(high))};
    for (int k = 0; k < 4; ++k) StoreSums<kFloatLanes>(above + x + 1 + 4 * k, out + x + 1 + 4 * k, sums[k], carry);
    carry = Advance(carry, sums[3]);
    if constexpr (kSquares) {
      squares8(WidenLow(v), x + 1);
      squares8(WidenHigh(v), x + 9);
    }
  }
  for (; x + 4 <= width; x += 4) {
    const i32x4 pixels = LoadBytes4(src + x), sums = PrefixSum(pixels);
    StoreSums<kFloatLanes>(above + x + 1, out + x + 1, sums, carry);
    carry = Advance(carry, sums);
    squares(pixels, x + 1);
  }
  sum = ScalarCarry<Out>(carry);
  if constexpr (kSquares) sumSqr = ScalarCarry<Sqr>(carrySqr);
  for (; x < width; ++x) scalar(x);
}

// How a 32f row's running sums may be grouped. Every value of a row is a multiple of 2^lowest (the smallest
// exponent among them, less 23 bits), so every running sum is too; while width times the largest absolute value
// stays below 2^(51 + lowest) every running sum is an exact double, and sums formed in any grouping give the bits
// of the sequential ones. When every value is an integer and width times the largest stays below 2^24, every
// running sum is an exact float too, and one float addition of it and the element above rounds the exact total
// once, as the double addition rounded to float does (a double holds more than twice a float's digits).
// kSequential for a row with an infinity or a NaN, or whose sums may round.
enum class Grouping { kSequential, kDoubleLanes, kFloatLanes };

Grouping RunningSumsGrouping(const float* src, int width) {
  // Whole values and the largest magnitude first: a NaN or an infinity is not whole.
  f32x4 largest{};
  i32x4 integers = Splat<i32x4>(-1);
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const f32x4 v = Load<f32x4>(src + x);
    largest = Max(largest, Abs(v));
    integers &= v == ToFloat(Truncate(v));
  }
  float top = 0.0f;
  bool whole = true;
  for (int k = 0; k < 4; ++k) {
    top = largest[k] > top ? largest[k] : top;
    whole = whole && integers[k] != 0;
  }
  for (; x < width; ++x) {
    top = simd::Abs(src[x]) > top ? simd::Abs(src[x]) : top;
    whole = whole && std::trunc(src[x]) == src[x];
  }
  const double bound = double(width) * double(top);
  if (whole && bound < 16777216.0) return Grouping::kFloatLanes;

  // Biased exponents, with zeros counted as the largest finite one; 255 marks an infinity or a NaN.
  auto field = [](u32x4 bits) {
    const u32x4 f = (bits >> 23) & 0xFFu;
    return As<i16x8>((bits & 0x7FFFFFFFu) == 0u ? Splat<u32x4>(254u) : f);
  };
  i16x8 lowest = Splat<i16x8>(254), highest = Splat<i16x8>(0);
  for (x = 0; x + 4 <= width; x += 4) {
    const i16x8 f = field(Load<u32x4>(src + x));
    lowest = Min(lowest, f);
    highest = Max(highest, f);
  }
  int low = 254, high = 0;
  for (int k = 0; k < 8; k += 2) {
    low = lowest[k] < low ? lowest[k] : low;
    high = highest[k] > high ? highest[k] : high;
  }
  for (; x < width; ++x) {
    uint32_t bits;
    std::memcpy(&bits, &src[x], sizeof bits);
    const int f = (bits & 0x7FFFFFFFu) == 0 ? 254 : int((bits >> 23) & 0xFF);
    low = f < low ? f : low;
    high = f > high ? f : high;
  }
  if (high == 255) return Grouping::kSequential;
  // A denormal is a multiple of 2^-149, as is every value of the smallest normal exponent.
  const int exponent = (low == 0 ? 1 : low) - 150;
  return bound < std::ldexp(1.0, 51 + exponent) ? Grouping::kDoubleLanes : Grouping::kSequential;
}

// A 32f image: the running sum stays in double, unrounded, from pixel to pixel. Rows whose sums are exact are
// summed four pixels at a time.
void IntegralRow_32f(const float* src, int width, const float* above, float* out, const NoTable*, NoTable*) {
  int x = 0;
  double sum = 0.0;
  const Grouping grouping = width >= 8 ? RunningSumsGrouping(src, width) : Grouping::kSequential;
  if (grouping == Grouping::kFloatLanes) {
    f32x4 carry{};
    for (; x + 4 <= width; x += 4) {
      f32x4 v = Load<f32x4>(src + x);
      v += ShiftLanesUp<1>(v);
      v += ShiftLanesUp<2>(v);
      v += carry;
      carry = As<f32x4>(SplatLast(As<i32x4>(v)));
      Store(out + x + 1, v + Load<f32x4>(above + x + 1));
    }
    sum = carry[0];
  } else if (grouping == Grouping::kDoubleLanes) {
    f64x2 carry{};
    for (; x + 4 <= width; x += 4) {
      const f32x4 v = Load<f32x4>(src + x);
      f64x2 low = ToDoubleLow(v), high = ToDoubleHigh(v);
      // unpcklpd keeps the running sums in the double domain, where a whole-vector byte move would not.
      low += f64x2(_mm_unpacklo_pd(_mm_setzero_pd(), __m128d(low)));
      high += f64x2(_mm_unpacklo_pd(_mm_setzero_pd(), __m128d(high))) + SplatHigh(low);
      low += carry;
      high += carry;
      carry = SplatHigh(high);
      const f32x4 up = Load<f32x4>(above + x + 1);
      Store(out + x + 1, ToFloat(low + ToDoubleLow(up), high + ToDoubleHigh(up)));
    }
    sum = carry[0];
  }
  for (; x < width; ++x) {
    sum += double(src[x]);
    out[x + 1] = float(sum + double(above[x + 1]));
  }
}

template <class Src, class Out, class Sqr = NoTable>
Status Integral(ConstView<Src> src, ImageView<Out> dst, Out val, ImageView<Sqr> sqr = {}, Sqr valSqr = {}) {
  constexpr bool kSquares = !std::is_same_v<Sqr, NoTable>;
  const RoiSize size = src.size();
  const RoiSize table = TableSize(size, 1);
  dst = {dst.data(), dst.step(), table};
  Status error;
  if constexpr (kSquares) {
    sqr = {sqr.data(), sqr.step(), table};
    error = FirstError(Pointers(src, dst, sqr), Size(size), Steps(src, dst, sqr));
  } else {
    error = FirstError(Pointers(src, dst), Size(size), Steps(src, dst));
  }
  if (error) return error;
  const bool floatLanes = 255 * int64_t(size.width) < (int64_t(1) << 24);
  std::fill_n(dst.row(0), table.width, val);
  if constexpr (kSquares) std::fill_n(sqr.row(0), table.width, valSqr);
  for (int y = 0; y < size.height; ++y) {
    Out* out = dst.row(y + 1);
    out[0] = val;
    Sqr* outSqr = nullptr;
    const Sqr* aboveSqr = nullptr;
    if constexpr (kSquares) {
      outSqr = sqr.row(y + 1);
      aboveSqr = sqr.row(y);
      outSqr[0] = valSqr;
    }
    if constexpr (std::is_same_v<Src, float>)
      IntegralRow_32f(src.row(y), size.width, dst.row(y), out, aboveSqr, outSqr);
    else if (floatLanes)
      IntegralRow_8u<Out, Sqr, std::is_same_v<Out, float>>(src.row(y), size.width, dst.row(y), out, aboveSqr, outSqr);
    else
      IntegralRow_8u<Out, Sqr, false>(src.row(y), size.width, dst.row(y), out, aboveSqr, outSqr);
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_INTEGRAL(name, Src, Out, Val)                                                             \
  Status RUK_CALL name(const Src* pSrc, int srcStep, Out* pDst, int dstStep, RoiSize roiSize, Val val) { \
    return ruk::Integral<Src, Out>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, val);             \
  }
#define DEFINE_SQR_INTEGRAL(name, Out, Sqr)                                                              \
  Status RUK_CALL name(const uint8_t* pSrc, int srcStep, Out* pDst, int dstStep, Sqr* pSqr, int sqrStep, \
                       RoiSize roiSize, Out val, Sqr valSqr) {                                           \
    return ruk::Integral<uint8_t, Out, Sqr>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, val,     \
                                            {pSqr, sqrStep, roiSize}, valSqr);                           \
  }

Status RUK_CALL rukiIntegral_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, RoiSize roiSize) {
  return ruk::Integral<float, float>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, 0.0f);
}
DEFINE_INTEGRAL(rukiIntegral_8u32f_C1R, uint8_t, float, float)
DEFINE_INTEGRAL(rukiIntegral_8u32s_C1R, uint8_t, int32_t, int32_t)
DEFINE_SQR_INTEGRAL(rukiSqrIntegral_8u32s_C1R, int32_t, int32_t)
DEFINE_SQR_INTEGRAL(rukiSqrIntegral_8u32s64f_C1R, int32_t, double)
DEFINE_SQR_INTEGRAL(rukiSqrIntegral_8u32f64f_C1R, float, double)
