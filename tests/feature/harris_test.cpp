// The Harris measure and line suppression against a plain statement: extended source, derivatives, products
// with their border, window means and the per-pixel formulas.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "harris_model.h"
#include "support/rukcv_test.h"

namespace {

using namespace harris_model;

using rukt::Block;
using rukt::Framed;
using rukt::Image;
using rukt::Rng;

// The draws come from one seeded sequence, so adding, removing or reordering one changes every
// later case of the calling test.
Operator RandomSetup(Rng& rng) {
  Operator s;
  const int types[] = {2, 5, 8};
  s.type = types[rng.Int(0, 2)];
  // Only type 2 is paired with 55 here. Chance is not called for the other types because && stops
  // first, so they use one draw fewer.
  s.mask = s.type == 2 && rng.Chance(0.5) ? 55 : 33;
  s.avgWnd = rng.Int(1, 6);
  const int kinds[] = {0, 1, 6};
  s.word = kinds[rng.Int(0, 2)];
  // Shifting 1 to 15 by 4 sets some of the bits 16 to 128; 15 gives 240, where all four sides are
  // read from memory. Word 6 already means that and gets no side bits.
  if (s.word != 6 && rng.Chance(0.5)) s.word |= rng.Int(1, 15) << 4;
  if (rng.Chance(0.2)) s.word |= 8;  // the bit of value 8 is ignored
  // A whole number from 0 to 255 survives the cast to uint8_t and keeps the model's derivative
  // sums exact.
  s.value = rng.Int(0, 255);
  return s;
}

TEST(HarrisCorner, MatchesTheDefinition) {
  Rng rng(17);
  for (int trial = 0; trial < 80; ++trial) {
    const Operator s = RandomSetup(rng);
    // Sizes go down to 1x1 while windows go up to 6, so in many trials the window is larger than
    // the image and every side's border rule is used at once.
    const int w = rng.Int(1, 24), h = rng.Int(1, 14);
    const float k = float(rng.Real(0.02, 0.2)), scale = float(rng.Real(0.5, 2));
    const bool bytes = rng.Chance(0.5);
    // The 5 matches the farthest read from memory: a window of 6 reaches 3 past the side, and the
    // 5x5 mask reaches 2 more. A wider window or mask needs a wider frame.
    Framed<uint8_t> b(w, h, 5);
    Framed<float> f(w, h, 5);
    for (auto& p : b.pixels) p = rng.Byte();
    // The float source repeats the byte source value for value, frame included, so the one byte
    // model below gives the expected result for both functions.
    for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = b.pixels[i];
    int size = 0;
    // The element type passed here has to go with the function called below: 1 with the 8u source,
    // 13 with the 32f one.
    ASSERT_EQ(rukiHarrisCornerGetBufferSize({w, h}, s.mask, s.avgWnd, bytes ? 1 : 13, 1, &size), StatusOk);
    Block buffer(size_t(size), rng.Int(0, 63));
    // The extra bytes come in multiples of 4, so that the step stays a multiple of the size of a
    // float.
    Image<float> dst(w, h, 1, 4 * rng.Int(0, 2));
    const Status status =
        bytes ? rukiHarrisCorner_8u32f_C1R(b.region(), b.step(), dst.data(), dst.step(), {w, h}, s.type, s.mask,
                                           s.avgWnd, k, scale, s.word, uint8_t(s.value), buffer.bytes())
              : rukiHarrisCorner_32f_C1R(f.region(), f.step(), dst.data(), dst.step(), {w, h}, s.type, s.mask, s.avgWnd,
                                         k, scale, s.word, float(s.value), buffer.bytes());
    ASSERT_EQ(status, StatusOk);
    // The model holds a reference to b, which must therefore outlive it.
    const Model<uint8_t> model{b, s};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float m[3];
        model.Means(x, y, m);
        // Equality is by bits, with no tolerance. The model's order of summation and its rounding
        // to float are therefore part of what is tested.
        ASSERT_TRUE(rukt::SameBits(dst.at(x, y), HarrisOf(m, s.avgWnd, k, scale)))
            << "trial " << trial << " type " << s.type << " mask " << s.mask << " window " << s.avgWnd << " word "
            << s.word << " at " << x << "," << y << ": " << dst.at(x, y);
      }
    ASSERT_TRUE(dst.PaddingIntact());
  }
}

