/*
 * Checks the conversion of three-channel gradients to one channel under three norms: 0 takes the
 * largest magnitude, 1 the mean and 2 the root mean square. A scalar reference computes the
 * expected pixel, and two templated drivers compare it with the library for 8u, 16u and 32f, one
 * on random images and one on chosen widths and pictures. The remaining tests fix single pixels by
 * hand and the order in which bad arguments are reported.
 */
#include <cmath>

#include "detect/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

template <class T>
T Reference(T c0, T c1, T c2, int norm) {
  if constexpr (std::is_same_v<T, float>) {
    const float a = std::fabs(c0), b = std::fabs(c1), c = std::fabs(c2);
    if (norm == 0) {
      // The operand order decides what NaN does. In the first channel it fails both comparisons
      // and is returned; in the second or third it is passed over, so (1, NAN, 2) gives 2.
      const float m = a < b ? b : a;
      return m < c ? c : m;
    }
    if (norm == 1) return float(((double(a) + double(b)) + double(c)) / 3.0);
    // Squares are summed in double, but the mean is rounded to float before the root is taken.
    // Skipping that rounding could change the last bit of the result.
    const float mean = float(((double(c0) * c0 + double(c1) * c1) + double(c2) * c2) / 3.0);
    // A sum of squares cannot be negative, so the second branch is taken only for NaN.
    return mean >= 0 ? float(std::sqrt(double(mean))) : -NAN;
  } else {
    const uint64_t sum = uint64_t(c0) + c1 + c2;
    if (norm == 0) return std::max({c0, c1, c2});
    // The mean is a fixed-point product with a factor just under one third, 1365 / 4096 or 5461 /
    // 16384, rounded to nearest. For 3, 4, 0 it gives (7 * 1365 + 2048) >> 12 = 2.
    if (norm == 1) return std::is_same_v<T, uint8_t> ? T((sum * 1365 + 2048) >> 12) : T((sum * 5461 + 8192) >> 14);
    // Three 16u squares can add up to about 1.29e10, which does not fit in 32 bits.
    const uint64_t squares = uint64_t(c0) * c0 + uint64_t(c1) * c1 + uint64_t(c2) * c2;
    const float root = float(std::sqrt(double(float(double(squares) / 3.0))));
    return T(std::nearbyint(std::min(root, float(std::numeric_limits<T>::max()))));
  }
}

template <class T, class Call>
void Compare(uint32_t seed, Call call) {
  Rng rng(seed);
  for (int trial = 0; trial < 45; ++trial) {
    // Each norm gets 15 of the 45 trials. The first six use widths from 300 to 305, so each norm
    // meets wide rows twice.
    const int norm = trial % 3;
    const int w = trial < 6 ? 300 + trial : rng.Int(1, 70), h = rng.Int(1, 4);
    // The extra amounts are whole multiples of sizeof(T), since a step that is not a multiple of
    // the element size is refused.
    Image<T> src(w, h, 3, int(sizeof(T)) * rng.Int(0, 3), sizeof(T) * size_t(rng.Int(0, 3)));
    src.Randomize(rng, true);
    Image<T> dst(w, h, 1, int(sizeof(T)) * rng.Int(0, 3), sizeof(T) * size_t(rng.Int(0, 1)));
    Image<T> expected(w, h);
    expected.Fill(
        [&](int x, int y, int) { return Reference(src.at(x, y, 0), src.at(x, y, 1), src.at(x, y, 2), norm); });
    ASSERT_EQ(call(src, dst, norm), StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, expected)) << "norm " << norm << " trial " << trial;
  }
}

TEST(GradientColorToGray, MatchesTheDefinitionForEveryTypeAndNorm) {
  Compare<uint8_t>(51, [](auto& s, auto& d, int norm) {
    return rukiGradientColorToGray_8u_C3C1R(s.data(), s.step(), d.data(), d.step(), d.size(), norm);
  });
  Compare<uint16_t>(52, [](auto& s, auto& d, int norm) {
    return rukiGradientColorToGray_16u_C3C1R(s.data(), s.step(), d.data(), d.step(), d.size(), norm);
  });
  Compare<float>(53, [](auto& s, auto& d, int norm) {
    return rukiGradientColorToGray_32f_C3C1R(s.data(), s.step(), d.data(), d.step(), d.size(), norm);
  });
}

// The largest 8u channel runs 32 pixels at a time and the integer root mean square 256 at a time; the 32f root
// mean square takes its roots in the destination row. Every type and norm at every width those cut, on every
// kind of picture, into destinations soiled with two different garbage patterns.
template <class T, class Call>
void Sweep(uint32_t seed, Call call) {
  Rng rng(seed);
  for (const RoiSize size : rukt::detect::SweepSizes(32, {256, 512}, {1, 2})) {
    for (rukt::detect::Picture picture : rukt::detect::kPictures) {
      Image<T> src(size.width, size.height, 3, int(sizeof(T)) * rng.Int(0, 3), sizeof(T) * size_t(rng.Int(0, 3)));
      rukt::detect::Paint(src, rng, picture, 0, double(std::numeric_limits<T>::max()));
      Image<T> dst(size.width, size.height, 1, int(sizeof(T)) * rng.Int(0, 3), sizeof(T) * size_t(rng.Int(0, 1)));
      for (int norm = 0; norm < 3; ++norm) {
        // The expected image depends on the source and the norm but not on what the destination
        // held, so it serves both patterns.
        Image<T> expected(size.width, size.height);
        expected.Fill(
            [&](int x, int y, int) { return Reference(src.at(x, y, 0), src.at(x, y, 1), src.at(x, y, 2), norm); });
        // A pixel the call fails to write keeps its garbage. If one pattern happens to equal the
        // expected value there, the other can still reveal it.
        for (int pattern : {1, 2}) {
          rukt::detect::Soil(dst, pattern);
          ASSERT_EQ(call(src, dst, norm), StatusOk);
          ASSERT_TRUE(rukt::SameImage(dst, expected))
              << "norm " << norm << ", " << rukt::detect::Describe(size, picture, pattern);
        }
      }
    }
  }
}

