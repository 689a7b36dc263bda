// The row and column stages of the separable engine.
//
// A row stage filters each source row with tap j on pixel x - anchor + j. Only the outputs whose window reaches
// beyond the row read their pixels from a short bordered copy of the row's ends in the work buffer; the others
// read the row in place. Channels are interleaved, so a three-channel row is a row of elements whose taps lie
// three elements apart.
//
// The stages are stamped a few families to a file (separable_rows_*.cpp, separable_columns_*.cpp), so that a
// build compiles them side by side. Only those files include this header, and each gets its own copy of what
// lies in the unnamed namespace, as a single file would.
#pragma once

#include "filter/separable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

#include "core/border.h"
#include "core/image_view.h"
#include "core/workspace.h"
#include "filter/separable_arithmetic.h"
#include "filter/separable_simd.h"

namespace ruk {
namespace {

// Where the pixels beyond a row's ends come from, per channel.
template <class Src, int Channels>
struct RowEnds {
  BorderKind left, right;
  const Src* value;

  Src Element(const Src* row, int width, int pixel, int channel) const {
    if (pixel >= 0 && pixel < width) return row[pixel * Channels + channel];
    const BorderKind kind = pixel < 0 ? left : right;
    if (kind == BorderKind::InMemory) return row[std::ptrdiff_t(pixel) * Channels + channel];
    if (kind == BorderKind::Const) return value[channel];
    return row[(pixel < 0 ? 0 : width - 1) * Channels + channel];
  }
  // Pixels first .. first + count - 1 of the bordered row, copied to `block`.
  void Copy(const Src* row, int width, int first, int count, Src* block) const {
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < Channels; ++c) block[i * Channels + c] = Element(row, width, first + i, c);
  }
};

// A whole vector of outputs at once, where a bound proves it gives the scalar form's bits; `usable` says so.
template <SumForm Form, class Src, class Tap, class Dst>
struct VectorSum {
  static constexpr int kLanes = 8;
  static constexpr bool kFloat = std::is_same_v<Src, float>;
  static constexpr bool kUnsigned = std::is_same_v<Src, uint16_t>;
  static constexpr bool kInteger = std::is_same_v<Src, uint8_t> || std::is_same_v<Src, int16_t>;

  const Tap* taps;
  int k;
  simd::Scaling scaling;
  bool usable = false;
  bool shifts = false;     // integer sums within 2^24 and a power-of-two reciprocal
  bool symmetric = false;  // tap j equals tap k - 1 - j, and two values add exactly in 16 bits
  bool narrow = false;     // sums that 16-bit lanes hold
  bool biased = false;     // unsigned values through pmaddwd
  bool positive = false;   // no sum can be negative
  bool small = false;      // every sum lies within 2^24
  int multiplier = 0;      // Fixed: 16384 / divisor
  int32_t bias = 0;        // 32768 times the taps' sum, modulo 2^32
  const simd::TapPairs* prepared;

