// Minimum and maximum with their positions.
//
// The running extremes change only on a strict comparison, ordered for floats, so each result is the first pixel
// in row order that holds its extreme: one pass reduces every row with whole vectors, and only the two winning
// rows are scanned again for the column (and, for floats, for the sign of a zero).
#include <limits>
#include <type_traits>

#include "core/lanes.h"
#include "core/statistics.h"
#include "core/transform.h"
#include "rukcv/core.h"

namespace ruk {
namespace {

using namespace simd;

template <class T>
struct Limits {
  // The running minimum starts at the type's largest value and the maximum at its smallest; for floats those
  // are the finite extremes, so NaN and infinities beyond them never win.
  static constexpr T kHighest = std::numeric_limits<T>::max();
  static constexpr T kLowest = std::numeric_limits<T>::lowest();
  // Values that no pixel can beat, for lanes that take no part.
  static constexpr T kAboveAll = std::is_floating_point_v<T> ? std::numeric_limits<T>::infinity() : kHighest;
  static constexpr T kBelowAll = std::is_floating_point_v<T> ? -std::numeric_limits<T>::infinity() : kLowest;
};

// Lanes whose mask byte is 0 take `absent`; the others keep their value.
template <class V>
V SelectLanes(V v, const uint8_t* mask, V absent) {
  using Bits = MaskOf<V>;
  Bits take;
  if constexpr (sizeof(v[0]) == 1) {
    take = Bits(Load<u8x16>(mask) != 0);
  } else if constexpr (sizeof(v[0]) == 2) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask));
    take = Bits(i16x8(_mm_unpacklo_epi8(bytes, bytes)) != 0);
  } else {
    take = Bits(MaskFour(mask));
  }
  return As<V>((As<Bits>(v) & take) | (As<Bits>(absent) & ~take));
}

// Lowers lo and raises hi to the extremes of the selected pixels of one row. NaN never wins a comparison:
// Min(v, held) keeps the held value unless v is less.
template <class T>
void RowExtremes(const ChannelView<T>& channel, const T* row, const uint8_t* mask, int width, T& lo, T& hi) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  constexpr int kWays = 4;  // independent accumulators, so that the comparisons do not wait on each other
  int x = 0;
  if (channel.stride == 1 && width >= kLanes) {
    const V above = Splat<V>(Limits<T>::kAboveAll), below = Splat<V>(Limits<T>::kBelowAll);
    V vlo[kWays], vhi[kWays];
    for (int k = 0; k < kWays; ++k) vlo[k] = above, vhi[k] = below;
    const auto fold = [&](int k, int at) {
      const V v = Load<V>(row + at);
      if (mask != nullptr) {
        vlo[k] = Min(SelectLanes(v, mask + at, above), vlo[k]);
        vhi[k] = Max(SelectLanes(v, mask + at, below), vhi[k]);
      } else {
        vlo[k] = Min(v, vlo[k]);
        vhi[k] = Max(v, vhi[k]);
      }
    };
    for (; x + kWays * kLanes <= width; x += kWays * kLanes)
      for (int k = 0; k < kWays; ++k) fold(k, x + k * kLanes);
    for (; x + kLanes <= width; x += kLanes) fold(0, x);
    for (int k = 0; k < kWays; ++k)
      for (int i = 0; i < kLanes; ++i) {
        if (vlo[k][i] < lo) lo = vlo[k][i];
        if (vhi[k][i] > hi) hi = vhi[k][i];
      }
  }
  for (; x < width; ++x) {
    if (!Selected(mask, x)) continue;
    const T v = channel.at(row, x);
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
}

// The first selected column of the row whose value equals `value` (ordered), or `fallback`.
template <class T>
int FirstEqual(const ChannelView<T>& channel, const T* row, const uint8_t* mask, int width, T value, int fallback) {
  for (int x = 0; x < width; ++x)
    if (Selected(mask, x) && channel.at(row, x) == value) return x;
  return fallback;
}

// The first pixel whose mask byte is not 0, in row order; false when there is none.
bool FirstSelected(MaskView mask, Point& at) {
  for (int y = 0; y < mask.height(); ++y) {
    const uint8_t* row = mask.row(y);
    for (int x = 0; x < mask.width(); ++x)
      if (row[x] != 0) {
        at = {x, y};
        return true;
      }
  }
  return false;
}

struct Outputs {
  float* minValue;
  float* maxValue;
  Point* minIndex;
  Point* maxIndex;

  void Write(float lo, float hi, Point loAt, Point hiAt) const {
    if (minIndex != nullptr) *minIndex = loAt;
    if (maxIndex != nullptr) *maxIndex = hiAt;
    if (minValue != nullptr) *minValue = lo;
    if (maxValue != nullptr) *maxValue = hi;
  }
};