TEST(HarrisCorner, RampsWindowsAndSteps) {
  // An 8-bit ramp I = x with central differences and a 3x3 window.
  Image<uint8_t> ramp(20, 12);
  // Every inner pixel has a central difference of (x + 1) - (x - 1) = 2 and no vertical change, so
  // A = 4 and B = C = 0 away from the sides.
  ramp.Fill([](int x, int, int) { return x; });
  Image<float> dst(20, 12);
  std::vector<uint8_t> buffer(200000);
  const auto run = [&](int type, int window, int word, uint8_t value) {
    return rukiHarrisCorner_8u32f_C1R(ramp.data(), ramp.step(), dst.data(), dst.step(), ramp.size(), type, 33, window,
                                      0.04f, 1, word, value, buffer.data());
  };
  ASSERT_EQ(run(8, 3, 1, 0), StatusOk);
  // With A = 4 the response is -0.04 * 4 * 4 * 81, where 81 is the window side to the fourth
  // power.
  EXPECT_FLOAT_EQ(dst.at(10, 5), -51.84f);
  // Column 0 has gx = 1 - 0 = 1, and the position left of it repeats that product. The mean is (1
  // + 1 + 4) / 3 = 2, giving -0.04 * 4 * 81.
  EXPECT_FLOAT_EQ(dst.at(0, 5), -12.96f);
  // The window covers columns 0 to 2, so the mean is (1 + 4 + 4) / 3 = 3, giving -0.04 * 9 * 81.
  EXPECT_FLOAT_EQ(dst.at(1, 5), -29.16f);
  // With the constant border the product left of column 0 is 0, so the mean is (0 + 1 + 4) / 3 =
  // 5/3 and the response -0.04 * 25/9 * 81 = -9.
  ASSERT_EQ(run(8, 3, 0, 0), StatusOk);
  EXPECT_NEAR(dst.at(0, 5), -9.0f, 0.5f);
  // A window of 1 has no averaging and a window factor of 1: -0.04 * 16 inside, and -0.04 * 1 at
  // both ends, where gx is 1.
  ASSERT_EQ(run(8, 1, 1, 0), StatusOk);
  EXPECT_FLOAT_EQ(dst.at(10, 5), -0.64f);
  EXPECT_FLOAT_EQ(dst.at(0, 5), -0.04f);
  EXPECT_FLOAT_EQ(dst.at(19, 5), -0.04f);
  // The 3x3 kernel weighs the difference of 2 by 1 + 2 + 1, so gx = 8, A = 64 and the response is
  // -0.04 * 4096 * 81.
  ASSERT_EQ(run(2, 3, 1, 0), StatusOk);
  EXPECT_FLOAT_EQ(dst.at(10, 5), -13271.04f);
  // Bit 8 of the border word is ignored, with every operator.
  Image<float> other(20, 12);
  for (int type : {2, 5, 8}) {
    ASSERT_EQ(run(type, 3, 1, 0), StatusOk);
    // The result is copied before the next run writes over dst.
    other = dst;
    ASSERT_EQ(run(type, 3, 9, 0), StatusOk);
    EXPECT_TRUE(rukt::SameImage(dst, other)) << type;
  }
  // A step of 0 repeats one row: the result of an image of equal rows.
  Image<uint8_t> rows(20, 12);
  // The value depends on x alone, so every row is the same and reading row 0 again and again must
  // give the same image.
  rows.Fill([](int x, int, int) { return x * x % 97; });
  ASSERT_EQ(rukiHarrisCorner_8u32f_C1R(rows.data(), rows.step(), other.data(), other.step(), rows.size(), 2, 55, 4,
                                       0.04f, 1, 1, 0, buffer.data()),
            StatusOk);
  ASSERT_EQ(rukiHarrisCorner_8u32f_C1R(rows.data(), 0, dst.data(), dst.step(), rows.size(), 2, 55, 4, 0.04f, 1, 1, 0,
                                       buffer.data()),
            StatusOk);
  EXPECT_TRUE(rukt::SameImage(dst, other));
  // A flat area below texture: every pixel whose window sees only flat source is exactly 0.
  Image<float> scene(40, 30);
  Rng rng(1);
  // 77.25 is exact in binary, so the differences of a flat area cancel to 0. A sum that still
  // carried rounding from the texture above would show up as a nonzero result.
  scene.Fill([&](int, int y, int) { return y < 10 ? float(rng.Real(0, 255)) : 77.25f; });
  Image<float> out(40, 30);
  ASSERT_EQ(rukiHarrisCorner_32f_C1R(scene.data(), scene.step(), out.data(), out.step(), scene.size(), 2, 55, 5, 0.04f,
                                     1, 1, 0, buffer.data()),
            StatusOk);
  // Row 15 reads 2 rows up for the window and 2 more for the mask, so row 11 at the highest, and
  // the texture ends with row 9.
  for (int y = 15; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(out.at(x, y), 0.0f) << x << "," << y;
}

// k and scale enter the response's products as they are: a flat window gives (+0.0 - 0 * k*0 - 0) * scale, whose
// sign is the scale's, and a NaN or an infinity in either makes a NaN.
TEST(HarrisCorner, SignedZeroAndNonFiniteConstants) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The ramp has A = 4 and B = C = 0, so its first factor is negative at k 0.04: times a scale of
  // -0.0 it gives +0.0, and times infinity -infinity. On the flat image 0 times infinity is NaN,
  // whichever of the two constants is infinite.
  const struct {
    float k, scale, flat, ramp;  // the flat image's response and the ramp's inner one (-51.84 at k 0.04, scale 1)
  } cases[] = {
      {0.04f, -0.0f, -0.0f, 0.0f}, {-0.0f, 1, 0.0f, 0.0f}, {0.04f, kInf, NAN, -kInf},
      {kInf, 1, NAN, -kInf},       {0.04f, NAN, NAN, NAN}, {NAN, 1, NAN, NAN},
  };
  Image<uint8_t> flat(20, 12), ramp(20, 12);
  flat.Fill([](int, int, int) { return 9; });
  ramp.Fill([](int x, int, int) { return x; });
  Image<float> dst(20, 12);
  std::vector<uint8_t> buffer(200000);
  for (const auto& c : cases)
    for (const bool isRamp : {false, true}) {
      const Image<uint8_t>& src = isRamp ? ramp : flat;
      ASSERT_EQ(rukiHarrisCorner_8u32f_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(), 8, 33, 3, c.k,
                                           c.scale, 1, 0, buffer.data()),
                StatusOk);
      const float expected = isRamp ? c.ramp : c.flat;
      // This pixel is far enough from every side that the border plays no part.
      const float got = dst.at(10, 5);
      // A NaN is accepted with any bits, while other values must match in every bit, so -0.0 and
      // 0.0 count as different.
      EXPECT_TRUE(std::isnan(expected) ? std::isnan(got) : rukt::SameBits(got, expected))
          << "k " << c.k << " scale " << c.scale << (isRamp ? " ramp " : " flat ") << got;
    }
}

