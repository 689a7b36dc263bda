/*
 * Checks the motion history update for 8-bit, 16-bit and float silhouettes. A marked pixel takes
 * the time stamp, and an unmarked one is cleared when its history lies below the time stamp minus
 * the duration. Single pixels pin the edge cases bit for bit, whole images check the row steps
 * against a scalar formula, and refused calls must leave the history as it was.
 */
#include <cfloat>
#include <cmath>
#include <cstring>

#include "support/rukcv_test.h"

namespace {

// One unmarked pixel. The two integer members share expected8, while the float member has its own
// column because it treats NaN, signed zeros and a rounded limit differently.
struct Case {
  float history, ts, duration;
  float expected8, expected32;  // with an unmarked pixel
};

// Comparing bytes tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == does.
bool Same(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

TEST(MotionHistory, DecaysOldPixelsAndStampsMarkedOnes) {
  const float nan = NAN;
  // The expected8 column fits an order that puts -NaN below all numbers, -0.0 below 0.0 and NaN on
  // top: 2.0 under a NaN limit is cleared. The expected32 column fits the plain float comparison,
  // which is false for NaN and for equal zeros, so the same 2.0 stays.
  const Case cases[] = {
      {4.0f, 5, 0, 0.0f, 0.0f},
      {5.0f, 5, 0, 5.0f, 5.0f},
      {-1.0f, 5, 10, -1.0f, -1.0f},
      {-1.0f, 5, 2, 0.0f, 0.0f},
      // The limit 1 - 0.75 * 2^-24 rounds to 1 - 2^-24 for the integer silhouettes only.
      {0.99999994f, 1.0f, 4.4703484e-08f, 0.99999994f, 0.0f},
      {-0.0f, 3, 3, 0.0f, -0.0f},
      {nan, 3, 1, nan, nan},
      {-nan, 3, 1, 0.0f, -nan},
      {2.0f, 3, nan, 0.0f, 2.0f},
      // Signed zeros in the time stamp and the duration: -0.0 - 0 is -0.0, and 0 - -0.0 is +0.0.
      {-0.0f, -0.0f, 0, -0.0f, -0.0f},
      {-0.0f, 0, -0.0f, 0.0f, -0.0f},
      {5.0f, 6, INFINITY, 5.0f, 5.0f},
      {-INFINITY, 6, 1e38f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    float m8 = c.history, m16 = c.history, m32 = c.history;
    const uint8_t s8 = 0;
    const uint16_t s16 = 0;
    // Negative zero has a nonzero bit pattern but must still count as unmarked.
    const float s32 = -0.0f;
    ASSERT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(&s8, 1, &m8, 4, {1, 1}, c.ts, c.duration), StatusOk);
    ASSERT_EQ(rukiUpdateMotionHistory_16u32f_C1IR(&s16, 2, &m16, 4, {1, 1}, c.ts, c.duration), StatusOk);
    ASSERT_EQ(rukiUpdateMotionHistory_32f_C1IR(&s32, 4, &m32, 4, {1, 1}, c.ts, c.duration), StatusOk);
    EXPECT_TRUE(Same(m8, c.expected8)) << c.history << " at " << c.ts << " - " << c.duration << ": " << m8;
    EXPECT_TRUE(Same(m16, c.expected8)) << c.history << ": " << m16;
    EXPECT_TRUE(Same(m32, c.expected32)) << c.history << " at " << c.ts << " - " << c.duration << ": " << m32;
  }
  // A marked pixel takes the time stamp bit for bit.
  for (const float ts : {-0.0f, nan, -nan, -INFINITY, 0x1p-149f}) {
    float m8 = 7, m16 = 7, m32 = 7;
    const uint8_t s8 = 1;
    const uint16_t s16 = 1;
    const float s32 = 1;
    ASSERT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(&s8, 1, &m8, 4, {1, 1}, ts, 0), StatusOk);
    ASSERT_EQ(rukiUpdateMotionHistory_16u32f_C1IR(&s16, 2, &m16, 4, {1, 1}, ts, 0), StatusOk);
    ASSERT_EQ(rukiUpdateMotionHistory_32f_C1IR(&s32, 4, &m32, 4, {1, 1}, ts, 0), StatusOk);
    EXPECT_TRUE(Same(m8, ts) && Same(m16, ts) && Same(m32, ts)) << ts;
  }
}

TEST(MotionHistory, WholeImagesWithPaddedRows) {
  rukt::Rng rng(11);
  rukt::Image<uint16_t> sil(37, 5, 1, 6);
  rukt::Image<float> sil32(37, 5, 1, 4);
  rukt::Image<float> mhi(37, 5, 1, 8), mhi32(37, 5, 1, 8), expected(37, 5);
  sil.Fill([&](int, int, int) { return rng.Chance(0.3) ? rng.Int(1, 65535) : 0; });
  // The marks are copied from sil, so one expected image serves both members. About half of them
  // are NaN, which has to count as marked.
  sil32.Fill([&](int x, int y, int) { return sil.at(x, y) != 0 ? (rng.Chance(0.5) ? NAN : 1.0f) : 0.0f; });
  mhi.Fill([&](int, int, int) { return float(rng.Int(0, 20)); });
  mhi32.Fill([&](int x, int y, int) { return mhi.at(x, y); });
  // The limit is 20 - 8 = 12, so a history of 12 stays and 11 is cleared. This has to be computed
  // before the calls, which update mhi in place.
  expected.Fill([&](int x, int y, int) { return sil.at(x, y) ? 20.0f : mhi.at(x, y) < 12.0f ? 0.0f : mhi.at(x, y); });
  ASSERT_EQ(rukiUpdateMotionHistory_16u32f_C1IR(sil.data(), sil.step(), mhi.data(), mhi.step(), mhi.size(), 20, 8),
            StatusOk);
  EXPECT_TRUE(rukt::SameImage(mhi, expected));
  ASSERT_EQ(
      rukiUpdateMotionHistory_32f_C1IR(sil32.data(), sil32.step(), mhi32.data(), mhi32.step(), mhi32.size(), 20, 8),
      StatusOk);
  EXPECT_TRUE(rukt::SameImage(mhi32, expected));
}

// The checks run in the order pointer, size, step, step multiple, duration. A step of 3 is shorter
// than one float, while 6 is long enough but not a multiple of 4.
TEST(MotionHistory, ReportsTheFirstBadArgument) {
  uint8_t s[8] = {1};
  float m[8] = {3};
  EXPECT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(nullptr, 1, m, 4, {0, 0}, 1, -1), StatusNullPointer);
  EXPECT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(s, 1, m, 4, {1, 0}, 1, -1), StatusBadSize);
  EXPECT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(s, 1, m, 3, {1, 1}, 1, -1), StatusBadStep);
  EXPECT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(s, 1, m, 6, {1, 1}, 1, -1), StatusStepNotMultiple);
  EXPECT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(s, 1, m, 4, {1, 1}, 1, -1), StatusValueOutOfRange);
  EXPECT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(s, 1, m, 4, {1, 1}, 1, -FLT_MIN), StatusValueOutOfRange);
  EXPECT_EQ(rukiUpdateMotionHistory_32f_C1IR(m, 4, m, 4, {1, 1}, 1, -INFINITY), StatusValueOutOfRange);
  const uint16_t s16[2] = {};
  EXPECT_EQ(rukiUpdateMotionHistory_16u32f_C1IR(s16, 3, m, 4, {1, 1}, 1, 1), StatusStepNotMultiple);
  // The refused calls left the history alone; s[0] is marked, so the next accepted call stamps it
  // with 7.
  EXPECT_EQ(m[0], 3);
  EXPECT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(s, 1, m, 4, {1, 1}, 7, 1), StatusOk);
  EXPECT_EQ(m[0], 7);
  // -0.0 and NaN durations are not below 0.
  EXPECT_EQ(rukiUpdateMotionHistory_8u32f_C1IR(s, 1, m, 4, {1, 1}, 8, -0.0f), StatusOk);
  EXPECT_EQ(m[0], 8);
  const float unmarked = 0;
  EXPECT_EQ(rukiUpdateMotionHistory_32f_C1IR(&unmarked, 4, m, 4, {1, 1}, 9, NAN), StatusOk);
  EXPECT_EQ(m[0], 8) << "not marked, and not below a NaN limit";
}

}  // namespace
