// Plain statements of the separable engine's arithmetic: one output of a row stage or a column stage from its
// window, for each family, as the tests of the pipelines and of the Gaussian filter check them.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "support/rukcv_test.h"

namespace rukref {

enum class Family { F8u16s, F16s, F16u, F32f, Low };

// The quotient is formed in double and rounded to float once. Callers multiply by this float
// instead of dividing, so a divisor of 10 scales by the float nearest 0.1.
inline float Reciprocal(int divisor) { return float(1.0 / double(float(divisor))); }

template <class D>
D Saturate(double v) {
  // Clamping comes before the cast because converting an out-of-range double to an integer is
  // undefined. The cast then drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (v > double(std::numeric_limits<D>::max())) return std::numeric_limits<D>::max();
  if (v < double(std::numeric_limits<D>::lowest())) return std::numeric_limits<D>::lowest();
  return D(v);
}

// Keeps the value modulo 2^16 instead of saturating, so 40000 becomes -25536. The unsigned steps
// make the reduction well defined for negative input.
inline int16_t Low16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

// One row output from the window p[0 .. k - 1] of one channel.
template <class Src, class Tap, class Dst>
Dst RowOutput(Family f, int channels, const std::vector<Tap>& taps, int divisor, const std::vector<Src>& p) {
  const int k = int(taps.size());
  const bool small = k == 3 || k == 5;
  int64_t exact = 0;
  // Integer sources get an exact 64-bit sum. Floating ones skip it, since the casts would drop
  // their fractions, and F32f adds its own products.
  if constexpr (!std::is_floating_point_v<Src>)
    for (int j = 0; j < k; ++j) exact += int64_t(taps[size_t(j)]) * int64_t(p[size_t(j)]);
  const float r = f == Family::F32f ? 0.0f : Reciprocal(divisor);
  switch (f) {
    case Family::F8u16s:
      return Dst(Saturate<int16_t>(double(float(exact)) * r));
    case Family::F16s:
      if (channels == 3 || small) return Dst(Saturate<int16_t>(double(float(exact)) * r));
      {
        // Each tap is scaled first and the sum is rounded to float after each product, so the
        // result can differ in its last digit from scaling the exact sum once, as the branch above
        // does.
        float s = 0;
        for (int j = 0; j < k; ++j)
          s = float(double(s) + double(p[size_t(j)]) * double(float(double(taps[size_t(j)]) * r)));
        return Dst(Saturate<int16_t>(s));
      }
    case Family::F16u:
      if (small) return Dst(Saturate<uint16_t>(double(float(exact)) * r));
      {
        float s = 0;
        for (int j = 0; j < k; ++j) s = float(double(s) + double(taps[size_t(j)]) * double(p[size_t(j)]));
        return Dst(Saturate<uint16_t>(double(s) * r));
      }
    case Family::F32f: {
      const auto t = [&](int j) { return double(taps[size_t(j)]) * double(p[size_t(j)]); };
      double s;
      if (!small) {
        // Starting from 0.0 turns a window whose products are all -0.0 into +0.0; the short
        // kernels start from a product and keep -0.0.
        s = 0.0;
        for (int j = 0; j < k; ++j) s += t(j);
      } else if (channels == 1) {
        s = t(0);
        for (int j = 1; j < k; ++j) s += t(j);
      } else {
        // The first product is added last here. Floating addition is not associative, so this
        // order can give other bits than the one-channel loop.
        s = t(1);
        for (int j = 2; j < k; ++j) s += t(j);
        s += t(0);
      }
      return Dst(s);
    }
    case Family::Low:
      // This case truncates towards zero where the other one floors: a sum of -3 with divisor 16
      // gives -0.1875 and so 0 here, but floor(-3 * 1024 / 16384) = -1 below.
      if (channels == 1 && k == 5) {
        const int32_t wrapped = int32_t(uint32_t(uint64_t(exact)));
        return Dst(Low16(int64_t(double(float(wrapped)) * r)));
      } else {
        // floor(S * M / 16384) of the exact sum, reduced modulo 2^16.
        const int64_t m = 16384 / divisor;
        const int64_t product = exact * m;  // below 2^50 for these kernels
        int64_t q = product / 16384;
        if (product % 16384 != 0 && product < 0) q -= 1;
        return Dst(Low16(int64_t(q)));
      }
  }
  return Dst();
}

enum class ColumnFamily { C16s8s, C16s8u, C16s, C16u, C32f, Low };

template <class Row, class Tap, class Dst>
Dst ColumnOutput(ColumnFamily f, const std::vector<Tap>& taps, int divisor, const std::vector<Row>& a) {
  const int k = int(taps.size());
  int64_t exact = 0;
  if constexpr (!std::is_floating_point_v<Row>)
    for (int j = 0; j < k; ++j) exact += int64_t(taps[size_t(j)]) * int64_t(a[size_t(j)]);
  const float r = f == ColumnFamily::C32f ? 0.0f : Reciprocal(divisor);
  // Rounded to float after each tap, so once partial sums pass 2^24 it can differ from the exact
  // sum. C16s8s, C16s8u and C16s scale this one for their longer kernels.
  float running = 0;
  for (int j = 0; j < k; ++j) running = float(double(running) + double(taps[size_t(j)]) * double(a[size_t(j)]));
  switch (f) {
    case ColumnFamily::C16s8s:
    case ColumnFamily::C16s8u:
      return Saturate<Dst>(double(k == 3 ? float(exact) : running) * r);
    case ColumnFamily::C16s:
      return Saturate<Dst>(double(k == 3 || k == 5 ? float(exact) : running) * r);
    case ColumnFamily::C16u:
      return Saturate<Dst>(double(float(exact)) * r);
    case ColumnFamily::C32f: {
      double s = k == 3 || k == 5 ? double(taps[0]) * double(a[0]) : 0.0 + double(taps[0]) * double(a[0]);
      for (int j = 1; j < k; ++j) s += double(taps[size_t(j)]) * double(a[size_t(j)]);
      return Dst(s);
    }
    case ColumnFamily::Low: {
      const int32_t wrapped = int32_t(uint32_t(uint64_t(exact)));
      return Dst(Low16(int64_t(double(float(wrapped)) * r)));
    }
  }
  return Dst();
}

// Equal images, element by element; any NaN equals any other (which NaN a sum gives is not specified).
template <class Image>
::testing::AssertionResult SameValues(const Image& actual, const Image& expected) {
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      for (int c = 0; c < expected.channels(); ++c) {
        const auto a = actual.at(x, y, c), e = expected.at(x, y, c);
        // Two NaNs are accepted before their bits are compared. The trait ignores the const that
        // decltype(a) carries.
        if constexpr (std::is_floating_point_v<decltype(a)>)
          if (std::isnan(a) && std::isnan(e)) continue;
        if (!rukt::SameBits(a, e))
          return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << ") channel " << c
                                               << ": got " << rukt::Show(a) << ", expected " << rukt::Show(e);
      }
  if (!actual.PaddingIntact()) return ::testing::AssertionFailure() << "the row padding was written";
  return ::testing::AssertionSuccess();
}

}  // namespace rukref
