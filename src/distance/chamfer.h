// The regular chamfer sweep: a forward raster pass that takes each pixel from its left neighbour and the rows
// above, and a backward pass that lowers it from its right neighbour and the rows below. Reach 1 is the 3x3 mask
// (edge step a, corner step b), reach 2 adds the knight steps c of the 5x5 mask.
//
// Candidates from other rows are whole-vector work. Along the row each pixel is the smaller of that and its
// neighbour plus a: the integer types take it as a prefix minimum in log steps, since saturating sums
// associate; float sums do not, so the float chain stays one addition per pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/image_view.h"
#include "core/simd.h"
#include "core/transform.h"

namespace ruk {

// The saturation value S: what a pixel that no feature pixel reaches keeps.
template <class T>
inline constexpr T kChamferFar = std::numeric_limits<T>::max();

// A neighbour's value plus a step weight. Integer weights are at most S, so the sum fits and saturates at S.
template <class T>
inline T ChamferStep(T value, T weight) {
  if constexpr (std::is_floating_point_v<T>)
    return value + weight;
  else
    return T(std::min<int>(int(value) + int(weight), kChamferFar<T>));
}
template <class T>
inline T ChamferMin(T a, T b) {
  return b < a ? b : a;
}

// Step weights as destination values: integer weights clamped to S, which changes no result, since a step
// that costs S or more can never beat a value of at most S.
template <class T>
struct ChamferSteps {
  T a, b, c;
};

template <class W, class T>
inline T ClampWeight(W weight) {
  if constexpr (std::is_floating_point_v<T>)
    return T(weight);
  else
    return T(std::clamp<int64_t>(int64_t(weight), 0, kChamferFar<T>));
}

// Integer weights below 1 are refused; float weights not above 0 (a NaN passes).
template <class W>
Status ChamferWeightsValid(const W* weights, int count) {
  for (int i = 0; i < count; ++i)
    if (std::is_floating_point_v<W> ? weights[i] <= W(0) : weights[i] < W(1)) return StatusBadMaskWeight;
  return StatusOk;
}

namespace chamfer {

using namespace simd;

template <class T>
using Vec = VectorOf<T>;
template <class T>
inline constexpr int kLanes = simd::kLanes<Vec<T>>;

// All ones in the lanes whose source pixel is 0.
template <class T>
inline Vec<T> FeatureLanes(const uint8_t* s) {
  if constexpr (sizeof(T) == 1) {
    return As<Vec<T>>(Load<u8x16>(s) == 0);
  } else if constexpr (sizeof(T) == 2) {
    uint64_t bytes;
    std::memcpy(&bytes, s, sizeof bytes);
    const u8x16 v = As<u8x16>(u64x2{bytes, 0});
    return As<Vec<T>>(WidenLow(v) == 0);
  } else {
    uint32_t bytes;
    std::memcpy(&bytes, s, sizeof bytes);
    const u8x16 v = As<u8x16>(u32x4{bytes, 0, 0, 0});
    return As<Vec<T>>(WidenLow(WidenLow(v)) == 0);
  }
}

template <class V>
inline bool AllZero(V v) {
  return MoveMask(As<u8x16>(As<u8x16>(v) != 0)) == 0;
}

template <class T>
inline Vec<T> StepVec(Vec<T> value, Vec<T> weight) {
  if constexpr (std::is_floating_point_v<T>)
    return value + weight;
  else
    return AddSat(value, weight);
}

// Lanes moved `k` places up (toward the row's end) or down, the vacated lanes set to S (all ones).
template <class V, int k>
inline V ShiftUp(V v) {
  constexpr int bytes = k * int(sizeof(v[0]));
  return ShiftBytesUp<bytes>(v) | ShiftBytesDown<16 - bytes>(As<V>(Splat<u8x16>(0xFF)));
}
template <class V, int k>
inline V ShiftDown(V v) {
  constexpr int bytes = k * int(sizeof(v[0]));
  return ShiftBytesDown<bytes>(v) | ShiftBytesUp<16 - bytes>(As<V>(Splat<u8x16>(0xFF)));
}

// The chain along the row in one direction: lane j becomes min over i of t(i) + |j - i| a, with the pixel
// before the block (carry) as one more term.
template <class T>
struct RowChain {
  T a;
  Vec<T> step1{}, step2{}, step4{}, step8{};  // a, 2a, 4a, 8a, saturated
  Vec<T> rampUp{}, rampDown{};                // (j + 1) a and (L - j) a, saturated

