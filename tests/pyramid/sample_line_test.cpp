/*
 * Checks that sampling a line copies the pixels of an integer walk from one end point to the
 * other, both included. Walk reads an image whose values encode their coordinates and turns the
 * samples back into points, which ExpectWalk compares with a list written by hand. Further tests
 * cover three-channel pixels, refused arguments and, where the platform allows it, a line long
 * enough to strain 32-bit arithmetic.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;

// Image pixel (x, y) holds 100 y + x, so every sample names its position.
std::vector<Point> Walk(Point a, Point b) {
  Image<uint16_t> img(8, 6, 1, 6);
  img.Fill([](int x, int y, int) { return 100 * y + x; });
  // The largest pixel is 507, so 0xFFFF can only be an entry that was not written.
  std::vector<uint16_t> out(16, 0xFFFF);
  EXPECT_EQ(rukiSampleLine_16u_C1R(img.data(), img.step(), img.size(), out.data(), a, b), StatusOk);
  // The walk takes one sample per step along the longer axis, plus the start: (0, 0) to (1, 3)
  // gives 4.
  const size_t n = size_t(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))) + 1;
  EXPECT_EQ(out[n], 0xFFFF) << "wrote past the line";
  std::vector<Point> points;
  // Undoes the encoding, which works only while x stays below 100: 203 becomes (3, 2).
  for (size_t i = 0; i < n; ++i) points.push_back({out[i] % 100, out[i] / 100});
  return points;
}

void ExpectWalk(Point a, Point b, std::vector<Point> expected) {
  const std::vector<Point> got = Walk(a, b);
  // The loop indexes both lists, so a wrong count has to end the function here.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].x, expected[i].x) << "sample " << i << " of (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y
                                       << ")";
    EXPECT_EQ(got[i].y, expected[i].y) << "sample " << i;
  }
}

TEST(SampleLine, FollowsTheIntegerWalk) {
  ExpectWalk({2, 2}, {2, 2}, {{2, 2}});
  ExpectWalk({5, 3}, {0, 3}, {{5, 3}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {0, 3}});
  ExpectWalk({0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  ExpectWalk({0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}});
  // Halfway, y is exactly 0.5, and the tie stays on the row of the start. The reversed line below
  // therefore passes through (1, 1) and not (1, 0).
  ExpectWalk({0, 0}, {2, 1}, {{0, 0}, {1, 0}, {2, 1}});
  ExpectWalk({2, 1}, {0, 0}, {{2, 1}, {1, 1}, {0, 0}});
  ExpectWalk({7, 0}, {0, 5}, {{7, 0}, {6, 1}, {5, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 4}, {0, 5}});
}

TEST(SampleLine, ThreeChannelsCopyWholePixels) {
  Image<float> img(4, 2, 3);
  img.Fill([](int x, int y, int c) { return 10 * x + y + 0.25f * c; });
  // Twelve floats for four pixels, and one more to catch a write past the end.
  float out[13];
  out[12] = -1;
  ASSERT_EQ(rukiSampleLine_32f_C3R(img.data(), img.step(), img.size(), out, {0, 1}, {3, 1}), StatusOk);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[3 * i + c], img.at(i, 1, c));
  EXPECT_EQ(out[12], -1);
  Image<uint8_t> bytes(3, 3, 3, 1);
  bytes.Fill([](int x, int y, int c) { return 30 * x + 3 * y + c; });
  uint8_t b[9];
  ASSERT_EQ(rukiSampleLine_8u_C3R(bytes.data(), bytes.step(), bytes.size(), b, {2, 2}, {0, 0}), StatusOk);
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(b[3 * i + c], bytes.at(2 - i, 2 - i, c));
}

// The points are checked last, so the rows with a start of (9, 9) must report the earlier fault. A
// step of 7 is shorter than four 16-bit pixels; 9 is long enough but odd.
TEST(SampleLine, ReportsTheFirstBadArgument) {
  uint16_t px[64] = {};
  uint16_t out[16];
  const struct {
    const char* what;
    const uint16_t* src;
    int step;
    RoiSize roi;
    Point a;
    Status expected;
  } cases[] = {
      {"null", nullptr, 8, {0, 0}, {9, 9}, StatusNullPointer},
      {"width", px, 8, {0, 1}, {9, 9}, StatusBadSize},
      {"height", px, 8, {4, 0}, {9, 9}, StatusBadSize},
      {"short step", px, 7, {4, 2}, {9, 9}, StatusBadStep},
      {"odd step before the points", px, 9, {4, 2}, {9, 9}, StatusStepNotMultiple},
      {"x at the width", px, 8, {4, 2}, {4, 0}, StatusValueOutOfRange},
      {"negative y", px, 8, {4, 2}, {0, -1}, StatusValueOutOfRange},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiSampleLine_16u_C1R(c.src, c.step, c.roi, out, c.a, {0, 0}), c.expected) << c.what;
  EXPECT_EQ(rukiSampleLine_16u_C1R(px, 8, {4, 2}, out, {0, 0}, {0, 2}), StatusValueOutOfRange);
  EXPECT_EQ(rukiSampleLine_16u_C1R(px, 8, {4, 2}, nullptr, {0, 0}, {0, 0}), StatusNullPointer);
  uint8_t b[8] = {};
  EXPECT_EQ(rukiSampleLine_8u_C1R(b, 3, {3, 2}, b + 4, {0, 0}, {2, 1}), StatusOk) << "odd steps are fine for 8u";
  float f[8] = {};
  EXPECT_EQ(rukiSampleLine_32f_C1R(f, 10, {2, 2}, f, {0, 0}, {1, 1}), StatusStepNotMultiple);
}

#if defined(RUKT_REPEATED_BLOCKS)
// A line 3 * 2^29 pixels long that steps down one row half way: twice its length no longer fits 32 bits. Row 0
// reads 0 and row 1 reads 1, over blocks of 1 MiB; the rows beyond are unmapped.
TEST(SampleLine, LinesLongerThanTwoToTheThirtyPixels) {
  constexpr int kLength = 3 << 29, kWidth = kLength + 1;
  // The step is 1536 + 1 = 1537 blocks, so each row starts on a block boundary and has room for
  // the one pixel beyond kLength.
  constexpr size_t kBlock = size_t(1) << 20, kStep = size_t(kLength) + kBlock;
  constexpr int kRowBlocks = int(kStep / kBlock);
  // Entries name the block shown at each place: 0 for row 0, 1 for row 1, and -1 for the last one,
  // which stays unmapped.
  std::vector<int> rows(size_t(kRowBlocks) * 2 + 1, -1);
  for (int i = 0; i < kRowBlocks; ++i) rows[size_t(i)] = 0, rows[size_t(kRowBlocks + i)] = 1;
  const rukt::RepeatedBlocks src(kBlock, {0, 1}, rows);
  ASSERT_TRUE(src.ok());
  std::vector<uint8_t> dst(size_t(kWidth) + 1, 7);
  ASSERT_EQ(rukiSampleLine_8u_C1R(src.bytes(), int(kStep), {kWidth, 2}, dst.data(), {0, 0}, {kLength, 1}), StatusOk);
  // The walk steps down after sample k once 2 (k + 1) exceeds the length.
  const std::ptrdiff_t top = kLength / 2 + 1;
  EXPECT_EQ(std::count(dst.begin(), dst.begin() + top, 0), top);
  EXPECT_EQ(std::count(dst.begin() + top, dst.end() - 1, 1), kWidth - top);
  EXPECT_EQ(dst.back(), 7) << "wrote past the line";
}
#endif

}  // namespace
