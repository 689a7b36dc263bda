/*
 * Hand-worked numbers pin down the tracker's image helpers: scaled multiplication, conversion,
 * patch extraction and the placement of a window along one axis. Small arrays go through each
 * helper, and exact results, returned ranges and error statuses are checked.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include "pyramid/planes.h"
#include "pyramid/subpix.h"
#include "support/rukcv_test.h"

namespace {

TEST(TrackerPlanes, MulConstSaturatesAndRoundsTiesToEven) {
  const int16_t src[6] = {10000, -9000, 1, 5, 3, 0};
  int16_t dst[6];
  // 10000 * 4 = 40000 and -9000 * 4 = -36000 both leave the 16-bit range and clamp.
  ASSERT_EQ(ruk::MulConstImage_16s_C1Sfs(src, 12, 4, dst, 12, 6, 1, 0), StatusOk);
  EXPECT_EQ(dst[0], 32767);
  EXPECT_EQ(dst[1], -32768);
  ASSERT_EQ(ruk::MulConstImage_16s_C1Sfs(src, 12, 3, dst, 12, 6, 1, 1), StatusOk);
  EXPECT_EQ(dst[2], 2);  // 1.5
  EXPECT_EQ(dst[3], 8);  // 7.5
  EXPECT_EQ(dst[4], 4);  // 4.5
  // A negative scale factor multiplies: 1 * 3 * 4 = 12, while 10000 * 3 * 4 clamps.
  ASSERT_EQ(ruk::MulConstImage_16s_C1Sfs(src, 12, 3, dst, 12, 6, 1, -2), StatusOk);
  EXPECT_EQ(dst[2], 12);
  EXPECT_EQ(dst[0], 32767);
  ASSERT_EQ(ruk::MulConstImage_16s_C1Sfs(src, 12, 3, dst, 12, 6, 1, -15), StatusOk);
  EXPECT_EQ(dst[1], -32768);
  EXPECT_EQ(dst[2], 32767);
  EXPECT_EQ(dst[5], 0);
  // 30000 / 2^31 rounds to zero.
  ASSERT_EQ(ruk::MulConstImage_16s_C1Sfs(src, 12, 3, dst, 12, 6, 1, 31), StatusOk);
  EXPECT_EQ(dst[0], 0);
  ASSERT_EQ(ruk::MulConstImage_16s_C1Sfs(src, 12, 1, dst, 12, 6, 1, 0), StatusOk);
  EXPECT_EQ(std::memcmp(src, dst, 12), 0);
  EXPECT_EQ(ruk::MulConstImage_16s_C1Sfs(nullptr, 12, 1, dst, 12, 6, 1, 0), StatusNullPointer);
  EXPECT_EQ(ruk::MulConstImage_16s_C1Sfs(src, 12, 1, dst, 12, 0, 1, 0), StatusBadSize);
}

TEST(TrackerPlanes, ConversionAndScaling) {
  const uint16_t src[4] = {0, 1, 65535, 300};
  float f[4];
  ASSERT_EQ(ruk::ConvertImage_16u32f_C1(src, 4, f, 8, 2, 2), StatusOk);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[1], 1.0f);
  EXPECT_EQ(f[2], 65535.0f);
  EXPECT_EQ(f[3], 300.0f);
  EXPECT_EQ(ruk::ConvertImage_16u32f_C1(src, 0, f, 8, 2, 2), StatusBadStep);
  // Source and destination are the same buffer, so scaling must work in place; 300 / 32 = 9.375 is
  // exact in float.
  ASSERT_EQ(ruk::ScaleImage_32f_C1(f, 8, 0.03125f, f, 8, 2, 2), StatusOk);
  EXPECT_EQ(f[3], 9.375f);
  EXPECT_EQ(ruk::ScaleImage_32f_C1(f, 8, 1, nullptr, 8, 2, 2), StatusNullPointer);
}

TEST(TrackerPatches, ExtractorsWriteTheInterpolatedRectangleOnly) {
  rukt::Image<float> src(8, 6);
  src.Fill([](int x, int y, int) { return float(10 * y + x); });
  float dst[25];
  for (float& v : dst) v = -1;
  Point lo, hi;
  // The centre of a 5-wide window is index 2, so column x samples 0.5 - 2 + x: columns 0 and 1
  // fall left of the source, and 2 to 4 land on 0.5 to 2.5.
  ASSERT_EQ(ruk::ExtractTrackPatch_32f(src.data(), src.step(), src.size(), dst, 20, {5, 5}, {0.5f, 2.25f}, &lo, &hi),
            StatusOk);
  EXPECT_EQ(lo.x, 2);
  EXPECT_EQ(hi.x, 4);
  EXPECT_EQ(lo.y, 0);
  EXPECT_EQ(hi.y, 4);
  EXPECT_EQ(dst[0], -1) << "left of the range stays";
  EXPECT_FLOAT_EQ(dst[2], 3.0f);  // window (2, 0) samples the source at (0.5, 0.25)
  ASSERT_EQ(ruk::ExtractTrackPatch_32f(src.data(), src.step(), src.size(), dst, 20, {5, 5}, {-50, -50}, &lo, &hi),
            StatusOk);
  // A window wholly outside the source still succeeds and reports an empty range, with lo above
  // hi.
  EXPECT_GT(lo.x, hi.x);
  uint16_t d16[4] = {7, 7, 7, 7};
  rukt::Image<uint8_t> s8(4, 4);
  s8.Fill([](int x, int y, int) { return 20 * y + x; });
  // An even window centres between pixels: 1.5 - 0.5 = 1, so the samples fall on whole pixels 1
  // and 2, and factor -7 multiplies them by 128.
  ASSERT_EQ(
      ruk::ExtractTrackPatch_8u16u_Sfs(s8.data(), s8.step(), s8.size(), d16, 4, {2, 2}, {1.5f, 1.5f}, &lo, &hi, -7),
      StatusOk);
  EXPECT_EQ(d16[0], 21 * 128);
  EXPECT_EQ(d16[3], 42 * 128);
}

// The widest window, far to the left, puts its first sample at -2^31: every sample stands in for the first column.
TEST(WindowPlacement, TheWidestWindowFarLeftInterpolatesNothing) {
  for (const double start : {-double(INFINITY), double(NAN), -3e9, -2147483647.5})
    for (const int n : {1, 2, 5}) {
      const ruk::AxisPlacement a = ruk::PlaceAxis(start, INT32_MAX, n);
      // With lo at the window length and hi one below it, the interpolated range is empty.
      EXPECT_EQ(a.lo, INT32_MAX) << start << " " << n;
      EXPECT_EQ(a.hi, INT32_MAX - 1) << start << " " << n;
    }
}

}  // namespace