  // largest: the largest magnitude of a value under a tap; positiveValues: no value is negative.
  VectorSum(const Tap* t, int kernelSize, float reciprocal, double largest, bool positiveValues,
            simd::TapPairs& storage)
      : taps(t), k(kernelSize), scaling(reciprocal), prepared(&storage) {
    double bound = 0;
    bool narrowTaps = true;
    positive = positiveValues;
    for (int j = 0; j < k; ++j) {
      bound += std::fabs(double(taps[j])) * largest;
      narrowTaps = narrowTaps && double(taps[j]) <= 32767 && double(taps[j]) >= -32768;
      positive = positive && double(taps[j]) >= 0;
    }
    small = bound <= 16777216.0;
    const bool fits = k <= simd::TapPairs::kMaxTaps;
    if constexpr (kFloat) {
      usable = fits && (Form == SumForm::Double || Form == SumForm::DoubleFirstLast || Form == SumForm::DoubleFromZero);
      if (usable) storage.Widen(taps, k);
    } else if constexpr (kUnsigned) {
      usable = fits && (Form == SumForm::Once || (Form == SumForm::Running && bound <= 16777216.0));
      // Taps below 2^15 and sums below 2^32: pmaddwd on values biased by -32768 forms the sum modulo 2^32.
      biased = usable && narrowTaps && fits && bound < 4294967296.0;
      shifts = scaling.powerOfTwo && reciprocal > 0 && small;
      if (biased) {
        storage.Pair(taps, k);
        uint32_t tapSum = 0;
        for (int j = 0; j < k; ++j) tapSum += uint32_t(taps[j]);
        bias = int32_t(tapSum << 15);
      }
    } else if constexpr (kInteger && (Form == SumForm::Fixed || Form == SumForm::Wrap)) {
      // The low-precision sums wrap modulo 2^32, as pmaddwd and the 32-bit additions do: any taps and values.
      usable = narrowTaps && fits;
      if (usable) storage.Pair(taps, k);
    } else if constexpr (kInteger) {
      // Below 2^31 - 128 the sum's float stays below 2^31 too, so its scaled value truncates into 32-bit lanes.
      const bool exact =
          (Form == SumForm::Once && bound <= 2147483520.0) || (Form == SumForm::Running && bound <= 16777216.0);
      usable = exact && narrowTaps && fits;
      shifts = scaling.powerOfTwo && reciprocal > 0 && small;
      symmetric = 2 * largest <= 32767;
      for (int j = 0; j < k / 2; ++j) symmetric = symmetric && taps[j] == taps[k - 1 - j];
      narrow = usable && shifts && bound < 32768.0 && scaling.shift < 16;
      if (narrow)
        storage.Splat(taps, k);
      else if (usable && symmetric)
        storage.PairHalf(taps, k);
      else if (usable)
        storage.Pair(taps, k);
    }
  }

  // Runs body(K) with the kernel size as a constant for 3 to 11 taps (K = 0 for the others), so that the sums
  // unroll and the window's row addresses stay in registers.
  template <class Body>
  void Dispatch(Body body) const {
    switch (k) {
      case 3:
        return body(std::integral_constant<int, 3>{});
      case 5:
        return body(std::integral_constant<int, 5>{});
      case 7:
        return body(std::integral_constant<int, 7>{});
      case 9:
        return body(std::integral_constant<int, 9>{});
      case 11:
        return body(std::integral_constant<int, 11>{});
      default:
        return body(std::integral_constant<int, 0>{});
    }
  }

