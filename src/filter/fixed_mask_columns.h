// The vertical stages of the fixed-mask filters: each combines the k rows of a window (one or two values a pixel,
// made by a horizontal stage) into a destination row, with its coefficients, scaling and conversion built in.
// Float stages evaluate in double and round once; 16-bit stages keep the low 16 bits, as 16-bit lanes do.
#pragma once

#include <algorithm>
#include <array>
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
    return Scale((p(0) + p(1)) + p(2));
  }
  // Two rows, the second one lower, sharing the sum of the rows between them.
  template <class P>
  static auto Pair(P p) {
    const auto middle = p(1) + p(2);
    return std::array{Scale(middle + p(0)), Scale(middle + p(3))};
  }
  template <class V>
  static auto Scale(V sum) {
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
    return Scale((((p(0) + p(1)) + p(2)) + p(3)) + p(4));
  }
  template <class P>
  static auto Pair(P p) {
    const auto middle = ((p(1) + p(2)) + p(3)) + p(4);
    return std::array{Scale(middle + p(0)), Scale(middle + p(5))};
  }
  template <class V>
  static auto Scale(V sum) {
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

// Whether a stage can sum the rows shared by two destination rows once (the means).
template <class Op, class = void>
inline constexpr bool kSharesRows = false;
template <class Op>
inline constexpr bool kSharesRows<Op, std::void_t<decltype(&Op::template Scale<int>)>> = true;

// The results of `Rows` destination rows (1 or 2), each window one row below the one before. Where `Reorder` is
// set every sum is exact (integer lanes, or float lanes of small integers), so that any order of the additions
// gives the same bits and the means add the rows the two windows share once.
template <class Op, int Rows, bool Reorder, class P, class Q>
auto ColumnOutputs(P p, Q q) {
  if constexpr (Rows == 2 && Reorder && kSharesRows<Op>) {
    return Op::Pair(p);
  } else if constexpr (Rows == 2) {
    return std::array{Op::Out(p, q), Op::Out([&](int i) { return p(i + 1); }, [&](int i) { return q(i + 1); })};
  } else {
    return std::array{Op::Out(p, q)};
  }
}

// The vertical pass of `Rows` destination rows: dst[r] from the k rows that start at rows[r].
template <class Op, bool Exact, int Rows, class M, class D>
void FilterColumnRows(const M* const* window, int width, int second, D* const* out) {
  // Local copies, so that the stores need not be taken to change the pointers.
  const M* rows[Op::kTaps + Rows - 1];
  D* dst[Rows];
  for (int i = 0; i < Op::kTaps + Rows - 1; ++i) rows[i] = window[i];
  for (int r = 0; r < Rows; ++r) dst[r] = out[r];
  int x = 0;
  if constexpr (std::is_same_v<M, float> && Exact) {
    for (; x + 4 <= width; x += 4) {
      const auto out = ColumnOutputs<Op, Rows, true>([&](int i) { return Load<f32x4>(rows[i] + x); },
                                                     [&](int i) { return Load<f32x4>(rows[i] + second + x); });
      for (int r = 0; r < Rows; ++r) Store(dst[r] + x, f32x4(out[size_t(r)]));
    }
  } else if constexpr (std::is_same_v<M, float>) {
    for (; x + 4 <= width; x += 4) {
      const auto low = ColumnOutputs<Op, Rows, false>([&](int i) { return LoadTwoAsDouble(rows[i] + x); },
                                                      [&](int i) { return LoadTwoAsDouble(rows[i] + second + x); });
      const auto high =
          ColumnOutputs<Op, Rows, false>([&](int i) { return LoadTwoAsDouble(rows[i] + x + 2); },
                                         [&](int i) { return LoadTwoAsDouble(rows[i] + second + x + 2); });
      for (int r = 0; r < Rows; ++r) Store(dst[r] + x, ToFloat(low[size_t(r)], high[size_t(r)]));
    }
  } else if constexpr (std::is_same_v<D, int16_t>) {
    for (; x + 8 <= width; x += 8) {
      const auto out = ColumnOutputs<Op, Rows, true>([&](int i) { return Load<i16x8>(rows[i] + x); },
                                                     [&](int i) { return Load<i16x8>(rows[i] + second + x); });
      for (int r = 0; r < Rows; ++r) Store(dst[r] + x, i16x8(out[size_t(r)]));
    }
  } else {
    for (; x + 16 <= width; x += 16) {
      const auto low =
          ColumnOutputs<Op, Rows, true>([&](int i) { return Load<i16x8>(rows[i] + x); }, [](int) { return i16x8{}; });
      const auto high = ColumnOutputs<Op, Rows, true>([&](int i) { return Load<i16x8>(rows[i] + x + 8); },
                                                      [](int) { return i16x8{}; });
      for (int r = 0; r < Rows; ++r) Store(dst[r] + x, PackUnsigned(low[size_t(r)], high[size_t(r)]));
    }
  }
  using S = std::conditional_t<std::is_same_v<M, float>, double, int>;
  for (int r = 0; r < Rows; ++r)
    for (int t = x; t < width; ++t) {
      const S v = Op::Out([&](int i) { return S(rows[r + i][t]); }, [&](int i) { return S(rows[r + i][second + t]); });
      if constexpr (std::is_same_v<D, uint8_t>)
        dst[r][t] = uint8_t(std::clamp(v, 0, 255));
      else
        dst[r][t] = D(v);
    }
}

// One destination row from the window's k rows.
template <class Op, bool Exact = false, class M, class D>
void FilterColumns(const M* const* rows, int width, int second, D* dst) {
  FilterColumnRows<Op, Exact, 1>(rows, width, second, &dst);
}

}  // namespace ruk::fixed_mask
