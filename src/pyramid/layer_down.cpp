// Pyramid layer down: smoothing with a symmetric kernel and a mirrored border, then resampling by the rate.
//
// The smoothed (filtered) image is never stored whole: source rows are filtered horizontally into a ring of K
// rows, a column pass over the ring forms each filtered row that the resampling asks for, and the resampling
// takes it from there. Two arithmetics serve two kinds of region. Regions wider and taller than K use the large
// filter's: the row sum is shifted once and the taps are applied to mirrored pairs. Smaller regions use the small
// filter's: each product is shifted, and the float row sums stay in double. Both mirror without repeating the
// edge, as often as a small region needs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/border.h"
#include "core/byte_count.h"
#include "core/checks.h"
#include "core/simd.h"
#include "core/workspace.h"
#include "pyramid/levels.h"
#include "rukcv/pyramid.h"

namespace ruk {
namespace {

using namespace simd;

// ---- Members ----------------------------------------------------------------------------------------------------

template <class T>
struct DownMember;
template <>
struct DownMember<uint8_t> {
  using Tap = int16_t;
  using Filtered = int16_t;  // eight times the smoothed value
  static constexpr int kTypeCode = ElementType8u, kTapShift = 1, kRowShift = 8, kColumnShift = 15, kBase = 54;
  static constexpr int64_t kMax = 255;
};
template <>
struct DownMember<uint16_t> {
  using Tap = int16_t;
  using Filtered = int32_t;
  static constexpr int kTypeCode = ElementType16u, kTapShift = 2, kRowShift = 10, kColumnShift = 11, kBase = 54;
  static constexpr int64_t kMax = 65535;
};
template <>
struct DownMember<float> {
  using Tap = float;
  using Filtered = float;
  static constexpr int kTypeCode = ElementType32f, kBase = 56;
};

// ---- State ------------------------------------------------------------------------------------------------------

// The opaque state: this header at the first 16-aligned byte of the block, the taps after it, the work area after
// them. Only offsets are stored.
struct DownHeader {
  int32_t kernelSize;
  int32_t elementType;
  int32_t channels;
  int32_t width, height;
  int32_t mode;
  float rate;
  int32_t initialised;
};

constexpr size_t kHeaderAlign = 16, kWorkAlign = 32;

template <class T>
struct DownLayout {
  DownHeader* header;
  typename DownMember<T>::Tap* taps;
  unsigned char* work;
};

template <class T>
DownLayout<T> LayOut(void* block, int kernelSize) {
  Workspace space(block);
  DownLayout<T> l{};
  l.header = space.Take<DownHeader>(1, kHeaderAlign);
  l.taps = space.Take<typename DownMember<T>::Tap>(ByteCount::Signed(kernelSize), 16);
  l.work = space.Take<unsigned char>(0, kWorkAlign);
  return l;
}

template <class T>
ByteCount StateBytes(RoiSize roi, int kernelSize, int channels) {
  const uint64_t K = uint64_t(kernelSize), c = K / 2, ch = uint64_t(channels), h = uint64_t(roi.height);
  const uint64_t W = ch * uint64_t(roi.width);
  const ByteCount A = ByteCount(W).RoundUp(std::is_same_v<T, float> ? 4 : 8);
  const ByteCount four(4);
  return (four * A + ByteCount(DownMember<T>::kBase)) * ByteCount(K) +
         ByteCount(2 * sizeof(T) * ch) * ByteCount(K) * ByteCount(K + c) +
         four * ByteCount(h + K) * (A + ByteCount(K)) + four * ByteCount(ch) * std::max(A, ByteCount(h)) +
         ByteCount(244);
}

constexpr Status KernelSizeCheck(int k) { return k < 3 || k % 2 == 0 ? StatusBadArgument : StatusOk; }
constexpr Status HeightThenWidth(RoiSize roi) { return roi.height < 1 || roi.width < 1 ? StatusBadSize : StatusOk; }
constexpr Status RateArgument(float rate) { return RateRefused(rate) ? StatusBadArgument : StatusOk; }

template <class T, int Channels>
Status DownGetSize(RoiSize roi, float rate, int kernelSize, int* stateSize, int* bufSize) {
  if (Status error = FirstError(Pointers(stateSize, bufSize), HeightThenWidth(roi), RateArgument(rate),
                                KernelSizeCheck(kernelSize)))
    return error;
  const ByteCount size = StateBytes<T>(roi, kernelSize, Channels);
  if (!size.FitsInt()) return StatusSizeOverflow;
  *bufSize = 4;
  *stateSize = size.AsInt();
  return StatusOk;
}

// The symmetric kernel of the centre and the left half, normalised: integer taps are (k * 16384) / S shifted
// right with the whole quotient (a tap that then leaves 16 bits is refused), float taps k / S. A kernel whose
// sum is 0 is kept as it is.
template <class T>
Status NormaliseDownTaps(const typename DownMember<T>::Tap* k, int K, typename DownMember<T>::Tap* q, bool* symmetric) {
  const int c = K / 2;
  *symmetric = true;
  for (int m = 0; m < c; ++m) {
    if constexpr (std::is_same_v<T, float>) {
      if (std::fabs(double(k[c - 1 - m]) - double(k[c + 1 + m])) > double(std::numeric_limits<float>::min()))
        *symmetric = false;
    } else if (k[c - 1 - m] != k[c + 1 + m]) {
      *symmetric = false;
    }
  }
  using Tap = typename DownMember<T>::Tap;
  const auto put = [&](int j, Tap v) {
    if (q != nullptr) q[j] = q[K - 1 - j] = v;
  };
  if constexpr (std::is_same_v<T, float>) {
    // S = k[c] + 2 (k[0] + ... + k[c - 1]): the left half is summed first.
    double left = k[0];
    for (int j = 1; j < c; ++j) left += double(k[j]);
    const double sum = double(k[c]) + 2.0 * left;
    const bool keep = !(std::fabs(sum) > double(std::numeric_limits<float>::min()));
    for (int j = 0; j <= c; ++j) put(j, keep ? k[j] : float(double(k[j]) / sum));
  } else {
    int32_t sum = k[c];
    for (int j = 0; j < c; ++j) sum += 2 * int32_t(k[j]);
    for (int j = 0; j <= c; ++j) {
      if (sum == 0) {
        put(j, k[j]);
        continue;
      }
      const int32_t v = (int32_t(k[j]) * 16384 / sum) >> DownMember<T>::kTapShift;
      if (v < INT16_MIN || v > INT16_MAX) return StatusBadArgument;
      put(j, Tap(v));
    }
  }
  return StatusOk;
}

template <class T, int Channels>
Status DownInit(void** ppState, RoiSize roi, float rate, const typename DownMember<T>::Tap* kernel, int kernelSize,
                int mode, void* stateBuf, void* initBuf) {
  const bool large = roi.width > kernelSize && roi.height > kernelSize;
  if (Status error = FirstError(mode != 2 ? StatusBadArgument : StatusOk, Pointers(ppState, kernel, stateBuf),
                                large && initBuf == nullptr ? StatusNullPointer : StatusOk, HeightThenWidth(roi),
                                RateArgument(rate), KernelSizeCheck(kernelSize)))
    return error;
  bool symmetric = true;
  if (Status error = NormaliseDownTaps<T>(kernel, kernelSize, nullptr, &symmetric)) return error;
  if (!StateBytes<T>(roi, kernelSize, Channels).FitsInt()) return StatusSizeOverflow;
  const DownLayout<T> l = LayOut<T>(stateBuf, kernelSize);
  DownHeader h{};
  h.initialised = 0;
  h.kernelSize = kernelSize;
  h.elementType = DownMember<T>::kTypeCode;
  h.channels = Channels;
  h.width = roi.width;
  h.height = roi.height;
  NormaliseDownTaps<T>(kernel, kernelSize, l.taps, &symmetric);
  h.mode = mode;
  h.rate = rate;
  h.initialised = 1;
  *l.header = h;
  *ppState = stateBuf;
  return symmetric ? StatusOk : StatusKernelNotSymmetric;
}

// ---- Filtering ----------------------------------------------------------------------------------------------------

// Elements filtered together, so that the loops over them are plain and vectorise; their sums live on the stack.
constexpr int kRun = 256;

// Sums of the integer members: 32 bits when a bound on the taps shows that no sum can leave them, else 64 bits
// (then the filtered values saturate to their element).
template <class T, class Sum>
struct IntegerArithmetic {
  using Member = DownMember<T>;
  using Filtered = typename Member::Filtered;
  const int16_t* q;
  int K, c;
  bool large;      // the large filter's row and column arithmetic
  bool roundHalf;  // the column conversion adds half a unit

