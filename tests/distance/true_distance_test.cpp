/*
 * Checks the library's exact Euclidean distance transform against a brute-force answer. Most of
 * the work follows one path: a test builds an 8-bit image, Transform asks for the work buffer's
 * size and runs the library, and the result is compared with Reference. The sweep calls the
 * library directly instead, so that it can fill the work buffer and the destination with garbage
 * first. Other tests pin hand-worked distances, very long sides and the argument checks.
 */
#include <cfloat>
#include <cmath>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

// sqrtf of the smallest squared distance to a 0 pixel, by looking at every one.
Image<float> Reference(const Image<uint8_t>& src) {
  // Squares are summed in 64 bits and turned to float once, just before the root. The cost is
  // pixels times zeros, so the sweep keeps zeros few on big images.
  const int w = src.width(), h = src.height();
  std::vector<std::pair<int, int>> zeros;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (src.at(x, y) == 0) zeros.push_back({x, y});
  Image<float> d(w, h);
  d.Fill([&](int x, int y, int) {
    // With no zero pixel there is nothing to measure to, and every pixel gets the root of the
    // largest float.
    if (zeros.empty()) return std::sqrt(FLT_MAX);
    int64_t best = INT64_MAX;
    for (const auto& z : zeros) {
      const int64_t dx = x - z.first, dy = y - z.second;
      best = std::min(best, dx * dx + dy * dy);
    }
    return std::sqrt(float(best));
  });
  return d;
}

Status Transform(const Image<uint8_t>& src, Image<float>& dst, size_t misalign = 5) {
  int size = -1;
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R(src.size(), &size), StatusOk);
  Block buffer(size_t(size), misalign);
  return rukiTrueDistanceTransform_8u32f_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(),
                                             buffer.bytes());
}

TEST(TrueDistance, IsTheExactEuclideanDistance) {
  Rng rng(29);
  for (int trial = 0; trial < 150; ++trial) {
    const int w = rng.Int(1, trial < 30 ? 6 : 90), h = rng.Int(1, trial < 30 ? 6 : 40);
    Image<uint8_t> src(w, h, 1, rng.Int(0, 3));
    // Every tenth trial has no zero at all. About three in ten of the others are sparse: 90x40
    // pixels at 0.0005 hold about two zeros.
    const double zeros = trial % 10 == 0 ? 0.0 : rng.Chance(0.3) ? rng.Real(0.0005, 0.01) : rng.Real(0.01, 0.6);
    src.Fill([&](int, int, int) { return rng.Chance(zeros) ? 0 : rng.Int(1, 255); });
    Image<float> dst(w, h, 1, rng.Int(0, 2) * 4, 4);
    ASSERT_EQ(Transform(src, dst, size_t(rng.Int(0, 15))), StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, Reference(src))) << "trial " << trial;
  }
}

// The column pass runs four columns at a time with a scalar tail, and the envelope switches to 64-bit sums
// where a squared distance of the region can pass 2^31 - 1. Every width to three vectors plus one, the sizes
// either side of that switch and whole frames (long sweep), sparse and dense zeros, none and all, over a work
// buffer and a destination full of two kinds of garbage.
TEST(TrueDistance, SweepsEveryCut) {
  std::vector<RoiSize> sizes;
  for (int h : {1, 2, 3, 5, 8})
    for (int w : rukt::EveryWidthUpTo(4)) sizes.push_back({w, h});
  // 46340 squared is 2147395600 and fits in a signed 32-bit value; 46341 squared is 2147488281 and
  // does not. A side of 46341 pixels spans at most 46340 steps, so these two lengths lie on either
  // side of the limit.
  for (int w : {46341, 46342}) sizes.push_back({w, 1}), sizes.push_back({1, w});
  sizes.push_back({46342, 2});
  if (rukt::FullSweep())
    for (const RoiSize& frame : rukt::kWholeFrames) sizes.push_back(frame);
  Rng rng(53);
  for (const RoiSize& size : sizes) {
    const int64_t pixels = int64_t(size.width) * size.height;
    for (int kind = 0; kind < 4; ++kind) {
      // Reference would take far too long on big images with many zeros, so above 1000 pixels only
      // the kind with about 40 zeros runs.
      if (pixels > 1000 && kind != 1) continue;
      // 0: no zero, 1: a few, 2: about half, 3: all
      const double zeros = kind == 0 ? 0 : kind == 1 ? std::min(0.3, 40.0 / double(pixels)) : kind == 2 ? 0.5 : 1;
      Image<uint8_t> src(size.width, size.height, 1, rng.Int(0, 3));
      src.Fill([&](int, int, int) { return rng.Chance(zeros) ? 0 : rng.Int(1, 255); });
      if (kind == 1) src.at(size.width - 1, 0) = 0;  // a column of the last vector reaches far
      const Image<float> expected = Reference(src);
      int bytes = -1;
      ASSERT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R(size, &bytes), StatusOk);
      for (int pattern = 1; pattern <= 2; ++pattern) {
        Block buffer(size_t(bytes), size_t(pattern * 5));
        // Buffer and destination get different patterns, so reading stale work memory or leaving a
        // pixel unwritten is likely to show up as a mismatch.
        rukt::FillGarbage(buffer.bytes(), buffer.size(), pattern);
        Image<float> dst(size.width, size.height, 1, 4 * pattern, 4);
        for (int y = 0; y < size.height; ++y) rukt::FillGarbage(dst.row(y), size_t(size.width) * 4, pattern + 1);
        ASSERT_EQ(
            rukiTrueDistanceTransform_8u32f_C1R(src.data(), src.step(), dst.data(), dst.step(), size, buffer.bytes()),
            StatusOk);
        ASSERT_TRUE(rukt::SameImage(dst, expected))
            << size.width << "x" << size.height << ", zeros " << kind << ", garbage " << pattern;
      }
    }
  }
}

