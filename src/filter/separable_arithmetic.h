// How each stage of the separable engine forms one output from its window: the weighted sum, its rounding
// points, and the conversion to the output type. Each form is a small policy; the stages pick one per call.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace ruk {

enum class SumForm {
  Once,             // the exact integer sum, rounded once to float, times the reciprocal
  Running,          // a float sum rounded after every tap, times the reciprocal
  Prescaled,        // a float sum rounded after every tap over the taps times the reciprocal
  Double,           // double products summed from tap 0 in order, rounded once to float
  DoubleFirstLast,  // the same, with tap 0's product added last
  DoubleFromZero,   // the same, starting from +0.0
  Fixed,            // the wrapping 32-bit sum times 16384 / divisor, bits 14 to 29
  Wrap,             // the wrapping 32-bit sum to float, times the reciprocal, the low 16 bits
};

// The float nearest to 1 / float(divisor).
inline float Reciprocal(int divisor) { return float(1.0 / double(float(divisor))); }

// v above the type's range gives its maximum, below it its minimum, else v truncated toward zero.
template <class D>
D SaturateTruncate(double v) {
  constexpr double kHigh = double(std::numeric_limits<D>::max()), kLow = double(std::numeric_limits<D>::lowest());
  if (v > kHigh) return std::numeric_limits<D>::max();
  if (v < kLow) return std::numeric_limits<D>::lowest();
  return D(v);
}

// The low 16 bits of an integer.
inline int16_t Low16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

// One output from the k values of a window: tap j weighs at(j).
template <SumForm Form, class Src, class Tap, class Dst>
struct WeightedSum {
  const Tap* taps;
  int k;
  float reciprocal;        // Once, Running, Wrap
  int multiplier;          // Fixed
  const float* prescaled;  // Prescaled: float(tap * reciprocal)

  template <class At>
  Dst operator()(At at) const {
    if constexpr (Form == SumForm::Once) {
      int64_t sum = 0;
      for (int j = 0; j < k; ++j) sum += int64_t(taps[j]) * int64_t(at(j));
      return SaturateTruncate<Dst>(double(float(sum)) * double(reciprocal));
    } else if constexpr (Form == SumForm::Running) {
      float sum = 0;
      for (int j = 0; j < k; ++j) sum = float(double(sum) + double(taps[j]) * double(at(j)));
      return SaturateTruncate<Dst>(double(sum) * double(reciprocal));
    } else if constexpr (Form == SumForm::Prescaled) {
      float sum = 0;
      for (int j = 0; j < k; ++j) sum = float(double(sum) + double(at(j)) * double(prescaled[j]));
      return SaturateTruncate<Dst>(double(sum));
    } else if constexpr (Form == SumForm::Double) {
      double sum = double(taps[0]) * double(at(0));
      for (int j = 1; j < k; ++j) sum += double(taps[j]) * double(at(j));
      return Dst(sum);
    } else if constexpr (Form == SumForm::DoubleFirstLast) {
      double sum = double(taps[1]) * double(at(1));
      for (int j = 2; j < k; ++j) sum += double(taps[j]) * double(at(j));
      return Dst(sum + double(taps[0]) * double(at(0)));
    } else if constexpr (Form == SumForm::DoubleFromZero) {
      double sum = 0.0;
      for (int j = 0; j < k; ++j) sum += double(taps[j]) * double(at(j));
      return Dst(sum);
    } else if constexpr (Form == SumForm::Fixed) {
      uint32_t sum = 0;
      for (int j = 0; j < k; ++j) sum += uint32_t(int32_t(taps[j]) * int32_t(at(j)));
      return Low16(int64_t((sum * uint32_t(multiplier)) >> 14));
    } else {
      uint32_t sum = 0;
      for (int j = 0; j < k; ++j) sum += uint32_t(int32_t(taps[j]) * int32_t(at(j)));
      const double scaled = double(float(int32_t(sum))) * double(reciprocal);
      return Low16(int64_t(scaled));
    }
  }
};

}  // namespace ruk