  explicit RowChain(T weight) : a(weight) {
    if constexpr (!std::is_floating_point_v<T>) {
      const auto times = [&](int k) { return ClampWeight<int64_t, T>(int64_t(weight) * k); };
      step1 = Splat<Vec<T>>(times(1));
      step2 = Splat<Vec<T>>(times(2));
      step4 = Splat<Vec<T>>(times(4));
      step8 = Splat<Vec<T>>(times(8));
      for (int j = 0; j < kLanes<T>; ++j) {
        rampUp[j] = times(j + 1);
        rampDown[j] = times(kLanes<T> - j);
      }
    }
  }

  template <bool kForward>
  Vec<T> Run(Vec<T> t, T& carry) const {
    constexpr int L = kLanes<T>;
    if constexpr (std::is_floating_point_v<T>) {
      Vec<T> out;
      for (int i = 0; i < L; ++i) {
        const int j = kForward ? i : L - 1 - i;
        carry = ChamferMin(t[j], carry + a);
        out[j] = carry;
      }
      return out;
    } else {
      const auto shift = [](Vec<T> v, auto k) {
        if constexpr (kForward)
          return ShiftUp<Vec<T>, decltype(k)::value>(v);
        else
          return ShiftDown<Vec<T>, decltype(k)::value>(v);
      };
      Vec<T> u = Min(t, AddSat(shift(t, std::integral_constant<int, 1>{}), step1));
      u = Min(u, AddSat(shift(u, std::integral_constant<int, 2>{}), step2));
      u = Min(u, AddSat(shift(u, std::integral_constant<int, 4>{}), step4));
      if constexpr (L == 16) u = Min(u, AddSat(shift(u, std::integral_constant<int, 8>{}), step8));
      u = Min(u, AddSat(Splat<Vec<T>>(carry), kForward ? rampUp : rampDown));
      carry = u[kForward ? L - 1 : 0];
      return u;
    }
  }
};

// The candidates of row `near` (one row away) and `far` (two rows away, reach 2 only) for pixel x; either row
// may be absent. Offsets are mirrored between the passes, and the mask is symmetric, so one routine serves both.
template <class T, int Reach>
inline T FromRows(const T* near, const T* far, int x, int w, const ChamferSteps<T>& k, T start) {
  T t = start;
  if (near == nullptr) return t;
  t = ChamferMin(t, ChamferStep(near[x], k.a));
  if (x > 0) t = ChamferMin(t, ChamferStep(near[x - 1], k.b));
  if (x + 1 < w) t = ChamferMin(t, ChamferStep(near[x + 1], k.b));
  if constexpr (Reach == 2) {
    if (x > 1) t = ChamferMin(t, ChamferStep(near[x - 2], k.c));
    if (x + 2 < w) t = ChamferMin(t, ChamferStep(near[x + 2], k.c));
    if (far != nullptr) {
      if (x > 0) t = ChamferMin(t, ChamferStep(far[x - 1], k.c));
      if (x + 1 < w) t = ChamferMin(t, ChamferStep(far[x + 1], k.c));
    }
  }
  return t;
}

// The same for the L pixels from x, every neighbour inside the row.
template <class T, int Reach>
inline Vec<T> FromRowsVec(const T* near, const T* far, int x, const ChamferSteps<T>& k, Vec<T> start) {
  using V = Vec<T>;
  Vec<T> t = start;
  if (near == nullptr) return t;
  const V a = Splat<V>(k.a), b = Splat<V>(k.b);
  t = Min(t, StepVec<T>(Load<V>(near + x), a));
  t = Min(t, StepVec<T>(Load<V>(near + x - 1), b));
  t = Min(t, StepVec<T>(Load<V>(near + x + 1), b));
  if constexpr (Reach == 2) {
    const V c = Splat<V>(k.c);
    t = Min(t, StepVec<T>(Load<V>(near + x - 2), c));
    t = Min(t, StepVec<T>(Load<V>(near + x + 2), c));
    if (far != nullptr) {
      t = Min(t, StepVec<T>(Load<V>(far + x - 1), c));
      t = Min(t, StepVec<T>(Load<V>(far + x + 1), c));
    }
  }
  return t;
}

// The columns [Reach, vectorEnd) go in whole vectors whose neighbours all lie inside the row.
template <class T, int Reach>
inline int VectorEnd(int w) {
  const int blocks = w >= 2 * Reach + kLanes<T> ? (w - 2 * Reach) / kLanes<T> : 0;
  return blocks > 0 ? Reach + blocks * kLanes<T> : std::min(w, Reach);
}

// The rows of a pass in groups, each row two stretches behind the one before it: the leading scalar columns
// (stretch -1), the vectors (0 .. chunks - 1) and the trailing columns (chunks). A stretch reads the row before
// only where that row is done, and the rows' chains along themselves are independent, so they overlap.
template <class Stretch>
inline void Skewed(int rows, int chunks, Stretch stretch) {
  for (int step = -1; step <= chunks + 2 * (rows - 1); ++step)
    for (int r = 0; r < rows; ++r) {
      const int j = step - 2 * r;
      if (j >= -1 && j <= chunks) stretch(r, j);
    }
}

// Measured: the float chain of the 5x5 mask, with its wider candidate work, runs best one row at a time.
template <class T, int Reach>
inline constexpr int kSkewedRows = std::is_floating_point_v<T>&& Reach == 2 ? 1 : 4;

template <class T, int Reach>
struct ForwardRow {
  const uint8_t* s;
  T* d;
  const T* up;
  const T* up2;
  T carry;

