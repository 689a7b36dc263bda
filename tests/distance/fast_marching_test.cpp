/*
 * Checks the fast marching distance map pixel by pixel against a slow model that keeps sweeping
 * the whole image, and against numbers that can be worked out by hand. Zero mask pixels are inside
 * and get 0 or a negative depth; nonzero ones are outside and get a positive distance. Model and
 * library run on the same mask and radius, the library through a helper that first asks for the
 * work buffer's size, and the two maps must agree. Further tests vary row widths, garbage in the
 * memory passed in, radii at the limits of the band, and the order in which bad arguments are
 * reported.
 */
#include <cfloat>
#include <cmath>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

// The value of an inside pixel that touches an outside one. It must differ from 0, because 0
// inside means that the band has not reached the pixel, yet it vanishes in sums: -1e-10f - 1
// rounds to -1 as a float.
constexpr float kEdge = -1e-10f;

// The map by full sweeps: every pixel of every row evaluated in every part, until a sweep changes nothing.
Image<float> Reference(const Image<uint8_t>& mask, float radius) {
  const int w = mask.width(), h = mask.height();
  // NaN opens the band but also makes limit NaN, so every comparison with limit fails: edges are
  // still marked and nothing deeper is kept. Radius 0 or -0 gives no band at all.
  const bool band = radius > 0 || std::isnan(radius);
  const double limit = -double(float(double(radius) + double(1e-5f)));
  Image<float> d(w, h);
  // When a and b differ by less than 1, this is the larger root t of (t - a)^2 + (t - b)^2 = 1, so
  // 1 and 1 give (2 + sqrt(2)) / 2 = 1.7071. Otherwise the nearer neighbour alone counts: 1 and
  // 2.5 give 2.
  const auto arrival = [](double a, double b) {
    const double diff = a - b;
    if (!(std::fabs(diff) >= 1)) return ((a + b) + std::sqrt(2.0 - diff * diff)) * 0.5;
    return std::min(a, b) + 1;
  };
  // kind: 0 keep, 1 edge, 2 candidate
  const auto evaluate = [&](bool inside, std::vector<double> n, int& kind) -> double {
    kind = 2;
    if (!inside) {
      // Negative depths of inside neighbours count as 0, so distances outside do not depend on the
      // radius.
      for (double& v : n) v = std::max(v, 0.0);
      return n.size() == 2 ? arrival(n[0], n[1]) : n[0] + 1;
    }
    // One outside neighbour settles the pixel as an edge, whatever the other neighbour holds.
    for (double v : n)
      if (v > 0) return kind = 1, 0.0;
    std::vector<double> reached;
    for (double v : n)
      if (v != 0) reached.push_back(v);
    // A neighbour of exactly 0 has no depth yet; if all are 0 there is nothing to extend the band
    // from.
    if (reached.empty()) return kind = 0, 0.0;
    if (reached.size() == 1) return reached[0] - 1;
    const double v = reached[0], hh = reached[1];
    // The same equation with its smaller root: the edge value and -0.7071 give (-0.7071 -
    // sqrt(1.5)) / 2 = -0.9659.
    if (std::fabs(v - hh) < 1) return ((v + hh) - std::sqrt(2.0 - (v - hh) * (v - hh))) * 0.5;
    return std::max(v, hh) - 1;
  };
  // Answers whether the value changed (an edge counting when edgeCounts).
  const auto apply = [&](int x, int y, std::vector<double> n, bool direct, bool rounded, bool edgeCounts) {
    const bool inside = mask.at(x, y) == 0;
    float& value = d.at(x, y);
    if (inside && !band) {
      if (direct) value = 0;
      return false;
    }
    int kind;
    const double c = evaluate(inside, n, kind);
    // With rounded set, the candidate is compared as the float that would be stored. A double
    // slightly below the stored float could otherwise count as a change in sweep after sweep while
    // the stored value stayed the same.
    const double compared = rounded ? double(float(c)) : c;
    if (direct) {
      // The first visit assigns without reading the old value, so the map needs no initial
      // contents.
      value = !inside ? float(c) : kind == 1 ? kEdge : kind == 2 && c >= limit ? float(c) : 0.0f;
      return false;
    }
    if (!inside) {
      if (compared < value) return value = float(c), true;
      return false;
    }
    // An edge is found again in every sweep, so it counts as a change in the first one only;
    // otherwise the sweeps would not end.
    if (kind == 1) return value = kEdge, edgeCounts;
    // A stored depth is replaced only by one nearer to 0. The stored 0 is tested apart because it
    // means no depth yet, and no negative candidate would exceed it.
    if (kind == 2 && (value == 0 || compared > value) && compared >= limit) return value = float(c), true;
    return false;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (y == 0 && x == 0)
        d.at(0, 0) = mask.at(0, 0) == 0 ? 0.0f : 999999.0f;
      else if (y == 0)
        apply(x, y, {d.at(x - 1, y)}, true, false, false);
      else if (x == 0)
        apply(x, y, {d.at(x, y - 1)}, true, false, false);
      else
        apply(x, y, {d.at(x, y - 1), d.at(x - 1, y)}, true, false, false);
    }
    // Goes back along the row with the right-hand neighbour. The last column has none and keeps
    // its forward value.
    for (int x = w - 2; x >= 0; --x)
      if (y == 0)
        apply(x, y, {d.at(x + 1, y)}, false, false, false);
      else
        apply(x, y, {d.at(x, y - 1), d.at(x + 1, y)}, false, false, false);
  }
  if (h == 1) return d;
  // Even sweeps climb, each row reading the one below; odd sweeps descend, reading the one above.
  // One quiet sweep ends the loop, whichever way it ran.
  for (int sweep = 0;; ++sweep) {
    const bool up = sweep % 2 == 0;
    bool any = false;
    for (int i = 0; i < h - 1; ++i) {
      const int y = up ? h - 2 - i : i + 1, v = up ? y + 1 : y - 1;
      for (int x = 0; x < w; ++x)
        any |= x == 0 ? apply(x, y, {d.at(x, v)}, false, true, sweep == 0)
                      : apply(x, y, {d.at(x, v), d.at(x - 1, y)}, false, true, sweep == 0);
      for (int x = w - 2; x >= 0; --x) any |= apply(x, y, {d.at(x, v), d.at(x + 1, y)}, false, true, sweep == 0);
    }
    if (!any) return d;
  }
}

