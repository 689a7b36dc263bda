// Pyramid layer up: enlarging by the rate with a symmetric kernel, as a weighted mean of the source samples
// around each destination index.
//
// Source index i sits at destination coordinate i * rate and adds itself, with the kernel value at that
// distance, to every destination index the kernel reaches; each destination value is then divided by the total
// weight of its index. Rows first: each source row (mirrored beyond the edges) becomes an enlarged row, kept in a
// ring; each destination row then gathers the enlarged rows of the source rows that reach it, in ascending
// order, so that every float sum is rounded in the order the definition gives.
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

constexpr double kLeastNormal = double(std::numeric_limits<float>::min());

template <class T>
using UpTap = std::conditional_t<std::is_same_v<T, float>, float, int16_t>;

template <class T>
constexpr int kUpTypeCode = std::is_same_v<T, uint8_t>    ? ElementType8u
                            : std::is_same_v<T, uint16_t> ? ElementType16u
                                                          : ElementType32f;

// The opaque state: this header at the first 16-aligned byte of the block, then the taps, then the work area.
struct UpHeader {
  int32_t kernelSize;
  int32_t elementType;
  int32_t width, height;
  int32_t mode;
  float rate;
};

template <class T>
struct UpLayout {
  UpHeader* header;
  UpTap<T>* taps;
  unsigned char* work;
};

template <class T>
UpLayout<T> LayOutUp(void* block, int kernelSize) {
  Workspace space(block);
  UpLayout<T> l{};
  l.header = space.Take<UpHeader>(1, 16);
  l.taps = space.Take<UpTap<T>>(ByteCount::Signed(kernelSize), 16);
  l.work = space.Take<unsigned char>(0, 32);
  return l;
}

template <class T>
ByteCount UpStateBytes(RoiSize roi, int kernelSize, int channels) {
  const uint64_t K = uint64_t(kernelSize), r = K >> 1, c = uint64_t(channels);
  const ByteCount area = ByteCount(uint64_t(roi.width) + 2 * r) * ByteCount(uint64_t(roi.height) + 2 * r);
  const ByteCount m(uint64_t(std::max(roi.width, roi.height)));
  if constexpr (std::is_same_v<T, float>)
    return ByteCount(4 * c) * area +
           ByteCount(2) * (ByteCount(4 * c) * (area + m + ByteCount(K - 1)) + ByteCount(4 * K + 112)) + ByteCount(32);
  const ByteCount copy = ByteCount(std::is_same_v<T, uint8_t> ? 2 * c : c) * area;
  return copy +
         ByteCount(2) * (ByteCount(4 * c) * (area + ByteCount(2) * (m + ByteCount(K - 1))) + ByteCount(2 * K + 112)) +
         ByteCount(32);
}

// The centre and left half normalised: integer taps trunc(k / S * 16384 + 0.5) shifted right by one (Q13; a tap
// that then leaves 16 bits is refused), float taps k / S; a kernel whose sum is 0 is kept.
template <class T>
Status NormaliseUpTaps(const UpTap<T>* k, int K, UpTap<T>* q, bool* symmetric) {
  const int r = K >> 1;
  *symmetric = true;
  for (int j = 0; j < r; ++j) {
    if constexpr (std::is_same_v<T, float>) {
      if (std::fabs(double(k[r - 1 - j]) - double(k[r + 1 + j])) > kLeastNormal) *symmetric = false;
    } else if (k[r - 1 - j] != k[r + 1 + j]) {
      *symmetric = false;
    }
  }
  const auto put = [&](int j, UpTap<T> v) {
    if (q != nullptr) q[j] = q[K - 1 - j] = v;
  };
  if constexpr (std::is_same_v<T, float>) {
    double sum = k[r];
    for (int j = 0; j < r; ++j) sum += 2.0 * double(k[j]);
    const bool keep = !(std::fabs(sum) > kLeastNormal);
    for (int j = 0; j <= r; ++j) put(j, keep ? k[j] : float(double(k[j]) / sum));
  } else {
    double t = 4.0 * k[r];
    for (int j = 0; j < r; ++j) t += 8.0 * k[j];
    const bool keep = !(std::fabs(t) > kLeastNormal);
    for (int j = 0; j <= r; ++j) {
      if (keep) {
        put(j, k[j]);
        continue;
      }
      const int64_t v = int64_t(std::trunc((4.0 * k[j] / (t / 2)) * 8192 + 0.5)) >> 1;
      if (v < INT16_MIN || v > INT16_MAX) return StatusBadArgument;
      put(j, int16_t(v));
    }
  }
  return StatusOk;
}