  // The vector outputs from element `e` while a whole vector fits before `end`; returns where they stop.
  // at(j, e) is the address of the first of the lanes under tap j. The stores may alias any memory that the
  // compiler cannot see is local, so the taps, the flags and the scaling are copied to locals first: otherwise
  // every step would load them again.
  template <int K, class At>
  int Run(int e, int end, At at, Dst* out) const {
    using namespace simd;
    const int k = K > 0 ? K : this->k;
    TapPairs local;
    if constexpr (kFloat) {
      local.CopyFrom(*prepared, k);
      constexpr DoubleOrder order = Form == SumForm::DoubleFirstLast  ? DoubleOrder::FirstLast
                                    : Form == SumForm::DoubleFromZero ? DoubleOrder::FromZero
                                                                      : DoubleOrder::FromFirst;
      for (; e + kLanes <= end; e += kLanes)
        DoubleSums<order>(
            local.doubles, k, [&](int j) __attribute__((always_inline)) { return at(j, e); }, out + e);
    } else if constexpr (kUnsigned) {
      const Scaling scale = scaling;
      if (biased) {
        local.CopyFrom(*prepared, (k + 1) / 2);
        const int32_t offset = bias;
        const auto sums = [&](int at0, i32x4& low, i32x4& high) __attribute__((always_inline)) {
          IntegerSums(
              local, k, [&](int j) __attribute__((always_inline)) { return LoadBiased(at(j, at0)); }, low, high);
          low += offset;
          high += offset;
        };
        if (shifts) {
          for (; e + kLanes <= end; e += kLanes) {
            i32x4 low, high;
            sums(e, low, high);
            StoreShifted<false>(out + e, low, high, scale);
          }
        } else {
          for (; e + kLanes <= end; e += kLanes) {
            i32x4 low, high;
            sums(e, low, high);
            StoreNarrow(out + e, ScaleTruncate<Dst>(UnsignedToFloat(low), scale),
                        ScaleTruncate<Dst>(UnsignedToFloat(high), scale));
          }
        }
        return e;
      }
      Tap t[TapPairs::kMaxTaps];
      for (int j = 0; j < k; ++j) t[j] = taps[j];
      for (; e + kLanes <= end; e += kLanes) {
        f32x4 low, high;
        UnsignedSums(
            t, k, [&](int j) __attribute__((always_inline)) { return Load<u16x8>(at(j, e)); }, low, high);
        StoreNarrow(out + e, ScaleTruncate<Dst>(low, scale), ScaleTruncate<Dst>(high, scale));
      }
    } else if constexpr (kInteger && (Form == SumForm::Fixed || Form == SumForm::Wrap)) {
      local.CopyFrom(*prepared, (k + 1) / 2);
      const uint32_t m = uint32_t(multiplier);
      const double r = double(scaling.reciprocal);
      for (; e + kLanes <= end; e += kLanes) {
        i32x4 low, high;
        IntegerSums(
            local, k, [&](int j) __attribute__((always_inline)) { return LoadLanes(at(j, e)); }, low, high);
        if constexpr (Form == SumForm::Fixed) {  // bits 14 to 29 of the wrapped product with the multiplier
          low = As<i32x4>((As<u32x4>(low) * m) << 2) >> 16;
          high = As<i32x4>((As<u32x4>(high) * m) << 2) >> 16;
        } else {  // the wrapped sum's float times the reciprocal, truncated, and its low 16 bits
          const f32x4 a = ToFloat(low), b = ToFloat(high);
          low = As<i32x4>(As<u32x4>(Truncate(ToDoubleLow(a) * r, ToDoubleHigh(a) * r)) << 16) >> 16;
          high = As<i32x4>(As<u32x4>(Truncate(ToDoubleLow(b) * r, ToDoubleHigh(b) * r)) << 16) >> 16;
        }
        StoreNarrow(out + e, low, high);
      }
    } else if constexpr (kInteger) {
      const Scaling scale = scaling;
      const bool isSymmetric = symmetric;
      if (narrow) {
        local.CopyFrom(*prepared, k);
        const auto sums = [&](int at0) __attribute__((always_inline)) {
          return NarrowSums(
              local, k, isSymmetric, [&](int j) __attribute__((always_inline)) { return LoadLanes(at(j, at0)); });
        };
        if (positive)
          for (; e + kLanes <= end; e += kLanes) StoreNarrow(out + e, ShiftTowardZero<false>(sums(e), scale));
        else
          for (; e + kLanes <= end; e += kLanes) StoreNarrow(out + e, ShiftTowardZero<true>(sums(e), scale));
        return e;
      }
      const int pairs = isSymmetric ? ((k + 1) / 2 + 1) / 2 : (k + 1) / 2;
      local.CopyFrom(*prepared, pairs);
      const auto sums = [&](int at0, i32x4& low, i32x4& high) __attribute__((always_inline)) {
        const auto lanes = [&](int j) __attribute__((always_inline)) { return LoadLanes(at(j, at0)); };
        if (isSymmetric)
          SymmetricSums(local, k, lanes, low, high);
        else
          IntegerSums(local, k, lanes, low, high);
      };
      i32x4 low, high;
      if (shifts && positive) {
        for (; e + kLanes <= end; e += kLanes) sums(e, low, high), StoreShifted<false>(out + e, low, high, scale);
      } else if (shifts) {
        for (; e + kLanes <= end; e += kLanes) sums(e, low, high), StoreShifted<true>(out + e, low, high, scale);
      } else if (small) {
        for (; e + kLanes <= end; e += kLanes) sums(e, low, high), StoreScaledSmall(out + e, low, high, scale);
      } else {
        for (; e + kLanes <= end; e += kLanes) sums(e, low, high), StoreScaled(out + e, low, high, scale);
      }
    }
    return e;
  }

  // Float rows of the row stage: the vector outputs of one row whose taps lie C elements apart, from `start`.
  template <int K, int C>
  int RunWindows(int e, int end, const Src* start, Dst* out) const {
    using namespace simd;
    static_assert(kFloat && K > 0);
    TapPairs local;
    local.CopyFrom(*prepared, K);
    constexpr DoubleOrder order = Form == SumForm::DoubleFirstLast  ? DoubleOrder::FirstLast
                                  : Form == SumForm::DoubleFromZero ? DoubleOrder::FromZero
                                                                    : DoubleOrder::FromFirst;
    for (; e + kLanes <= end; e += kLanes) DoubleWindowSums<order, K, C>(local.doubles, start + e, out + e);
    return e;
  }

