// The eigen solve, four pixels at a time and one by one, against its formulas on every kind of float.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "feature/eigen_solve.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Rng;

// Builds the six floats wanted for one matrix with diagonal a, c and off-diagonal b: the two
// eigenvalues, larger first, then a vector for each. With a = 3, b = 0, c = 1 the root is 2, so
// the record is 3, 1, 1, 0, 0, 1.
void Expected(float a, float b, float c, int sign, float* out) {
  const double d = (double(a) - c) * (double(a) - c) + 4.0 * b * double(b);
  // a + c is rounded to float before it is widened, while the root stays in double; another order
  // changes the last bits.
  const float l1 = float((double(a + c) + std::sqrt(d)) * 0.5), l2 = float((double(a + c) - std::sqrt(d)) * 0.5);
  // A NaN on the diagonal makes t NaN, so every comparison with it fails and the last branch runs.
  const float t = std::isnan(a) || std::isnan(c) ? NAN : 0.01f * (a > c ? a : c);
  if (t > (a < c ? a : c) || double(a) * c - double(b) * b < t) {
    std::fill_n(out, 6, 0.0f);
  } else if (std::fabs(b) < t) {
    const float first = a >= c ? 1.0f : 0.0f, second = 1.0f - first;
    const float record[6] = {l1, l2, first, second, second, first};
    std::copy_n(record, 6, out);
  } else {
    const float v = float(sign) * b, u1 = l1 - a, u2 = l2 - a;
    // std::max returns its first argument when that is NaN, so the floor stops a division by zero
    // without hiding a NaN.
    const double r1 = std::max(std::sqrt(double(u1) * u1 + double(v) * v), double(FLT_EPSILON));
    const double r2 = std::max(std::sqrt(double(u2) * u2 + double(v) * v), double(FLT_EPSILON));
    const float record[6] = {l1, l2, float(v / r1), float(u1 / r1), float(v / r2), float(u2 / r2)};
    std::copy_n(record, 6, out);
  }
}

// Products and their means are mostly ordinary; a few are extreme, and some make each case of the solve.
float Value(Rng& rng) {
  const float inf = std::numeric_limits<float>::infinity();
  const float extremes[] = {0.0f, -0.0f, NAN, inf, -inf, FLT_MAX, -FLT_MAX, FLT_MIN, 1e-45f, -1e-45f, 1e20f, 1.0f};
  if (rng.Chance(0.15)) return extremes[rng.Int(0, 11)];
  return float(rng.Real(-1, 1) * std::pow(10.0, rng.Int(-3, 6)));
}

TEST(EigenSolve, FourAtATimeGiveTheFormulasBits) {
  Rng rng(47);
  for (int trial = 0; trial < 400; ++trial) {
    const int w = rng.Int(1, 13), h = rng.Int(1, 3), sign = rng.Chance(0.5) ? 1 : -1;
    const float scale = rng.Chance(0.8) ? float(rng.Real(0.001, 2)) : 1.0f;
    std::vector<float> xx(size_t(w) * h), yy(xx.size()), xy(xx.size());
    for (size_t i = 0; i < xx.size(); ++i) {
      xx[i] = Value(rng), yy[i] = Value(rng), xy[i] = Value(rng);
      const int kind = rng.Int(0, 3);
      // At most half a percent of xx, so under the one percent limit whenever xx is positive.
      if (kind == 1) xy[i] = xx[i] * float(rng.Real(-0.005, 0.005));  // on an axis
      // Two diagonals of one sign within a factor of two pass the first rejection test.
      if (kind == 2) xx[i] = std::fabs(xx[i]), yy[i] = std::fabs(xx[i]) * float(rng.Real(0.5, 2));
    }
    std::vector<float> out(size_t(6) * w * h, 7.0f);
    ASSERT_EQ(ruk::EigenSolve2x2_32f(xx.data(), yy.data(), xy.data(), 4 * w, out.data(), 24 * w, w, h, scale, sign), 0);
    for (size_t i = 0; i < xx.size(); ++i) {
      float expected[6];
      // The scale is applied in float before the solve, and xy goes second.
      Expected(xx[i] * scale, xy[i] * scale, yy[i] * scale, sign, expected);
      for (int k = 0; k < 6; ++k)
        ASSERT_TRUE(rukt::SameBits(out[6 * i + k], expected[k]))
            << "trial " << trial << " pixel " << i << " element " << k << ": " << out[6 * i + k] << " vs "
            << expected[k] << " from " << xx[i] << ", " << xy[i] << ", " << yy[i];
    }
  }
}

}  // namespace