// With a window of 300 the fourth power is 8,100,000,000, which the model computes in double.
TEST(HarrisCorner, LargeWindows) {
  // From a window of 256 on, avgWnd^4 no longer fits 32 bits.
  Framed<uint8_t> b(3, 2, 5);
  Rng rng(6);
  for (auto& p : b.pixels) p = rng.Byte();
  // Word 1 reads no side from memory, so the frame of 5 is enough despite the window: positions
  // outside repeat the products of the edge pixels.
  const Operator s{8, 33, 300, 1, 0};
  int size = 0;
  ASSERT_EQ(rukiHarrisCornerGetBufferSize({3, 2}, 33, 300, 1, 1, &size), StatusOk);
  Block buffer{size_t(size)};
  Image<float> dst(3, 2);
  ASSERT_EQ(rukiHarrisCorner_8u32f_C1R(b.region(), b.step(), dst.data(), dst.step(), {3, 2}, 8, 33, 300, 0.05f, 1e-9f,
                                       1, 0, buffer.bytes()),
            StatusOk);
  const Model<uint8_t> model{b, s};
  float m[3];
  // One pixel is enough work: the model evaluates 3 * 300 * 300 = 270,000 products for it.
  model.Means(1, 1, m);
  EXPECT_TRUE(rukt::SameBits(dst.at(1, 1), HarrisOf(m, 300, 0.05f, 1e-9f)));
}