TEST(TrueDistance, WorkedExamples) {
  Image<uint8_t> src(4, 3);
  const uint8_t pixels[12] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  src.Fill([&](int x, int y, int) { return pixels[y * 4 + x]; });
  Image<float> dst(4, 3);
  ASSERT_EQ(Transform(src, dst), StatusOk);
  // The only zero is at (2, 0). Pixel (0, 2) is two columns and two rows away and expects sqrt(8)
  // = 2.828427.
  const float expected[12] = {2, 1, 0, 1, 2.236068f, 1.4142135f, 1, 1.4142135f, 2.828427f, 2.236068f, 2, 2.236068f};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(dst.at(i % 4, i / 4), expected[i]) << i;

  Image<uint8_t> none(3, 2);
  none.Fill([](int, int, int) { return 7; });
  Image<float> far(3, 2);
  ASSERT_EQ(Transform(none, far), StatusOk);
  uint32_t bits;
  std::memcpy(&bits, &far.at(2, 1), 4);
  EXPECT_EQ(bits, 0x5F7FFFFFu);

  Image<uint8_t> corner(4, 5);
  corner.Fill([](int x, int y, int) { return x + y == 0 ? 0 : 1; });
  Image<float> five(4, 5);
  ASSERT_EQ(Transform(corner, five), StatusOk);
  EXPECT_EQ(five.at(3, 4), 5.0f);
}

// Squared distances beyond 2^31 stay exact.
TEST(TrueDistance, LongSidesKeepTheTrueDistance) {
  Image<uint8_t> column(1, 50000), row(50000, 1);
  column.Fill([](int, int y, int) { return y == 0 ? 0 : 1; });
  row.Fill([](int x, int, int) { return x == 49999 ? 0 : 1; });
  Image<float> down(1, 50000), along(50000, 1);
  ASSERT_EQ(Transform(column, down), StatusOk);
  ASSERT_EQ(Transform(row, along), StatusOk);
  // The row has its zero at the far end, so 49999 - i is the pixel at distance i. Steps of 997
  // stop at 49850, which is why the last pixel of the column is checked on its own below.
  for (int i = 0; i < 50000; i += 997) {
    EXPECT_EQ(down.at(0, i), std::sqrt(float(int64_t(i) * i))) << i;
    EXPECT_EQ(along.at(49999 - i, 0), std::sqrt(float(int64_t(i) * i))) << i;
  }
  EXPECT_EQ(down.at(0, 49999), std::sqrt(float(int64_t(49999) * 49999)));
}

TEST(TrueDistance, SizesAndBadArguments) {
  int size = -1;
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({5, 3}, &size), StatusOk);
  EXPECT_EQ(size, 248);
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({1, 9}, &size), StatusOk);
  EXPECT_EQ(size, 344);
  size = -1;
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({INT32_MAX, 1}, &size), StatusSizeOverflow);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({1, 89478477}, &size), StatusOk);
  // This is 2147483576, only 71 below the largest int. The next multiple of four, 89478484, would
  // give 2147483672, so the call after this one must report an overflow.
  EXPECT_EQ(size, 89478480 * 24 + 56);
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({89478481, 1}, &size), StatusSizeOverflow);
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({0, 1}, &size), StatusBadSize);
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({1, 1}, nullptr), StatusNullPointer);
  uint8_t src[16] = {}, buffer[256];
  float dst[16];
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 4, dst, 16, {4, 4}, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 4, dst, 16, {4, -1}, buffer), StatusBadSize);
  // Step 18 is no multiple of the float size either, yet the short source step is reported:
  // lengths are judged before divisibility. The last call has long enough steps and gets
  // StatusStepNotMultiple for the same 18.
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 3, dst, 18, {4, 2}, buffer), StatusBadStep);
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 4, dst, 15, {4, 2}, buffer), StatusBadStep);
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 4, dst, 18, {4, 2}, buffer), StatusStepNotMultiple);
}

}  // namespace