constexpr Status UpSizeChecks(RoiSize roi, float rate, int K) {
  return roi.height < 1 || roi.width < 1 ? StatusBadSize
         : rate <= 1.0f || rate > 10.0f  ? StatusBadArgument
         : K < 3 || K % 2 == 0           ? StatusBadArgument
                                         : StatusOk;
}

// What a size or Init entry asks of the set-up: the size (`size` set) or the state.
template <class T>
struct UpRequest {
  bool sizing;
  int* size;
  void** ppState;
  const UpTap<T>* kernel;
  int mode;
  void* block;
};

// The one set-up routine of the twelve size and Init entries; sizes and parameters are checked before pointers.
template <class T, int Channels>
Status PyramidLayerUpSetup(RoiSize roi, float rate, int K, const UpRequest<T>& request) {
  if (Status error = UpSizeChecks(roi, rate, K)) return error;
  const ByteCount bytes = UpStateBytes<T>(roi, K, Channels);
  if (request.sizing) {
    if (request.size == nullptr) return StatusNullPointer;
    return ReportSize(bytes, request.size);
  }
  if (Status error = FirstError(Pointers(request.ppState, request.kernel, request.block),
                                request.mode != 2 ? StatusBadArgument : StatusOk))
    return error;
  bool symmetric = true;
  if (Status error = NormaliseUpTaps<T>(request.kernel, K, nullptr, &symmetric)) return error;
  if (!bytes.FitsInt()) return StatusSizeOverflow;
  const UpLayout<T> l = LayOutUp<T>(request.block, K);
  NormaliseUpTaps<T>(request.kernel, K, l.taps, &symmetric);
  *l.header = UpHeader{K, kUpTypeCode<T>, roi.width, roi.height, request.mode, rate};
  *request.ppState = request.block;
  return symmetric ? StatusOk : StatusKernelNotSymmetric;
}

// ---- Positions and weights -----------------------------------------------------------------------------------

// Where source index i lands: the contributions (t, w) of its position i * rate.
template <class T>
struct Spread {
  const UpTap<T>* q;
  int r, rPrime;
  double rate;

  struct Landing {
    int first;  // destination index of the first contribution
    int count;  // 2r interpolated, 2r' + 1 exact
    double f;
    bool exact;
  };
  Landing At(int i) const {
    const double p = i * rate;
    const int ip = int(std::trunc(p + 100)) - 100;
    const double f = p - ip;
    if (std::fabs(f) > kLeastNormal) return {ip + 1 - r, 2 * r, f, false};
    return {ip - rPrime, 2 * rPrime + 1, 0, true};
  }
  // Weight of contribution j: interpolated between the two nearest taps, or a tap.
  double Weight(const Landing& l, int j) const {
    if (l.exact) return double(q[r - rPrime + j]);
    return l.f * double(q[j]) + (1 - l.f) * double(q[j + 1]);
  }
  int Tap(int j) const { return q[r - rPrime + j]; }
  // The last source index whose kernel reaches a destination index below `extent`.
  int LastReaching(int from, int extent) const {
    int i = from;
    while (At(i + 1).first < extent) ++i;
    return i;
  }
};

// ---- Layer up --------------------------------------------------------------------------------------------------

