// The grid of polar lines that both Hough transforms vote into.
#pragma once

#include <cmath>
#include <cstdint>

#include "rukcv/feature.h"

namespace ruk {

// Both transforms count their angles with this constant, not with pi.
inline constexpr double kHalfTurn = 3.14159;

struct Grid {
  int64_t angles;     // NT
  int64_t distances;  // NR
  int64_t offset;     // the distance index of rho 0
};

// NT = trunc(3.14159 / dTheta) + 1 and NR = trunc((2 (w + h) + 1) / dRho), capped far above any size that fits.
inline Grid GridOf(RoiSize roi, PolarLineEntry delta) {
  const auto capped = [](double v) { return v < 4e18 ? int64_t(v) : int64_t(4e18); };
  Grid grid;
  grid.angles = capped(kHalfTurn / double(delta.theta)) + 1;
  grid.distances = capped((2.0 * (double(roi.width) + double(roi.height)) + 1.0) / double(delta.rho));
  grid.offset = (grid.distances - 1) / 2;
  return grid;
}

inline bool BadDelta(PolarLineEntry delta) {
  return std::isnan(delta.rho) || std::isnan(delta.theta) || delta.rho <= 0 || delta.theta <= 0;
}

}  // namespace ruk