  bool EvenRuns() const { return true; }
  // Row values of the even columns 0, 2, 4, ... of one-channel samples: n of them, in runs.
  void EvenRun(const int32_t* v, int n, int32_t* out) const {
    for (int e0 = 0; e0 < n; e0 += kRun) Run<2>(v + 2 * std::ptrdiff_t(e0), 1, std::min(kRun, n - e0), out + e0);
  }
  // Row values of n consecutive elements from samples v[e + j * stride], j = 0 .. K - 1.
  void RowRun(const int32_t* v, int stride, int n, int32_t* out) const { Run<1>(v, stride, n, out); }

  // Row values of n elements, the e-th from samples v[Step * e + j * stride].
  template <int Step>
  void Run(const int32_t* v, int stride, int n, int32_t* out) const {
    Sum acc[kRun];
    if (large) {
      for (int e = 0; e < n; ++e) acc[e] = Sum(q[c]) * v[Step * e + c * stride];
      for (int i = 0; i < c; ++i) {
        const Sum t = q[i];
        const int32_t* a = v + i * stride;
        const int32_t* b = v + (K - 1 - i) * stride;
        for (int e = 0; e < n; ++e) acc[e] += t * (Sum(a[Step * e]) + b[Step * e]);
      }
      for (int e = 0; e < n; ++e) out[e] = Narrow(acc[e] >> Member::kRowShift);
      return;
    }
    for (int e = 0; e < n; ++e) acc[e] = 0;
    for (int j = 0; j < K; ++j) {
      const Sum t = q[j];
      const int32_t* a = v + j * stride;
      for (int e = 0; e < n; ++e) acc[e] += (t * a[Step * e]) >> Member::kRowShift;
    }
    for (int e = 0; e < n; ++e) out[e] = Narrow(acc[e]);
  }
  // Filtered values of elements e0 .. e0 + n - 1 from the K row values of each (rows[i][e]).
  void ColumnRun(const int32_t* const* rows, int e0, int n, Filtered* out) const {
    if constexpr (sizeof(Sum) == 4) {
      if (K <= kMaxPairTaps) {
        ColumnPairs(rows, e0, n, out);
        return;
      }
    }
    Sum acc[kRun];
    for (int e = 0; e < n; ++e) acc[e] = 0;
    for (int i = 0; i < K; ++i) {
      const Sum t = q[i];
      const int32_t* r = rows[i] + e0;
      for (int e = 0; e < n; ++e) acc[e] += t * r[e];
    }
    constexpr int s = Member::kColumnShift;
    const Sum round = roundHalf ? Sum(1) << (s - 1) : 0;
    for (int e = 0; e < n; ++e) {
      const Sum v = (acc[e] + round) >> s;
      if constexpr (std::is_same_v<T, uint8_t>)
        out[e] = int16_t(std::clamp<Sum>(v, INT16_MIN, INT16_MAX));
      else
        out[e] = Narrow(v);
    }
  }
  // Kernels of up to this many taps keep them in registers.
  static constexpr int kMaxPairTaps = 31;

  // The column sums with the mirrored rows added first: 32-bit sums are exact here (the caller's bound), and the
  // same whatever the order of their terms.
  void ColumnPairs(const int32_t* const* rows, int e0, int n, Filtered* out) const {
    Dispatch([&](auto taps) { ColumnPairs<decltype(taps)::value>(rows, e0, n, out); });
  }
  template <int Taps>
  void ColumnPairs(const int32_t* const* rows, int e0, int n, Filtered* out) const {
    const int K = Taps > 0 ? Taps : this->K, c = K / 2;
    i32x4 taps[kMaxPairTaps / 2 + 1];
    for (int i = 0; i <= c; ++i) taps[i] = Splat<i32x4>(int32_t(q[i]));
    constexpr int s = Member::kColumnShift;
    const int32_t round = roundHalf ? int32_t(1) << (s - 1) : 0;
    const int32_t* centre = rows[c] + e0;
    int e = 0;
    for (; e + 4 <= n; e += 4) {
      i32x4 acc = taps[c] * Load<i32x4>(centre + e);
      for (int i = 0; i < c; ++i)
        acc += taps[i] * (Load<i32x4>(rows[i] + e0 + e) + Load<i32x4>(rows[K - 1 - i] + e0 + e));
      const i32x4 v = (acc + round) >> s;
      if constexpr (std::is_same_v<T, uint8_t>)
        StoreLow(out + e, PackSigned(v, v));  // the clamp to 16 bits
      else
        Store(out + e, v);
    }
    for (; e < n; ++e) {
      int32_t acc = int32_t(q[c]) * centre[e];
      for (int i = 0; i < c; ++i) acc += int32_t(q[i]) * (rows[i][e0 + e] + rows[K - 1 - i][e0 + e]);
      const int32_t v = (acc + round) >> s;
      if constexpr (std::is_same_v<T, uint8_t>)
        out[e] = int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
      else
        out[e] = v;
    }
  }