template <class T>
struct UpArithmetic;
// 8u: integer sums, the intermediate holding 128 times the row-filtered value.
template <>
struct UpArithmetic<uint8_t> {
  using Row = int32_t;
  using Acc = int64_t;
  static constexpr double kInvert = 32768.0;
  template <class S>
  static Acc Add(Acc acc, const Spread<uint8_t>& s, const Spread<uint8_t>::Landing& l, int j, double value) {
    if (l.exact) return acc + Acc(s.Tap(j)) * Acc(value);
    return acc + Acc(std::trunc(s.Weight(l, j) * value + (std::is_same_v<S, uint8_t> ? 0.5 : 0.0)));
  }
  static Row NormaliseRow(Acc acc, float weight) {
    return Row(std::clamp<int64_t>(int64_t(std::trunc(double(acc) * double(weight) + 128)) >> 8, INT32_MIN, INT32_MAX));
  }
  static uint8_t Store(Acc acc, float weight) {
    return uint8_t(std::clamp<int64_t>(int64_t(std::trunc(double(acc) * double(weight) + 2097152)) >> 22, 0, 255));
  }
};
template <>
struct UpArithmetic<uint16_t> {
  using Row = float;
  using Acc = float;
  static constexpr double kInvert = 1.0;
  template <class S>
  static Acc Add(Acc acc, const Spread<uint16_t>& s, const Spread<uint16_t>::Landing& l, int j, double value) {
    return float(double(acc) + s.Weight(l, j) * value);
  }
  static Row NormaliseRow(Acc acc, float weight) { return float(double(acc) * double(weight)); }
  static uint16_t Store(Acc acc, float weight) {
    const double v = double(acc) * double(weight);
    return v > 65535 ? 65535 : !(v >= 0) ? 0 : uint16_t(v);
  }
};
template <>
struct UpArithmetic<float> {
  using Row = float;
  using Acc = float;
  static constexpr double kInvert = 1.0;
  template <class S>
  static Acc Add(Acc acc, const Spread<float>& s, const Spread<float>::Landing& l, int j, double value) {
    return float(double(acc) + s.Weight(l, j) * value);
  }
  static Row NormaliseRow(Acc acc, float weight) { return float(double(acc) * double(weight)); }
  static float Store(Acc acc, float weight) { return float(double(acc) * double(weight)); }
};

// 8u at rate 2 with the binomial 1 4 6 4 1: every position is whole and every index weighs 4096, so the row pass
// leaves 16 times X (X = s(k-1) + 6 s(k) + s(k+1) at even indices, 4 (s(k) + s(k+1)) at odd ones), the column pass
// 8192 times the same sums Y of the rows X, and the result is exactly (Y + 32) >> 6, below 2^14 throughout.
template <int Channels>
class BinomialDoubling {
 public:
  static bool Serves(const int16_t* q, int K, float rate) {
    return rate == 2.0f && K == 5 && q[0] == 512 && q[1] == 2048 && q[2] == 3072 && q[3] == 2048 && q[4] == 512;
  }

