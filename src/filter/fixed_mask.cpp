// The Laplacian, low-pass and Sobel-cross filters with 3x3 and 5x5 masks. Each mask is a horizontal stage, which
// turns a source row into one or two rows of partial sums, and a vertical stage, which combines k of those rows
// into a destination row. Rows stream through a ring of k rows in the caller's buffer; a destination row is
// written only after every source row it needs has been filtered, so the filters also work in place.
//
// Float stages evaluate each output as one expression in double precision, in the order written below, and
// round it once to float. The 8-bit stages work on integers: every partial sum of an 8-bit image fits in 16
// bits, and 16-bit lanes that wrap store the same low 16 bits as 32-bit arithmetic would.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/border.h"
#include "core/checks.h"
#include "core/ring.h"
#include "core/simd.h"
#include "filter/cache_size.h"
#include "filter/fixed_mask_columns.h"
#include "filter/fixed_mask_sizes.h"
#include "rukcv/filter.h"

namespace ruk {
namespace {

using namespace simd;
using namespace fixed_mask;

// ---- Horizontal stages. p(j) is the pixel under tap j: P(x - k/2 + j) of the extended row. kTapSum is the sum
// of each output's horizontal taps: a constant border row is the border value times it.

struct RowDiff3 {  // 1, 0, -1
  static constexpr int kTaps = 3, kValues = 1, kTapSum[2] = {0, 0};
  template <int, class P>
  static auto Out(P p) {
    return p(0) - p(2);
  }
};
struct RowDeriv5 {  // 1, 2, 0, -2, -1
  static constexpr int kTaps = 5, kValues = 1, kTapSum[2] = {0, 0};
  template <int, class P>
  static auto Out(P p) {
    return (p(1) - p(3)) * 2 + (p(0) - p(4));
  }
};
struct RowSum3 {  // 1, 1, 1
  static constexpr int kTaps = 3, kValues = 1, kTapSum[2] = {3, 0};
  template <int, class P>
  static auto Out(P p) {
    return (p(0) + p(1)) + p(2);
  }
};
struct RowSum5 {  // 1, 1, 1, 1, 1
  static constexpr int kTaps = 5, kValues = 1, kTapSum[2] = {5, 0};
  template <int, class P>
  static auto Out(P p) {
    return (((p(0) + p(1)) + p(2)) + p(3)) + p(4);
  }
};
// The 3x3 Laplacian's two rows: the pair sum (1, 0, 1) and eight times the centre.
struct RowLaplace3 {
  static constexpr int kTaps = 3, kValues = 2, kTapSum[2] = {2, 8};
  template <int Value, class P>
  static auto Out(P p) {
    if constexpr (Value == 0)
      return p(0) + p(2);
    else
      return p(1) * 8;
  }
};
// The 5x5 Laplacian's two passes at once: the smoothing (1, 4, 6, 4, 1) under the vertical second difference,
// and the second difference (1, 0, -2, 0, 1) under the vertical smoothing.
struct RowLaplace5 {
  static constexpr int kTaps = 5, kValues = 2, kTapSum[2] = {16, 0};
  template <int Value, class P>
  static auto Out(P p) {
    if constexpr (Value == 0)
      return (p(1) + p(3)) * 4 + p(0) + p(2) * 6 + p(4);
    else
      return (p(0) - p(2) * 2) + p(4);
  }
};

// ---- The horizontal pass of one row.

// Where the pixels beyond the row's two ends come from.
template <class T>
struct RowEdges {
  BorderKind left, right;
  T value;