  // The large filter's row values from samples held as 16-bit lanes, s = v - `bias` (16u samples less 32768, so
  // that they are signed): pmaddwd forms two taps' products at once, and `offset` = bias * (sum of the taps)
  // restores the samples' sum. The lanes wrap modulo 2^32, and the true sums fit 32 bits (the caller's bound),
  // so every row value is exact.
  bool PairRows() const { return sizeof(Sum) == 4 && large && K <= kMaxPairTaps; }
  int32_t Offset(int bias) const {
    uint32_t sum = 0;
    for (int j = 0; j < K; ++j) sum += uint32_t(int32_t(q[j]));
    return int32_t(sum * uint32_t(bias));
  }
  // Values of the even elements 2e, e < n, of a one-channel row whose window starts at v; reads v[0 .. 2n + K].
  void EvenPairs(const int16_t* v, int n, int32_t offset, int32_t* out) const {
    Dispatch([&](auto taps) { EvenPairs<decltype(taps)::value>(v, n, offset, out); });
  }
  void StridedPairs(const int16_t* v, int stride, int n, int32_t offset, int32_t* out) const {
    Dispatch([&](auto taps) { StridedPairs<decltype(taps)::value>(v, stride, n, offset, out); });
  }
  // The kernels for 3 and 5 taps, whose loops over the taps unroll, or 0 for any number.
  template <class Kernel>
  void Dispatch(Kernel kernel) const {
    if (K == 3)
      kernel(std::integral_constant<int, 3>());
    else if (K == 5)
      kernel(std::integral_constant<int, 5>());
    else
      kernel(std::integral_constant<int, 0>());
  }
  template <int Taps>
  void EvenPairs(const int16_t* v, int n, int32_t offset, int32_t* out) const {
    const int K = Taps > 0 ? Taps : this->K;
    i16x8 pairs[kMaxPairTaps / 2 + 1];  // (q[j], q[j + 1]) for even j, q[K] = 0
    for (int j = 0; j < K; j += 2) pairs[j / 2] = PairOf(j);
    constexpr int shift = Member::kRowShift;
    int e = 0;
    for (; e + 4 <= n; e += 4) {
      i32x4 acc = Splat<i32x4>(offset);
      for (int j = 0; j < K; j += 2) acc += MulAddPairs(Load<i16x8>(v + 2 * std::ptrdiff_t(e) + j), pairs[j / 2]);
      Store(out + e, acc >> shift);
    }
    for (; e < n; ++e) out[e] = PlainPairs(v + 2 * std::ptrdiff_t(e), 1, offset);
  }
  // Values of n consecutive elements, the e-th from v[e + j * stride]; reads v[0 .. n + K * stride + 7].
  template <int Taps>
  void StridedPairs(const int16_t* v, int stride, int n, int32_t offset, int32_t* out) const {
    const int K = Taps > 0 ? Taps : this->K;
    i16x8 pairs[kMaxPairTaps / 2 + 1];
    for (int j = 0; j < K; j += 2) pairs[j / 2] = PairOf(j);
    constexpr int shift = Member::kRowShift;
    int e = 0;
    for (; e + 8 <= n; e += 8) {
      i32x4 low = Splat<i32x4>(offset), high = low;
      for (int j = 0; j < K; j += 2) {
        const i16x8 a = Load<i16x8>(v + e + std::ptrdiff_t(j) * stride);
        const i16x8 b = Load<i16x8>(v + e + std::ptrdiff_t(j + 1) * stride);
        low += MulAddPairs(InterleaveLow(a, b), pairs[j / 2]);
        high += MulAddPairs(InterleaveHigh(a, b), pairs[j / 2]);
      }
      Store(out + e, low >> shift);
      Store(out + e + 4, high >> shift);
    }
    for (; e < n; ++e) out[e] = PlainPairs(v + e, stride, offset);
  }
  i16x8 PairOf(int j) const {
    const uint32_t second = j + 1 < K ? uint16_t(q[j + 1]) : 0;
    return As<i16x8>(Splat<u32x4>(uint32_t(uint16_t(q[j])) | (second << 16)));
  }
  int32_t PlainPairs(const int16_t* v, int stride, int32_t offset) const {
    uint32_t acc = uint32_t(offset);
    for (int j = 0; j < K; ++j) acc += uint32_t(int32_t(q[j]) * int32_t(v[std::ptrdiff_t(j) * stride]));
    return int32_t(acc) >> Member::kRowShift;
  }

  static int32_t Narrow(Sum v) {
    if constexpr (sizeof(Sum) > 4)
      return int32_t(std::clamp<Sum>(v, INT32_MIN, INT32_MAX));
    else
      return v;
  }
};

// Float members: the large filter rounds each row value to float (held as a float, or widened to a double) and
// sums the centre product first, the small filter keeps its row sums in double.
template <class RowValue>
struct FloatArithmetic {
  using Filtered = float;
  const float* q;
  int K, c;
  bool large;

  // The large filter's unrolled sizes, at every `Step`th element of one-channel rows or at every element.
  bool Unrolled() const { return large && (K == 3 || K == 5); }
  bool EvenRuns() const { return Unrolled(); }
  template <int Step>
  void UnrolledRun(const float* v, int stride, int n, RowValue* out) const {
    if (K == 5) {  // the same sums in the same order, kept in registers
      const double q0 = q[0], q1 = q[1], q2 = q[2];
      const float *v0 = v, *v1 = v + stride, *v2 = v + 2 * stride, *v3 = v + 3 * stride, *v4 = v + 4 * stride;
      for (int e = 0; e < n; ++e)
        out[e] = float(q2 * double(v2[Step * e]) + q0 * (double(v0[Step * e]) + double(v4[Step * e])) +
                       q1 * (double(v1[Step * e]) + double(v3[Step * e])));
      return;
    }
    const double q0 = q[0], q1 = q[1];
    const float *v0 = v, *v1 = v + stride, *v2 = v + 2 * stride;
    for (int e = 0; e < n; ++e)
      out[e] = float(q1 * double(v1[Step * e]) + q0 * (double(v0[Step * e]) + double(v2[Step * e])));
  }
  // The row values of the even pixels of a three-channel row, n of them: channels 0 and 1 in the two lanes of a
  // vector and channel 2 alone, each the same sum in the same order as UnrolledRun's.
  void EvenPixels(const float* v, int n, RowValue* out) const {
    if (K == 5)
      EvenPixels<5>(v, n, out);
    else
      EvenPixels<3>(v, n, out);
  }
  template <int Taps>
  void EvenPixels(const float* v, int n, RowValue* out) const {
    const double q0 = q[0], q1 = q[1], q2 = q[2 % Taps];
    const f64x2 p0 = Splat<f64x2>(q0), p1 = Splat<f64x2>(q1), p2 = Splat<f64x2>(q2);
    for (int i = 0; i < n; ++i) {
      const float* p = v + 6 * std::ptrdiff_t(i);
      const auto two = [&](int pixel) { return LoadTwoAsDouble(p + 3 * pixel); };
      const auto one = [&](int pixel) { return double(p[3 * pixel + 2]); };
      f64x2 lanes;
      double last;
      if constexpr (Taps == 5) {
        lanes = p2 * two(2) + p0 * (two(0) + two(4)) + p1 * (two(1) + two(3));
        last = q2 * one(2) + q0 * (one(0) + one(4)) + q1 * (one(1) + one(3));
      } else {
        lanes = p1 * two(1) + p0 * (two(0) + two(2));
        last = q1 * one(1) + q0 * (one(0) + one(2));
      }
      RowValue* o = out + 3 * std::ptrdiff_t(i);
      if constexpr (std::is_same_v<RowValue, float>) {
        StoreLow(o, ToFloatLow(lanes));
        o[2] = float(last);
      } else {
        const f64x2 rounded = RoundToFloat(lanes);
        o[0] = rounded[0];
        o[1] = rounded[1];
        o[2] = RoundToFloat(last);
      }
    }
  }

  // The even-column row values of one channel, four and then two at a time: the even and odd source columns are
  // converted to double once, and each tap's pair of samples is taken from them. Lanes form the same sums as
  // UnrolledRun.
  void EvenRun(const float* v, int n, RowValue* out) const {
    if (K == 5)
      EvenRuns<5>(v, n, out);
    else
      EvenRuns<3>(v, n, out);
  }
  template <int Taps>
  void EvenRuns(const float* v, int n, RowValue* out) const {
    int e = 0;
    const f64x2 q0 = Splat<f64x2>(q[0]), q1 = Splat<f64x2>(q[1]), q2 = Splat<f64x2>(q[2 % Taps]);
    // Columns 2e + j, j = 0 .. 3, as even columns {e, e + 1} and odd columns {e, e + 1}.
    const auto columns = [&](int e, f64x2* even, f64x2* odd) {
      const f32x4 split = SplitEvenOdd(Load<f32x4>(v + 2 * std::ptrdiff_t(e)));
      *even = ToDoubleLow(split);
      *odd = ToDoubleHigh(split);
    };
    // Outputs e and e + 1 from the columns 2e .. 2e + 7.
    const auto two = [&](f64x2 e0, f64x2 o0, f64x2 e2, f64x2 o2) {
      const f64x2 e1 = Straddle(e0, e2);
      if constexpr (Taps == 5)
        return (q2 * e1 + q0 * (e0 + e2)) + q1 * (o0 + Straddle(o0, o2));
      else
        return q1 * o0 + q0 * (e0 + e1);
    };
    const auto store = [&](int e, f64x2 r) {
      if constexpr (std::is_same_v<RowValue, float>)
        StoreLow(out + e, ToFloatLow(r));
      else
        Store(out + e, RoundToFloat(r));
    };
    // The loads of outputs e .. e + 3 end at column 2e + 11 and those of e, e + 1 at 2e + 7, within the
    // 2n + K - 3 that the last output reads when e + 5 <= n and e + 3 <= n (five taps), e + 6 <= n and e + 4 <= n
    // (three).
    constexpr int ahead4 = Taps == 5 ? 5 : 6, ahead2 = Taps == 5 ? 3 : 4;
    f64x2 e0{}, o0 = e0, e2 = e0, o2 = e0;
    if (e + ahead2 <= n) columns(e, &e0, &o0);
    for (; e + ahead4 <= n; e += 4) {
      f64x2 e4, o4;
      columns(e + 2, &e2, &o2);
      columns(e + 4, &e4, &o4);
      const f64x2 a = two(e0, o0, e2, o2), b = two(e2, o2, e4, o4);
      if constexpr (std::is_same_v<RowValue, float>) {
        Store(out + e, ToFloat(a, b));
      } else {
        Store(out + e, RoundToFloat(a));
        Store(out + e + 2, RoundToFloat(b));
      }
      e0 = e4;
      o0 = o4;
    }
    for (; e + ahead2 <= n; e += 2, e0 = e2, o0 = o2) {
      columns(e + 2, &e2, &o2);
      store(e, two(e0, o0, e2, o2));
    }
    UnrolledRun<2>(v + 2 * std::ptrdiff_t(e), 1, n - e, out + e);
  }

