// Norms over a mask: of one image (Norm), of the difference of two (NormDiff), and that difference relative to
// the second image (NormRel).
//
// Integer sums are exact in any order, so they run in vectors; 16u sums of squares are exact per row and the row
// sums are added in double in row order. 32f sums are double running sums in visiting order. Once a selected 32f
// term is NaN, an infinity norm stays NaN, as the sums do.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/lanes.h"
#include "core/statistics.h"
#include "rukcv/core.h"

namespace ruk {
namespace {

using namespace simd;

// Reduces the selected pixels of one channel to a single double in stages: an entry point
// generated by the macros at the end leads to the argument checks, Accumulate gathers a Terms
// pair, and Finish takes the square root that only L2 needs. Accumulate sends float images to
// FloatTerms and integer images to IntegerTerms, which lets EightBitRow take the front of each
// one-channel 8u row and finishes the row itself. Norm, element type, channel count and the
// difference and relative choices are template arguments, so they are settled at compile time. No
// state outlives a call, and the result is written only after the checks pass.
enum class Norm { Inf, L1, L2 };

// The accumulated terms: A of the first image or of the difference, B of the second image (NormRel only).
struct Terms {
  double a = 0.0;
  // Meaningful only when the accumulation ran for a relative norm. Otherwise it may stay 0 or hold
  // a partial value, so it must not be read.
  double b = 0.0;
};

// Integer terms of one row of 8u pixels, C1, as vectors: the maximum, the sum or the sum of squares of the
// selected values (or absolute differences), and of the second image's values.
template <Norm N, bool Diff, bool Reference>
void EightBitRow(const uint8_t* s1, const uint8_t* s2, const uint8_t* mask, int width, int& x, uint64_t& a,
                 uint64_t& b) {
  u8x16 maxA{}, maxB{};
  u64x2 sumA{}, sumB{}, sqA64{}, sqB64{};
  // Squares go to 32-bit lanes, each growing by at most 4 x 255^2 a step: flushed every 4096 steps.
  while (x + 16 <= width) {
    // The bound width - 15 keeps every 16-byte load inside the row. With width 100 the steps start
    // at 0, 16, .. 80 and leave x at 96, so four pixels remain for the caller's scalar loop.
    const int end = std::min(width - 15, x + 16 * 4096);
    // Fresh for each block, which is what makes the flush work: 4096 steps x 260100 = 1065369600
    // stays below 2^31, whereas some 8300 steps of full-scale values would overflow a lane.
    i32x4 sqA{}, sqB{};
    for (; x < end; x += 16) {
      // Any nonzero mask byte becomes 0xFF, so the AND below keeps the whole pixel value; ANDing
      // with the raw mask byte would keep only some of its bits.
      const u8x16 take = u8x16(Load<u8x16>(mask + x) != 0);
      const u8x16 p = Load<u8x16>(s1 + x), q = Diff ? Load<u8x16>(s2 + x) : u8x16{};
      // Saturating subtraction gives 0 in one direction and the distance in the other, so OR
      // yields the absolute difference without leaving 8 bits: for 10 and 250 it is 0 | 240 = 240.
      // Unselected pixels become 0, which is neutral for all three norms.
      const u8x16 d = (Diff ? (SubSat(p, q) | SubSat(q, p)) : p) & take;
      const u8x16 r = q & take;
      if constexpr (N == Norm::Inf) {
        maxA = Max(maxA, d);
        if (Reference) maxB = Max(maxB, r);
      } else if constexpr (N == Norm::L1) {
        // Against a zero vector the sum of absolute differences is the plain sum of the bytes,
        // eight to each 64-bit lane. A step adds at most 8 x 255 = 2040 to a lane, so no flush is
        // needed.
        sumA += SumAbsDiff(d, u8x16{});
        if (Reference) sumB += SumAbsDiff(r, u8x16{});
      } else {
        // Bytes widened with zeros lie in 0 .. 255, so reading them as signed 16-bit lanes for the
        // signed multiply-add changes no value.
        const i16x8 dl = As<i16x8>(WidenLow(d)), dh = As<i16x8>(WidenHigh(d));
        sqA += MulAddPairs(dl, dl) + MulAddPairs(dh, dh);
        if (Reference) {
          const i16x8 rl = As<i16x8>(WidenLow(r)), rh = As<i16x8>(WidenHigh(r));
          sqB += MulAddPairs(rl, rl) + MulAddPairs(rh, rh);
        }
      }
    }
    // The 32-bit sums are never negative, so zero-extending them to 64 bits is exact. For the
    // other two norms these lines just add zeros.
    sqA64 += WidenLow(As<u32x4>(sqA)) + WidenHigh(As<u32x4>(sqA));
    sqB64 += WidenLow(As<u32x4>(sqB)) + WidenHigh(As<u32x4>(sqB));
  }
  if constexpr (N == Norm::Inf) {
    for (int i = 0; i < 16; ++i) {
      // The lanes are folded into the caller's running value, so the scalar tail can continue from
      // it.
      a = std::max<uint64_t>(a, maxA[i]);
      b = std::max<uint64_t>(b, maxB[i]);
    }
  } else if constexpr (N == Norm::L1) {
    a += SumLanes(sumA);
    b += SumLanes(sumB);
  } else {
    a += SumLanes(sqA64);
    b += SumLanes(sqB64);
  }
}

// Works row by row: each row is gathered in 64-bit integers and then merged in the way the norm
// and type call for. The size comes from the first view alone, so the second view and the mask
// must cover at least that area.
template <Norm N, class T, int Channels, bool Diff, bool Reference>
Terms IntegerTerms(const ChannelView<T>& first, const ChannelView<T>& second, MaskView mask) {
  const RoiSize size = first.size;
  uint64_t a = 0, b = 0;
  double rowsA = 0.0, rowsB = 0.0;  // 16u sums of squares: exact per row, added in double
  for (int y = 0; y < size.height; ++y) {
    const T* p = first.row(y);
    // Stays null for a one-image norm; every later use of q is behind Diff.
    const T* q = Diff ? second.row(y) : nullptr;
    const uint8_t* m = mask.row(y);
    uint64_t rowA = 0, rowB = 0;
    int x = 0;
    // Advances x past the pixels it has handled, and the loop below resumes there. It is limited
    // to one channel because it treats neighbouring bytes as neighbouring pixels.
    if constexpr (sizeof(T) == 1 && Channels == 1) EightBitRow<N, Diff, Reference>(p, q, m, size.width, x, rowA, rowB);
    for (; x < size.width; ++x) {
      // An all-ones or all-zeros word selects the value without a branch; an unselected pixel then
      // counts as 0 in both images.
      const uint64_t take = m[x] != 0 ? ~uint64_t(0) : 0;
      const int64_t v = int64_t(first.at(p, x) & take);
      const int64_t w = Diff ? int64_t(second.at(q, x) & take) : 0;
      // The values are signed here so that neither the comparison nor the subtraction wraps: 3 and
      // 5 give 5 - 3 = 2.
      const uint64_t d = uint64_t(Diff ? (v > w ? v - w : w - v) : v);
      if constexpr (N == Norm::Inf) {
        rowA = std::max(rowA, d);
        rowB = std::max(rowB, uint64_t(w));
      } else if constexpr (N == Norm::L1) {
        rowA += d;
        rowB += uint64_t(w);
      } else {
        // The largest 16u square, 65535^2, is below 2^32, so a row of any int width sums to less
        // than 2^63 and cannot overflow.
        rowA += d * d;
        rowB += uint64_t(w * w);
      }
    }
    if constexpr (N == Norm::Inf) {
      a = std::max(a, rowA);
      b = std::max(b, rowB);
    } else if constexpr (N == Norm::L2 && sizeof(T) == 2) {
      // Rounding can occur once the total passes 2^53, so the result depends on this grouping by
      // rows. Merging rows differently could change the last bits.
      rowsA += double(rowA);
      rowsB += double(rowB);
    } else {
      a += rowA;
      b += rowB;
    }
  }
  if constexpr (N == Norm::L2 && sizeof(T) == 2) return {rowsA, rowsB};
  return {double(a), double(b)};
}

// Takes no Reference flag: B is gathered for every difference, and the callers that do not need it
// ignore it.
template <Norm N, int Channels, bool Diff>
Terms FloatTerms(const ChannelView<float>& first, const ChannelView<float>& second, MaskView mask) {
  const RoiSize size = first.size;
  Terms t;
  for (int y = 0; y < size.height; ++y) {
    const float* p = first.row(y);
    const float* q = Diff ? second.row(y) : nullptr;
    const uint8_t* m = mask.row(y);
    double rowA = 0.0;  // the one-image L2 norm of a three-channel image sums per row
    for (int x = 0; x < size.width; ++x) {
      if (m[x] == 0) continue;  // its terms are +0.0, which change no sum and no maximum
      // Both values are widened before the subtraction, so the difference is not rounded to float
      // first.
      const double v = first.at(p, x);
      const double w = Diff ? double(second.at(q, x)) : 0.0;
      const double d = std::fabs(Diff ? v - w : v);
      const double r = std::fabs(w);
      if constexpr (N == Norm::Inf) {
        // Comparisons with NaN are false, so a NaN term falls through to d and is stored; the
        // isnan test then holds it. Terms 2, NaN, 7 give 2, NaN, NaN, where a plain maximum would
        // end at 7.
        t.a = std::isnan(t.a) ? t.a : (d < t.a ? t.a : d);
        t.b = std::isnan(t.b) ? t.b : (r < t.b ? t.b : r);
      } else if constexpr (N == Norm::L1) {
        t.a += d;
        t.b += r;
      } else if constexpr (!Diff && Channels == 3) {
        // Double addition is not associative, so summing by row here and straight into the total
        // below can differ in the last bits. The two branches are not interchangeable.
        rowA += d * d;
      } else {
        t.a += d * d;
        t.b += r * r;
      }
    }
    if constexpr (N == Norm::L2 && !Diff && Channels == 3) t.a += rowA;
  }
  return t;
}

// B, the reference's terms, is wanted by the relative norms only.
template <Norm N, class T, int Channels, bool Diff, bool Reference = false>
Terms Accumulate(const ChannelView<T>& first, const ChannelView<T>& second, MaskView mask) {
  // The float branch drops Reference, which matters to the integer path only.
  if constexpr (std::is_floating_point_v<T>)
    return FloatTerms<N, Channels, Diff>(first, second, mask);
  else
    return IntegerTerms<N, T, Channels, Diff, Reference>(first, second, mask);
}

template <Norm N>
double Finish(double sum) {
  return N == Norm::L2 ? std::sqrt(sum) : sum;
}

template <Norm N, class T, int Channels>
Status NormOfImage(ConstView<T, Channels> src, MaskView mask, int coi, double* value) {
  // Handed over as a callable, so defining it runs no check.
  const auto steps = [&] { return StatisticSteps<StepOrder::SourceFirst>(src, mask); };
  // On an error the function returns here and *value is left untouched.
  if (Status error = FirstError(Pointers(src, mask, value), Size(src.size()), steps, ChannelCheck<Channels>(coi)))
    return error;
  // The same channel is passed twice below because Accumulate needs two views; with Diff false the
  // second is never read. A mask that selects nothing gives 0.
  const ChannelView<T> channel = Channel(src, coi);
  *value = Finish<N>(Accumulate<N, T, Channels, false>(channel, channel, mask).a);
  return StatusOk;
}

// Copies the bit pattern, so the sign and payload of a NaN are exactly those written by the
// caller.
inline double FromBits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

template <Norm N, class T, int Channels, bool Relative>
Status NormOfDifference(ConstView<T, Channels> first, ConstView<T, Channels> second, MaskView mask, int coi,
                        double* value) {
  const auto steps = [&] { return FirstError(StepsCover(first, second, mask), StepsMultiple(first, second)); };
  if (Status error =
          FirstError(Pointers(first, second, mask, value), Size(first.size()), steps, ChannelCheck<Channels>(coi)))
    return error;
  // Relative doubles as the Reference argument, so B is complete exactly when the code below uses
  // it.
  const Terms t = Accumulate<N, T, Channels, true, Relative>(Channel(first, coi), Channel(second, coi), mask);
  if (!Relative) {
    *value = Finish<N>(t.a);
    return StatusOk;
  }
  // For L2 one root of the quotient replaces two roots: squared sums 25 and 100 give sqrt(0.25) =
  // 0.5, the same as 5 / 10.
  if (t.b != 0.0) {  // a NaN reference counts as not 0
    *value = Finish<N>(t.a / t.b);
    return StatusOk;
  }
  // No division by 0: NaN for 0 / 0, +infinity for a positive difference, -infinity for a NaN one.
  *value = t.a == 0.0  ? FromBits(0xFFF8000000000000ull)
           : t.a > 0.0 ? FromBits(0x7FF0000000000000ull)
                       : FromBits(0xFFF0000000000000ull);
  // This status comes with a written *value, unlike the early return for failed checks.
  return StatusZeroDivisor;
}

}  // namespace
}  // namespace ruk

