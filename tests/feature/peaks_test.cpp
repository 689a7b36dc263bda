// 3x3 peaks against a plain search.
#include <cfloat>
#include <cmath>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

// Tries each pixel inside the border in row order, which fixes the order of the result. The border
// must be at least 1, since the neighbours at x - 1 and y - 1 are read without a check.
template <class T>
std::vector<Point> Reference(const Image<T>& src, T threshold, int norm, int border, int maxCount) {
  std::vector<Point> peaks;
  for (int y = border; y < src.height() - border; ++y)
    for (int x = border; x < src.width() - border; ++x) {
      const T v = src.at(x, y);
      // Negated so that a NaN pixel is skipped too. The magnitude is taken in double because that
      // of INT32_MIN, 2147483648, does not fit an int32_t.
      if (!(std::fabs(double(v)) > double(threshold))) continue;
      bool peak = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // Norm 1 leaves out the four diagonal neighbours; norm 0 compares all eight.
          if ((dx == 0 && dy == 0) || (norm == 1 && dx != 0 && dy != 0)) continue;
          const T n = src.at(x + dx, y + dy);
          // A NaN neighbour does not stop a peak; for integers this never holds.
          if (n != n) continue;
          // Positive when the neighbour lies further from zero on the pixel's own side: -20 beside
          // -30 gives 10 and is no peak, beside +30 it gives -50 and may be one. Equal neighbours
          // give 0, so every pixel of a plateau can count.
          const double gap = v > 0 ? double(n) - double(v) : double(v) - double(n);
          if constexpr (std::is_floating_point_v<T>) {
            // A float neighbour larger by FLT_MIN or less still counts as equal, so 1e-45f beside
            // FLT_MIN remains a peak.
            if (gap > 0 && std::fabs(float(v - n)) > FLT_MIN) peak = false;
          } else if (gap > 0) {
            peak = false;
          }
        }
      if constexpr (std::is_floating_point_v<T>)
        if (std::isinf(v)) peak = false;  // inf - inf is no match
      if (peak && int(peaks.size()) < maxCount) peaks.push_back({x, y});
    }
  return peaks;
}

template <class T, class F>
void Compare(F call) {
  Rng rng(3);
  for (int trial = 0; trial < 100; ++trial) {
    const int w = rng.Int(2, 30), h = rng.Int(2, 12);
    // Half of an even side leaves nothing to search: width 4 with border 2 runs x from 2 to below
    // 2, and no peaks are expected.
    const int border = rng.Int(1, std::min(w, h) / 2);
    const int norm = rng.Int(0, 1);
    // The small limits cut the list short; 1000 cannot, as a 30x12 image with border 1 has only
    // 280 candidates.
    const int maxCount = rng.Chance(0.3) ? rng.Int(1, 3) : 1000;
    Image<T> src(w, h, 1, 4 * rng.Int(0, 2));
    src.Fill([&](int, int, int) -> T {
      if constexpr (std::is_floating_point_v<T>) {
        if (rng.Chance(0.05)) return T(NAN);
        if (rng.Chance(0.03)) return T(rng.Chance(0.5) ? INFINITY : -INFINITY);
        if (rng.Chance(0.03)) return T(rng.Chance(0.5) ? -0.0f : rng.Chance(0.5) ? 1e-45f : -FLT_MIN);
      } else if (rng.Chance(0.05)) {
        return T(rng.Chance(0.5) ? INT32_MIN : INT32_MAX);
      }
      // Few distinct levels make ties between neighbours, and pixels exactly at the threshold,
      // frequent.
      return T(rng.Int(-4, 4) * 10);
    });
    const T threshold = T(rng.Int(0, 25));
    int size = 0;
    ASSERT_EQ(rukiFindPeaks3x3GetBufferSize_32f_C1R(w, &size), StatusOk);
    Block buffer{size_t(size)};
    // One slot more than maxCount, so an entry past the last peak exists even when the list is
    // full.
    std::vector<Point> peaks(size_t(maxCount) + 1, Point{-7, -7});
    int count = -1;
    ASSERT_EQ(call(src, threshold, peaks.data(), maxCount, &count, norm, border, buffer.bytes()), StatusOk);
    const std::vector<Point> expected = Reference(src, threshold, norm, border, maxCount);
    // Must hold before the loop, which indexes both lists up to count.
    ASSERT_EQ(count, int(expected.size())) << "trial " << trial;
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(peaks[i].x == expected[i].x && peaks[i].y == expected[i].y) << "trial " << trial << " peak " << i;
    ASSERT_EQ(peaks[count].x, -7);
  }
}