  // Float rows only: the vector outputs of `Rows` output rows at once, four at a time, from element `e` while
  // four fit before `end`. row(i) is the address of row i of the k + Rows - 1 rows under their windows.
  template <int K, int Rows, class RowAt>
  int RunRows(int e, int end, RowAt row, Dst* const* out) const {
    using namespace simd;
    static_assert(kFloat);
    const int k = K > 0 ? K : this->k;
    TapPairs local;
    local.CopyFrom(*prepared, k);
    constexpr DoubleOrder order = Form == SumForm::DoubleFromZero ? DoubleOrder::FromZero : DoubleOrder::FromFirst;
    for (; e + 4 <= end; e += 4)
      DoubleRowSums<order, Rows>(
          local.doubles, k, [&](int i) __attribute__((always_inline)) { return row(i) + e; }, out, e);
    return e;
  }
};

// The largest magnitude of an element: 255, 32768 or 65535.
template <class T>
constexpr double LargestMagnitude() {
  if constexpr (std::is_floating_point_v<T>)
    return 0.0;
  else
    return std::max(-double(std::numeric_limits<T>::lowest()), double(std::numeric_limits<T>::max()));
}

template <int Channels, class Src, class Dst, class Sum, class Vector>
void FilterRow(const Src* row, int width, int k, int anchor, const RowEnds<Src, Channels>& ends, Src* block,
               const Sum& sum, const Vector& vector, Dst* out) {
  constexpr int C = Channels;
  const auto Strided = [](const Src* p) { return [p](int j) { return p[j * C]; }; };
  const int right = k - 1 - anchor;
  if (width < k) {  // the whole bordered row lies in the block
    ends.Copy(row, width, -anchor, width + k - 1, block);
    for (int e = 0; e < width * C; ++e) out[e] = sum(Strided(block + e));
    return;
  }
  ends.Copy(row, width, -anchor, anchor + k - 1, block);
  for (int e = 0; e < anchor * C; ++e) out[e] = sum(Strided(block + e));
  const Src* start = row - anchor * C;
  const int end = (width - right) * C;
  int e = anchor * C;
  if (vector.usable)
    vector.Dispatch([&](auto size) {
      if constexpr (std::is_same_v<Src, float> && size() > 0)
        e = vector.template RunWindows<size(), C>(e, end, start, out);
      else
        e = vector.template Run<size()>(
            e, end, [start](int j, int at) __attribute__((always_inline)) { return start + at + j * Channels; }, out);
    });
  for (; e < end; ++e) out[e] = sum(Strided(start + e));
  ends.Copy(row, width, width - k + 1, k - 1 + right, block);
  Dst* tail = out + (width - right) * C;
  for (int e = 0; e < right * C; ++e) tail[e] = sum(Strided(block + e));
}

template <SumForm Form, int Channels, class Src, class Tap, class Dst>
Status FilterRows(const RowCall<Src, Tap, Dst>& call, WeightedSum<Form, Src, Tap, Dst> sum, Workspace& workspace) {
  const Border border{call.border};
  const RowEnds<Src, Channels> ends{border.on(Side::Left), border.on(Side::Right), call.borderValue};
  Src* block = workspace.Take<Src>(ByteCount::Signed(2 * int64_t(call.kernelSize) * Channels), 16);
  const ConstView<Src, Channels> src(call.src, call.srcStep, {call.width, call.height});
  simd::TapPairs prepared;
  VectorSum<Form, Src, Tap, Dst> vector(call.taps, call.kernelSize, sum.reciprocal, LargestMagnitude<Src>(),
                                        std::is_unsigned_v<Src>, prepared);
  vector.multiplier = sum.multiplier;
  for (int y = 0; y < call.height; ++y) {
    if (call.rows[y] == nullptr) return StatusNullPointer;
    FilterRow<Channels>(src.row(y), call.width, call.kernelSize, call.anchor, ends, block, sum, vector, call.rows[y]);
  }
  return StatusOk;
}

template <RowFamily Family, int Channels>
constexpr SumForm RowSumForm(int k) {
  const bool small = k == 3 || k == 5;
  switch (Family) {
    case RowFamily::Filter8u16s:
      return SumForm::Once;
    case RowFamily::Filter16s:
      return Channels == 1 && !small ? SumForm::Prescaled : SumForm::Once;
    case RowFamily::Filter16u:
      return small ? SumForm::Once : SumForm::Running;
    case RowFamily::Filter32f:
      return !small ? SumForm::DoubleFromZero : Channels == 3 ? SumForm::DoubleFirstLast : SumForm::Double;
    case RowFamily::Low16s:
      return Channels == 1 && k == 5 ? SumForm::Wrap : SumForm::Fixed;
  }
  return SumForm::Once;
}

template <SumForm Form, int Channels, class Src, class Tap, class Dst>
Status RunRows(const RowCall<Src, Tap, Dst>& call) {
  Workspace workspace(call.buffer);
  WeightedSum<Form, Src, Tap, Dst> sum{call.taps, call.kernelSize, 0.0f, 0, nullptr};
  if constexpr (Form != SumForm::Double && Form != SumForm::DoubleFirstLast && Form != SumForm::DoubleFromZero)
    sum.reciprocal = Reciprocal(call.divisor);
  if constexpr (Form == SumForm::Fixed) sum.multiplier = 16384 / call.divisor;
  if constexpr (Form == SumForm::Prescaled) {
    float* scaled = workspace.Take<float>(ByteCount::Signed(call.kernelSize), 16);
    for (int j = 0; j < call.kernelSize; ++j) scaled[j] = float(double(call.taps[j]) * double(sum.reciprocal));
    sum.prescaled = scaled;
  }
  return FilterRows<Form, Channels>(call, sum, workspace);
}

}  // namespace

