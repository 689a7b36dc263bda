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
  const int w = src.width(), h = src.height();
  std::vector<std::pair<int, int>> zeros;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (src.at(x, y) == 0) zeros.push_back({x, y});
  Image<float> d(w, h);
  d.Fill([&](int x, int y, int) {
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
    const double zeros = trial % 10 == 0 ? 0.0 : rng.Chance(0.3) ? rng.Real(0.0005, 0.01) : rng.Real(0.01, 0.6);
    src.Fill([&](int, int, int) { return rng.Chance(zeros) ? 0 : rng.Int(1, 255); });
    Image<float> dst(w, h, 1, rng.Int(0, 2) * 4, 4);
    ASSERT_EQ(Transform(src, dst, size_t(rng.Int(0, 15))), StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, Reference(src))) << "trial " << trial;
  }
}

TEST(TrueDistance, WorkedExamples) {
  Image<uint8_t> src(4, 3);
  const uint8_t pixels[12] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  src.Fill([&](int x, int y, int) { return pixels[y * 4 + x]; });
  Image<float> dst(4, 3);
  ASSERT_EQ(Transform(src, dst), StatusOk);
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
  EXPECT_EQ(size, 89478480 * 24 + 56);
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({89478481, 1}, &size), StatusSizeOverflow);
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({0, 1}, &size), StatusBadSize);
  EXPECT_EQ(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({1, 1}, nullptr), StatusNullPointer);
  uint8_t src[16] = {}, buffer[256];
  float dst[16];
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 4, dst, 16, {4, 4}, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 4, dst, 16, {4, -1}, buffer), StatusBadSize);
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 3, dst, 18, {4, 2}, buffer), StatusBadStep);
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 4, dst, 15, {4, 2}, buffer), StatusBadStep);
  EXPECT_EQ(rukiTrueDistanceTransform_8u32f_C1R(src, 4, dst, 18, {4, 2}, buffer), StatusStepNotMultiple);
}

}  // namespace