  // Kept out of line: inlined into the three-channel row pass, its sums spill to the stack.
  [[gnu::noinline]] void RowRun(const float* v, int stride, int n, RowValue* out) const {
    double acc[kRun];
    if (Unrolled()) {
      UnrolledRun<1>(v, stride, n, out);
      return;
    }
    if (large) {
      for (int e = 0; e < n; ++e) acc[e] = double(q[c]) * double(v[e + c * stride]);
      for (int i = 0; i < c; ++i) {
        const double t = q[i];
        const float* a = v + i * stride;
        const float* b = v + (K - 1 - i) * stride;
        for (int e = 0; e < n; ++e) acc[e] += t * (double(a[e]) + double(b[e]));
      }
      for (int e = 0; e < n; ++e) out[e] = float(acc[e]);
      return;
    }
    // The small filter's sums start from the first product (a start from +0.0 would turn a sum of -0.0 products
    // into +0.0).
    for (int e = 0; e < n; ++e) acc[e] = double(v[e]) * double(q[0]);
    for (int j = 1; j < K; ++j) {
      const double t = q[j];
      const float* a = v + j * stride;
      for (int e = 0; e < n; ++e) acc[e] += double(a[e]) * t;
    }
    for (int e = 0; e < n; ++e) out[e] = RowValue(acc[e]);
  }
  void ColumnRun(const RowValue* const* rows, int e0, int n, float* out) const {
    double acc[kRun];
    if constexpr (std::is_same_v<RowValue, double>) {
      if (large && (K == 3 || K == 5)) {
        // The same sums in two lanes, from row values that were rounded to float and are held widened.
        const f64x2 q0 = Splat<f64x2>(double(q[0])), q1 = Splat<f64x2>(double(q[1])),
                    q2 = Splat<f64x2>(double(q[2 % K]));
        const double* r[5];
        for (int i = 0; i < K; ++i) r[i] = rows[i] + e0;
        const auto at = [&](int i, int e) { return Load<f64x2>(r[i] + e); };
        const auto two = [&](int e) {
          if (K == 5) return q2 * at(2, e) + q0 * (at(0, e) + at(4, e)) + q1 * (at(1, e) + at(3, e));
          return q1 * at(1, e) + q0 * (at(0, e) + at(2, e));
        };
        int e = 0;
        for (; e + 4 <= n; e += 4) Store(out + e, ToFloat(two(e), two(e + 2)));
        for (; e < n; ++e) {
          out[e] = K == 5 ? float(double(q[2]) * r[2][e] + double(q[0]) * (r[0][e] + r[4][e]) +
                                  double(q[1]) * (r[1][e] + r[3][e]))
                          : float(double(q[1]) * r[1][e] + double(q[0]) * (r[0][e] + r[2][e]));
        }
        return;
      }
    }
    if (large && K == 5) {
      const double q0 = q[0], q1 = q[1], q2 = q[2];
      const RowValue *r0 = rows[0] + e0, *r1 = rows[1] + e0, *r2 = rows[2] + e0, *r3 = rows[3] + e0, *r4 = rows[4] + e0;
      for (int e = 0; e < n; ++e)
        out[e] =
            float(q2 * double(r2[e]) + q0 * (double(r0[e]) + double(r4[e])) + q1 * (double(r1[e]) + double(r3[e])));
      return;
    }
    if (large && K == 3) {
      const double q0 = q[0], q1 = q[1];
      const RowValue *r0 = rows[0] + e0, *r1 = rows[1] + e0, *r2 = rows[2] + e0;
      for (int e = 0; e < n; ++e) out[e] = float(q1 * double(r1[e]) + q0 * (double(r0[e]) + double(r2[e])));
      return;
    }
    if (large && K <= 5) {
      const RowValue* centre = rows[c] + e0;
      for (int e = 0; e < n; ++e) acc[e] = double(q[c]) * double(centre[e]);
      for (int i = 0; i < c; ++i) {
        const double t = q[i];
        const RowValue* a = rows[i] + e0;
        const RowValue* b = rows[K - 1 - i] + e0;
        for (int e = 0; e < n; ++e) acc[e] += t * (double(a[e]) + double(b[e]));
      }
    } else {  // from the first product, as the row sums
      for (int e = 0; e < n; ++e)
        acc[e] = large ? double(q[0]) * double(rows[0][e0 + e]) : double(rows[0][e0 + e]) * double(q[0]);
      for (int i = 1; i < K; ++i) {
        const double t = q[i];
        const RowValue* r = rows[i] + e0;
        if (large)
          for (int e = 0; e < n; ++e) acc[e] += t * double(r[e]);
        else
          for (int e = 0; e < n; ++e) acc[e] += double(r[e]) * t;
      }
    }
    for (int e = 0; e < n; ++e) out[e] = float(acc[e]);
  }
};

// The columns of the filtered image that the resampling reads: all of them, or the decimation's even ones (and
// the last, for a side that the rate leaves uneven).
struct ColumnSelection {
  int count;  // selected columns
  bool decimate;
  int width;
  int Source(int i) const { return decimate ? std::min(2 * i, width - 1) : i; }
};

// Filtered rows on demand, in increasing order, from a ring of horizontally filtered source rows. The rows of
// one filtered row's window are consecutive source rows (mirrored at the edges), at most min(K, h) of them, and
// the window only moves down, so a ring of that many rows, indexed by source row, holds them.
template <class T, int Channels, class Arithmetic, class RowValue>
class FilteredRows {
 public:
  using Sample = std::conditional_t<std::is_same_v<T, float>, float, int32_t>;

  FilteredRows(ConstView<T, Channels> src, const Arithmetic& arithmetic, ColumnSelection columns, Workspace& space)
      : src_(src),
        a_(arithmetic),
        columns_(columns),
        K_(arithmetic.K),
        c_(arithmetic.c),
        capacity_(std::min(arithmetic.K, src.height())) {
    const int elements = columns.count * Channels;
    pitch_ = (elements + 3) & ~3;
    ring_ = space.Take<RowValue>(ByteCount::Signed(pitch_) * ByteCount::Signed(capacity_), 16);
    rows_ = space.Take<const RowValue*>(ByteCount::Signed(K_));
    extended_ = space.Take<Sample>(ByteCount::Signed((int64_t(src.width()) + 2 * c_) * Channels), 16);
    if constexpr (!std::is_same_v<T, float>)
      pairs_ = arithmetic.PairRows() && (int64_t(src.width()) + 2 * c_) * Channels >= 16;
  }

