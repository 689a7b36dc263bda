// Means, over a mask (Mean) and with the standard deviation (Mean_StdDev).
#include <cmath>
#include <type_traits>

#include "core/integer_sums.h"
#include "core/statistics.h"
#include "rukcv/core.h"

namespace ruk {
namespace {

// 16u members test the source step's multiple before the mask step; 8u and 32f test every length first.
template <class T>
constexpr StepOrder kMeanOrder = std::is_same_v<T, uint16_t> ? StepOrder::SourceFirst : StepOrder::LengthsFirst;

template <class T, int Channels, bool Masked>
Status CheckMean(ConstView<T, Channels> src, MaskView mask, int coi) {
  const auto pointers = [&] { return Masked ? Pointers(src, mask) : Pointers(src); };
  const auto steps = [&] {
    if constexpr (Masked)
      return StatisticSteps<kMeanOrder<T>>(src, mask);
    else
      return StatisticSteps<kMeanOrder<T>>(src);
  };
  return FirstError(pointers, Size(src.size()), steps, ChannelCheck<Channels>(coi));
}

template <class T, int Channels>
Status Mean(ConstView<T, Channels> src, MaskView mask, int coi, double* mean) {
  const auto pointers = [&] { return Pointers(src, mask, mean); };
  if (Status error = FirstError(pointers, [&] { return CheckMean<T, Channels, true>(src, mask, coi); })) return error;
  const ChannelView<T> channel = Channel(src, coi);
  double sum = 0.0;
  uint64_t count = 0;
  if constexpr (std::is_floating_point_v<T>) {
    // One value at a time in row order: the double sum's rounding is part of the result.
    for (int y = 0; y < src.height(); ++y) {
      const T* row = channel.row(y);
      const uint8_t* m = mask.row(y);
      for (int x = 0; x < src.width(); ++x)
        if (m[x] != 0) sum += double(channel.at(row, x)), ++count;
    }
  } else {
    IntegerSums sums;
    for (int y = 0; y < src.height(); ++y)
      AddRowSums<T, false>(channel, channel.row(y), mask.row(y), src.width(), sums);
    sum = double(sums.sum);
    count = sums.count;
  }
  *mean = count == 0 ? 0.0 : sum / double(count);
  return StatusOk;
}

struct Moments {
  double mean = 0.0;
  double deviation = 0.0;
};

// mean = S1 / n, deviation = sqrt(|S2 / n - mean^2|).
Moments FromSums(double n, double s1, double s2) {
  Moments m;
  m.mean = s1 / n;
  m.deviation = std::sqrt(std::fabs(s2 / n - m.mean * m.mean));
  return m;
}

template <class T, int Channels, bool Masked>
Moments IntegerMoments(const ChannelView<T>& channel, MaskView mask) {
  const RoiSize size = channel.size;
  const auto maskRow = [&](int y) { return Masked ? mask.row(y) : nullptr; };
  IntegerSums sums;
  if constexpr (sizeof(T) == 1) {
    for (int y = 0; y < size.height; ++y) AddRowSums<T, true>(channel, channel.row(y), maskRow(y), size.width, sums);
    if (sums.count == 0) return {};
    return FromSums(double(sums.count), double(sums.sum), double(sums.squares));
  } else {
    // The offset form: Q sums (v - 32768)^2, and S2 = Q + (65536 S1 - N 2^30) in double. Unmasked, Q is exact
    // within a row and the row sums are added in double.
    double rowsQ = 0.0;
    for (int y = 0; y < size.height; ++y) {
      const uint64_t before = sums.squares;
      AddRowSums<T, true, true>(channel, channel.row(y), maskRow(y), size.width, sums);
      if (!Masked) rowsQ += double(sums.squares - before);
    }
    if (sums.count == 0) return {};
    // 65536 S1 - N 2^30 = 2^16 (S1 - 2^14 N): the bracket fits 64 bits for any image that memory can hold, where
    // the unscaled terms wrap above 2^31 pixels, and scaling by a power of two leaves its rounding to double alone.
    const int64_t pixels = int64_t(size.width) * size.height;
    const double correction = double(int64_t(sums.sum) - pixels * 16384) * 65536.0;
    const double q = Masked ? double(sums.squares) : rowsQ;
    return FromSums(double(sums.count), double(sums.sum), q + correction);
  }
}

// The 32f sums in their fixed grouping. Terms come in groups of G pixels from a row's first pixel, g(a, b, c, d)
// = ((a + b) + c) + d, and the pixels that do not fill a group are added one at a time.
enum class Grouping { EightChained, EightPaired, Four };

template <Grouping G>
double AddGroup(double t, const double* a) {
  const auto g = [](const double* p) { return ((p[0] + p[1]) + p[2]) + p[3]; };
  if constexpr (G == Grouping::EightChained)
    return ((((t + g(a)) + a[4]) + a[5]) + a[6]) + a[7];
  else if constexpr (G == Grouping::EightPaired)
    return (t + g(a)) + g(a + 4);
  else
    return t + g(a);
}
template <Grouping G>
constexpr int kGroupSize = G == Grouping::Four ? 4 : 8;

// Sums term(x) over a row in groups; `skipUnselected` makes the pixels after the groups add only when selected.
template <Grouping G, class Term>
double AddRow(double t, int width, const Term& term, const uint8_t* mask, bool tailSelectedOnly) {
  constexpr int kSize = kGroupSize<G>;
  double a[kSize];
  int x = 0;
  for (; x + kSize <= width; x += kSize) {
    for (int i = 0; i < kSize; ++i) a[i] = term(x + i);
    t = AddGroup<G>(t, a);
  }
  for (; x < width; ++x)
    if (!tailSelectedOnly || Selected(mask, x)) t = t + term(x);
  return t;
}

// The sums of a one-channel float image whose selected values are all integers of magnitude at most 2^24:
// every partial sum of the grouped order is then an integer of magnitude at most N 2^24 < 2^53 for S1, and at
// most the total for S2, so both sums are exact in any order once S2 stays below 2^53. False (and nothing
// learned) when a value is not such an integer, or S2 is too large.
template <bool Masked>
bool IntegerValuedSums(const ChannelView<float>& channel, MaskView mask, double& s1, double& s2) {
  using namespace simd;
  const RoiSize size = channel.size;
  if (channel.stride != 1 || int64_t(size.width) * size.height > (int64_t(1) << 29)) return false;
  const f32x4 limit = Splat<f32x4>(16777216.0f);
  int64_t sum = 0;
  f64x2 squares{};
  double tailSquares = 0.0;
  for (int y = 0; y < size.height; ++y) {
    const float* row = channel.row(y);
    const uint8_t* m = Masked ? mask.row(y) : nullptr;
    i32x4 rowSum{};
    int x = 0;
    for (; x + 4 <= size.width; x += 4) {
      f32x4 v = Load<f32x4>(row + x);
      if (Masked) v = As<f32x4>(As<i32x4>(v) & MaskFour(m + x));
      const i32x4 whole = i32x4(_mm_cvttps_epi32(__m128(v)));
      if (MoveMask(As<i8x16>((ToFloat(whole) != v) | (Abs(v) > limit))) != 0) return false;
      rowSum += whole;
      const f64x2 lo = ToDoubleLow(whole), hi = ToDoubleHigh(whole);
      squares += lo * lo + hi * hi;
      if ((x & 255) == 252) {  // 64 steps of at most 2^24 a lane stay below 2^31
        sum += int64_t(rowSum[0]) + rowSum[1] + rowSum[2] + rowSum[3];
        rowSum = i32x4{};
      }
    }
    sum += int64_t(rowSum[0]) + rowSum[1] + rowSum[2] + rowSum[3];
    for (; x < size.width; ++x) {
      const float v = Selected(m, x) ? row[x] : 0.0f;
      if (!(std::fabs(v) <= 16777216.0f) || float(int32_t(v)) != v) return false;
      sum += int32_t(v);
      tailSquares += double(v) * double(v);
    }
  }
  const double total = (squares[0] + squares[1]) + tailSquares;
  if (!(total < 9007199254740992.0)) return false;
  s1 = double(sum);
  s2 = total;
  return true;
}

template <int Channels, bool Masked>
Moments FloatMoments(const ChannelView<float>& channel, MaskView mask) {
  constexpr Grouping kFirst = Channels == 3 ? Grouping::Four : Masked ? Grouping::EightPaired : Grouping::EightChained;
  const RoiSize size = channel.size;
  const auto maskRow = [&](int y) { return Masked ? mask.row(y) : nullptr; };
  double s1 = 0.0, s2 = 0.0;
  uint64_t n = 0;
  const bool exact = Channels == 1 && IntegerValuedSums<Masked>(channel, mask, s1, s2);
  for (int y = 0; y < size.height && !exact; ++y) {
    const float* row = channel.row(y);
    const uint8_t* m = maskRow(y);
    // An unselected pixel's term is +0.0.
    const auto value = [&](int x) { return Selected(m, x) ? double(channel.at(row, x)) : 0.0; };
    const auto square = [&](int x) { return value(x) * value(x); };
    s1 = AddRow<kFirst>(s1, size.width, value, m, false);
    s2 = AddRow<kFirst>(s2, size.width, square, m, false);
  }
  if (Masked)
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) n += mask.row(y)[x] != 0;
  if (!Masked) n = uint64_t(size.width) * uint64_t(size.height);
  if (n == 0) return {};
  Moments moments = FromSums(double(n), s1, s2);
  // A deviation small against the mean is recomputed from the squared deviations.
  if (moments.deviation * moments.deviation < (0.05 * moments.mean) * moments.mean) {
    const double mean = moments.mean;
    double d = 0.0;
    for (int y = 0; y < size.height; ++y) {
      const float* row = channel.row(y);
      const uint8_t* m = maskRow(y);
      const auto deviation = [&](int x) {
        if (!Selected(m, x)) return 0.0;
        const double e = double(channel.at(row, x)) - mean;
        return e * e;
      };
      if constexpr (Channels == 1 && Masked) {
        for (int x = 0; x < size.width; ++x)
          if (m[x] != 0) d = d + deviation(x);
      } else if constexpr (Channels == 1) {
        d = AddRow<Grouping::EightChained>(d, size.width, deviation, m, false);
      } else {
        d = AddRow<Grouping::Four>(d, size.width, deviation, m, Masked);
      }
    }
    moments.deviation = std::sqrt(d / double(n));
  }
  return moments;
}

template <class T, int Channels, bool Masked>
Status MeanStdDev(ConstView<T, Channels> src, MaskView mask, int coi, double* mean, double* deviation) {
  if (Status error = CheckMean<T, Channels, Masked>(src, mask, coi)) return error;
  const ChannelView<T> channel = Channel(src, coi);
  Moments m;
  if constexpr (std::is_floating_point_v<T>)
    m = FloatMoments<Channels, Masked>(channel, mask);
  else
    m = IntegerMoments<T, Channels, Masked>(channel, mask);
  if (mean != nullptr) *mean = m.mean;
  if (deviation != nullptr) *deviation = m.deviation;
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_MEAN(name, T)                                                                            \
  Status RUK_CALL name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, \
                       double* pMean) {                                                                 \
    return ruk::Mean<T, 1>({pSrc, srcStep, roiSize}, {pMask, maskStep, roiSize}, 1, pMean);             \
  }
#define DEFINE_MEAN_COI(name, T)                                                                                 \
  Status RUK_CALL name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi, \
                       double* pMean) {                                                                          \
    return ruk::Mean<T, 3>({pSrc, srcStep, roiSize}, {pMask, maskStep, roiSize}, coi, pMean);                    \
  }
