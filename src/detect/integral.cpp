// Integral and squared integral images: each element is the row's running sum added to the element above.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "detect/lanes.h"
#include "rukcv/detect.h"

namespace ruk {
namespace {

using namespace simd;

// No squared table.
struct NoTable {};

// The element below `above` for a row sum `sum`: 32s tables wrap, 32f tables add in double and round once,
// 64f squares add the exact integer sum in double.
inline int32_t AddRowSum(int32_t above, uint32_t sum) { return int32_t(uint32_t(above) + sum); }
inline float AddRowSum(float above, double sum) { return float(sum + double(above)); }
inline double AddRowSum(double above, double sum) { return sum + above; }

// The block's running sums plus the sum before it, added to the four elements above; `carry` moves on to the
// row sum at the block's last pixel. Double sums are exact integers below 2^53.
inline void StoreSums(const int32_t* above, int32_t* out, i32x4 sums, u32x4& carry) {
  const u32x4 total = As<u32x4>(sums) + carry;
  Store(out, Load<u32x4>(above) + total);
  carry = As<u32x4>(SplatLast(As<i32x4>(total)));
}
inline void StoreSums(const float* above, float* out, i32x4 sums, i32x4& carry) {
  const i32x4 total = sums + carry;  // below 2^31 for any row: an exact integer
  const f32x4 up = Load<f32x4>(above);
  Store(out, ToFloat(ToDoubleLow(total) + ToDoubleLow(up), ToDoubleHigh(total) + ToDoubleHigh(up)));
  carry = SplatLast(total);
}
inline void StoreSums(const double* above, double* out, i32x4 sums, f64x2& carry) {
  const f64x2 low = ToDoubleLow(sums) + carry, high = ToDoubleHigh(sums) + carry;
  Store(out, low + Load<f64x2>(above));
  Store(out + 2, high + Load<f64x2>(above + 2));
  carry = SplatHigh(high);
}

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

// One row of an 8u image: out[x + 1] = above[x + 1] + (s[0] + ... + s[x]), and the same for the squares.
// Sums of four pixels are formed in integer lanes and carried along the row exactly.
template <class Out, class Sqr>
void IntegralRow_8u(const uint8_t* src, int width, const Out* above, Out* out, const Sqr* aboveSqr, Sqr* sqr) {
  constexpr bool kSquares = !std::is_same_v<Sqr, NoTable>;
  CarryOf<Out> carry{};
  [[maybe_unused]] CarryOf<Sqr> carrySqr{};
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const i32x4 pixels = LoadBytes4(src + x);
    StoreSums(above + x + 1, out + x + 1, PrefixSum(pixels), carry);
    if constexpr (kSquares) {
      const i32x4 squares = MulAddPairs(As<i16x8>(pixels), As<i16x8>(pixels));
      StoreSums(aboveSqr + x + 1, sqr + x + 1, PrefixSum(squares), carrySqr);
    }
  }
  ScalarSumOf<Out> sum = ScalarCarry<Out>(carry);
  [[maybe_unused]] ScalarSumOf<Sqr> sumSqr{};
  if constexpr (kSquares) sumSqr = ScalarCarry<Sqr>(carrySqr);
  for (; x < width; ++x) {
    const unsigned s = src[x];
    sum += s;
    out[x + 1] = AddRowSum(above[x + 1], sum);
    if constexpr (kSquares) {
      sumSqr += s * s;
      sqr[x + 1] = AddRowSum(aboveSqr[x + 1], sumSqr);
    }
  }
}

// A 32f image: the running sum stays in double, unrounded, from pixel to pixel.
void IntegralRow_32f(const float* src, int width, const float* above, float* out, const NoTable*, NoTable*) {
  double sum = 0.0;
  for (int x = 0; x < width; ++x) {
    sum += double(src[x]);
    out[x + 1] = float(sum + double(above[x + 1]));
  }
}

template <class T>
void FillRow(T* row, int count, T value) {
  for (int i = 0; i < count; ++i) row[i] = value;
}

template <class Src, class Out, class Sqr = NoTable>
Status Integral(ConstView<Src> src, ImageView<Out> dst, Out val, ImageView<Sqr> sqr = {}, Sqr valSqr = {}) {
  constexpr bool kSquares = !std::is_same_v<Sqr, NoTable>;
  const RoiSize size = src.size();
  const RoiSize table = {size.width + 1, size.height + 1};
  dst = {dst.data(), dst.step(), table};
  Status error;
  if constexpr (kSquares) {
    sqr = {sqr.data(), sqr.step(), table};
    error = FirstError(Pointers(src, dst, sqr), Size(size), Steps(src, dst, sqr));
  } else {
    error = FirstError(Pointers(src, dst), Size(size), Steps(src, dst));
  }
  if (error) return error;
  FillRow(dst.row(0), table.width, val);
  if constexpr (kSquares) FillRow(sqr.row(0), table.width, valSqr);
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
    else
      IntegralRow_8u(src.row(y), size.width, dst.row(y), out, aboveSqr, outSqr);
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