TEST(FindPeaks, MatchTheDefinition) {
  Compare<float>([](Image<float>& s, float t, Point* p, int m, int* c, int n, int b, uint8_t* buf) {
    return rukiFindPeaks3x3_32f_C1R(s.data(), s.step(), s.size(), t, p, m, c, n, b, buf);
  });
  Compare<int32_t>([](Image<int32_t>& s, int32_t t, Point* p, int m, int* c, int n, int b, uint8_t* buf) {
    return rukiFindPeaks3x3_32s_C1R(s.data(), s.step(), s.size(), t, p, m, c, n, b, buf);
  });
}

TEST(FindPeaks, FindsTheDeepestIntegerPitAndTheCrossOnlyPeak) {
  // The magnitude of INT32_MIN is one above the threshold INT32_MAX, so the centre just passes.
  int32_t pit[9] = {0, 0, 0, 0, INT32_MIN, 0, 0, 0, 0};
  Point peak{};
  int count = 0;
  uint8_t buffer[256];
  ASSERT_EQ(rukiFindPeaks3x3_32s_C1R(pit, 12, {3, 3}, INT32_MAX, &peak, 4, &count, 0, 1, buffer), StatusOk);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(peak.x, 1);
  // The 9 touches the centre only diagonally: it suppresses the 5 under norm 0 and is ignored
  // under norm 1.
  const float cross[9] = {9, 0, 0, 0, 5, 0, 0, 0, 0};
  ASSERT_EQ(rukiFindPeaks3x3_32f_C1R(cross, 12, {3, 3}, 1, &peak, 4, &count, 0, 1, buffer), StatusOk);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(rukiFindPeaks3x3_32f_C1R(cross, 12, {3, 3}, 1, &peak, 4, &count, 1, 1, buffer), StatusOk);
  EXPECT_EQ(count, 1);
}

TEST(FindPeaks, ReportsTheFirstBadArgument) {
  float pixels[64] = {};
  Point peaks[4];
  int count = 0;
  uint8_t buffer[256];
  // Several rows carry later faults as well, such as norm 5, so the expected status also fixes the
  // order of the checks.
  const struct {
    const char* what;
    const float* src;
    int step;
    RoiSize size;
    int maxCount, norm, border;
    Status expected;
  } cases[] = {
      {"null", nullptr, 0, {0, 0}, 0, 5, 0, StatusNullPointer},
      {"size", pixels, 0, {0, 4}, 1, 5, 1, StatusBadSize},
      {"count", pixels, 0, {4, 4}, 0, 5, 1, StatusBadSize},
      {"border", pixels, 0, {4, 4}, 1, 5, 0, StatusBadSize},
      {"border above half", pixels, 0, {4, 4}, 1, 5, 3, StatusBadSize},
      {"border half of an even width", pixels, 16, {4, 4}, 1, 0, 2, StatusOk},
      {"short step", pixels, 15, {4, 4}, 1, 5, 2, StatusBadStep},
      {"step not a multiple", pixels, 18, {4, 4}, 1, 5, 2, StatusStepNotMultiple},
      {"norm", pixels, 16, {4, 4}, 1, 2, 2, StatusBadArgument},
      // Half of 16777219 is formed in float, 8388610: the border passes and leaves no row to search.
      {"border compared in float", pixels, 67108876, {16777219, 16777220}, 1, 0, 8388610, StatusOk},
  };
  for (const auto& c : cases) {
    count = -1;
    EXPECT_EQ(rukiFindPeaks3x3_32f_C1R(c.src, c.step, c.size, 0, peaks, c.maxCount, &count, c.norm, c.border, buffer),
              c.expected)
        << c.what;
    // A refused call leaves count alone; an accepted one finds nothing, as zeros do not exceed
    // threshold 0.
    EXPECT_EQ(count, c.expected == StatusOk ? 0 : -1) << c.what;
  }
  int size = 0;
  EXPECT_EQ(rukiFindPeaks3x3GetBufferSize_32s_C1R(0, &size), StatusBadSize);
  EXPECT_EQ(rukiFindPeaks3x3GetBufferSize_32s_C1R(1, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiFindPeaks3x3GetBufferSize_32s_C1R(3, &size), StatusOk);
  EXPECT_EQ(size, 288);
  EXPECT_EQ(rukiFindPeaks3x3GetBufferSize_32s_C1R(100, &size), StatusOk);
  EXPECT_EQ(size, 26 * 128 + 32);
  // The largest width that fits: another 128 bytes would bring the size past INT32_MAX.
  EXPECT_EQ(rukiFindPeaks3x3GetBufferSize_32f_C1R(67108858, &size), StatusOk);
  EXPECT_EQ(size, 16777215 * 128 + 32);
  size = 7;
  EXPECT_EQ(rukiFindPeaks3x3GetBufferSize_32f_C1R(67108859, &size), StatusSizeOverflow);
  EXPECT_EQ(size, 7);
}

}  // namespace