  // Filtered row y into out (columns.count pixels).
  template <class Out>
  void Row(int y, Out* out) {
    const int h = src_.height();
    int lo = h, hi = -1;
    for (int i = 0; i < K_; ++i) {
      const int s = BorderIndex(y - c_ + i, h, BorderKind::Mirror);
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    for (int s = std::max(lo, produced_ + 1); s <= hi; ++s) Produce(s);
    for (int i = 0; i < K_; ++i) rows_[i] = Slot(BorderIndex(y - c_ + i, h, BorderKind::Mirror));
    const int n = columns_.count * Channels;
    for (int e0 = 0; e0 < n; e0 += kRun) a_.ColumnRun(rows_, e0, std::min(kRun, n - e0), out + e0);
  }

 private:
  RowValue* Slot(int s) const { return ring_ + std::ptrdiff_t(s % capacity_) * pitch_; }

  // Filters source row s into its slot: all elements in runs, of which the selected columns are kept.
  void Produce(int s) {
    produced_ = s;
    const int w = src_.width();
    const T* row = src_.row(s);
    if constexpr (std::is_same_v<T, float>) {
      if (a_.large && (!columns_.decimate || a_.Unrolled())) {
        ProduceFromRow(row, Slot(s));
        return;
      }
    }
    if constexpr (!std::is_same_v<T, float>) {
      if (pairs_) {
        ProduceInPairs(row, Slot(s));
        return;
      }
    }
    const auto copy = [&](int x, int from) {
      for (int ch = 0; ch < Channels; ++ch)
        extended_[std::ptrdiff_t(x + c_) * Channels + ch] = Sample(row[std::ptrdiff_t(from) * Channels + ch]);
    };
    for (int x = -c_; x < 0; ++x) copy(x, BorderIndex(x, w, BorderKind::Mirror));
    Sample* middle = extended_ + std::ptrdiff_t(c_) * Channels;
    for (int e = 0; e < w * Channels; ++e) middle[e] = Sample(row[e]);
    for (int x = w; x < w + c_; ++x) copy(x, BorderIndex(x, w, BorderKind::Mirror));
    RowValue* out = Slot(s);
    const int n = w * Channels;
    if (!columns_.decimate) {
      for (int e0 = 0; e0 < n; e0 += kRun) a_.RowRun(extended_ + e0, Channels, std::min(kRun, n - e0), out + e0);
      return;
    }
    if (Channels == 1 && a_.EvenRuns()) {
      // The even columns alone; a rate just below 2 may select the last column again.
      const int even = std::min(columns_.count, (w + 1) / 2);
      a_.EvenRun(extended_, even, out);
      if (even < columns_.count) {
        a_.RowRun(extended_ + (w - 1), 1, 1, out + even);
        std::fill(out + even + 1, out + columns_.count, out[even]);
      }
      return;
    }
    RowValue run[kRun];
    int i = 0;  // the next selected column
    for (int e0 = 0; e0 < n && i < columns_.count; e0 += kRun) {
      const int m = std::min(kRun, n - e0);
      a_.RowRun(extended_ + e0, Channels, m, run);
      for (; i < columns_.count && columns_.Source(i) * Channels + Channels <= e0 + m; ++i)
        for (int ch = 0; ch < Channels; ++ch)
          out[std::ptrdiff_t(i) * Channels + ch] = run[columns_.Source(i) * Channels + ch - e0];
      if (i < columns_.count && columns_.Source(i) * Channels < e0 + m) {
        // A pixel split by the run's end: its channels are filtered on their own.
        const int e = columns_.Source(i) * Channels;
        a_.RowRun(extended_ + e, Channels, Channels, run);
        for (int ch = 0; ch < Channels; ++ch) out[std::ptrdiff_t(i) * Channels + ch] = run[ch];
        ++i;
      }
    }
  }

  // Integer rows of the large filter from a mirrored copy in 16-bit lanes (16u samples less 32768), in pairs of
  // taps. It lies where the 32-bit copy would, which holds it and the 16 lanes the kernels read beyond it.
  void ProduceInPairs(const T* row, RowValue* out) {
    const int w = src_.width(), c = c_, n = w * Channels;
    constexpr int bias = std::is_same_v<T, uint16_t> ? 32768 : 0;
    int16_t* v = reinterpret_cast<int16_t*>(extended_);
    const auto put = [&](int x, int from) {
      for (int ch = 0; ch < Channels; ++ch)
        v[std::ptrdiff_t(x + c) * Channels + ch] = int16_t(int(row[std::ptrdiff_t(from) * Channels + ch]) - bias);
    };
    for (int x = -c; x < 0; ++x) put(x, BorderIndex(x, w, BorderKind::Mirror));
    for (int e = 0; e < n; ++e) v[std::ptrdiff_t(c) * Channels + e] = int16_t(int(row[e]) - bias);
    for (int x = w; x < w + c; ++x) put(x, BorderIndex(x, w, BorderKind::Mirror));
    std::fill_n(v + std::ptrdiff_t(w + 2 * c) * Channels, 16, int16_t(0));
    const int32_t offset = a_.Offset(bias);
    if (!columns_.decimate) {
      a_.StridedPairs(v, Channels, n, offset, out);
      return;
    }
    if (Channels == 1) {
      // The even columns alone; a rate just below 2 may select the last column again.
      const int even = std::min(columns_.count, (w + 1) / 2);
      a_.EvenPairs(v, even, offset, out);
      if (even < columns_.count) {
        out[even] = a_.PlainPairs(v + (w - 1), 1, offset);
        std::fill(out + even + 1, out + columns_.count, out[even]);
      }
      return;
    }
    RowValue run[kRun];
    for (int i0 = 0; i0 < columns_.count; i0 += kRun / (2 * Channels)) {
      // Pixels i0 .. i0 + m - 1 come from the 2m - 1 pixels from 2 i0 on (the last selected one possibly again).
      const int m = std::min(kRun / (2 * Channels), columns_.count - i0);
      const int first = std::min(2 * i0, w - 1), count = std::min(2 * m - 1, w - first);
      a_.StridedPairs(v + std::ptrdiff_t(first) * Channels, Channels, count * Channels, offset, run);
      for (int i = 0; i < m; ++i)
        for (int ch = 0; ch < Channels; ++ch)
          out[std::ptrdiff_t(i0 + i) * Channels + ch] = run[(columns_.Source(i0 + i) - first) * Channels + ch];
    }
  }

  // Float rows of the large filter: the middle is read where it lies, and only the two ends go through strips of
  // mirrored pixels (from c pixels before the row to 2c into it, and the same at its end).
  void ProduceFromRow(const T* row, RowValue* out) {
    const int w = src_.width(), c = c_;
    Sample* left = extended_;
    Sample* right = extended_ + std::ptrdiff_t(3 * c) * Channels;
    for (int x = -c; x < 2 * c; ++x)
      for (int ch = 0; ch < Channels; ++ch)
        left[std::ptrdiff_t(x + c) * Channels + ch] =
            row[std::ptrdiff_t(BorderIndex(x, w, BorderKind::Mirror)) * Channels + ch];
    for (int x = w - 2 * c; x < w + c; ++x)
      for (int ch = 0; ch < Channels; ++ch)
        right[std::ptrdiff_t(x - (w - 2 * c)) * Channels + ch] =
            row[std::ptrdiff_t(BorderIndex(x, w, BorderKind::Mirror)) * Channels + ch];
    // Pixels first .. first + count - 1, whose windows start at v.
    const auto segment = [&](const Sample* v, int first, int count) {
      if (!columns_.decimate) {
        const int n = count * Channels;
        for (int e = 0; e < n; e += kRun)
          a_.RowRun(v + e, Channels, std::min(kRun, n - e), out + std::ptrdiff_t(first) * Channels + e);
        return;
      }
      const int even = first + (first & 1);  // the even pixels of the segment
      const int end = std::min(first + count, 2 * columns_.count);
      if (even >= end) return;
      if constexpr (Channels == 1)
        a_.EvenRun(v + (even - first), (end - even + 1) / 2, out + even / 2);
      else
        a_.EvenPixels(v + std::ptrdiff_t(even - first) * Channels, (end - even + 1) / 2,
                      out + std::ptrdiff_t(even / 2) * Channels);
    };
    segment(left, 0, c);
    segment(row, c, w - 2 * c);
    segment(right, w - c, c);
    if (columns_.decimate && (w + 1) / 2 < columns_.count) {
      // A rate just below 2 selects the last column again.
      const int even = (w + 1) / 2;
      RowValue* last = out + std::ptrdiff_t(even) * Channels;
      a_.RowRun(right + std::ptrdiff_t(c - 1) * Channels, Channels, Channels, last);
      for (int i = even + 1; i < columns_.count; ++i)
        std::copy(last, last + Channels, out + std::ptrdiff_t(i) * Channels);
    }
  }

  ConstView<T, Channels> src_;
  Arithmetic a_;
  ColumnSelection columns_;
  int K_, c_, capacity_, pitch_ = 0;
  int produced_ = -1;
  bool pairs_ = false;  // integer rows in pairs of taps
  RowValue* ring_ = nullptr;
  const RowValue** rows_ = nullptr;
  Sample* extended_ = nullptr;
};

// 8-bit sources with non-negative taps that are multiples of 512, m = q / 512 summing to at most 16 (such as the
// binomial kernels): the large filter's row value is exactly 2 sum(m v) and its filtered value
// (1024 S + 16384) >> 15 = (S + 16) >> 5, S the double sum of m m v. Nothing is rounded in between, so the passes
// commute: columns first, and every sum stays below 16 * 16 * 255 < 2^16, exact in unsigned 16-bit lanes. Lanes
// wrap modulo 2^16, so the sums may also be formed in any order: the taps are symmetric, and each mirrored pair of
// rows or columns is added before its one product.
//
// One-channel decimation reads only the even columns of the column pass. That pass therefore stores its even and
// odd columns apart, so that the row pass forms eight even columns from whole vectors.
template <int Channels>
class WholeTapRows {
 public:
  static constexpr int kMaxTaps = 31;