TEST(GradientColorToGray, FastPathsMatchTheDefinitionAtEveryCut) {
  Sweep<uint8_t>(54, [](auto& s, auto& d, int norm) {
    return rukiGradientColorToGray_8u_C3C1R(s.data(), s.step(), d.data(), d.step(), d.size(), norm);
  });
  Sweep<uint16_t>(55, [](auto& s, auto& d, int norm) {
    return rukiGradientColorToGray_16u_C3C1R(s.data(), s.step(), d.data(), d.step(), d.size(), norm);
  });
  Sweep<float>(56, [](auto& s, auto& d, int norm) {
    return rukiGradientColorToGray_32f_C3C1R(s.data(), s.step(), d.data(), d.step(), d.size(), norm);
  });
}

TEST(GradientColorToGray, NamedPixels) {
  const uint8_t rgb[6] = {3, 4, 0, 255, 255, 255};
  uint8_t out[2];
  ASSERT_EQ(rukiGradientColorToGray_8u_C3C1R(rgb, 6, out, 2, {2, 1}, 2), StatusOk);
  // The mean of the squares is 25 / 3 = 8.33, whose root 2.89 rounds to 3.
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 255);
  ASSERT_EQ(rukiGradientColorToGray_8u_C3C1R(rgb, 6, out, 2, {2, 1}, 1), StatusOk);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 255);
  const uint16_t grey[6] = {65535, 65535, 65535, 40000, 40000, 40000};
  uint16_t wide[2];
  ASSERT_EQ(rukiGradientColorToGray_16u_C3C1R(grey, 12, wide, 4, {2, 1}, 1), StatusOk);
  // White does not stay white under the 16u mean: the factor is slightly below one third, and
  // (196605 * 5461 + 8192) >> 14 is 65531. The 8u factor still gives 255 for 255.
  EXPECT_EQ(wide[0], 65531);
  ASSERT_EQ(rukiGradientColorToGray_16u_C3C1R(grey, 12, wide, 4, {2, 1}, 2), StatusOk);
  EXPECT_EQ(wide[0], 65535);
  EXPECT_EQ(wide[1], 40000);
  const float f[6] = {-3, 4, 0, NAN, 1, 2};
  float g[2];
  ASSERT_EQ(rukiGradientColorToGray_32f_C3C1R(f, 24, g, 8, {2, 1}, 0), StatusOk);
  EXPECT_EQ(g[0], 4.0f);
  // NaN stands in the first channel, where the maximum keeps it.
  EXPECT_TRUE(std::isnan(g[1]));
  ASSERT_EQ(rukiGradientColorToGray_32f_C3C1R(f, 24, g, 8, {2, 1}, 1), StatusOk);
  // Magnitudes are averaged, so -3 counts as 3 and the sum is 7, not 1.
  EXPECT_EQ(g[0], float(7.0 / 3.0));
  ASSERT_EQ(rukiGradientColorToGray_32f_C3C1R(f, 24, g, 8, {2, 1}, 2), StatusOk);
  // Follows the reference's rounding: to float after the division and again after the root.
  EXPECT_EQ(g[0], float(std::sqrt(double(float(25.0 / 3.0)))));
  EXPECT_TRUE(std::isnan(g[1]));
}

TEST(GradientColorToGray, ReportsTheFirstBadArgument) {
  const uint16_t src[12] = {};
  uint16_t dst[4];
  // Two 16u pixels need 12 source bytes and 4 destination bytes. The step of 13 is long enough but
  // odd, and it comes with a bad norm to show that the step is reported first.
  const struct {
    const char* what;
    const uint16_t* src;
    int srcStep, dstStep, norm;
    RoiSize size;
    Status expected;
  } cases[] = {
      {"null", nullptr, 12, 4, 0, {2, 1}, StatusNullPointer},
      {"size", src, 12, 4, 0, {0, 1}, StatusBadSize},
      {"source row", src, 10, 4, 0, {2, 1}, StatusBadStep},
      {"destination row", src, 12, 2, 0, {2, 1}, StatusBadStep},
      {"odd step before the norm", src, 13, 4, 3, {2, 1}, StatusStepNotMultiple},
      {"norm", src, 12, 4, 3, {2, 1}, StatusBadArgument},
      {"negative norm", src, 12, 4, -1, {2, 1}, StatusBadArgument},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiGradientColorToGray_16u_C3C1R(c.src, c.srcStep, dst, c.dstStep, c.size, c.norm), c.expected)
        << c.what;
  const float f[3] = {};
  float g[1];
  // One pixel takes 12 bytes, so 14 is long enough and fails only because it is not a multiple of
  // 4.
  EXPECT_EQ(rukiGradientColorToGray_32f_C3C1R(f, 14, g, 4, {1, 1}, 0), StatusStepNotMultiple);
  const uint8_t b[3] = {};
  uint8_t o[1];
  // With one-byte elements an odd step such as 3 is accepted.
  EXPECT_EQ(rukiGradientColorToGray_8u_C3C1R(b, 3, o, 1, {1, 1}, 2), StatusOk);
}

}  // namespace