  T Pixel(const T* row, int width, int i) const {
    if (i >= 0 && i < width) return row[i];
    const BorderKind kind = i < 0 ? left : right;
    if (kind == BorderKind::InMemory) return row[i];
    if (kind == BorderKind::Const) return value;
    return i < 0 ? row[0] : row[width - 1];
  }
};

// Arithmetic of the stages: double for float images, int for 8-bit ones.
template <class T>
using Scalar = std::conditional_t<std::is_same_v<T, float>, double, int>;

template <class M, class V>
M Narrow(V v) {
  return M(v);
}

// One output of each value at x from a window of scalars.
template <class Op, class T, class M, class Get>
void RowOutput(Get p, M* out, int x, int second) {
  out[x] = Narrow<M>(Op::template Out<0>(p));
  if constexpr (Op::kValues == 2) out[second + x] = Narrow<M>(Op::template Out<1>(p));
}

// Vector outputs from the window that starts at `p`: four for float rows, sixteen for 8-bit ones.
template <class Op>
void RowVector(const float* p, float* out, int second) {
  const auto low = [&](int j) { return LoadTwoAsDouble(p + j); };
  const auto high = [&](int j) { return LoadTwoAsDouble(p + j + 2); };
  Store(out, ToFloat(Op::template Out<0>(low), Op::template Out<0>(high)));
  if constexpr (Op::kValues == 2) Store(out + second, ToFloat(Op::template Out<1>(low), Op::template Out<1>(high)));
}
template <class Op>
void RowVector(const uint8_t* p, int16_t* out, int second) {
  u8x16 in[Op::kTaps];
  for (int j = 0; j < Op::kTaps; ++j) in[j] = Load<u8x16>(p + j);
  const auto low = [&](int j) { return As<i16x8>(WidenLow(in[j])); };
  const auto high = [&](int j) { return As<i16x8>(WidenHigh(in[j])); };
  Store(out, Op::template Out<0>(low));
  Store(out + 8, Op::template Out<0>(high));
  if constexpr (Op::kValues == 2) {
    Store(out + second, Op::template Out<1>(low));
    Store(out + second + 8, Op::template Out<1>(high));
  }
}

// The outputs of a row from `x` on that vector steps have not made: the interior ones that remain, read in place,
// and those whose window reaches beyond the row, through the edge rule.
template <class Op, class T, class M>
void FinishRow(const T* row, int width, const RowEdges<T>& edges, M* out, int second, int x) {
  constexpr int kTaps = Op::kTaps, kAnchor = kTaps / 2;
  const auto edge = [&](int at) {
    T window[kTaps];
    for (int j = 0; j < kTaps; ++j) window[j] = edges.Pixel(row, width, at - kAnchor + j);
    RowOutput<Op, T, M>([&](int j) { return Scalar<T>(window[j]); }, out, at, second);
  };
  const int interiorEnd = width - (kTaps - 1 - kAnchor);  // outputs below it have the whole window in the row
  const int leftEnd = std::min(kAnchor, width);
  for (int at = 0; at < leftEnd; ++at) edge(at);
  for (x = std::max(x, kAnchor); x < interiorEnd; ++x)
    RowOutput<Op, T, M>([&](int j) { return Scalar<T>(row[x - kAnchor + j]); }, out, x, second);
  for (x = std::max(leftEnd, interiorEnd); x < width; ++x) edge(x);
}

// Filters one source row into `out` (and its second values into out + second). Only the outputs whose window
// reaches beyond the row take their pixels through the edge rule; the others read the row in place.
template <class Op, class T, class M>
void FilterRow(const T* row, int width, const RowEdges<T>& edges, M* out, int second) {
  constexpr int kAnchor = Op::kTaps / 2, kLanes = std::is_same_v<T, float> ? 4 : 16;
  int x = kAnchor;
  for (; x + kLanes <= width - kAnchor; x += kLanes) RowVector<Op>(row + x - kAnchor, out + x, second);
  FinishRow<Op>(row, width, edges, out, second, x);
}

// A float pixel that the exact float lanes take: an integer of magnitude at most `limit` (-0.0 included: zeros
// sum to the same sign in both arithmetics).
inline bool IntegralValue(float v, float limit) { return std::fabs(v) <= limit && v == float(int(v)); }

// Filters a float row in float lanes where the row, with the pixels its stage reads beyond its ends, holds
// integers of magnitude at most `limit`; each vector step checks the pixels that enter its windows. Returns
// false, with the row unfinished, where it holds another value.
template <class Op>
bool FilterRowExact(const float* row, int width, const RowEdges<float>& edges, float* out, int second, float limit) {
  constexpr int kTaps = Op::kTaps, kAnchor = kTaps / 2;
  for (int i = 1; i <= kAnchor; ++i)
    if (!IntegralValue(edges.Pixel(row, width, -i), limit) ||
        !IntegralValue(edges.Pixel(row, width, width - 1 + i), limit))
      return false;
  int x = kAnchor, checked = 0;  // pixels below `checked` are known to be integers in range
  if (x + 4 <= width - kAnchor) {
    for (; checked < 2 * kAnchor; ++checked)
      if (!IntegralValue(row[checked], limit)) return false;
    // A NaN, an infinity or a value beyond 2^31 is no integer; the largest magnitude is held to the limit last.
    i32x4 whole = i32x4{} - 1;
    f32x4 largest{};
    for (; x + 4 <= width - kAnchor; x += 4) {
      f32x4 in[kTaps];
      for (int j = 0; j < kTaps; ++j) in[j] = Load<f32x4>(row + x - kAnchor + j);
      const f32x4 entering = in[kTaps - 1];
      whole &= ToFloat(Truncate(entering)) == entering;
      largest = Max(Abs(entering), largest);
      const auto lanes = [&](int j) { return in[j]; };
      Store(out + x, f32x4(Op::template Out<0>(lanes)));
      if constexpr (Op::kValues == 2) Store(out + second + x, f32x4(Op::template Out<1>(lanes)));
    }
    if (MoveMask(whole & (largest <= Splat<f32x4>(limit))) != 0xFFFF) return false;
    checked = x + kAnchor;
  }
  for (; checked < width; ++checked)
    if (!IntegralValue(row[checked], limit)) return false;
  FinishRow<Op>(row, width, edges, out, second, x);
  return true;
}

// ---- One filter over the region.

// Below 2^16, sums of 25 integers weighted by the masks' integer taps stay exact floats (below 2^24), so float lanes
// give the bits of the double arithmetic; the means, whose taps are all 1, allow 2^24 over their number of taps.
template <class ColumnOp, class = void>
inline constexpr float kExactLimit = 65536.0f;
template <class ColumnOp>
inline constexpr float kExactLimit<ColumnOp, std::void_t<decltype(ColumnOp::kExactLimit)>> = ColumnOp::kExactLimit;

// The value of every element of a constant border row: the border value times the horizontal taps' sum, rounded
// to float, or saturated to 16 bits.
template <class M, class T>
M ConstantRowValue(int tapSum, T value) {
  if constexpr (std::is_same_v<M, float>)
    return float(double(tapSum) * double(value));
  else
    return int16_t(std::clamp(tapSum * int(value), -32768, 32767));
}

template <class RowOp, class ColumnOp, class T, class M, class D>
void FixedMaskPass(ConstView<T> src, ImageView<D> dst, Border border, T value, void* buffer) {
  static_assert(RowOp::kTaps == ColumnOp::kTaps);
  constexpr int kTaps = RowOp::kTaps, kAnchor = kTaps / 2;
  const int width = dst.width(), height = dst.height();
  const int second = (width + 7) & ~7;  // where a row's second values start
  // Destination rows are made two at a time, so the ring holds the k + 1 rows of their two windows.
  constexpr int kRingRows = kTaps + 1;
  Workspace workspace(buffer);
  const RowRing<M> ring(workspace, kRingRows, RowOp::kValues * second);
  const RowEdges<T> edges{border.on(Side::Left), border.on(Side::Right), value};
  const M constant[2] = {ConstantRowValue<M>(RowOp::kTapSum[0], value), ConstantRowValue<M>(RowOp::kTapSum[1], value)};
  // Float rows of small integers take exact float lanes; a row's mark lives in the slot of its line.
  constexpr float kLimit = kExactLimit<ColumnOp>;
  bool exact[kRingRows] = {};
  const auto mark = [&](int line) -> bool& { return exact[((line % kRingRows) + kRingRows) % kRingRows]; };
  // A region beyond the cache has its next source row fetched while this one is filtered.
  const bool fitsInCache = FitsInCache(int64_t(width) * height, sizeof(T) == 4 ? 3 : 1);
  const auto produce = [&](int line, M* row) {
    if (!fitsInCache && line + 1 >= 0 && line + 1 < height) {
      // A cache hint, not a vector operation: the intrinsic says it plainly.
      const char* next = reinterpret_cast<const char*>(src.row(line + 1));
      for (int64_t x = 0; x < int64_t(width) * int64_t(sizeof(T)); x += 64) _mm_prefetch(next + x, _MM_HINT_T0);
    }
    int from = line;
    if (line < 0 || line >= height) {
      const BorderKind kind = border.on(line < 0 ? Side::Top : Side::Bottom);
      if (kind == BorderKind::Const) {
        std::fill_n(row, width, constant[0]);
        if constexpr (RowOp::kValues == 2) std::fill_n(row + second, width, constant[1]);
        if constexpr (std::is_same_v<T, float>) mark(line) = IntegralValue(value, kLimit);
        return;
      }
      if (kind != BorderKind::InMemory) from = std::clamp(line, 0, height - 1);
    }
    if constexpr (std::is_same_v<T, float>) {
      mark(line) = FilterRowExact<RowOp>(src.row(from), width, edges, row, second, kLimit);
      if (mark(line)) return;
    }
    FilterRow<RowOp>(src.row(from), width, edges, row, second);
  };
  // Destination rows y and, with `rows` 2, y + 1, from the windows of lines y - k/2 on.
  const auto consume = [&](int y, int rows, M* const* window) {
    D* out[2] = {dst.row(y), rows == 2 ? dst.row(y + 1) : nullptr};
    if constexpr (std::is_same_v<T, float>) {
      bool all = true;
      for (int i = 0; i < kTaps + rows - 1; ++i) all = all && mark(y - kAnchor + i);
      if (all) {
        if (rows == 2) return FilterColumnRows<ColumnOp, true, 2>(window, width, second, out);
        return FilterColumnRows<ColumnOp, true, 1>(window, width, second, out);
      }
    }
    if (rows == 2) return FilterColumnRows<ColumnOp, false, 2>(window, width, second, out);
    FilterColumnRows<ColumnOp, false, 1>(window, width, second, out);
  };
  // Each line is filtered once, in order, and a destination row is written only after every line its window
  // needs: the filters work in place.
  int next = -kAnchor;
  for (int y = 0; y < height; y += 2) {
    const int rows = std::min(2, height - y);
    for (; next < y + rows + kAnchor; ++next) produce(next, ring[next]);
    consume(y, rows, ring.window(y - kAnchor));
  }
}

// A filter: its horizontal and vertical stage for each mask.
template <class Row3, class Column3, class Row5, class Column5>
struct FixedMask {
  template <class T, class M, class D>
  static void Run(int mask, ConstView<T> src, ImageView<D> dst, Border border, T value, void* buffer) {
    if (mask == MaskSize3x3)
      FixedMaskPass<Row3, Column3, T, M>(src, dst, border, value, buffer);
    else
      FixedMaskPass<Row5, Column5, T, M>(src, dst, border, value, buffer);
  }
};
using Laplacian = FixedMask<RowLaplace3, ColumnLaplace3, RowLaplace5, ColumnLaplace5>;
using Lowpass = FixedMask<RowSum3, ColumnMean3, RowSum5, ColumnMean5>;
using SobelCross = FixedMask<RowDiff3, ColumnDiff3, RowDeriv5, ColumnDeriv5>;

// Kinds 0, 1 and 6; flags beyond the low nibble only with at least one side flag. Bits from 16 on are ignored.
Status FixedMaskBorder(int border) {
  const int kind = border & 15;
  if (kind != 0 && kind != 1 && kind != 6) return StatusBadArgument;
  if ((border & 0xFFF0) != 0 && (border & 0xF0) == 0) return StatusBadArgument;
  return StatusOk;
}

Status FixedMaskCode(int mask) { return mask == MaskSize3x3 || mask == MaskSize5x5 ? StatusOk : StatusBadMaskSize; }

template <class Filter, class T, class D>
Status FixedMaskFilter(ConstView<T> src, ImageView<D> dst, int mask, int border, T value, void* buffer) {
  using M = std::conditional_t<std::is_same_v<T, float>, float, int16_t>;  // the rows between the stages
  if (Status error = FirstError(Pointers(src, dst, buffer), Size(dst.size()), StepsCover(src, dst),
                                StepsMultiple(src, dst), FixedMaskBorder(border), FixedMaskCode(mask)))
    return error;
  // Kind 6 reads all four sides from memory: the constant kind with every side flag.
  const Border word{(border & 15) == 6 ? 0xF0 : border & 0xFF};
  Filter::template Run<T, M>(mask, src, dst, word, value, buffer);
  return StatusOk;
}

}  // namespace

// Sizes of the work buffers. The block holds the ring (k rows, two values a pixel for the Laplacian) with the
// room that the reported sizes set aside for it.
Status FixedMaskBufferSize(FixedMaskKind kind, RoiSize roi, int mask, int* size) {
  if (Status error = FirstError(Pointers(size), Size(roi), FixedMaskCode(mask))) return error;
  const uint64_t k = mask == MaskSize3x3 ? 3 : 5;
  const ByteCount a16 = ByteCount(uint64_t(roi.width)).RoundUp(16);
  const ByteCount ringRows = ByteCount(2 * k + 15);
  const ByteCount rowScratch32f = ByteCount(64 * k + 96), columnScratch32f = ByteCount(32);
  const ByteCount scratch8u = ByteCount(2 * (4 * k + 64));
  ByteCount total;
  switch (kind) {
    case FixedMaskKind::Laplacian32f:
      total = a16 * 8 * ringRows + ByteCount(24 * k + 336) + rowScratch32f + columnScratch32f;
      break;
    case FixedMaskKind::Laplacian8u16s:
      total = a16 * 4 * ringRows + ByteCount(24 * k + 336) + scratch8u;
      break;
    case FixedMaskKind::Lowpass32f:
      total = a16 * 4 * ringRows + ByteCount(12 * k + 184) + rowScratch32f + columnScratch32f;
      break;
    case FixedMaskKind::SobelCross32f:
      total = a16 * 4 * ringRows + ByteCount(12 * k + 248) + rowScratch32f + columnScratch32f;
      break;
    case FixedMaskKind::Small8u:
      total = a16 * 2 * ringRows + ByteCount(12 * k + 248) + scratch8u;
      break;
  }
  return ReportSize(total, size);
}

}  // namespace ruk