  static void Run(ConstView<uint8_t, Channels> src, ImageView<uint8_t, Channels> dst, Workspace& space) {
    const int sw = src.width(), sh = src.height(), n = dst.width() * Channels;
    uint16_t* extended = space.Take<uint16_t>(ByteCount::Signed((int64_t(sw) + 2) * Channels + 8), 16) + Channels;
    uint16_t* rows[3];
    for (auto& row : rows) row = space.Take<uint16_t>(ByteCount::Signed(int64_t(n) + 16), 16);
    int held[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    const auto enlarged = [&](int i) -> const uint16_t* {
      uint16_t* row = rows[((i % 3) + 3) % 3];
      if (held[((i % 3) + 3) % 3] == i) return row;
      held[((i % 3) + 3) % 3] = i;
      Enlarge(src.row(BorderIndex(i, sh, BorderKind::Mirror)), sw, extended, row, n);
      return row;
    };
    for (int u = 0; u < dst.height(); ++u) {
      const int k = u >> 1;
      uint8_t* out = dst.row(u);
      if ((u & 1) == 0)
        Combine<true>(enlarged(k - 1), enlarged(k), enlarged(k + 1), out, n);
      else
        Combine<false>(nullptr, enlarged(k), enlarged(k + 1), out, n);
    }
  }

 private:
  // X of one source row into `out` (n elements), from the row mirrored by one pixel on each side.
  static void Enlarge(const uint8_t* row, int sw, uint16_t* e, uint16_t* out, int n) {
    for (int x = 0; x < sw * Channels; ++x) e[x] = row[x];
    for (int ch = 0; ch < Channels; ++ch) {
      e[-Channels + ch] = row[(sw > 1 ? Channels : 0) + ch];
      e[sw * Channels + ch] = row[(sw > 1 ? (sw - 2) * Channels : 0) + ch];
    }
    int k = 0;
    if constexpr (Channels == 1) {
      for (; 2 * k + 16 <= n; k += 8) {
        const i16x8 a = Load<i16x8>(e + k - 1), b = Load<i16x8>(e + k), c = Load<i16x8>(e + k + 1);
        const i16x8 even = a + c + b * 6, odd = (b + c) << 2;
        Store(out + 2 * k, InterleaveLow(even, odd));
        Store(out + 2 * k + 8, InterleaveHigh(even, odd));
      }
    }
    for (; 2 * k * Channels < n; ++k)
      for (int ch = 0; ch < Channels; ++ch) {
        const uint16_t* p = e + k * Channels + ch;
        out[2 * k * Channels + ch] = uint16_t(p[-Channels] + 6 * p[0] + p[Channels]);
        if ((2 * k + 1) * Channels < n) out[(2 * k + 1) * Channels + ch] = uint16_t(4 * (p[0] + p[Channels]));
      }
  }

  template <bool Even>
  static void Combine(const uint16_t* a, const uint16_t* b, const uint16_t* c, uint8_t* out, int n) {
    int e = 0;
    const auto load = [](const uint16_t* p) { return Load<u16x8>(p); };
    for (; e + 16 <= n; e += 16) {
      u16x8 lo, hi;
      if constexpr (Even) {
        lo = load(a + e) + load(c + e) + load(b + e) * 6;
        hi = load(a + e + 8) + load(c + e + 8) + load(b + e + 8) * 6;
      } else {
        lo = (load(b + e) + load(c + e)) << 2;
        hi = (load(b + e + 8) + load(c + e + 8)) << 2;
      }
      // Sums below 2^15 after the shift: the signed pack sees them as they are.
      lo = (lo + 32) >> 6;
      hi = (hi + 32) >> 6;
      Store(out + e, PackUnsigned(As<i16x8>(lo), As<i16x8>(hi)));
    }
    for (; e < n; ++e) {
      const unsigned y = Even ? a[e] + 6u * b[e] + c[e] : 4u * (b[e] + c[e]);
      out[e] = uint8_t((y + 32) >> 6);
    }
  }
};

template <class T, int Channels>
Status LayerUp(ConstView<T, Channels> src, ImageView<T, Channels> dst, void* state) {
  if (Status error =
          FirstError(Pointers(src, dst, state), Size(src.size()), StepsCover(src, dst), StepsMultiple(src, dst)))
    return error;
  const UpHeader h = *LayOutUp<T>(state, 0).header;
  if (!(h.rate > 1.0f) || h.rate > 10.0f) return StatusBadArgument;  // a NaN rate too
  const SideRange rw = UpSide(src.width(), h.rate), rh = UpSide(src.height(), h.rate);
  if (dst.height() < rh.min || dst.width() < rw.min || dst.height() > rh.max || dst.width() > rw.max)
    return StatusBadSize;
  if (dst.width() > h.width || dst.height() > h.height) return StatusBadSize;
  using A = UpArithmetic<T>;
  const UpLayout<T> l = LayOutUp<T>(state, h.kernelSize);
  const int K = h.kernelSize, r = K >> 1;
  const Spread<T> spread{l.taps, r, l.taps[0] == 0 ? r - 1 : r, double(h.rate)};
  const int sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height(), M = std::max(dw, dh);
  const int n = int(double(r) / double(h.rate) + 0.5);
  Workspace space(l.work);

  // Weights of every destination index, shared by both passes, inverted.
  float* weight = space.Take<float>(ByteCount::Signed(M), 16);
  std::fill_n(weight, M, 0.0f);
  for (int i = -n; i <= M + n - 1; ++i) {
    const auto land = spread.At(i);
    for (int j = 0; j < land.count; ++j) {
      const int t = land.first + j;
      if (t >= 0 && t < M) weight[t] = float(double(weight[t]) + spread.Weight(land, j));
    }
  }
  for (int t = 0; t < M; ++t)
    if (std::fabs(double(weight[t])) > kLeastNormal) weight[t] = float(A::kInvert / double(weight[t]));

  if constexpr (std::is_same_v<T, uint8_t>) {
    if (BinomialDoubling<Channels>::Serves(l.taps, K, h.rate) &&
        std::all_of(weight, weight + M, [](float w) { return w == 8.0f; })) {
      BinomialDoubling<Channels>::Run(src, dst, space);
      return StatusOk;
    }
  }

  // Source indices visited: from -n to the last one whose kernel reaches the destination.
  const int lastColumn = spread.LastReaching(std::max(sw + n - 1, -n), dw);
  const int lastRow = spread.LastReaching(std::max(sh + n - 1, -n), dh);

  // The ring of enlarged rows: the source rows reaching one destination row number at most K + 1.
  const int capacity = K + 1, rowElements = dw * Channels;
  typename A::Row* ring =
      space.Take<typename A::Row>(ByteCount::Signed(int64_t(rowElements)) * ByteCount(uint64_t(capacity)), 16);
  typename A::Acc* rowSums = space.Take<typename A::Acc>(ByteCount::Signed(rowElements), 16);
  typename A::Acc* acc = space.Take<typename A::Acc>(ByteCount::Signed(rowElements), 16);
  int produced = INT32_MIN;
  const auto slot = [&](int i) { return ring + std::ptrdiff_t(((i % capacity) + capacity) % capacity) * rowElements; };
  const auto enlarge = [&](int i) {
    const T* row = src.row(BorderIndex(i, sh, BorderKind::Mirror));
    std::fill_n(rowSums, rowElements, typename A::Acc(0));
    for (int x = -n; x <= lastColumn; ++x) {
      const auto land = spread.At(x);
      const T* s = row + std::ptrdiff_t(BorderIndex(x, sw, BorderKind::Mirror)) * Channels;
      for (int j = 0; j < land.count; ++j) {
        const int t = land.first + j;
        if (t < 0 || t >= dw) continue;
        for (int ch = 0; ch < Channels; ++ch) {
          typename A::Acc& a = rowSums[std::ptrdiff_t(t) * Channels + ch];
          a = A::template Add<T>(a, spread, land, j, double(s[ch]));
        }
      }
    }
    typename A::Row* out = slot(i);
    for (int t = 0; t < dw; ++t)
      for (int ch = 0; ch < Channels; ++ch)
        out[std::ptrdiff_t(t) * Channels + ch] = A::NormaliseRow(rowSums[std::ptrdiff_t(t) * Channels + ch], weight[t]);
  };

  for (int u = 0; u < dh; ++u) {
    // The source rows that reach row u: their positions lie within r + 1 of it.
    const int lo = std::max(-n, int(std::floor((u - r - 1) / double(h.rate))));
    const int hi = std::min(lastRow, int(std::ceil((u + r + 1) / double(h.rate))));
    std::fill_n(acc, rowElements, typename A::Acc(0));
    for (int i = lo; i <= hi; ++i) {
      const auto land = spread.At(i);
      const int j = u - land.first;
      if (j < 0 || j >= land.count) continue;
      if (i > produced) {  // rows are needed in ascending order; one skipped here is never needed again
        enlarge(i);
        produced = i;
      }
      const typename A::Row* row = slot(i);
      for (int e = 0; e < rowElements; ++e)
        acc[e] = A::template Add<typename A::Row>(acc[e], spread, land, j, double(row[e]));
    }
    T* out = dst.row(u);
    for (int e = 0; e < rowElements; ++e) out[e] = A::Store(acc[e], weight[u]);
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_LAYER_UP_GET_SIZE(name, T, channels)                                                 \
  Status RUK_CALL name(RoiSize roi, float rate, int kernelSize, int* pStateSize) {                  \
    return ruk::PyramidLayerUpSetup<T, channels>(roi, rate, kernelSize,                             \
                                                 {true, pStateSize, nullptr, nullptr, 0, nullptr}); \
  }
#define DEFINE_LAYER_UP_INIT(name, T, Tap, channels)                                                          \
  Status RUK_CALL name(void** ppState, RoiSize roi, float rate, const Tap* pKernel, int kernelSize, int mode, \
                       void* pStateBuf) {                                                                     \
    return ruk::PyramidLayerUpSetup<T, channels>(roi, rate, kernelSize,                                       \
                                                 {false, nullptr, ppState, pKernel, mode, pStateBuf});        \
  }
#define DEFINE_LAYER_UP(name, T, channels)                                                               \
  Status RUK_CALL name(const T* pSrc, int srcStep, RoiSize srcRoi, T* pDst, int dstStep, RoiSize dstRoi, \
                       void* pState) {                                                                   \
    return ruk::LayerUp<T, channels>({pSrc, srcStep, srcRoi}, {pDst, dstStep, dstRoi}, pState);          \
  }

DEFINE_LAYER_UP_GET_SIZE(rukiPyramidLayerUpGetSize_8u_C1R, uint8_t, 1)
DEFINE_LAYER_UP_GET_SIZE(rukiPyramidLayerUpGetSize_8u_C3R, uint8_t, 3)
DEFINE_LAYER_UP_GET_SIZE(rukiPyramidLayerUpGetSize_16u_C1R, uint16_t, 1)
DEFINE_LAYER_UP_GET_SIZE(rukiPyramidLayerUpGetSize_16u_C3R, uint16_t, 3)
DEFINE_LAYER_UP_GET_SIZE(rukiPyramidLayerUpGetSize_32f_C1R, float, 1)
DEFINE_LAYER_UP_GET_SIZE(rukiPyramidLayerUpGetSize_32f_C3R, float, 3)
DEFINE_LAYER_UP_INIT(rukiPyramidLayerUpInit_8u_C1R, uint8_t, int16_t, 1)
DEFINE_LAYER_UP_INIT(rukiPyramidLayerUpInit_8u_C3R, uint8_t, int16_t, 3)
DEFINE_LAYER_UP_INIT(rukiPyramidLayerUpInit_16u_C1R, uint16_t, int16_t, 1)
DEFINE_LAYER_UP_INIT(rukiPyramidLayerUpInit_16u_C3R, uint16_t, int16_t, 3)
DEFINE_LAYER_UP_INIT(rukiPyramidLayerUpInit_32f_C1R, float, float, 1)
DEFINE_LAYER_UP_INIT(rukiPyramidLayerUpInit_32f_C3R, float, float, 3)
DEFINE_LAYER_UP(rukiPyramidLayerUp_8u_C1R, uint8_t, 1)
DEFINE_LAYER_UP(rukiPyramidLayerUp_8u_C3R, uint8_t, 3)
DEFINE_LAYER_UP(rukiPyramidLayerUp_16u_C1R, uint16_t, 1)
DEFINE_LAYER_UP(rukiPyramidLayerUp_16u_C3R, uint16_t, 3)
DEFINE_LAYER_UP(rukiPyramidLayerUp_32f_C1R, float, 1)
DEFINE_LAYER_UP(rukiPyramidLayerUp_32f_C3R, float, 3)