  static bool Serves(const int16_t* q, int K) {
    if (K > kMaxTaps) return false;
    int sum = 0;
    for (int i = 0; i < K; ++i) {
      if (q[i] < 0 || q[i] % 512 != 0) return false;
      sum += q[i] / 512;
    }
    return sum <= 16;
  }

  WholeTapRows(ConstView<uint8_t, Channels> src, const int16_t* q, int K, ColumnSelection columns, Workspace& space)
      : src_(src), K_(K), c_(K / 2), columns_(columns), split_(Channels == 1 && columns.decimate) {
    for (int i = 0; i < K; ++i) m_[i] = uint16_t(q[i] / 512);
    const int n = src.width() * Channels, border = c_ * Channels;
    if (split_) {
      // Columns -c .. n - 1 + c, the even ones at even_[x / 2] and the odd ones at odd_[(x - 1) / 2].
      const int margin = c_ / 2 + 1, half = (n + 1) / 2;
      even_ = space.Take<uint16_t>(ByteCount::Signed(int64_t(half) + 2 * margin), 16) + margin;
      odd_ = space.Take<uint16_t>(ByteCount::Signed(int64_t(half) + 2 * margin), 16) + margin;
    } else {
      vertical_ = space.Take<uint16_t>(ByteCount::Signed(int64_t(n) + 2 * border), 16) + border;
      filtered_ = space.Take<int16_t>(ByteCount::Signed(n), 16);
    }
    rows_ = space.Take<const uint8_t*>(ByteCount::Signed(K));
  }

  void Row(int y, int16_t* out) {
    const int w = src_.width(), h = src_.height(), n = w * Channels;
    for (int i = 0; i < K_; ++i) rows_[i] = src_.row(BorderIndex(y - c_ + i, h, BorderKind::Mirror));
    Dispatch([&](auto pairs) { Vertical<decltype(pairs)::value>(n); });
    for (int x = 1; x <= c_; ++x)
      for (int ch = 0; ch < Channels; ++ch) {
        Put(-x * Channels + ch, At(x * Channels + ch));
        Put(n - Channels + x * Channels + ch, At(n - Channels - x * Channels + ch));
      }
    if (split_) {
      Dispatch([&](auto pairs) { EvenColumns<decltype(pairs)::value>(w, out); });
      return;
    }
    Dispatch([&](auto pairs) { Horizontal<decltype(pairs)::value>(n); });
    if (!columns_.decimate) {
      std::memcpy(out, filtered_, size_t(n) * sizeof(int16_t));
      return;
    }
    // Three channels: the even pixels, and for a rate just below 2 the last one again.
    const int whole = std::min(columns_.count, (w + 1) / 2);
    for (int i = 0; i < whole; ++i)
      for (int ch = 0; ch < Channels; ++ch)
        out[std::ptrdiff_t(i) * Channels + ch] = filtered_[std::ptrdiff_t(2 * i) * Channels + ch];
    for (int i = whole; i < columns_.count; ++i)
      for (int ch = 0; ch < Channels; ++ch)
        out[std::ptrdiff_t(i) * Channels + ch] = filtered_[std::ptrdiff_t(w - 1) * Channels + ch];
  }

 private:
  // Column x of the column pass, -c * Channels <= x < n + c * Channels.
  uint16_t At(int x) const {
    if (!split_) return vertical_[x];
    return (x & 1) == 0 ? even_[x >> 1] : odd_[x >> 1];
  }
  void Put(int x, uint16_t v) {
    if (!split_)
      vertical_[x] = v;
    else
      ((x & 1) == 0 ? even_ : odd_)[x >> 1] = v;
  }

  // The kernels for a fixed number of mirrored pairs (1 or 2, for 3 and 5 taps), or 0 for any number.
  template <class Kernel>
  void Dispatch(Kernel kernel) {
    if (c_ == 1)
      kernel(std::integral_constant<int, 1>());
    else if (c_ == 2)
      kernel(std::integral_constant<int, 2>());
    else
      kernel(std::integral_constant<int, 0>());
  }

  // The taps as the kernels hold them: the centre, then one per mirrored pair from the outermost in.
  struct Taps {
    u16x8 centre;
    u16x8 pair[kMaxTaps / 2];
  };
  Taps Broadcast(int c) const {
    Taps t;
    t.centre = Splat<u16x8>(m_[c_]);
    for (int k = 0; k < c; ++k) t.pair[k] = Splat<u16x8>(m_[k]);
    return t;
  }

  template <int Pairs>
  void Vertical(int n) {
    const int c = Pairs > 0 ? Pairs : c_;
    const Taps t = Broadcast(c);
    const uint8_t* centre = rows_[c_];
    const uint8_t* top[kMaxTaps / 2];
    const uint8_t* bottom[kMaxTaps / 2];
    for (int k = 0; k < c; ++k) {
      top[k] = rows_[k];
      bottom[k] = rows_[K_ - 1 - k];
    }
    const bool split = split_;
    int e = 0;
    for (; e + 16 <= n; e += 16) {
      // Sixteen columns in two sets of eight 16-bit lanes: low and high halves, or even and odd columns.
      const auto widen = [&](const uint8_t* row, u16x8* a, u16x8* b) {
        const u8x16 v = Load<u8x16>(row + e);
        if (split) {
          *a = As<u16x8>(v) & 0xFF;
          *b = As<u16x8>(v) >> 8;
        } else {
          *a = WidenLow(v);
          *b = WidenHigh(v);
        }
      };
      u16x8 a, b;
      widen(centre, &a, &b);
      a *= t.centre;
      b *= t.centre;
      for (int k = 0; k < c; ++k) {
        u16x8 ta, tb, ba, bb;
        widen(top[k], &ta, &tb);
        widen(bottom[k], &ba, &bb);
        a += (ta + ba) * t.pair[k];
        b += (tb + bb) * t.pair[k];
      }
      if (split) {
        Store(even_ + e / 2, a);
        Store(odd_ + e / 2, b);
      } else {
        Store(vertical_ + e, a);
        Store(vertical_ + e + 8, b);
      }
    }
    for (; e < n; ++e) {
      unsigned sum = 0;
      for (int i = 0; i < K_; ++i) sum += m_[i] * rows_[i][e];
      Put(e, uint16_t(sum));
    }
  }

