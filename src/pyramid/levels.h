// The size arithmetic that every pyramid function shares: the range of sizes an upper level may take, and the
// size of the next lower level, which is the one size whose upper range holds the source.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rukcv/types.h"

namespace ruk {

// The sizes of one side that an upper level of a side s may have. Formed in 64 bits, so that no side wraps.
struct SideRange {
  int64_t min;
  int64_t max;
};

// trunc of a float product, NaN as the lowest value: the maximum with s + 1 then ignores it.
inline int64_t TruncProduct(double product) {
  const float rounded = float(product);
  if (!(rounded == rounded)) return INT64_MIN;
  return int64_t(rounded);
}

inline SideRange UpSide(int s, float rate) {
  const int64_t next = int64_t(s) + 1;
  const int64_t largest = std::max(TruncProduct(double(s) * double(rate)), next);
  if (s == 1) return {1, largest};
  const int64_t lowest = TruncProduct(double(s - 1) * double(rate));
  return {std::max(lowest == INT64_MIN ? lowest : lowest + 1, next), largest};
}

// The unique side whose upper range holds s (the ranges of 1, 2, 3, ... tile the sides without a gap). The walk
// starts at s / rate rounded, which lies within a few steps of it; a NaN rate gives every side above 1 the range
// d + 1 .. d + 1, so its answer is max(1, s - 1).
inline int DownSide(int s, float rate) {
  if (!(rate == rate)) return s > 1 ? s - 1 : 1;
  const double start = double(s) / double(rate) + 0.5;
  int d = start < 1 ? 1 : int(start);
  for (;;) {
    const SideRange range = UpSide(d, rate);
    if (s < range.min)
      --d;
    else if (s > range.max)
      ++d;
    else
      return d;
  }
}

inline RoiSize DownRoi(RoiSize src, float rate) { return {DownSide(src.width, rate), DownSide(src.height, rate)}; }

// Rates are ordered comparisons: a NaN rate passes.
constexpr bool RateRefused(float rate) { return rate <= 1.0f || rate > 10.0f; }

}  // namespace ruk
