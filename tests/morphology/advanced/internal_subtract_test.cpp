// The image subtractions and the float threshold replacement.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "morphology/advanced/subtract.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// (b - a) * 2^-sf rounded to nearest, ties to even, saturated; the default rounding mode gives the ties.
template <class T>
T Expected(int a, int b, int sf) {
  // With sf = 1 a difference of 5 becomes 2.5 and rounds to 2, while 7 becomes 3.5 and rounds to
  // 4.
  const double scaled = std::nearbyint(std::ldexp(double(b - a), -sf));
  const double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
  // Saturated while still a double, since converting a double outside T's range is undefined.
  return T(scaled < lo ? lo : scaled > hi ? hi : scaled);
}

// Runs each random case twice, first into a separate image and then over the second operand b.
template <class T, int Channels>
void CompareWithReference() {
  Rng rng(21);
  for (int trial = 0; trial < 60; ++trial) {
    const int w = rng.Int(1, 40), h = rng.Int(1, 4);
    // The first six trials are unscaled, as a random factor from -20 to 20 would rarely be 0.
    const int sf = trial < 6 ? 0 : rng.Int(-20, 20);
    Image<T> a(w, h, Channels, rng.Int(0, 2) * int(sizeof(T))), b(w, h, Channels), dst(w, h, Channels);
    a.Randomize(rng);
    b.Randomize(rng);
    Image<T> expected(w, h, Channels);
    // Filled before either call, because the second one overwrites b.
    expected.Fill([&](int x, int y, int c) { return Expected<T>(a.at(x, y, c), b.at(x, y, c), sf); });
    ASSERT_EQ((ruk::SubImage<T, Channels>(a.data(), a.step(), b.data(), b.step(), dst.data(), dst.step(), w, h, sf)),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, expected)) << "trial " << trial << " sf " << sf;
    ASSERT_EQ((ruk::SubImage<T, Channels>(a.data(), a.step(), b.data(), b.step(), b.data(), b.step(), w, h, sf)),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(b, expected)) << "into the second operand, trial " << trial;
  }
}

TEST(SubImage, ScalesRoundsAndSaturatesEveryIntegerType) {
  CompareWithReference<uint8_t, 1>();
  CompareWithReference<uint8_t, 3>();
  CompareWithReference<uint8_t, 4>();
  CompareWithReference<int16_t, 1>();
  CompareWithReference<uint16_t, 1>();
}

TEST(SubImage, EdgeValues) {
  // The result is b - a, so {10, 3} gives -7 and saturates to 0. With a factor of 8, 128 is
  // exactly one half and goes to the even 0, while 129 lies just above and gives 1; with 9 even
  // 255 stays under one half.
  const struct {
    int a, b, sf, expected;
  } bytes[] = {{10, 3, 0, 0},  {3, 10, 0, 7},  {0, 5, 1, 2},   {0, 7, 1, 4},    {0, 200, -1, 255},
               {0, 128, 8, 0}, {0, 129, 8, 1}, {0, 255, 9, 0}, {0, 1, -30, 255}};
  for (const auto& c : bytes) {
    const uint8_t a = uint8_t(c.a), b = uint8_t(c.b);
    uint8_t d = 77;
    ASSERT_EQ(ruk::SubImage<uint8_t>(&a, 1, &b, 1, &d, 1, 1, 1, c.sf), StatusOk);
    EXPECT_EQ(d, c.expected) << c.a << " " << c.b << " " << c.sf;
  }
  // 32767 - (-32768) is 65535; halved it is 32767.5, which rounds to 32768 and saturates. {3, 0,
  // 1} is -1.5 and goes to -2, {1, 0, 1} is -0.5 and goes to 0. Factors of 40 and -40 are beyond
  // what a 32-bit shift can do.
  const struct {
    int a, b, sf, expected;
  } words[] = {{-32768, 32767, 0, 32767},
               {-32768, 32767, 1, 32767},
               {32767, -32768, 0, -32768},
               {3, 0, 1, -2},
               {1, 0, 1, 0},
               {0, -1, 40, 0},
               {5, 0, -40, -32768}};
  for (const auto& c : words) {
    const int16_t a = int16_t(c.a), b = int16_t(c.b);
    int16_t d = 77;
    ASSERT_EQ(ruk::SubImage<int16_t>(&a, 2, &b, 2, &d, 2, 1, 1, c.sf), StatusOk);
    EXPECT_EQ(d, c.expected) << c.a << " " << c.b << " " << c.sf;
  }
  // 32768 / 2^16 is exactly one half and goes to 0, 32769 is just above it and gives 1; with 17 it
  // is about a quarter.
  const uint16_t zero = 0, big = 32768, bigger = 32769;
  uint16_t d;
  ruk::SubImage<uint16_t>(&zero, 2, &big, 2, &d, 2, 1, 1, 16);
  EXPECT_EQ(d, 0);
  ruk::SubImage<uint16_t>(&zero, 2, &bigger, 2, &d, 2, 1, 1, 16);
  EXPECT_EQ(d, 1);
  ruk::SubImage<uint16_t>(&zero, 2, &bigger, 2, &d, 2, 1, 1, 17);
  EXPECT_EQ(d, 0);
}