  template <int Pairs>
  void Horizontal(int n) {
    const int c = Pairs > 0 ? Pairs : c_;
    const Taps t = Broadcast(c);
    const uint16_t* v = vertical_;
    int16_t* out = filtered_;
    const auto load = [&](int x) { return Load<u16x8>(v + x); };
    int e = 0;
    for (; e + 8 <= n; e += 8) {
      u16x8 sum = load(e) * t.centre;
      for (int k = 0; k < c; ++k) {
        const int d = (c - k) * Channels;
        sum += (load(e - d) + load(e + d)) * t.pair[k];
      }
      Store(out + e, (sum + 16) >> 5);
    }
    for (; e < n; ++e) {
      unsigned sum = 0;
      for (int k = 0; k < K_; ++k) sum += m_[k] * v[e + (k - c_) * Channels];
      out[e] = int16_t((sum + 16) >> 5);
    }
  }

  // The row pass at the selected columns of one channel, source columns min(2i, w - 1).
  template <int Pairs>
  void EvenColumns(int w, int16_t* out) const {
    const int c = Pairs > 0 ? Pairs : c_;
    const Taps t = Broadcast(c);
    const uint16_t* even = even_;
    const uint16_t* odd = odd_;
    // Columns 2 (i + j) + d for j = 0 .. 7: even d from the even columns, odd d from the odd ones.
    const auto load = [&](int i, int d) {
      const uint16_t* from = (d & 1) == 0 ? even + i + (d >> 1) : odd + i + (d >> 1);
      return Load<u16x8>(from);
    };
    int i = 0;
    for (; i + 8 <= columns_.count && 2 * (i + 7) <= w - 1; i += 8) {
      u16x8 sum = load(i, 0) * t.centre;
      for (int k = 0; k < c; ++k) {
        const int d = c - k;
        sum += (load(i, -d) + load(i, d)) * t.pair[k];
      }
      Store(out + i, (sum + 16) >> 5);
    }
    for (; i < columns_.count; ++i) {
      const int x = columns_.Source(i);
      unsigned sum = 0;
      for (int k = 0; k < K_; ++k) sum += m_[k] * At(x + k - c_);
      out[i] = int16_t((sum + 16) >> 5);
    }
  }