// One roiSize serves both image and mask. The single channel is passed as coi 1.
#define DEFINE_NORM(name, N, T)                                                                                   \
  Status RUK_CALL name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize,           \
                       double* pValue) {                                                                          \
    return ruk::NormOfImage<ruk::Norm::N, T, 1>({pSrc, srcStep, roiSize}, {pMask, maskStep, roiSize}, 1, pValue); \
  }
// Three interleaved channels, with the caller's coi checked before it selects one.
#define DEFINE_NORM_COI(name, N, T)                                                                                 \
  Status RUK_CALL name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,    \
                       double* pValue) {                                                                            \
    return ruk::NormOfImage<ruk::Norm::N, T, 3>({pSrc, srcStep, roiSize}, {pMask, maskStep, roiSize}, coi, pValue); \
  }
// The last argument becomes the Relative template parameter: false returns the norm of the
// difference, true divides it by the norm of the second image.
#define DEFINE_NORM_DIFF(name, N, T, relative)                                                                         \
  Status RUK_CALL name(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, \
                       RoiSize roiSize, double* pValue) {                                                              \
    return ruk::NormOfDifference<ruk::Norm::N, T, 1, relative>({pSrc1, src1Step, roiSize}, {pSrc2, src2Step, roiSize}, \
                                                               {pMask, maskStep, roiSize}, 1, pValue);                 \
  }