TEST(SubImage, FloatDifferencesAndTheirClampAtZero) {
  const float nan = NAN;
  const float a[] = {3.0f, 1.0f, 0.1f, 1e30f, nan, 0.0f, 2.0f};
  const float b[] = {1.0f, 1.0f, 0.3f, -1e30f, 1.0f, -0.0f, 2.5f};
  float d[7];
  ASSERT_EQ((ruk::SubImage<float, 1>(a, 28, b, 28, d, 28, 7, 1)), StatusOk);
  EXPECT_EQ(d[0], -2.0f);
  // Subtracting in double and rounding once gives the same float as a correctly rounded float
  // subtraction.
  EXPECT_EQ(d[2], float(double(0.3f) - double(0.1f)));
  EXPECT_EQ(d[3], -2e30f);
  EXPECT_TRUE(std::isnan(d[4]));
  // -0.0 - 0.0 is -0.0, and the subtraction has to keep that sign for the clamp below to remove.
  EXPECT_TRUE(std::signbit(d[5]));
  // Put in by hand, because the sign of the NaN that the subtraction produced was not checked.
  d[4] = -nan;
  // At threshold 0.0 whatever has its sign bit set is replaced by +0.0: -2.0, -0.0 and the negated
  // NaN alike.
  ASSERT_EQ(ruk::ClampBelowThreshold(d, 28, d, 28, 7, 1, 0.0f), StatusOk);
  for (float v : d) EXPECT_FALSE(std::signbit(v)) << v;
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_EQ(d[6], 0.5f);
  float positiveNan = std::fabs(nan);
  ASSERT_EQ(ruk::ClampBelowThreshold(&positiveNan, 4, &positiveNan, 4, 1, 1, 0.0f), StatusOk);
  EXPECT_TRUE(std::isnan(positiveNan)) << "a NaN without the sign bit is kept";
  // Other thresholds compare numbers plainly, whatever their sign, in both senses; wide rows take the vectors.
  Rng rng(4);
  for (float t : {-2.5f, 0.0f, 3.0f}) {
    // Code 0 replaces the elements below the threshold, code 4 those above it.
    for (int code : {0, 4}) {
      // 23 is not a multiple of 4, so a row ends part-way through a vector of four floats.
      std::vector<float> src(23), dst(23);
      for (auto& v : src) v = float(rng.Int(-8, 8)) * 0.5f;
      ASSERT_EQ(ruk::ReplaceBeyondThreshold(src.data(), 92, dst.data(), 92, 23, 1, t, 99.0f, code), StatusOk);
      for (int i = 0; i < 23; ++i) {
        const bool beyond = code == 0 ? src[i] < t : src[i] > t;
        if (src[i] == 0.0f && t == 0.0f) continue;  // zeros compare by their patterns
        EXPECT_EQ(dst[i], beyond ? 99.0f : src[i]) << t << " " << code << " " << src[i];
      }
    }
  }
}