template <RowFamily Family, int Channels, class Src, class Tap, class Dst>
Status RowBorderFilter(const RowCall<Src, Tap, Dst>& call) {
  switch (RowSumForm<Family, Channels>(call.kernelSize)) {
    case SumForm::Once:
      return RunRows<SumForm::Once, Channels>(call);
    case SumForm::Running:
      return RunRows<SumForm::Running, Channels>(call);
    case SumForm::Prescaled:
      return RunRows<SumForm::Prescaled, Channels>(call);
    case SumForm::Double:
      return RunRows<SumForm::Double, Channels>(call);
    case SumForm::DoubleFirstLast:
      return RunRows<SumForm::DoubleFirstLast, Channels>(call);
    case SumForm::DoubleFromZero:
      return RunRows<SumForm::DoubleFromZero, Channels>(call);
    case SumForm::Fixed:
      return RunRows<SumForm::Fixed, Channels>(call);
    case SumForm::Wrap:
      return RunRows<SumForm::Wrap, Channels>(call);
  }
  return StatusOk;
}

namespace {

template <ColumnFamily Family>
constexpr SumForm ColumnSumForm(int k) {
  switch (Family) {
    case ColumnFamily::Filter16s8s:
    case ColumnFamily::Filter16s8u:
      return k == 3 ? SumForm::Once : SumForm::Running;
    case ColumnFamily::Filter16s:
      return k == 3 || k == 5 ? SumForm::Once : SumForm::Running;
    case ColumnFamily::Filter16u:
      return SumForm::Once;
    case ColumnFamily::Filter32f:
      return k == 3 || k == 5 ? SumForm::Double : SumForm::DoubleFromZero;
    case ColumnFamily::Low16s:
      return SumForm::Wrap;
  }
  return SumForm::Once;
}

struct ValueRange {
  double largest;  // magnitude
  bool positive;   // no value is negative
};

// The range of `count` rows of 16-bit values: one quick pass that lets most calls prove the tighter bounds of
// the vector sums.
[[maybe_unused]] ValueRange RangeOfRows(const int16_t* const* rows, int count, int begin, int end) {
  using namespace simd;
  i16x8 high = i16x8{} + int16_t(-32768), low = i16x8{} + int16_t(32767);
  int scalarHigh = -32768, scalarLow = 32767;
  for (int i = 0; i < count; ++i) {
    const int16_t* row = rows[i];
    int x = begin;
    for (; x + 8 <= end; x += 8) {
      const i16x8 v = Load<i16x8>(row + x);
      high = Max(high, v);
      low = Min(low, v);
    }
    for (; x < end; ++x) {
      scalarHigh = std::max(scalarHigh, int(row[x]));
      scalarLow = std::min(scalarLow, int(row[x]));
    }
  }
  for (int lane = 0; lane < 8; ++lane) {
    scalarHigh = std::max(scalarHigh, int(high[lane]));
    scalarLow = std::min(scalarLow, int(low[lane]));
  }
  return {std::max(std::abs(double(scalarHigh)), std::abs(double(scalarLow))), scalarLow >= 0};
}

// Rows whose bound is found by a scan are taken in strips of this many elements, so that a strip's rows are
// still in the first-level cache when the sums read them after the scan; each strip takes the path its own
// values allow.
constexpr int kScannedStrip = 256;

template <SumForm Form, class Row, class Tap, class Dst>
void RunColumns(const ColumnCall<Row, Tap, Dst>& call) {
  WeightedSum<Form, Row, Tap, Dst> sum{call.taps, call.kernelSize, 0.0f, 0, nullptr};
  if constexpr (Form != SumForm::Double && Form != SumForm::DoubleFromZero) sum.reciprocal = Reciprocal(call.divisor);
  const ImageView<Dst> dst(call.dst, call.dstStep, {call.elements, call.height});
  const bool scan = std::is_same_v<Row, int16_t> && call.rowBound == 0 && Form != SumForm::Wrap;  // no bound needed
  const int strip = scan ? kScannedStrip : call.elements;
  simd::TapPairs prepared;
  for (int begin = 0; begin < call.elements; begin += strip) {
    const int end = std::min(call.elements, begin + strip);
    ValueRange range{call.rowBound > 0 ? double(call.rowBound) : LargestMagnitude<Row>(),
                     std::is_unsigned_v<Row> || (call.rowBound > 0 && call.rowsPositive)};
    if constexpr (std::is_same_v<Row, int16_t>)
      if (scan) range = RangeOfRows(call.rows, call.height + call.kernelSize - 1, begin, end);
    const VectorSum<Form, Row, Tap, Dst> vector(call.taps, call.kernelSize, sum.reciprocal, range.largest,
                                                range.positive, prepared);
    int y = 0;
    if constexpr (std::is_same_v<Row, float>) {
      // Float rows are widened to doubles once for four output rows, whose windows share all but one of them.
      constexpr int kRows = 4;
      if (vector.usable)
        for (; y + kRows <= call.height; y += kRows) {
          const Row* local[simd::TapPairs::kMaxTaps + kRows];  // see VectorSum::Run
          for (int i = 0; i < call.kernelSize + kRows - 1; ++i) local[i] = call.rows[y + i];
          Dst* out[kRows];
          for (int r = 0; r < kRows; ++r) out[r] = dst.row(y + r);
          int x = begin;
          vector.Dispatch([&](auto size) {
            x = vector.template RunRows<size(), kRows>(
                begin, end, [&local](int i) __attribute__((always_inline)) { return local[i]; }, out);
          });
          for (int r = 0; r < kRows; ++r)
            for (int e = x; e < end; ++e) out[r][e] = sum([&](int j) { return local[r + j][e]; });
        }
    }
    for (; y < call.height; ++y) {
      Dst* out = dst.row(y);
      const Row* const* window = call.rows + y;
      int x = begin;
      if (vector.usable) {
        const Row* local[simd::TapPairs::kMaxTaps];  // see VectorSum::Run
        for (int j = 0; j < call.kernelSize; ++j) local[j] = window[j];
        vector.Dispatch([&](auto size) {
          x = vector.template Run<size()>(
              begin, end, [&local](int j, int at) __attribute__((always_inline)) { return local[j] + at; }, out);
        });
      }
      for (; x < end; ++x) out[x] = sum([&](int j) { return window[j][x]; });
    }
  }
}

}  // namespace

template <ColumnFamily Family, class Row, class Tap, class Dst>
void ColumnFilter(const ColumnCall<Row, Tap, Dst>& call) {
  switch (ColumnSumForm<Family>(call.kernelSize)) {
    case SumForm::Once:
      return RunColumns<SumForm::Once>(call);
    case SumForm::Running:
      return RunColumns<SumForm::Running>(call);
    case SumForm::Double:
      return RunColumns<SumForm::Double>(call);
    case SumForm::DoubleFromZero:
      return RunColumns<SumForm::DoubleFromZero>(call);
    default:
      return RunColumns<SumForm::Wrap>(call);
  }
}

}  // namespace ruk