#define DEFINE_NORM_DIFF_COI(name, N, T, relative)                                                                     \
  Status RUK_CALL name(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, \
                       RoiSize roiSize, int coi, double* pValue) {                                                     \
    return ruk::NormOfDifference<ruk::Norm::N, T, 3, relative>({pSrc1, src1Step, roiSize}, {pSrc2, src2Step, roiSize}, \
                                                               {pMask, maskStep, roiSize}, coi, pValue);               \
  }

// Each line generates one entry point. The macros do not tie the name to the norm, type or
// relative flag beside it, so a new line must keep them in agreement by hand.
DEFINE_NORM(rukiNorm_Inf_8u_C1MR, Inf, uint8_t)
DEFINE_NORM(rukiNorm_Inf_16u_C1MR, Inf, uint16_t)
DEFINE_NORM(rukiNorm_Inf_32f_C1MR, Inf, float)
DEFINE_NORM(rukiNorm_L1_8u_C1MR, L1, uint8_t)
DEFINE_NORM(rukiNorm_L1_16u_C1MR, L1, uint16_t)
DEFINE_NORM(rukiNorm_L1_32f_C1MR, L1, float)
DEFINE_NORM(rukiNorm_L2_8u_C1MR, L2, uint8_t)
DEFINE_NORM(rukiNorm_L2_16u_C1MR, L2, uint16_t)
DEFINE_NORM(rukiNorm_L2_32f_C1MR, L2, float)
DEFINE_NORM_COI(rukiNorm_Inf_8u_C3CMR, Inf, uint8_t)
DEFINE_NORM_COI(rukiNorm_Inf_16u_C3CMR, Inf, uint16_t)
DEFINE_NORM_COI(rukiNorm_Inf_32f_C3CMR, Inf, float)
DEFINE_NORM_COI(rukiNorm_L1_8u_C3CMR, L1, uint8_t)
DEFINE_NORM_COI(rukiNorm_L1_16u_C3CMR, L1, uint16_t)
DEFINE_NORM_COI(rukiNorm_L1_32f_C3CMR, L1, float)
DEFINE_NORM_COI(rukiNorm_L2_8u_C3CMR, L2, uint8_t)
DEFINE_NORM_COI(rukiNorm_L2_16u_C3CMR, L2, uint16_t)
DEFINE_NORM_COI(rukiNorm_L2_32f_C3CMR, L2, float)
DEFINE_NORM_DIFF(rukiNormDiff_Inf_8u_C1MR, Inf, uint8_t, false)
DEFINE_NORM_DIFF_COI(rukiNormDiff_Inf_8u_C3CMR, Inf, uint8_t, false)
DEFINE_NORM_DIFF(rukiNormDiff_Inf_16u_C1MR, Inf, uint16_t, false)
DEFINE_NORM_DIFF_COI(rukiNormDiff_Inf_16u_C3CMR, Inf, uint16_t, false)
DEFINE_NORM_DIFF(rukiNormDiff_Inf_32f_C1MR, Inf, float, false)
DEFINE_NORM_DIFF_COI(rukiNormDiff_Inf_32f_C3CMR, Inf, float, false)
DEFINE_NORM_DIFF(rukiNormDiff_L1_8u_C1MR, L1, uint8_t, false)
DEFINE_NORM_DIFF_COI(rukiNormDiff_L1_8u_C3CMR, L1, uint8_t, false)
DEFINE_NORM_DIFF(rukiNormDiff_L1_16u_C1MR, L1, uint16_t, false)
DEFINE_NORM_DIFF_COI(rukiNormDiff_L1_16u_C3CMR, L1, uint16_t, false)
DEFINE_NORM_DIFF(rukiNormDiff_L1_32f_C1MR, L1, float, false)
DEFINE_NORM_DIFF_COI(rukiNormDiff_L1_32f_C3CMR, L1, float, false)
DEFINE_NORM_DIFF(rukiNormDiff_L2_8u_C1MR, L2, uint8_t, false)
DEFINE_NORM_DIFF_COI(rukiNormDiff_L2_8u_C3CMR, L2, uint8_t, false)
DEFINE_NORM_DIFF(rukiNormDiff_L2_16u_C1MR, L2, uint16_t, false)
DEFINE_NORM_DIFF_COI(rukiNormDiff_L2_16u_C3CMR, L2, uint16_t, false)
DEFINE_NORM_DIFF(rukiNormDiff_L2_32f_C1MR, L2, float, false)
DEFINE_NORM_DIFF_COI(rukiNormDiff_L2_32f_C3CMR, L2, float, false)
DEFINE_NORM_DIFF(rukiNormRel_Inf_8u_C1MR, Inf, uint8_t, true)
DEFINE_NORM_DIFF_COI(rukiNormRel_Inf_8u_C3CMR, Inf, uint8_t, true)
DEFINE_NORM_DIFF(rukiNormRel_Inf_16u_C1MR, Inf, uint16_t, true)
DEFINE_NORM_DIFF_COI(rukiNormRel_Inf_16u_C3CMR, Inf, uint16_t, true)
DEFINE_NORM_DIFF(rukiNormRel_Inf_32f_C1MR, Inf, float, true)
DEFINE_NORM_DIFF_COI(rukiNormRel_Inf_32f_C3CMR, Inf, float, true)
DEFINE_NORM_DIFF(rukiNormRel_L1_8u_C1MR, L1, uint8_t, true)
DEFINE_NORM_DIFF_COI(rukiNormRel_L1_8u_C3CMR, L1, uint8_t, true)
DEFINE_NORM_DIFF(rukiNormRel_L1_16u_C1MR, L1, uint16_t, true)
DEFINE_NORM_DIFF_COI(rukiNormRel_L1_16u_C3CMR, L1, uint16_t, true)
DEFINE_NORM_DIFF(rukiNormRel_L1_32f_C1MR, L1, float, true)
DEFINE_NORM_DIFF_COI(rukiNormRel_L1_32f_C3CMR, L1, float, true)
DEFINE_NORM_DIFF(rukiNormRel_L2_8u_C1MR, L2, uint8_t, true)
DEFINE_NORM_DIFF_COI(rukiNormRel_L2_8u_C3CMR, L2, uint8_t, true)
DEFINE_NORM_DIFF(rukiNormRel_L2_16u_C1MR, L2, uint16_t, true)
DEFINE_NORM_DIFF_COI(rukiNormRel_L2_16u_C3CMR, L2, uint16_t, true)
DEFINE_NORM_DIFF(rukiNormRel_L2_32f_C1MR, L2, float, true)
DEFINE_NORM_DIFF_COI(rukiNormRel_L2_32f_C3CMR, L2, float, true)