// Signed zeros, NaNs and infinities as thresholds and as replacement values: the patterns decide, and the value
// is written bit for bit, in whole vectors and in the row's last elements alike.
TEST(SubImage, ThresholdReplacementOfSpecialValuesIsBitExact) {
  const float inf = INFINITY, nan = NAN;
  const float specials[] = {-0.0f, 0.0f, nan, -nan, inf, -inf, -2.5f, 3.0f, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN};
  const auto bits = [](float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  Rng rng(5);
  std::vector<float> src(23), dst(23), expected(23);
  for (float t : specials)
    for (float value : {-0.0f, nan, -inf, 99.0f})
      for (int code : {0, 4}) {
        for (auto& v : src)
          v = rng.Chance(0.5) ? specials[rng.Int(0, int(std::size(specials)) - 1)] : float(rng.Int(-4, 4));
        const uint32_t tb = bits(t);
        // For these thresholds the patterns compare as signed integers, which puts everything with
        // the sign bit below any positive number. -0.0 >= 0.0f holds too, so -0.0 is handled here
        // as INT32_MIN: nothing is below it, and every other pattern is above.
        const bool signedOrder = !std::isnan(t) && t >= 0.0f;
        for (int i = 0; i < 23; ++i) {
          const uint32_t e = bits(src[i]);
          // Negative and NaN thresholds compare unsigned and reversed, because with the sign bit
          // set a larger pattern means a lower number: -4.0 has a larger pattern than -2.5 and
          // counts as below it.
          const bool beyond = signedOrder ? (code == 0 ? int32_t(e) < int32_t(tb) : int32_t(e) > int32_t(tb))
                                          : (code == 0 ? e > tb : e < tb);
          expected[i] = beyond ? value : src[i];
        }
        ASSERT_EQ(ruk::ReplaceBeyondThreshold(src.data(), 92, dst.data(), 92, 23, 1, t, value, code), StatusOk);
        // Compared as patterns, since == never matches a NaN and cannot tell -0.0 from 0.0.
        for (int i = 0; i < 23; ++i)
          ASSERT_EQ(bits(dst[i]), bits(expected[i]))
              << "threshold " << t << " value " << value << " code " << code << " element " << i << " " << src[i];
      }
}

TEST(SubImage, RefusedArguments) {
  uint8_t p[4] = {};
  // With one channel the null pointer is reported before the empty width; with three channels the
  // size comes first.
  EXPECT_EQ(ruk::SubImage<uint8_t>(nullptr, 1, p, 1, p, 1, 0, 1), StatusNullPointer);
  EXPECT_EQ((ruk::SubImage<uint8_t, 3>(nullptr, 1, p, 1, p, 1, 0, 1)), StatusBadSize);
  EXPECT_EQ((ruk::SubImage<uint8_t, 4>(nullptr, 1, p, 1, p, 1, 1, 1)), StatusNullPointer);
  // At a factor of 20 each 16-bit difference rounds to 0, yet the empty height must still be
  // refused.
  EXPECT_EQ(ruk::SubImage<uint16_t>(reinterpret_cast<uint16_t*>(p), 2, reinterpret_cast<uint16_t*>(p), 2,
                                    reinterpret_cast<uint16_t*>(p), 2, 1, 0, 20),
            StatusBadSize);
  float f[2] = {};
  // The code is checked before the pointers: 2 is refused although the source is null as well.
  EXPECT_EQ(ruk::ReplaceBeyondThreshold(nullptr, 0, f, 4, 1, 1, 0, 0, 2), StatusModeNotSupported);
  EXPECT_EQ(ruk::ReplaceBeyondThreshold(nullptr, 0, f, 4, 1, 1, 0, 0, 0), StatusNullPointer);
  EXPECT_EQ(ruk::ReplaceBeyondThreshold(f, 4, f, 4, 0, 1, 0, 0, 0), StatusBadSize);
  EXPECT_EQ(ruk::ReplaceBeyondThreshold(f, 0, f, 4, 1, 1, 0, 0, 0), StatusBadStep);
}

}  // namespace