TEST(HarrisCorner, ReportsTheFirstBadArgument) {
  float pixels[64] = {};
  float dst[64];
  uint8_t buffer[4096];
  // Most rows leave later arguments bad as well, so the expected status also fixes the order of
  // the checks. The "size" row, for example, has a bad step, filter type, mask, border and window
  // too, yet must report the size.
  const struct {
    const char* what;
    const float* src;
    RoiSize size;
    int step, type, mask, word, window;
    Status expected;
  } cases[] = {
      {"null", nullptr, {0, 0}, 2, 0, 0, 2, 0, StatusNullPointer},
      {"size", pixels, {0, 2}, 2, 0, 0, 2, 0, StatusBadSize},
      {"step multiple", pixels, {2, 2}, 2, 0, 0, 2, 0, StatusStepNotMultiple},
      {"filter type", pixels, {2, 2}, 8, 0, 0, 2, 0, StatusBadFilterType},
      {"mask", pixels, {2, 2}, 8, 5, 55, 2, 0, StatusBadMaskSize},
      {"border", pixels, {2, 2}, 8, 2, 55, 2, 0, StatusBadBorder},
      {"border 8 + 2", pixels, {2, 2}, 8, 2, 55, 10, 0, StatusBadBorder},
      {"window", pixels, {2, 2}, 8, 2, 55, 1, 0, StatusBadSize},
      {"negative step", pixels, {2, 2}, -8, 2, 55, 1, 1, StatusBadStep},
      {"in place", pixels, {2, 2}, 8, 2, 55, 1, 1, StatusInPlaceNotSupported},
      {"window too wide", pixels, {2, 2}, 8, 2, 55, 1, INT_MAX, StatusSizeOverflow},
      {"border 8 + 1, bits above 128", pixels, {2, 2}, 8, 2, 55, 8 | 1 | 256 | INT_MIN, 1, StatusOk},
  };
  for (const auto& c : cases) {
    // The fill is renewed for each case, so that a value written by one case cannot pass for
    // output of the next.
    std::fill(dst, dst + 64, -7.0f);
    // The first letter of the name picks the destination: only "in place" starts with an i and
    // writes to its own source. Another name with that initial would do the same.
    EXPECT_EQ(rukiHarrisCorner_32f_C1R(c.src, c.step, c.what[0] == 'i' ? pixels : dst, 8, c.size, c.type, c.mask,
                                       c.window, 0.04f, 1, c.word, 0, buffer),
              c.expected)
        << c.what;
    // A refused call must leave dst as it was, and an accepted one must write it: the zero image
    // gives 0, not -7.
    EXPECT_EQ(dst[0] == -7.0f, c.expected != StatusOk) << c.what;
  }
  const uint8_t bytes[64] = {};
  EXPECT_EQ(rukiHarrisCorner_8u32f_C1R(bytes, 3, dst, 8, {2, 2}, 2, 33, 1, 0.04f, 1, 1, 0, buffer), StatusOk)
      << "an 8-bit source step need not be a multiple of 4";
  int size = 0;
  // The sizes are compared exactly and must be the same for both functions, so a change to the
  // layout of the working buffer has to be followed by new numbers here.
  const struct {
    RoiSize roi;
    int mask, window, type, expected;
  } sizes[] = {{{640, 480}, 33, 3, 13, 155152},
               {{640, 480}, 55, 5, 1, 159980},
               {{20, 10}, 33, 3, 13, 6976},
               {{1, 1}, 33, 1, 13, 348}};
  for (const auto& s : sizes) {
    ASSERT_EQ(rukiHarrisCornerGetBufferSize(s.roi, s.mask, s.window, s.type, 1, &size), StatusOk);
    EXPECT_EQ(size, s.expected) << s.roi.width << "x" << s.roi.height;
    ASSERT_EQ(rukiLineSuppressionGetBufferSize(s.roi, s.mask, s.window, s.type, 1, &size), StatusOk);
    EXPECT_EQ(size, s.expected);
  }
  // A negative window of any depth is the mask's refusal, also where tiles or strips would be formed from it; a
  // window too wide for 32-bit tile arithmetic still reports the overflow.
  for (const int window : {-1, -20, std::numeric_limits<int>::min()})
    for (const RoiSize roi : {RoiSize{4, 4}, RoiSize{640, 480}})
      EXPECT_EQ(rukiHarrisCornerGetBufferSize(roi, 33, window, 13, 1, &size), StatusBadMaskSize) << window;
  EXPECT_EQ(rukiHarrisCornerGetBufferSize({2000000000, 2000000000}, 33, 300000000, 1, 1, &size), StatusSizeOverflow);
  // A window of 0 is a bad size, unlike a negative one. With mask 44 in the next call the same
  // window reports the mask, which shows that the mask is checked first.
  EXPECT_EQ(rukiHarrisCornerGetBufferSize({4, 4}, 33, 0, 13, 1, &size), StatusBadSize);
  EXPECT_EQ(rukiHarrisCornerGetBufferSize({4, 4}, 44, 0, 13, 1, &size), StatusBadMaskSize);
  EXPECT_EQ(rukiHarrisCornerGetBufferSize({4, 4}, 33, 3, 7, 1, &size), StatusBadElementType);
  EXPECT_EQ(rukiHarrisCornerGetBufferSize({4, 4}, 33, 3, 1, 3, &size), StatusBadChannelCount);
  EXPECT_EQ(rukiHarrisCornerGetBufferSize({4, 4}, 33, 3, 1, 1, nullptr), StatusNullPointer);
}

