// The 8-bit tracker's exact row sums: the products of one row of the common area, summed in integers, from which
// the gradient system and the window error are formed.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/simd.h"

namespace ruk {

// Sums over columns x0 .. x1 of one row, D = I - J: Ix D, Iy D and, when asked, Ix Ix, Ix Iy, Iy Iy.
struct FlowRowSums {
  int64_t bx, by, gxx, gxy, gyy;
};

// Windows hold at most 128 * 255 and derivatives at most 32640 in magnitude, so a difference fits 16 bits and
// pmaddwd's pair of products stays below 2^31; pairs are summed exactly in double lanes (far below 2^53).
inline FlowRowSums RowSums8u(const uint16_t* i, const uint16_t* j, const int16_t* ix, const int16_t* iy, int x0, int x1,
                             bool matrix) {
  using namespace simd;
  f64x2 sx{}, sy = sx, sxx = sx, sxy = sx, syy = sx;
  const auto add = [](f64x2 acc, i32x4 pairs) { return acc + ToDoubleLow(pairs) + ToDoubleHigh(pairs); };
  const auto load = [](const void* p) { return Load<i16x8>(p); };
  const auto eight = [&](int x, i16x8 keep) {
    const i16x8 d = (load(i + x) - load(j + x)) & keep;
    const i16x8 gx = load(ix + x) & keep, gy = load(iy + x) & keep;
    sx = add(sx, MulAddPairs(gx, d));
    sy = add(sy, MulAddPairs(gy, d));
    if (matrix) {
      sxx = add(sxx, MulAddPairs(gx, gx));
      sxy = add(sxy, MulAddPairs(gx, gy));
      syy = add(syy, MulAddPairs(gy, gy));
    }
  };
  const i16x8 all = Splat<i16x8>(-1);
  int x = x0;
  for (; x + 8 <= x1 + 1; x += 8) eight(x, all);
  FlowRowSums s{};
  if (x <= x1 && x1 - x0 + 1 >= 8) {
    // The last lanes as eight ending at x1; lane k keeps column x1 - 7 + k when it was not summed yet.
    const int start = x1 - 7;
    const i16x8 lane{0, 1, 2, 3, 4, 5, 6, 7};
    eight(start, lane > int16_t(x - 1 - start));
  } else {
    for (; x <= x1; ++x) {  // a row narrower than eight
      const int64_t d = int64_t(i[x]) - int64_t(j[x]), gx = ix[x], gy = iy[x];
      s.bx += gx * d;
      s.by += gy * d;
      if (matrix) {
        s.gxx += gx * gx;
        s.gxy += gx * gy;
        s.gyy += gy * gy;
      }
    }
  }
  const auto total = [](f64x2 v) { return int64_t(v[0] + v[1]); };
  s.bx += total(sx);
  s.by += total(sy);
  if (matrix) {
    s.gxx += total(sxx);
    s.gxy += total(sxy);
    s.gyy += total(syy);
  }
  return s;
}

// The sum of (I - J)^2 over columns x0 .. x1 of one row, exact.
inline int64_t RowSquares8u(const uint16_t* i, const uint16_t* j, int x0, int x1) {
  using namespace simd;
  int x = x0;
  u64x2 pairs{};
  for (; x + 8 <= x1 + 1; x += 8) {
    const i16x8 d = Load<i16x8>(i + x) - Load<i16x8>(j + x);
    const u32x4 sq = As<u32x4>(MulAddPairs(d, d));  // below 2^31: unsigned lanes widened below
    pairs += WidenLow(sq) + WidenHigh(sq);
  }
  int64_t lanes[2];
  std::memcpy(lanes, &pairs, sizeof lanes);
  int64_t total = lanes[0] + lanes[1];
  for (; x <= x1; ++x) {
    const int64_t d = int64_t(i[x]) - int64_t(j[x]);
    total += d * d;
  }
  return total;
}

}  // namespace ruk