template <class T, int Channels, bool Masked>
Status MinMaxIndx(ConstView<T, Channels> src, MaskView mask, int coi, const Outputs& out) {
  const auto pointers = [&] { return Masked ? Pointers(src, mask) : Pointers(src); };
  const auto steps = [&] { return Masked ? StepsCover(src, mask) : StepsCover(src); };
  if (Status error = FirstError(pointers, Size(src.size()), steps, StepMultiple(src), ChannelCheck<Channels>(coi)))
    return error;
  const ChannelView<T> channel = Channel(src, coi);
  const int width = src.width();
  const auto maskRow = [&](int y) { return Masked ? mask.row(y) : nullptr; };

  T lo = Limits<T>::kHighest, hi = Limits<T>::kLowest;
  int loRow = 0, hiRow = 0, fallback = 0, firstRow = 0;
  if constexpr (Masked) {
    Point first;
    if (!FirstSelected(mask, first)) {
      out.Write(0.0f, 0.0f, {0, 0}, {0, 0});
      return StatusOk;
    }
    lo = hi = channel.at(channel.row(first.y), first.x);
    loRow = hiRow = firstRow = first.y;
    fallback = first.x;
  }
  for (int y = firstRow; y < src.height(); ++y) {
    T rowLo = lo, rowHi = hi;
    RowExtremes(channel, channel.row(y), maskRow(y), width, rowLo, rowHi);
    if (rowLo < lo) lo = rowLo, loRow = y;
    if (rowHi > hi) hi = rowHi, hiRow = y;
  }
  const int loX = FirstEqual(channel, channel.row(loRow), maskRow(loRow), width, lo, fallback);
  const int hiX = FirstEqual(channel, channel.row(hiRow), maskRow(hiRow), width, hi, fallback);
  // The value found keeps the bits of the pixel that first held it (the sign of a zero).
  const auto bitsAt = [&](int x, int y, T value) {
    if (!Selected(maskRow(y), x) || !(channel.at(channel.row(y), x) == value)) return value;
    return channel.at(channel.row(y), x);
  };
  out.Write(float(bitsAt(loX, loRow, lo)), float(bitsAt(hiX, hiRow, hi)), {loX, loRow}, {hiX, hiRow});
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_MIN_MAX(name, T, channels)                                                                             \
  Status RUK_CALL name(const T* pSrc, int srcStep, RoiSize roiSize, float* pMinVal, float* pMaxVal, Point* pMinIndex, \
                       Point* pMaxIndex) {                                                                            \
    return ruk::MinMaxIndx<T, channels, false>({pSrc, srcStep, roiSize}, {}, 1,                                       \
                                               {pMinVal, pMaxVal, pMinIndex, pMaxIndex});                             \
  }
#define DEFINE_MIN_MAX_MASKED(name, T, channels)                                                        \
  Status RUK_CALL name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, \
                       float* pMinVal, float* pMaxVal, Point* pMinIndex, Point* pMaxIndex) {            \
    return ruk::MinMaxIndx<T, channels, true>({pSrc, srcStep, roiSize}, {pMask, maskStep, roiSize}, 1,  \
                                              {pMinVal, pMaxVal, pMinIndex, pMaxIndex});                \
  }
#define DEFINE_MIN_MAX_COI(name, T)                                                                                   \
  Status RUK_CALL name(const T* pSrc, int srcStep, RoiSize roiSize, int coi, float* pMinVal, float* pMaxVal,          \
                       Point* pMinIndex, Point* pMaxIndex) {                                                          \
    return ruk::MinMaxIndx<T, 3, false>({pSrc, srcStep, roiSize}, {}, coi, {pMinVal, pMaxVal, pMinIndex, pMaxIndex}); \
  }
#define DEFINE_MIN_MAX_COI_MASKED(name, T)                                                                       \
  Status RUK_CALL name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, \
                       float* pMinVal, float* pMaxVal, Point* pMinIndex, Point* pMaxIndex) {                     \
    return ruk::MinMaxIndx<T, 3, true>({pSrc, srcStep, roiSize}, {pMask, maskStep, roiSize}, coi,                \
                                       {pMinVal, pMaxVal, pMinIndex, pMaxIndex});                                \
  }

DEFINE_MIN_MAX(rukiMinMaxIndx_8u_C1R, uint8_t, 1)
DEFINE_MIN_MAX(rukiMinMaxIndx_16u_C1R, uint16_t, 1)
DEFINE_MIN_MAX(rukiMinMaxIndx_32f_C1R, float, 1)
DEFINE_MIN_MAX_MASKED(rukiMinMaxIndx_8u_C1MR, uint8_t, 1)
DEFINE_MIN_MAX_MASKED(rukiMinMaxIndx_16u_C1MR, uint16_t, 1)
DEFINE_MIN_MAX_MASKED(rukiMinMaxIndx_32f_C1MR, float, 1)
DEFINE_MIN_MAX_COI(rukiMinMaxIndx_8u_C3CR, uint8_t)
DEFINE_MIN_MAX_COI(rukiMinMaxIndx_16u_C3CR, uint16_t)
DEFINE_MIN_MAX_COI(rukiMinMaxIndx_32f_C3CR, float)
DEFINE_MIN_MAX_COI_MASKED(rukiMinMaxIndx_8u_C3CMR, uint8_t)
DEFINE_MIN_MAX_COI_MASKED(rukiMinMaxIndx_16u_C3CMR, uint16_t)
DEFINE_MIN_MAX_COI_MASKED(rukiMinMaxIndx_32f_C3CMR, float)