  ConstView<uint8_t, Channels> src_;
  int K_, c_;
  ColumnSelection columns_;
  bool split_;
  uint16_t m_[kMaxTaps] = {};
  uint16_t* vertical_ = nullptr;
  uint16_t* even_ = nullptr;
  uint16_t* odd_ = nullptr;
  int16_t* filtered_ = nullptr;
  const uint8_t** rows_ = nullptr;
};

// ---- Resampling ---------------------------------------------------------------------------------------------------

// Integer members hold eight times the value: (v + 4) >> 3, clamped to the element.
template <class T, class V>
inline T Unscale(V v) {
  if constexpr (std::is_same_v<T, float>)
    return v;
  else
    return T(std::clamp<int64_t>((int64_t(v) + 4) >> 3, 0, DownMember<T>::kMax));
}

template <class T, class V>
inline void UnscaleRow(const V* f, T* out, int n) {
  int e = 0;
  if constexpr (std::is_same_v<T, uint8_t>) {
    // A saturating + 4 keeps the clamp: values that saturate are above 8 * 255 anyway.
    for (; e + 16 <= n; e += 16) {
      const i16x8 four = Splat<i16x8>(4);
      const i16x8 a = AddSat(Load<i16x8>(f + e), four) >> 3;
      const i16x8 b = AddSat(Load<i16x8>(f + e + 8), four) >> 3;
      Store(out + e, PackUnsigned(a, b));
    }
  } else if constexpr (std::is_same_v<T, uint16_t> && std::is_same_v<V, int32_t>) {
    // (v + 4) >> 3 as (v >> 3) + (((v & 7) + 4) >> 3), which no 32-bit value overflows; less 32768, the signed
    // pack saturates exactly as the clamp to 0 .. 65535 would, and the flipped top bit adds 32768 back.
    const auto unscale = [&](const V* p) {
      const i32x4 v = Load<i32x4>(p);
      return (v >> 3) + As<i32x4>(As<u32x4>((v & 7) + 4) >> 3) - 32768;
    };
    for (; e + 8 <= n; e += 8) Store(out + e, PackSigned(unscale(f + e), unscale(f + e + 4)) ^ int16_t(0x8000));
  }
  for (; e < n; ++e) out[e] = Unscale<T>(f[e]);
}

// One bilinear step between two filtered values: integer members round half up, floats round to float.
template <class T, class V>
inline V Between(V a, V b, double f) {
  if constexpr (std::is_same_v<T, float>)
    return float(f * double(b) + (1 - f) * double(a));
  else
    return V((1 - f) * double(a) + (f * double(b) + 0.5));
}

// Position i and fraction f of destination index x at the rate; only the last index compares i + 1 with n.
struct Position {
  int i;
  double f;
  bool single;
};
inline Position PositionOf(int x, int count, double rate, int n) {
  const double pos = x * rate;
  Position p{std::min(int(pos), n - 1), 0, false};
  p.f = pos - int(pos);
  p.single = (x == count - 1 && p.i + 1 >= n) || p.i + 1 >= n;
  return p;
}

inline bool Decimates(double rate) { return rate >= 1.99998 && rate <= 2.00002; }

// `make(columns)` gives the filtered rows of the selected columns.
template <class T, int Channels, class Make>
void Resample(ConstView<T, Channels> src, ImageView<T, Channels> dst, double rate, Workspace& space, Make make) {
  using Filtered = std::conditional_t<std::is_same_v<T, float>, float, typename DownMember<T>::Filtered>;
  const int w = src.width(), h = src.height(), dw = dst.width(), dh = dst.height();
  const bool decimate = Decimates(rate);
  auto filtered = make(ColumnSelection{decimate ? dw : w, decimate, w});
  if (decimate) {
    Filtered* f = space.Take<Filtered>(ByteCount::Signed(int64_t(dw) * Channels), 16);
    for (int y = 0; y < dh; ++y) {
      T* out = dst.row(y);
      if constexpr (std::is_same_v<T, float>) {  // the filtered value is the destination's
        filtered.Row(std::min(2 * y, h - 1), out);
        continue;
      }
      filtered.Row(std::min(2 * y, h - 1), f);
      UnscaleRow<T>(f, out, dw * Channels);
    }
    return;
  }
  // Horizontally resampled filtered rows, two at a time: rows i and i + 1 of destination row y.
  Filtered* f = space.Take<Filtered>(ByteCount::Signed(int64_t(w) * Channels), 16);
  Filtered* pair[2] = {space.Take<Filtered>(ByteCount::Signed(int64_t(dw) * Channels), 16),
                       space.Take<Filtered>(ByteCount::Signed(int64_t(dw) * Channels), 16)};
  int held[2] = {-1, -1};
  const auto resampled = [&](int row) -> const Filtered* {
    Filtered* slot = pair[row & 1];
    if (held[row & 1] == row) return slot;
    held[row & 1] = row;
    filtered.Row(row, f);
    for (int x = 0; x < dw; ++x) {
      const Position p = PositionOf(x, dw, rate, w);
      for (int ch = 0; ch < Channels; ++ch) {
        const Filtered left = f[std::ptrdiff_t(p.i) * Channels + ch];
        slot[std::ptrdiff_t(x) * Channels + ch] =
            p.single ? left : Between<T>(left, f[std::ptrdiff_t(p.i + 1) * Channels + ch], p.f);
      }
    }
    return slot;
  };
  for (int y = 0; y < dh; ++y) {
    const Position p = PositionOf(y, dh, rate, h);
    const Filtered* top = resampled(p.i);
    const Filtered* bottom = p.single ? top : resampled(p.i + 1);
    T* out = dst.row(y);
    for (int e = 0; e < dw * Channels; ++e) out[e] = Unscale<T>(p.single ? top[e] : Between<T>(top[e], bottom[e], p.f));
  }
}

template <class T, int Channels>
Status LayerDown(ConstView<T, Channels> src, ImageView<T, Channels> dst, void* state) {
  if (Status error = FirstError(Pointers(src, dst, state), HeightThenWidth(src.size()), StepsCover(src, dst),
                                StepsMultiple(src, dst)))
    return error;
  const DownLayout<T> l = LayOut<T>(state, 0);
  const DownHeader h = *l.header;
  if (!(h.rate > 1.0f) || h.rate > 10.0f) return StatusBadArgument;  // a NaN rate too
  const RoiSize expected = DownRoi(src.size(), h.rate);
  if (dst.height() != expected.height || dst.width() != expected.width) return StatusBadSize;
  if (h.initialised != 1) return StatusBadArgument;
  if (src.width() > h.width || src.height() > h.height) return StatusBadSize;
  const int K = h.kernelSize;
  const DownLayout<T> full = LayOut<T>(state, K);
  Workspace space(full.work);
  const bool large = src.width() > K && src.height() > K;
  const double rate = h.rate;
  const auto rows = [&](auto arithmetic, auto rowValue) {
    using Arithmetic = decltype(arithmetic);
    using RowValue = decltype(rowValue);
    Resample<T, Channels>(src, dst, rate, space, [&](ColumnSelection columns) {
      return FilteredRows<T, Channels, Arithmetic, RowValue>(src, arithmetic, columns, space);
    });
  };
  if constexpr (std::is_same_v<T, float>) {
    if (large) {
      // One channel keeps its rounded row values widened, so that the column pass reads doubles; three channels
      // keep them as floats, in a ring of half the bytes.
      if constexpr (Channels == 1)
        rows(FloatArithmetic<double>{full.taps, K, K / 2, true}, 0.0);
      else
        rows(FloatArithmetic<float>{full.taps, K, K / 2, true}, 0.0f);
    } else {
      rows(FloatArithmetic<double>{full.taps, K, K / 2, false}, 0.0);
    }
  } else {
    if constexpr (std::is_same_v<T, uint8_t>) {
      if (large && WholeTapRows<Channels>::Serves(full.taps, K)) {
        Resample<T, Channels>(src, dst, rate, space, [&](ColumnSelection columns) {
          return WholeTapRows<Channels>(src, full.taps, K, columns, space);
        });
        return StatusOk;
      }
    }
    // The row sums are at most sum|q| * max, the row values that shifted, the column sums sum|q| times those.
    int64_t absolute = 0;
    for (int i = 0; i < K; ++i) absolute += std::abs(int(full.taps[i]));
    const int64_t rowBound = (absolute * DownMember<T>::kMax >> DownMember<T>::kRowShift) + K;
    const bool narrow = absolute * DownMember<T>::kMax <= INT32_MAX && absolute * rowBound + (1 << 15) <= INT32_MAX;
    // The three-channel 16u member, and the small filter's three-channel 8u member, add no rounding term.
    const bool roundHalf = Channels == 1 || (std::is_same_v<T, uint8_t> && large);
    if (narrow)
      rows(IntegerArithmetic<T, int32_t>{full.taps, K, K / 2, large, roundHalf}, int32_t(0));
    else
      rows(IntegerArithmetic<T, int64_t>{full.taps, K, K / 2, large, roundHalf}, int32_t(0));
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_LAYER_DOWN_GET_SIZE(name, T, channels)                                             \
  Status RUK_CALL name(RoiSize roi, float rate, int kernelSize, int* pStateSize, int* pBufSize) { \
    return ruk::DownGetSize<T, channels>(roi, rate, kernelSize, pStateSize, pBufSize);            \
  }
#define DEFINE_LAYER_DOWN_INIT(name, T, Tap, channels)                                                        \
  Status RUK_CALL name(void** ppState, RoiSize roi, float rate, const Tap* pKernel, int kernelSize, int mode, \
                       void* pStateBuf, void* pInitBuf) {                                                     \
    return ruk::DownInit<T, channels>(ppState, roi, rate, pKernel, kernelSize, mode, pStateBuf, pInitBuf);    \
  }
#define DEFINE_LAYER_DOWN(name, T, channels)                                                             \
  Status RUK_CALL name(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep, RoiSize dstRoi, \
                       void* pState) {                                                                   \
    return ruk::LayerDown<T, channels>({pSrc, srcStep, srcRoi}, {pDst, dstStep, dstRoi}, pState);        \
  }

DEFINE_LAYER_DOWN_GET_SIZE(rukiPyramidLayerDownGetSize_8u_C1R, uint8_t, 1)
DEFINE_LAYER_DOWN_GET_SIZE(rukiPyramidLayerDownGetSize_8u_C3R, uint8_t, 3)
DEFINE_LAYER_DOWN_GET_SIZE(rukiPyramidLayerDownGetSize_16u_C1R, uint16_t, 1)
DEFINE_LAYER_DOWN_GET_SIZE(rukiPyramidLayerDownGetSize_16u_C3R, uint16_t, 3)
DEFINE_LAYER_DOWN_GET_SIZE(rukiPyramidLayerDownGetSize_32f_C1R, float, 1)
DEFINE_LAYER_DOWN_GET_SIZE(rukiPyramidLayerDownGetSize_32f_C3R, float, 3)
DEFINE_LAYER_DOWN_INIT(rukiPyramidLayerDownInit_8u_C1R, uint8_t, int16_t, 1)
DEFINE_LAYER_DOWN_INIT(rukiPyramidLayerDownInit_8u_C3R, uint8_t, int16_t, 3)
DEFINE_LAYER_DOWN_INIT(rukiPyramidLayerDownInit_16u_C1R, uint16_t, int16_t, 1)
DEFINE_LAYER_DOWN_INIT(rukiPyramidLayerDownInit_16u_C3R, uint16_t, int16_t, 3)
DEFINE_LAYER_DOWN_INIT(rukiPyramidLayerDownInit_32f_C1R, float, float, 1)
DEFINE_LAYER_DOWN_INIT(rukiPyramidLayerDownInit_32f_C3R, float, float, 3)
DEFINE_LAYER_DOWN(rukiPyramidLayerDown_8u_C1R, uint8_t, 1)
DEFINE_LAYER_DOWN(rukiPyramidLayerDown_8u_C3R, uint8_t, 3)
DEFINE_LAYER_DOWN(rukiPyramidLayerDown_16u_C1R, uint16_t, 1)
DEFINE_LAYER_DOWN(rukiPyramidLayerDown_16u_C3R, uint16_t, 3)
DEFINE_LAYER_DOWN(rukiPyramidLayerDown_32f_C1R, float, 1)
DEFINE_LAYER_DOWN(rukiPyramidLayerDown_32f_C3R, float, 3)