TEST(LineSuppression, MatchesTheDefinitionAndTheStepFixture) {
  Rng rng(23);
  for (int trial = 0; trial < 60; ++trial) {
    const Operator s = RandomSetup(rng);
    const int w = rng.Int(1, 24), h = rng.Int(1, 14);
    Framed<uint8_t> b(w, h, 5);
    // About half of the pixels are 100, which makes flat neighbourhoods with zero means common
    // next to textured ones.
    for (auto& p : b.pixels) p = rng.Chance(0.5) ? 100 : rng.Byte();
    Image<uint8_t> feature(w, h), dst(w, h, 1, rng.Int(0, 3));
    feature.Fill([&](int, int, int) { return rng.Byte(); });
    // Comparisons with NaN are false, so in these trials every feature has to be kept.
    const float threshold = rng.Chance(0.1) ? NAN : float(rng.Real(0, 40));
    int size = 0;
    ASSERT_EQ(rukiLineSuppressionGetBufferSize({w, h}, s.mask, s.avgWnd, 1, 1, &size), StatusOk);
    Block buffer(size_t(size), rng.Int(0, 63));
    ASSERT_EQ(
        rukiLineSuppression_8u_C1R(b.region(), b.step(), feature.data(), feature.step(), dst.data(), dst.step(), {w, h},
                                   s.type, s.mask, s.avgWnd, threshold, s.word, uint8_t(s.value), buffer.bytes()),
        StatusOk);
    const Model<uint8_t> model{b, s};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float m[3];
        model.Means(x, y, m);
        const double A = m[0], B = m[1], C = m[2];
        // The ratio test is multiplied out, so a determinant of 0 needs no special case: a flat
        // window has 0 > 0 and is kept, while a pure edge has a positive square on the left and is
        // removed.
        const bool line = (A + C) * (A + C) > (A * C - B * B) * double(threshold);
        ASSERT_EQ(dst.at(x, y), line ? 0 : feature.at(x, y)) << "trial " << trial << " at " << x << "," << y;
      }
  }
  // A vertical step between columns 7 and 8.
  Image<uint8_t> step(16, 8), feature(16, 8), dst(16, 8);
  // The central difference is 150 at columns 7 and 8 and 0 elsewhere. A window of 3 spreads that
  // to columns 6 to 9, which are the ones cleared.
  step.Fill([](int x, int, int) { return x < 8 ? 50 : 200; });
  feature.Fill([](int, int, int) { return 255; });
  std::vector<uint8_t> buffer(100000);
  ASSERT_EQ(rukiLineSuppression_8u_C1R(step.data(), step.step(), feature.data(), feature.step(), dst.data(), dst.step(),
                                       step.size(), 8, 33, 3, 10, 1, 0, buffer.data()),
            StatusOk);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(dst.at(x, y), x >= 6 && x <= 9 ? 0 : 255) << x << "," << y;
  // The edge has A*C - B*B = 0: an infinite threshold makes its test unordered, and it is kept; any finite one,
  // however far below 4, removes it.
  for (const float threshold : {4.0f, 0.0f, -1e30f, -INFINITY, INFINITY, NAN}) {
    ASSERT_EQ(rukiLineSuppression_8u_C1R(step.data(), step.step(), feature.data(), feature.step(), dst.data(),
                                         dst.step(), step.size(), 8, 33, 3, threshold, 1, 0, buffer.data()),
              StatusOk);
    EXPECT_EQ(dst.at(7, 4), std::isfinite(threshold) ? 0 : 255) << threshold;
    // Column 2 sees only flat source, so the test is 0 > 0 or unordered and the feature stays for
    // every threshold.
    EXPECT_EQ(dst.at(2, 4), 255) << threshold;
  }
  // The destination may not be the feature image, but the next call shows that the source and the
  // feature image may be the same.
  EXPECT_EQ(rukiLineSuppression_8u_C1R(step.data(), step.step(), feature.data(), feature.step(), feature.data(),
                                       dst.step(), step.size(), 8, 33, 3, 10, 1, 0, buffer.data()),
            StatusInPlaceNotSupported);
  EXPECT_EQ(rukiLineSuppression_8u_C1R(step.data(), step.step(), step.data(), step.step(), dst.data(), dst.step(),
                                       step.size(), 8, 33, 3, 10, 1, 0, buffer.data()),
            StatusOk);
  EXPECT_EQ(rukiLineSuppression_8u_C1R(step.data(), step.step(), feature.data(), -1, dst.data(), dst.step(),
                                       step.size(), 8, 33, 3, 10, 1, 0, buffer.data()),
            StatusBadStep);
}

}  // namespace