#define DEFINE_FIXED_MASK(name, Filter, T, D)                                                                          \
  Status RUK_CALL name(const T* pSrc, int srcStep, D* pDst, int dstStep, RoiSize roiSize, int mask, int borderType,    \
                       T borderValue, uint8_t* pBuffer) {                                                              \
    return ruk::FixedMaskFilter<ruk::Filter>(ruk::ConstView<T>(pSrc, srcStep, roiSize),                                \
                                             ruk::ImageView<D>(pDst, dstStep, roiSize), mask, borderType, borderValue, \
                                             pBuffer);                                                                 \
  }
#define DEFINE_FIXED_MASK_SIZE(name, kind)                                                 \
  Status RUK_CALL name(RoiSize roiSize, int mask, int* pBufferSize) {                      \
    return ruk::FixedMaskBufferSize(ruk::FixedMaskKind::kind, roiSize, mask, pBufferSize); \
  }

DEFINE_FIXED_MASK(rukiFilterLaplacianBorder_32f_C1R, Laplacian, float, float)
DEFINE_FIXED_MASK(rukiFilterLaplacianBorder_8u16s_C1R, Laplacian, uint8_t, int16_t)
DEFINE_FIXED_MASK(rukiFilterLowpassBorder_32f_C1R, Lowpass, float, float)
DEFINE_FIXED_MASK(rukiFilterLowpassBorder_8u_C1R, Lowpass, uint8_t, uint8_t)
DEFINE_FIXED_MASK(rukiFilterSobelCrossBorder_32f_C1R, SobelCross, float, float)
DEFINE_FIXED_MASK(rukiFilterSobelCrossBorder_8u16s_C1R, SobelCross, uint8_t, int16_t)

DEFINE_FIXED_MASK_SIZE(rukiFilterLaplacianGetBufferSize_32f_C1R, Laplacian32f)
DEFINE_FIXED_MASK_SIZE(rukiFilterLaplacianGetBufferSize_8u16s_C1R, Laplacian8u16s)
DEFINE_FIXED_MASK_SIZE(rukiFilterLowpassGetBufferSize_32f_C1R, Lowpass32f)
DEFINE_FIXED_MASK_SIZE(rukiFilterSobelCrossGetBufferSize_32f_C1R, SobelCross32f)
DEFINE_FIXED_MASK_SIZE(rukiFilterLowpassGetBufferSize_8u_C1R, Small8u)
DEFINE_FIXED_MASK_SIZE(rukiFilterSobelCrossGetBufferSize_8u16s_C1R, Small8u)