#define DEFINE_MEAN_STD_DEV(name, T)                                                                  \
  Status RUK_CALL name(const T* pSrc, int srcStep, RoiSize roiSize, double* pMean, double* pStdDev) { \
    return ruk::MeanStdDev<T, 1, false>({pSrc, srcStep, roiSize}, {}, 1, pMean, pStdDev);             \
  }
#define DEFINE_MEAN_STD_DEV_MASKED(name, T)                                                                            \
  Status RUK_CALL name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pMean, \
                       double* pStdDev) {                                                                              \
    return ruk::MeanStdDev<T, 1, true>({pSrc, srcStep, roiSize}, {pMask, maskStep, roiSize}, 1, pMean, pStdDev);       \
  }
#define DEFINE_MEAN_STD_DEV_COI(name, T)                                                                       \
  Status RUK_CALL name(const T* pSrc, int srcStep, RoiSize roiSize, int coi, double* pMean, double* pStdDev) { \
    return ruk::MeanStdDev<T, 3, false>({pSrc, srcStep, roiSize}, {}, coi, pMean, pStdDev);                    \
  }
#define DEFINE_MEAN_STD_DEV_COI_MASKED(name, T)                                                                    \
  Status RUK_CALL name(const T* pSrc, int srcStep, const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,   \
                       double* pMean, double* pStdDev) {                                                           \
    return ruk::MeanStdDev<T, 3, true>({pSrc, srcStep, roiSize}, {pMask, maskStep, roiSize}, coi, pMean, pStdDev); \
  }

