// The vertical stages of the fixed-mask filters: each combines the k rows of a window (one or two values a pixel,
// made by a horizontal stage) into a destination row, with its coefficients, scaling and conversion built in.
// Float stages evaluate in double and round once; 16-bit stages keep the low 16 bits, as 16-bit lanes do.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/simd.h"

namespace ruk::fixed_mask {

using namespace simd;

// Vertical stages. p(i) is the first value of row i of the window, q(i) its second value.

template <class V>
constexpr bool kIsFloat = std::is_same_v<V, double> || std::is_same_v<V, f64x2>;

struct ColumnDiff3 {  // -1, 0, 1
  static constexpr int kTaps = 3;
  template <class P, class Q>
  static auto Out(P p, Q) {
    return p(2) - p(0);
  }
};
struct ColumnDeriv5 {  // -1, -2, 0, 2, 1
  static constexpr int kTaps = 5;
  template <class P, class Q>
  static auto Out(P p, Q) {
    return (p(4) - p(0)) + (p(3) - p(1)) * 2;
  }
};
struct ColumnLaplace3 {  // 2 (pair sums), -1 (eight times the centre), 2 (pair sums)
  static constexpr int kTaps = 3;
  template <class P, class Q>
  static auto Out(P p, Q q) {
    return (p(0) + p(2)) * 2 - q(1);
  }
};
// The first pass's second difference as its row holds it, then the second pass's smoothing added to it.
struct ColumnLaplace5 {
  static constexpr int kTaps = 5;
  template <class P, class Q>
  static auto Out(P p, Q q) {
    const auto first = RoundToRow((p(0) + p(4)) - p(2) * 2);
    return first + ((((q(2) * 6 + q(0)) + (q(1) + q(3)) * 4) + q(4)));
  }
  static f64x2 RoundToRow(f64x2 v) { return RoundToFloat(v); }
  static double RoundToRow(double v) { return RoundToFloat(v); }
  template <class V>
  static V RoundToRow(V v) {  // float lanes of exact integers, 16-bit lanes and int: the row keeps the value
    if constexpr (std::is_same_v<V, int>)
      return int16_t(v);
    else
      return v;
  }
};
// The window means. Float: the box sum times the float nearest to 1/9 or 1/25. 8-bit: the sum divided by 9 or
// 25 and rounded to nearest, without a division.
struct ColumnMean3 {
  static constexpr int kTaps = 3;
  static constexpr float kScale = 0.111111111938953f;  // 0x3DE38E39
  static constexpr float kExactLimit = 1864135.0f;     // 2^24 / 9: every sum of nine is an exact float
  template <class P, class Q>
  static auto Out(P p, Q) {
    const auto sum = (p(0) + p(1)) + p(2);
    using V = std::remove_cv_t<decltype(sum)>;
    if constexpr (std::is_same_v<V, f32x4>) {
      return sum * kScale;  // an exact sum: the float product is the double product rounded once
    } else if constexpr (kIsFloat<V>) {
      return sum * double(kScale);
    } else if constexpr (std::is_same_v<V, int>) {
      return (sum * 7280 + 36400) >> 16;  // sum / 9 rounded, for every sum of nine bytes
    } else {
      return As<i16x8>(MulHigh(As<u16x8>(sum + 5), (u16x8{} + 7280)));
    }
  }
};
struct ColumnMean5 {
  static constexpr int kTaps = 5;
  static constexpr float kScale = 0.0399999991059303f;  // 0x3D23D70A
  static constexpr float kExactLimit = 671088.0f;       // 2^24 / 25: every sum of 25 is an exact float
  template <class P, class Q>
  static auto Out(P p, Q) {
    const auto sum = (((p(0) + p(1)) + p(2)) + p(3)) + p(4);
    using V = std::remove_cv_t<decltype(sum)>;
    if constexpr (std::is_same_v<V, f32x4>) {
      return sum * kScale;
    } else if constexpr (kIsFloat<V>) {
      return sum * double(kScale);
    } else if constexpr (std::is_same_v<V, int>) {
      return (sum + 12) / 25;
    } else {
      // floor(n / 25) is (n * 20972) >> 19 for every n up to 6387 (25 * 255 + 12).
      return As<i16x8>(MulHigh(As<u16x8>(sum + 12), (u16x8{} + 20972)) >> 3);
    }
  }
};

// The 16-bit table's two negated smoothing sums, which no filter selects: -(1, 2, 1) and -(1, 4, 6, 4, 1).
struct ColumnNegSmooth3 {
  static constexpr int kTaps = 3;
  template <class P, class Q>
  static auto Out(P p, Q) {
    return -((p(0) + p(1) * 2) + p(2));
  }
};
struct ColumnNegSmooth5 {
  static constexpr int kTaps = 5;
  template <class P, class Q>
  static auto Out(P p, Q) {
    return -((((p(0) + p(1) * 4) + p(2) * 6) + p(3) * 4) + p(4));
  }
};

// The vertical pass of one destination row from the window's k rows.

template <class Op, bool Exact = false, class M, class D>
void FilterColumns(const M* const* rows, int width, int second, D* dst) {
  int x = 0;
  if constexpr (std::is_same_v<M, float> && Exact) {
    for (; x + 4 <= width; x += 4)
      Store(dst + x, f32x4(Op::Out([&](int i) { return Load<f32x4>(rows[i] + x); },
                                   [&](int i) { return Load<f32x4>(rows[i] + second + x); })));
  } else if constexpr (std::is_same_v<M, float>) {
    for (; x + 4 <= width; x += 4) {
      const f64x2 low = Op::Out([&](int i) { return LoadTwoAsDouble(rows[i] + x); },
                                [&](int i) { return LoadTwoAsDouble(rows[i] + second + x); });
      const f64x2 high = Op::Out([&](int i) { return LoadTwoAsDouble(rows[i] + x + 2); },
                                 [&](int i) { return LoadTwoAsDouble(rows[i] + second + x + 2); });
      Store(dst + x, ToFloat(low, high));
    }
  } else if constexpr (std::is_same_v<D, int16_t>) {
    for (; x + 8 <= width; x += 8)
      Store(dst + x, i16x8(Op::Out([&](int i) { return Load<i16x8>(rows[i] + x); },
                                   [&](int i) { return Load<i16x8>(rows[i] + second + x); })));
  } else {
    for (; x + 16 <= width; x += 16) {
      const i16x8 low = Op::Out([&](int i) { return Load<i16x8>(rows[i] + x); }, [](int) { return i16x8{}; });
      const i16x8 high = Op::Out([&](int i) { return Load<i16x8>(rows[i] + x + 8); }, [](int) { return i16x8{}; });
      Store(dst + x, PackUnsigned(low, high));
    }
  }
  using S = std::conditional_t<std::is_same_v<M, float>, double, int>;
  for (; x < width; ++x) {
    const S v = Op::Out([&](int i) { return S(rows[i][x]); }, [&](int i) { return S(rows[i][second + x]); });
    if constexpr (std::is_same_v<D, uint8_t>)
      dst[x] = uint8_t(std::clamp(v, 0, 255));
    else
      dst[x] = D(v);
  }
}

}  // namespace ruk::fixed_mask