// Runs the march on a block of exactly the size the library asked for, and returns its status so
// that failures can be tested too.
Status March(const Image<uint8_t>& mask, Image<float>& dst, float radius, size_t misalign = 7) {
  int size = -1;
  EXPECT_EQ(rukiFastMarchingGetBufferSize_8u32f_C1R(mask.size(), &size), StatusOk);
  Block buffer(size_t(size), misalign);
  return rukiFastMarching_8u32f_C1R(mask.data(), mask.step(), dst.data(), dst.step(), mask.size(), radius,
                                    buffer.bytes());
}

TEST(FastMarching, MatchesFullSweeps) {
  Rng rng(31);
  const float radii[] = {0.0f, 1.0f, 2.5f, 10.0f, 1e6f, NAN, -0.0f, INFINITY};
  for (int trial = 0; trial < 120; ++trial) {
    const int w = rng.Int(1, trial < 30 ? 6 : 60), h = rng.Int(1, trial < 30 ? 6 : 30);
    Image<uint8_t> mask(w, h, 1, rng.Int(0, 3));
    const int blobs = rng.Int(0, 4);
    mask.Fill([&](int, int, int) { return rng.Chance(0.02) ? 0 : 255; });
    for (int b = 0; b < blobs; ++b) {  // inside regions large enough for a band
      const int cx = rng.Int(0, w - 1), cy = rng.Int(0, h - 1), r = rng.Int(1, 8);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) mask.at(x, y) = 0;
    }
    // Now and then no pixel is inside, and the varied nonzero values must all count as outside.
    if (trial % 13 == 0) mask.Fill([&](int, int, int) { return rng.Int(1, 255); });
    const float radius = radii[rng.Int(0, 7)];
    Image<float> dst(w, h, 1, rng.Int(0, 2) * 4, 4);
    // Stale values in the destination must not show in the result.
    dst.Fill([&](int, int, int) { return rng.Real(-5, 5); });
    ASSERT_EQ(March(mask, dst, radius, size_t(rng.Int(0, 40))), StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, Reference(mask, radius))) << "trial " << trial << ", radius " << radius;
  }
}

