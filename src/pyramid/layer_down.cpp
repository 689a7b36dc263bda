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
#include "core/workspace.h"
#include "levels.h"
#include "rukcv/pyramid.h"

namespace ruk {
namespace {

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
    double sum = k[c];
    for (int j = 0; j < c; ++j) sum += 2.0 * double(k[j]);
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

// Sums of the integer members: 32 bits when a bound on the taps shows that no sum can leave them, else 64 bits
// (then the filtered values saturate to their element).
template <class T, class Sum>
struct IntegerArithmetic {
  using Member = DownMember<T>;
  const int16_t* q;
  int K, c;
  bool large;      // the large filter's row and column arithmetic
  bool roundHalf;  // the column conversion adds half a unit

  // A row value at one output position from K consecutive (mirrored) samples.
  int32_t Row(const int32_t* v) const {
    Sum a = 0;
    if (large) {
      a = Sum(q[c]) * v[c];
      for (int i = 0; i < c; ++i) a += Sum(q[i]) * (Sum(v[i]) + v[K - 1 - i]);
      return Narrow(a >> Member::kRowShift);
    }
    for (int j = 0; j < K; ++j) a += (Sum(q[j]) * v[j]) >> Member::kRowShift;
    return Narrow(a);
  }
  // The filtered value from the K row values of one column (rows[i][e]).
  typename Member::Filtered Column(const int32_t* const* rows, int e) const {
    Sum b = 0;
    for (int i = 0; i < K; ++i) b += Sum(q[i]) * rows[i][e];
    constexpr int s = Member::kColumnShift;
    const Sum v = (b + (roundHalf ? Sum(1) << (s - 1) : 0)) >> s;
    if constexpr (std::is_same_v<T, uint8_t>)
      return int16_t(std::clamp<Sum>(v, INT16_MIN, INT16_MAX));
    else
      return Narrow(v);
  }
  static int32_t Narrow(Sum v) {
    if constexpr (sizeof(Sum) > 4)
      return int32_t(std::clamp<Sum>(v, INT32_MIN, INT32_MAX));
    else
      return v;
  }
};

// Float members: the large filter rounds each row value to float and sums the centre product first, the small
// filter keeps its row sums in double. Ring rows hold doubles either way (the large filter's are floats).
struct FloatArithmetic {
  const float* q;
  int K, c;
  bool large;

  double Row(const float* v) const {
    if (large) {
      double a = double(q[c]) * double(v[c]);
      for (int i = 0; i < c; ++i) a += double(q[i]) * (double(v[i]) + double(v[K - 1 - i]));
      return double(float(a));
    }
    double a = 0;
    for (int j = 0; j < K; ++j) a += double(v[j]) * double(q[j]);
    return a;
  }
  template <class RowValue>
  float Column(const RowValue* const* rows, int e) const {
    double b;
    if (large && K <= 5) {
      b = double(q[c]) * double(rows[c][e]);
      for (int i = 0; i < c; ++i) b += double(q[i]) * (double(rows[i][e]) + double(rows[K - 1 - i][e]));
    } else if (large) {
      b = 0;
      for (int i = 0; i < K; ++i) b += double(q[i]) * double(rows[i][e]);
    } else {
      b = 0;
      for (int i = 0; i < K; ++i) b += double(rows[i][e]) * double(q[i]);
    }
    return float(b);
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
    window_ = space.Take<Sample>(ByteCount::Signed(K_), 16);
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
    for (int e = 0; e < n; ++e) out[e] = a_.Column(rows_, e);
  }

 private:
  RowValue* Slot(int s) const { return ring_ + std::ptrdiff_t(s % capacity_) * pitch_; }

  // Filters source row s into its slot.
  void Produce(int s) {
    produced_ = s;
    const int w = src_.width();
    const T* row = src_.row(s);
    for (int x = -c_; x < w + c_; ++x) {
      const int from = BorderIndex(x, w, BorderKind::Mirror);
      for (int ch = 0; ch < Channels; ++ch)
        extended_[std::ptrdiff_t(x + c_) * Channels + ch] = Sample(row[std::ptrdiff_t(from) * Channels + ch]);
    }
    RowValue* out = Slot(s);
    for (int i = 0; i < columns_.count; ++i) {
      const Sample* base = extended_ + std::ptrdiff_t(columns_.Source(i)) * Channels;
      for (int ch = 0; ch < Channels; ++ch) {
        for (int j = 0; j < K_; ++j) window_[j] = base[std::ptrdiff_t(j) * Channels + ch];
        out[std::ptrdiff_t(i) * Channels + ch] = RowValue(a_.Row(window_));
      }
    }
  }

  ConstView<T, Channels> src_;
  Arithmetic a_;
  ColumnSelection columns_;
  int K_, c_, capacity_, pitch_ = 0;
  int produced_ = -1;
  RowValue* ring_ = nullptr;
  const RowValue** rows_ = nullptr;
  Sample* extended_ = nullptr;
  Sample* window_ = nullptr;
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

template <class T, int Channels, class Arithmetic, class RowValue>
void Resample(ConstView<T, Channels> src, ImageView<T, Channels> dst, const Arithmetic& a, double rate,
              Workspace& space) {
  using Filtered = std::conditional_t<std::is_same_v<T, float>, float, typename DownMember<T>::Filtered>;
  const int w = src.width(), h = src.height(), dw = dst.width(), dh = dst.height();
  const bool decimate = rate >= 1.99998 && rate <= 2.00002;
  const ColumnSelection columns{decimate ? dw : w, decimate, w};
  FilteredRows<T, Channels, Arithmetic, RowValue> filtered(src, a, columns, space);
  if (decimate) {
    Filtered* f = space.Take<Filtered>(ByteCount::Signed(int64_t(dw) * Channels), 16);
    for (int y = 0; y < dh; ++y) {
      filtered.Row(std::min(2 * y, h - 1), f);
      T* out = dst.row(y);
      for (int e = 0; e < dw * Channels; ++e) out[e] = Unscale<T>(f[e]);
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
  if constexpr (std::is_same_v<T, float>) {
    const FloatArithmetic a{full.taps, K, K / 2, large};
    if (large)
      Resample<T, Channels, FloatArithmetic, float>(src, dst, a, rate, space);
    else
      Resample<T, Channels, FloatArithmetic, double>(src, dst, a, rate, space);
  } else {
    // The row sums are at most sum|q| * max, the row values that shifted, the column sums sum|q| times those.
    int64_t absolute = 0;
    for (int i = 0; i < K; ++i) absolute += std::abs(int(full.taps[i]));
    const int64_t rowBound = (absolute * DownMember<T>::kMax >> DownMember<T>::kRowShift) + K;
    const bool narrow = absolute * DownMember<T>::kMax <= INT32_MAX && absolute * rowBound + (1 << 15) <= INT32_MAX;
    // The three-channel 16u member, and the small filter's three-channel 8u member, add no rounding term.
    const bool roundHalf = Channels == 1 || (std::is_same_v<T, uint8_t> && large);
    if (narrow)
      Resample<T, Channels, IntegerArithmetic<T, int32_t>, int32_t>(
          src, dst, IntegerArithmetic<T, int32_t>{full.taps, K, K / 2, large, roundHalf}, rate, space);
    else
      Resample<T, Channels, IntegerArithmetic<T, int64_t>, int32_t>(
          src, dst, IntegerArithmetic<T, int64_t>{full.taps, K, K / 2, large, roundHalf}, rate, space);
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