DEFINE_MEAN(rukiMean_8u_C1MR, uint8_t)
DEFINE_MEAN(rukiMean_16u_C1MR, uint16_t)
DEFINE_MEAN(rukiMean_32f_C1MR, float)
DEFINE_MEAN_COI(rukiMean_8u_C3CMR, uint8_t)
DEFINE_MEAN_COI(rukiMean_16u_C3CMR, uint16_t)
DEFINE_MEAN_COI(rukiMean_32f_C3CMR, float)
DEFINE_MEAN_STD_DEV(rukiMean_StdDev_8u_C1R, uint8_t)
DEFINE_MEAN_STD_DEV(rukiMean_StdDev_16u_C1R, uint16_t)
DEFINE_MEAN_STD_DEV(rukiMean_StdDev_32f_C1R, float)
DEFINE_MEAN_STD_DEV_MASKED(rukiMean_StdDev_8u_C1MR, uint8_t)
DEFINE_MEAN_STD_DEV_MASKED(rukiMean_StdDev_16u_C1MR, uint16_t)
DEFINE_MEAN_STD_DEV_MASKED(rukiMean_StdDev_32f_C1MR, float)
DEFINE_MEAN_STD_DEV_COI(rukiMean_StdDev_8u_C3CR, uint8_t)
DEFINE_MEAN_STD_DEV_COI(rukiMean_StdDev_16u_C3CR, uint16_t)
DEFINE_MEAN_STD_DEV_COI(rukiMean_StdDev_32f_C3CR, float)
DEFINE_MEAN_STD_DEV_COI_MASKED(rukiMean_StdDev_8u_C3CMR, uint8_t)
DEFINE_MEAN_STD_DEV_COI_MASKED(rukiMean_StdDev_16u_C3CMR, uint16_t)
DEFINE_MEAN_STD_DEV_COI_MASKED(rukiMean_StdDev_32f_C3CMR, float)