// The bookkeeping that lets later sweeps skip what cannot change lays its flags out in rows of the width
// rounded up to 32: widths either side of those cuts, heights of one to a few rows, whole frames in the long
// sweep (a thresholded picture), each over a work buffer and a destination full of two kinds of garbage.
TEST(FastMarching, SweepsEveryCutOfTheBookkeeping) {
  std::vector<RoiSize> sizes;
  for (int h : {1, 2, 3, 7})
    for (int w : rukt::AroundCuts({1, 2, 3, 32, 64}, 65)) sizes.push_back({w, h});
  if (rukt::FullSweep())
    for (const RoiSize& frame : rukt::kWholeFrames) sizes.push_back(frame);
  Rng rng(59);
  const float radii[] = {0.0f, 2.5f, NAN};
  for (const RoiSize& size : sizes) {
    const bool frame = size.width > 100;
    Image<uint8_t> mask(size.width, size.height, 1, rng.Int(0, 3));
    if (frame) {
      mask.PhotoLike(rng);
      // Thresholds in place, which works because each pixel is computed from its own old value
      // alone.
      mask.Fill([&](int x, int y, int) { return mask.at(x, y) < 90 ? 0 : 255; });
    } else {
      mask.Fill([&](int, int, int) { return rng.Chance(0.15) ? 0 : rng.Int(1, 255); });
    }
    for (float radius : radii) {
      if (frame && radius != 2.5f) continue;
      const Image<float> expected = Reference(mask, radius);
      int bytes = -1;
      ASSERT_EQ(rukiFastMarchingGetBufferSize_8u32f_C1R(size, &bytes), StatusOk);
      for (int pattern = 1; pattern <= 2; ++pattern) {
        Block buffer(size_t(bytes), size_t(pattern * 9));
        rukt::FillGarbage(buffer.bytes(), buffer.size(), pattern);
        Image<float> dst(size.width, size.height, 1, 4 * pattern, 4);
        // The destination gets another pattern than the work buffer, and both rounds must give the
        // same expected map.
        for (int y = 0; y < size.height; ++y) rukt::FillGarbage(dst.row(y), size_t(size.width) * 4, pattern + 1);
        ASSERT_EQ(
            rukiFastMarching_8u32f_C1R(mask.data(), mask.step(), dst.data(), dst.step(), size, radius, buffer.bytes()),
            StatusOk);
        ASSERT_TRUE(rukt::SameImage(dst, expected))
            << size.width << "x" << size.height << ", radius " << radius << ", garbage " << pattern;
      }
    }
  }
}