  void Scalar(int x, int w, const ChamferSteps<T>& k) {
    T t = s[x] == 0 ? T(0) : FromRows<T, Reach>(up, up2, x, w, k, kChamferFar<T>);
    if (x > 0) t = ChamferMin(t, ChamferStep(carry, k.a));
    d[x] = carry = t;
  }
  void Stretch(int j, int w, const ChamferSteps<T>& k, const RowChain<T>& chain) {
    constexpr int L = kLanes<T>;
    const int vectorEnd = VectorEnd<T, Reach>(w), chunks = (vectorEnd - std::min(w, Reach)) / L;
    if (j < 0) {
      for (int x = 0; x < std::min(w, Reach); ++x) Scalar(x, w, k);
    } else if (j == chunks) {
      for (int x = vectorEnd; x < w; ++x) Scalar(x, w, k);
    } else {
      const int x = Reach + j * L;
      const Vec<T> feature = FeatureLanes<T>(s + x);
      if (MoveMask(As<u8x16>(feature)) == 0xFFFF) {  // all feature pixels
        Store(d + x, Vec<T>{});
        carry = T(0);
        return;
      }
      Vec<T> t = FromRowsVec<T, Reach>(up, up2, x, k, Splat<Vec<T>>(kChamferFar<T>));
      t = As<Vec<T>>(As<u8x16>(t) & ~As<u8x16>(feature));
      Store(d + x, chain.template Run<true>(t, carry));
    }
  }
};

// minSkip: a pixel whose value is not above it can fall no further. Stretches run from the row's end.
template <class T, int Reach>
struct BackwardRow {
  T* d;
  const T* down;
  const T* down2;
  T carry;

