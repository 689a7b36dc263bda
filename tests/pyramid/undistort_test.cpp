/*
 * Checks the lens undistortion functions, which either store the distorted position of each pixel
 * in two maps or resample an image at those positions, leaving pixels alone whose position falls
 * outside. Distort states the formula directly and is compared with a tolerance, while Distorted
 * and PlainRadial fix the order of operations and are compared without one. The map and image
 * checks run with and without the optional work buffer, whose size must be queried first for the
 * same region, and expect the same result. The last test pins the error codes and their order.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "pyramid/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Focal lengths, centre in pixels, two radial and two tangential coefficients, as Distort uses
// them. The radial functions take no p1 and p2, so lenses meant for them must leave both at zero,
// or the references would compute something else.
struct Lens {
  float fx, fy, cx, cy, k1, k2, p1, p2;
};

// The distorted position of (x, y), stated directly.
void Distort(const Lens& l, int x, int y, double& sx, double& sy) {
  // Offsets from the centre are divided by the focal lengths, and the polynomial works on that
  // scale. The shift is added to x and y, so zero coefficients give back the pixel itself. For fx
  // = 10, cx = 20, k1 = 3, k2 = 1 and a pixel at x = 30 on the centre row, r2 = 1, t = 4 and sx =
  // 30 + 10 * 4 = 70.
  const double dx = x - double(l.cx), dy = y - double(l.cy), xn = dx / l.fx, yn = dy / l.fy;
  const double r2 = xn * xn + yn * yn;
  const double t = l.k1 * r2 + l.k2 * r2 * r2 + 2 * double(l.p1) * yn + 2 * double(l.p2) * xn;
  sx = x + dx * t + double(l.fx) * l.p2 * r2;
  sy = y + dy * t + double(l.fy) * l.p1 * r2;
}

TEST(Undistort, MapsHoldTheDistortedPositions) {
  // The third lens shows that a negative focal length is accepted, and the last has no distortion
  // at all.
  const Lens lenses[] = {{300, 280, 20.5f, 11, 0.2f, -0.05f, 0, 0},
                         {250, 260, 18, 13, -0.3f, 0.1f, 0.01f, -0.02f},
                         {-200, 310, 19, 12, 0.1f, 0, 0, 0.03f},
                         {400, 400, 20, 12, 0, 0, 0, 0}};
  for (const Lens& l : lenses) {
    Image<float> mx(41, 23, 1, 8), my(41, 23, 1, 4), bx(41, 23), by(41, 23);
    int size = 0;
    ASSERT_EQ(rukiUndistortGetSize(mx.size(), &size), StatusOk);
    rukt::Block buffer(size_t(size), 5);
    ASSERT_EQ(rukiCreateMapCameraUndistort_32f_C1R(mx.data(), mx.step(), my.data(), my.step(), mx.size(), l.fx, l.fy,
                                                   l.cx, l.cy, l.k1, l.k2, l.p1, l.p2, nullptr),
              StatusOk);
    ASSERT_EQ(rukiCreateMapCameraUndistort_32f_C1R(bx.data(), bx.step(), by.data(), by.step(), bx.size(), l.fx, l.fy,
                                                   l.cx, l.cy, l.k1, l.k2, l.p1, l.p2, buffer.bytes()),
              StatusOk);
    EXPECT_TRUE(rukt::SameImage(mx, bx)) << "the buffer changes nothing";
    EXPECT_TRUE(rukt::SameImage(my, by));
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 41; ++x) {
        double sx, sy;
        Distort(l, x, y, sx, sy);
        // The only lens here with k1 = k2 = 0 has no tangential terms either. Adding one that does
        // would make these exact checks fail, and the condition would have to test p1 and p2 as
        // well.
        if (l.k1 == 0 && l.k2 == 0) {
          EXPECT_EQ(mx.at(x, y), float(x));
          EXPECT_EQ(my.at(x, y), float(y));
        }
        // The maps hold floats, whose spacing grows with the value, so the allowance grows with
        // the position.
        EXPECT_NEAR(mx.at(x, y), sx, 1e-5 * (1 + std::fabs(sx)));
        EXPECT_NEAR(my.at(x, y), sy, 1e-5 * (1 + std::fabs(sy)));
      }
  }
}

template <class T, int C, class Call>
void CheckRadial(Call call) {
  Rng rng(9);
  // The last lens is strong enough to push pixels far outside: (30, 12) maps to x = 70 in a source
  // 41 wide.
  const Lens lenses[] = {{30, 28, 20.5f, 11, 0.2f, -0.05f, 0, 0},
                         {25, 26, 18, 13, -0.3f, 0.1f, 0, 0},
                         {30, 30, 20, 12, 0, 0, 0, 0},
                         {10, 10, 20, 12, 3, 1, 0, 0}};
  for (const Lens& l : lenses) {
    Image<T> src(41, 23, C, 2 * int(sizeof(T)));
    src.Randomize(rng);
    // Floats are drawn again from a narrow range, so that the absolute tolerance of 1e-3 used
    // further down makes sense.
    if constexpr (std::is_floating_point_v<T>) src.Fill([&](int, int, int) { return T(rng.Real(-100, 100)); });
    Image<T> a(41, 23, C), b(41, 23, C, int(sizeof(T)));
    // The value 7 marks pixels that the call leaves unwritten, so both destinations must start out
    // the same.
    a.Fill([](int, int, int) { return T(7); });
    b.Fill([](int, int, int) { return T(7); });
    int size = 0;
    ASSERT_EQ(rukiUndistortGetSize(src.size(), &size), StatusOk);
    rukt::Block buffer(size_t(size), 1);
    ASSERT_EQ(call(src, a, l, nullptr), StatusOk);
    ASSERT_EQ(call(src, b, l, buffer.bytes()), StatusOk);
    EXPECT_TRUE(rukt::SameImage(a, b)) << "the buffer changes nothing";
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 41; ++x) {
        double sx, sy;
        Distort(l, x, y, sx, sy);
        // 40 and 22 are the last column and row, which interpolation needs as right and lower
        // neighbours. A position within 1e-9 of a limit counts as neither inside nor outside and
        // goes unchecked here, because a different order of operations may round it to the other
        // side.
        const bool inside = sx >= 1e-9 && sx < 40 - 1e-9 && sy >= 1e-9 && sy < 22 - 1e-9;
        const bool outside = !(sx >= -1e-9 && sx < 40 + 1e-9 && sy >= -1e-9 && sy < 22 + 1e-9);
        for (int c = 0; c < C; ++c) {
          if (outside) {
            EXPECT_EQ(a.at(x, y, c), T(7)) << x << "," << y;
          }
          if (!inside) continue;
          const int ix = int(sx), iy = int(sy);
          const double u = sx - ix, v = sy - iy;
          const double value = src.at(ix, iy, c) * (1 - u) * (1 - v) + src.at(ix + 1, iy, c) * u * (1 - v) +
                               src.at(ix, iy + 1, c) * (1 - u) * v + src.at(ix + 1, iy + 1, c) * u * v;
          // Positions are whole pixels for this lens, so both fractions are zero and the source
          // value must come back exactly.
          if (l.k1 == 0 && l.k2 == 0) {
            EXPECT_EQ(a.at(x, y, c), src.at(x, y, c));
          }
          // Integer results may be off by one, because a value close to a half can round either
          // way after slightly different arithmetic.
          EXPECT_NEAR(double(a.at(x, y, c)), std::is_floating_point_v<T> ? value : std::floor(value + 0.5),
                      std::is_floating_point_v<T> ? 1e-3 : 1.0)
              << x << "," << y << " channel " << c;
        }
      }
    // Without distortion these pixels land exactly on 40 or 22, in the gap between the inside and
    // outside checks above, so they need a check of their own.
    if (l.k1 == 0 && l.k2 == 0)
      for (int c = 0; c < C; ++c) {
        EXPECT_EQ(a.at(40, 5, c), T(7)) << "the last column stays unwritten";
        EXPECT_EQ(a.at(5, 22, c), T(7)) << "the last row stays unwritten";
      }
  }
}

// Wraps a resampling function in the signature that CheckRadial and SweepRadial call. The
// tangential coefficients are not passed on, and the destination's size serves as the region, so
// the source must be at least as large.
#define RADIAL(member)                                                                                        \
  [](auto& s, auto& d, const Lens& l, uint8_t* buf) {                                                         \
    return member(s.data(), s.step(), d.data(), d.step(), d.size(), l.fx, l.fy, l.cx, l.cy, l.k1, l.k2, buf); \
  }

TEST(Undistort, RadialResamplesInsidePixelsOnly) {
  CheckRadial<uint8_t, 1>(RADIAL(rukiUndistortRadial_8u_C1R));
  CheckRadial<uint8_t, 3>(RADIAL(rukiUndistortRadial_8u_C3R));
  CheckRadial<uint16_t, 1>(RADIAL(rukiUndistortRadial_16u_C1R));
  CheckRadial<uint16_t, 3>(RADIAL(rukiUndistortRadial_16u_C3R));
  CheckRadial<float, 1>(RADIAL(rukiUndistortRadial_32f_C1R));
  CheckRadial<float, 3>(RADIAL(rukiUndistortRadial_32f_C3R));
}

// The resampling and the maps, bit for bit: the distortion term formed from the column terms the work buffer
// holds (xn^2, (k1 + k2 xn^2) xn^2, dx; or xn, xn^2, dx with tangential terms) and the row's, then the definition's
// interpolation and rounding.
struct Position {
  double sx, sy;
};
Position Distorted(const Lens& l, int x, int y) {
  const double fx = l.fx, fy = l.fy, k1 = l.k1, k2 = l.k2, p1 = l.p1, p2 = l.p2;
  const double dx = x - double(l.cx), dy = y - double(l.cy), xn = dx / fx, yn = dy / fy, xn2 = xn * xn, yn2 = yn * yn;
  // -0.0 compares equal to 0 and takes this branch; a NaN coefficient does not, and goes on to the
  // general form.
  if (p1 == 0 && p2 == 0) {
    // Splits k1 * r2 + k2 * r2 * r2 into a column part, a row part and a cross term. With k1 = 3,
    // k2 = 1 and xn2 = yn2 = 1 that is 4 + 4 + 2 = 10, the same as 3 * 2 + 1 * 4. Regrouping the
    // sum can change the last bits and break the exact comparison.
    const double t = (k1 + k2 * xn2) * xn2 + (k1 + k2 * yn2) * yn2 + 2 * k2 * yn2 * xn2;
    return {x + dx * t, y + dy * t};
  }
  const double r2 = xn2 + yn2, t = k1 * r2 + k2 * r2 * r2 + 2 * p1 * yn + 2 * p2 * xn;
  return {x + dx * t + fx * p2 * r2, y + dy * t + fy * p1 * r2};
}

template <class T>
void PlainRadial(const Image<T>& src, Image<T>& dst, const Lens& l) {
  const int w = src.width(), h = src.height(), C = src.channels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Position p = Distorted(l, x, y);
      // Written as a negated condition so that a NaN position is skipped too. The strict upper
      // limits keep ix + 1 and iy + 1 inside the source, so an image one pixel wide or high gets
      // nothing written.
      if (!(p.sx >= 0 && p.sx < w - 1 && p.sy >= 0 && p.sy < h - 1)) continue;
      const int ix = int(p.sx), iy = int(p.sy);
      const double u = p.sx - ix, v = p.sy - iy;
      for (int c = 0; c < C; ++c) {
        const double s00 = src.at(ix, iy, c), s10 = src.at(ix + 1, iy, c), s01 = src.at(ix, iy + 1, c),
                     s11 = src.at(ix + 1, iy + 1, c);
        // A single channel blends vertically first and then across, while several channels use
        // four product weights. The two agree in exact arithmetic but can round differently, so
        // neither form can stand in for the other.
        const double value =
            C == 1 ? (s00 * (1 - v) + s01 * v) * (1 - u) + (s10 * (1 - v) + s11 * v) * u
                   : s00 * ((1 - u) * (1 - v)) + s10 * (u * (1 - v)) + s01 * ((1 - u) * v) + s11 * (u * v);
        // The integer types here are unsigned, so adding a half and truncating rounds to nearest,
        // with halves going up.
        if constexpr (std::is_floating_point_v<T>)
          dst.at(x, y, c) = T(value);
        else
          dst.at(x, y, c) = T(int(value + 0.5));
      }
    }
}

// Widths up to the runs in which positions are formed and across them, whole frames in the long sweep; with and
// without the work buffer, which holds two kinds of garbage before the call.
template <class T, int C, class Call>
void SweepRadial(Call call) {
  Rng rng(19);
  const std::vector<RoiSize> sizes = rukt::SweepSizes(8, {256, 512}, 6);
  for (size_t n = 0; n < sizes.size(); ++n) {
    // The extra row makes the region at least two high; with a single row no position could
    // satisfy sy < h - 1 and nothing would be resampled.
    const RoiSize roi{sizes[n].width, sizes[n].height + 1};
    // Focal lengths and centres scale with the region, which keeps the normalised coordinates
    // between -1 and 1 for narrow images and whole frames alike.
    const float span = float(std::max(roi.width, roi.height));
    // Then signed zeros, an infinite focal length (whose normalised columns are all zero) and a NaN coefficient.
    const Lens lenses[] = {{span, span * 1.1f, roi.width * 0.5f, roi.height * 0.45f, 0.2f, -0.05f, 0, 0},
                           {span * 0.8f, span, roi.width * 0.55f, roi.height * 0.5f, -0.3f, 0.1f, 0, 0},
                           {-span, span, roi.width * 0.5f, roi.height * 0.5f, 0, 0, 0, 0},
                           {span, span, -0.0f, -0.0f, -0.0f, -0.0f, 0, 0},
                           {INFINITY, span, roi.width * 0.5f, roi.height * 0.5f, 0.2f, -0.05f, 0, 0},
                           {span, span, roi.width * 0.5f, roi.height * 0.5f, 0.2f, NAN, 0, 0}};
    // The NaN coefficient makes every position NaN, so for that lens the reference keeps its fill
    // value throughout.
    const Lens& l = lenses[n % 6];
    const rukt::Picture picture = rukt::kPictures[n % 3];
    Image<T> src(roi.width, roi.height, C, int(sizeof(T)) * int(n % 3), sizeof(T) * (n % 4));
    rukt::Paint(src, picture, rng);
    Image<T> expected(roi.width, roi.height, C);
    expected.Fill([](int, int, int) { return T(7); });
    PlainRadial(src, expected, l);
    int size = 0;
    ASSERT_EQ(rukiUndistortGetSize(roi, &size), StatusOk);
    rukt::Block buffer(size_t(size), n % 32);
    for (int pattern : {0, 1, 2}) {
      rukt::FillGarbage(buffer.data(), buffer.size(), pattern + int(n));
      // A fresh destination for each pattern, so that pixels written by the previous call cannot
      // hide ones this call missed.
      Image<T> dst(roi.width, roi.height, C, int(sizeof(T)) * int(n % 2));
      dst.Fill([](int, int, int) { return T(7); });
      ASSERT_EQ(call(src, dst, l, pattern == 0 ? nullptr : buffer.bytes()), StatusOk);
      ASSERT_TRUE(rukt::SameImageUpToNaNs(dst, expected))
          << roi.width << "x" << roi.height << " channels " << C << " lens " << n % 6 << " " << rukt::Name(picture)
          << " buffer " << pattern;
    }
  }
}

TEST(Undistort, RadialMatchesThePlainResamplingAcrossItsRuns) {
  SweepRadial<uint8_t, 1>(RADIAL(rukiUndistortRadial_8u_C1R));
  SweepRadial<uint8_t, 3>(RADIAL(rukiUndistortRadial_8u_C3R));
  SweepRadial<uint16_t, 1>(RADIAL(rukiUndistortRadial_16u_C1R));
  SweepRadial<uint16_t, 3>(RADIAL(rukiUndistortRadial_16u_C3R));
  SweepRadial<float, 1>(RADIAL(rukiUndistortRadial_32f_C1R));
  SweepRadial<float, 3>(RADIAL(rukiUndistortRadial_32f_C3R));
}

TEST(Undistort, MapsMatchThePlainPositionsAcrossTheirRuns) {
  const std::vector<RoiSize> sizes = rukt::SweepSizes(8, {256, 512}, 4);
  for (size_t n = 0; n < sizes.size(); ++n) {
    const RoiSize roi = sizes[n];
    const float span = float(std::max(roi.width, roi.height));
    // Then signed zeros (a tangential coefficient of -0.0 counts as 0), infinities and a NaN.
    const Lens lenses[] = {{span, span, roi.width * 0.5f, roi.height * 0.5f, 0.2f, -0.05f, 0, 0},
                           {span, span * 0.9f, roi.width * 0.4f, roi.height * 0.6f, -0.3f, 0.1f, 0.01f, -0.02f},
                           {-span, span, roi.width * 0.5f, roi.height * 0.5f, 0.1f, 0, 0, 0.03f},
                           {span, span, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f},
                           {span, span, roi.width * 0.5f, roi.height * 0.5f, 0.1f, 0, -0.0f, 0.02f},
                           {INFINITY, span, roi.width * 0.5f, roi.height * 0.5f, 0.2f, -0.05f, 0.01f, 0},
                           {span, span, roi.width * 0.5f, roi.height * 0.5f, 0.2f, 0, NAN, INFINITY}};
    // With the infinite fx, fx * p2 is infinity times zero, so the whole x map is NaN while the y
    // map stays finite. The last lens gives NaN in both maps, which is why the comparison has to
    // allow for NaNs.
    const Lens& l = lenses[n % 7];
    Image<float> ex(roi.width, roi.height), ey(roi.width, roi.height);
    for (int y = 0; y < roi.height; ++y)
      for (int x = 0; x < roi.width; ++x) {
        const Position p = Distorted(l, x, y);
        // Only the finished position is narrowed to float; rounding an intermediate term sooner
        // could give a different map value.
        ex.at(x, y) = float(p.sx);
        ey.at(x, y) = float(p.sy);
      }
    int size = 0;
    ASSERT_EQ(rukiUndistortGetSize(roi, &size), StatusOk);
    rukt::Block buffer(size_t(size), n % 32);
    for (int pattern : {0, 1, 2}) {
      rukt::FillGarbage(buffer.data(), buffer.size(), pattern + int(n));
      Image<float> mx(roi.width, roi.height, 1, 4 * int(n % 2)), my(roi.width, roi.height, 1, 8);
      ASSERT_EQ(
          rukiCreateMapCameraUndistort_32f_C1R(mx.data(), mx.step(), my.data(), my.step(), roi, l.fx, l.fy, l.cx, l.cy,
                                               l.k1, l.k2, l.p1, l.p2, pattern == 0 ? nullptr : buffer.bytes()),
          StatusOk);
      ASSERT_TRUE(rukt::SameImageUpToNaNs(mx, ex)) << roi.width << "x" << roi.height << " lens " << n % 7;
      ASSERT_TRUE(rukt::SameImageUpToNaNs(my, ey)) << roi.width << "x" << roi.height << " lens " << n % 7;
    }
  }
}

TEST(Undistort, ReportsTheFirstBadArgument) {
  int size = 0;
  EXPECT_EQ(rukiUndistortGetSize({0, 0}, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiUndistortGetSize({0, 1}, &size), StatusBadSize);
  EXPECT_EQ(rukiUndistortGetSize({5, 1}, &size), StatusOk);
  EXPECT_EQ(size, 224);
  EXPECT_EQ(rukiUndistortGetSize({4, 1}, &size), StatusOk);
  EXPECT_EQ(size, 128);
  // The size computation overflows for this width. The variable still holds the 128 of the
  // previous call afterwards, so a failed query leaves its output alone.
  EXPECT_EQ(rukiUndistortGetSize({2147483647, 1}, &size), StatusSizeOverflow);
  EXPECT_EQ(size, 128);
  uint16_t px[16] = {};
  const uint16_t seven = 7;
  // The focal lengths are zero in this call and the next three, which is an error in itself, but
  // null pointers, sizes and steps are reported first.
  EXPECT_EQ(rukiUndistortRadial_16u_C1R(px, 4, nullptr, 4, {0, 0}, 0, 0, 0, 0, 0, 0, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiUndistortRadial_16u_C1R(px, 4, px, 4, {2, 0}, 0, 0, 0, 0, 0, 0, nullptr), StatusBadSize);
  EXPECT_EQ(rukiUndistortRadial_16u_C1R(px, 3, px, 4, {2, 2}, 0, 0, 0, 0, 0, 0, nullptr), StatusBadStep);
  EXPECT_EQ(rukiUndistortRadial_16u_C1R(px, 5, px, 6, {2, 2}, 0, 0, 0, 0, 0, 0, nullptr), StatusStepNotMultiple);
  // The source pointer refers to a single value, too little for a 2 x 2 image, so the zero focal
  // length has to be refused before any pixel is read.
  EXPECT_EQ(rukiUndistortRadial_16u_C1R(&seven, 4, px, 4, {2, 2}, 1, 0, 0, 0, 0, 0, nullptr), StatusBadArgument);
  // The zero fy is what fails here; a NaN fx on its own is accepted, as the 8-bit call below
  // shows.
  EXPECT_EQ(rukiUndistortRadial_16u_C1R(&seven, 4, px, 4, {2, 2}, NAN, 0, 0, 0, 0, 0, nullptr), StatusBadArgument);
  uint8_t b[16] = {};
  EXPECT_EQ(rukiUndistortRadial_8u_C1R(b, 3, b + 8, 3, {3, 2}, NAN, 1, 0, 0, 0, 0, nullptr), StatusOk)
      << "odd 8u steps and a NaN fx pass";
  float m[8];
  // Two floats need 8 bytes, so a step of 10 is long enough but not a multiple of 4.
  EXPECT_EQ(rukiCreateMapCameraUndistort_32f_C1R(m, 8, m + 2, 10, {2, 1}, 1, 1, 0, 0, 0, 0, 0, 0, nullptr),
            StatusStepNotMultiple);
  EXPECT_EQ(rukiCreateMapCameraUndistort_32f_C1R(m, 8, m + 2, 8, {2, 1}, 1, 0, 0, 0, 0, 0, 0, 0, nullptr),
            StatusBadArgument);
  // The 5 shows whether the map was touched: a focal length of -0.0 counts as zero, and the call
  // has to fail before it writes.
  m[0] = 5;
  EXPECT_EQ(rukiCreateMapCameraUndistort_32f_C1R(m, 8, m + 2, 8, {2, 1}, -0.0f, 1, 0, 0, 0, 0, 0, 0, nullptr),
            StatusBadArgument);
  EXPECT_EQ(m[0], 5);
  // An infinite focal length is accepted. Column 0 with its centre at 0 and no distortion maps to
  // 0, which replaces the 5.
  EXPECT_EQ(rukiCreateMapCameraUndistort_32f_C1R(m, 8, m + 2, 8, {2, 1}, 1, INFINITY, 0, 0, 0, 0, 0, 0, nullptr),
            StatusOk);
  EXPECT_EQ(m[0], 0);
}

}  // namespace