TEST(FastMarching, WorkedExamples) {
  {
    Image<uint8_t> mask(10, 8);
    mask.Fill([](int x, int y, int) { return x == 4 && y == 3 ? 0 : 1; });
    Image<float> zero(10, 8), one(10, 8);
    ASSERT_EQ(March(mask, zero, 0.0f), StatusOk);
    ASSERT_EQ(March(mask, one, 1.0f), StatusOk);
    EXPECT_EQ(zero.at(4, 3), 0.0f);
    EXPECT_EQ(one.at(4, 3), kEdge);
    EXPECT_EQ(zero.at(5, 3), 1.0f);
    EXPECT_EQ(zero.at(4, 2), 1.0f);
    // Both direct neighbours hold 1, so this is the two-neighbour formula; (2, 2) then follows
    // from 1.7071 and 2 as 2.5453.
    EXPECT_EQ(zero.at(5, 4), float((2 + std::sqrt(2.0)) * 0.5));
    EXPECT_EQ(zero.at(6, 3), 2.0f);
    EXPECT_EQ(zero.at(4, 5), 2.0f);
    EXPECT_NEAR(zero.at(2, 2), 2.5453, 1e-4);
    for (int i = 0; i < 80; ++i) {
      // Index 34 is the inside pixel (4, 3), the one place where the two radii may differ.
      if (i == 34) continue;
      EXPECT_EQ(zero.at(i % 10, i / 10), one.at(i % 10, i / 10)) << i;
    }
  }
  {
    Image<uint8_t> mask(13, 12);
    mask.Fill([](int x, int y, int) { return x >= 3 && x < 10 && y >= 3 && y < 9 ? 0 : 1; });
    Image<float> one(13, 12), two(13, 12);
    ASSERT_EQ(March(mask, one, 1.0f), StatusOk);
    ASSERT_EQ(March(mask, two, 2.0f), StatusOk);
    EXPECT_EQ(one.at(3, 3), kEdge);
    EXPECT_EQ(one.at(9, 8), kEdge);
    EXPECT_NEAR(one.at(4, 4), -0.7071, 1e-4);
    EXPECT_NEAR(one.at(5, 4), -0.9659, 1e-4);
    EXPECT_NEAR(one.at(6, 4), -0.9994, 1e-4);
    // Both neighbours hold -0.9659, which gives -1.6730: too deep for radius 1, so the pixel stays
    // 0, but kept with radius 2 below.
    EXPECT_EQ(one.at(5, 5), 0.0f);
    EXPECT_NEAR(two.at(5, 5), -1.6730, 1e-4);
    EXPECT_NEAR(two.at(6, 5), -1.9580, 1e-4);
  }
  {
    Image<uint8_t> row(7, 1), column(1, 7);
    const uint8_t values[7] = {1, 0, 1, 1, 1, 1, 1};
    row.Fill([&](int x, int, int) { return values[x]; });
    column.Fill([&](int, int y, int) { return values[y]; });
    Image<float> r0(7, 1), r1(7, 1), c1(1, 7);
    ASSERT_EQ(March(row, r0, 0.0f), StatusOk);
    ASSERT_EQ(March(row, r1, 1.0f), StatusOk);
    ASSERT_EQ(March(column, c1, 1.0f), StatusOk);
    const float expected[7] = {1, kEdge, 1, 2, 3, 4, 5};
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(r0.at(i, 0), i == 1 ? 0.0f : expected[i]);
      EXPECT_EQ(r1.at(i, 0), expected[i]);
      EXPECT_EQ(c1.at(0, i), expected[i]);
    }
  }
  {
    Image<uint8_t> mask(6, 2);
    mask.Fill([](int x, int, int) { return x == 5 ? 1 : 0; });
    Image<float> ten(6, 2), nan(6, 2);
    ASSERT_EQ(March(mask, ten, 10.0f), StatusOk);
    ASSERT_EQ(March(mask, nan, NAN), StatusOk);
    const float deep[6] = {-4, -3, -2, -1, kEdge, 1}, flat[6] = {0, 0, 0, 0, kEdge, 1};
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(ten.at(i % 6, i / 6), deep[i % 6]) << i;
      EXPECT_EQ(nan.at(i % 6, i / 6), flat[i % 6]) << i;
    }
  }
  {
    Image<uint8_t> ones(5, 4), zeros(5, 4);
    ones.Fill([](int, int, int) { return 1; });
    zeros.Fill([](int, int, int) { return 0; });
    Image<float> far(5, 4), none(5, 4);
    ASSERT_EQ(March(ones, far, 0.0f), StatusOk);
    // With nothing inside, distances grow from the 999999 given to the top left pixel.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(far.at(x, 0), 999999.0f + x);
    EXPECT_EQ(far.at(0, 3), 1000002.0f);
    ASSERT_EQ(March(zeros, none, 3.0f), StatusOk);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(none.at(i % 5, i / 5), 0.0f);
  }
}