  void Scalar(int x, int w, const ChamferSteps<T>& k, T minSkip) {
    T value = d[x];
    if (value > minSkip) {
      value = FromRows<T, Reach>(down, down2, x, w, k, value);
      if (x + 1 < w) value = ChamferMin(value, ChamferStep(carry, k.a));
      d[x] = value;
    }
    carry = value;
  }
  void Stretch(int j, int w, const ChamferSteps<T>& k, const RowChain<T>& chain, T minSkip) {
    constexpr int L = kLanes<T>;
    const int vectorEnd = VectorEnd<T, Reach>(w), chunks = (vectorEnd - std::min(w, Reach)) / L;
    if (j < 0) {
      for (int x = w - 1; x >= vectorEnd; --x) Scalar(x, w, k, minSkip);
    } else if (j == chunks) {
      for (int x = std::min(w, Reach) - 1; x >= 0; --x) Scalar(x, w, k, minSkip);
    } else {
      const int x = vectorEnd - (j + 1) * L;
      const Vec<T> current = Load<Vec<T>>(d + x);
      if (AllZero(current > Splat<Vec<T>>(minSkip))) {
        carry = current[0];
        return;
      }
      const Vec<T> t = FromRowsVec<T, Reach>(down, down2, x, k, current);
      Store(d + x, chain.template Run<false>(t, carry));
    }
  }
};

}  // namespace chamfer

// One forward and one backward pass of the regular mask. With `zigzag` (3x3 only, a > b) the bottom row also
// steps two places along itself at 2b, through the row above.
template <class T, int Reach>
void ChamferTwoPass(ConstView<uint8_t> src, ImageView<T> dst, const ChamferSteps<T>& k, bool zigzag, T twoB,
                    T minSkip) {
  const int w = dst.width(), h = dst.height();
  const chamfer::RowChain<T> chain(k.a);
  const auto near = [&](int y) -> const T* { return y >= 0 && y < h ? dst.row(y) : nullptr; };
  const int lastRegular = zigzag ? h - 1 : h;
  constexpr int L = chamfer::kLanes<T>;
  const int chunks = (chamfer::VectorEnd<T, Reach>(w) - std::min(w, Reach)) / L;
  for (int y0 = 0; y0 < lastRegular; y0 += chamfer::kSkewedRows<T, Reach>) {
    const int rows = std::min(chamfer::kSkewedRows<T, Reach>, lastRegular - y0);
    chamfer::ForwardRow<T, Reach> group[chamfer::kSkewedRows<T, Reach>];
    for (int r = 0; r < rows; ++r)
      group[r] = {src.row(y0 + r), dst.row(y0 + r), near(y0 + r - 1), near(y0 + r - 2), kChamferFar<T>};
    chamfer::Skewed(rows, chunks, [&](int r, int j) { group[r].Stretch(j, w, k, chain); });
  }
  if (zigzag) {
    const int y = h - 1;
    const uint8_t* s = src.row(y);
    T* d = dst.row(y);
    for (int x = 0; x < w; ++x) {
      T t = s[x] == 0 ? T(0) : chamfer::FromRows<T, Reach>(near(y - 1), near(y - 2), x, w, k, kChamferFar<T>);
      if (s[x] != 0) {
        if (x > 0) t = ChamferMin(t, ChamferStep(d[x - 1], k.a));
        if (x > 1) t = ChamferMin(t, ChamferStep(d[x - 2], twoB));
      }
      d[x] = t;
    }
    for (int x = w - 1; x >= 0; --x) {
      T value = d[x];
      if (x + 1 < w) value = ChamferMin(value, ChamferStep(d[x + 1], k.a));
      if (x + 2 < w) value = ChamferMin(value, ChamferStep(d[x + 2], twoB));
      d[x] = value;
    }
  }
  for (int y0 = zigzag ? h - 2 : h - 1; y0 >= 0; y0 -= chamfer::kSkewedRows<T, Reach>) {
    const int rows = std::min(chamfer::kSkewedRows<T, Reach>, y0 + 1);
    chamfer::BackwardRow<T, Reach> group[chamfer::kSkewedRows<T, Reach>];
    for (int r = 0; r < rows; ++r) group[r] = {dst.row(y0 - r), near(y0 - r + 1), near(y0 - r + 2), kChamferFar<T>};
    chamfer::Skewed(rows, chunks, [&](int r, int j) { group[r].Stretch(j, w, k, chain, minSkip); });
  }
}

}  // namespace ruk