TEST(FastMarching, SizesAndBadArguments) {
  int size = -1;
  const struct {
    RoiSize roi;
    int expected;
  } sizes[] = {{{5, 3}, 1409}, {{32, 1}, 1335}, {{33, 1}, 2455}};
  for (const auto& c : sizes) {
    EXPECT_EQ(rukiFastMarchingGetBufferSize_8u32f_C1R(c.roi, &size), StatusOk);
    EXPECT_EQ(size, c.expected);
  }
  size = -1;
  // 40000 * 60000 is 2.4e9, above what an int holds. Failed queries must leave size alone, hence
  // the -1 set before.
  EXPECT_EQ(rukiFastMarchingGetBufferSize_8u32f_C1R({40000, 60000}, &size), StatusSizeOverflow);
  EXPECT_EQ(rukiFastMarchingGetBufferSize_8u32f_C1R({INT32_MAX, 1}, &size), StatusSizeOverflow);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(rukiFastMarchingGetBufferSize_8u32f_C1R({1, 0}, &size), StatusBadSize);
  EXPECT_EQ(rukiFastMarchingGetBufferSize_8u32f_C1R({1, 1}, nullptr), StatusNullPointer);
  uint8_t mask[16] = {}, buffer[4096];
  float dst[16];
  // Each call but the last two holds a bad radius besides its other fault, so the status shows
  // that pointers, sizes and steps are checked before the radius.
  EXPECT_EQ(rukiFastMarching_8u32f_C1R(mask, 4, dst, 16, {4, 4}, -1.0f, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiFastMarching_8u32f_C1R(mask, 4, dst, 16, {0, 4}, -1.0f, buffer), StatusBadSize);
  EXPECT_EQ(rukiFastMarching_8u32f_C1R(mask, 3, dst, 16, {4, 4}, -1.0f, buffer), StatusBadStep);
  EXPECT_EQ(rukiFastMarching_8u32f_C1R(mask, 4, dst, 15, {4, 2}, -1.0f, buffer), StatusBadStep);
  EXPECT_EQ(rukiFastMarching_8u32f_C1R(mask, 4, dst, 18, {4, 2}, -1.0f, buffer), StatusStepNotMultiple);
  EXPECT_EQ(rukiFastMarching_8u32f_C1R(mask, 4, dst, 16, {4, 4}, -1e-30f, buffer), StatusBadArgument);
  EXPECT_EQ(rukiFastMarching_8u32f_C1R(mask, 4, dst, 16, {4, 4}, -0.0f, buffer), StatusOk);
  for (float v : dst) EXPECT_EQ(v, 0.0f);
}

// The band along a row from its one outside pixel: -1e-10f beside it, then depths 1, 2, ... while they are at most
// the float nearest radius + 1e-5f. 1.99999f plus 1e-5f rounds to 2; the float below it does not reach 2.
TEST(FastMarching, RadiusAtTheEdgesOfTheBand) {
  Image<uint8_t> row(6, 1);
  row.Fill([](int x, int, int) { return x == 0 ? 1 : 0; });
  const float nan = NAN, inf = INFINITY;
  const struct {
    float radius;
    Status expected;
    float values[6];
  } cases[] = {
      {-0.0f, StatusOk, {1, 0, 0, 0, 0, 0}},
      {nan, StatusOk, {1, kEdge, 0, 0, 0, 0}},
      {FLT_TRUE_MIN, StatusOk, {1, kEdge, 0, 0, 0, 0}},
      {1.99999f, StatusOk, {1, kEdge, -1, -2, 0, 0}},
      {std::nextafter(1.99999f, 0.0f), StatusOk, {1, kEdge, -1, 0, 0, 0}},
      {inf, StatusOk, {1, kEdge, -1, -2, -3, -4}},
      {-FLT_TRUE_MIN, StatusBadArgument, {7, 7, 7, 7, 7, 7}},
      {-inf, StatusBadArgument, {7, 7, 7, 7, 7, 7}},
  };
  for (const auto& c : cases) {
    Image<float> dst(6, 1);
    // The 7 shows that a refused radius leaves the destination untouched.
    dst.Fill([](int, int, int) { return 7.0f; });
    ASSERT_EQ(March(row, dst, c.radius), c.expected) << c.radius;
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.at(x, 0), c.values[x]) << "radius " << c.radius << ", x " << x;
  }
}

}  // namespace
