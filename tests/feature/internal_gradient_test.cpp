// Gradient planes, magnitudes and the vector arc tangent.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "feature/gradient.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Framed;
using rukt::Rng;

// Runs the vector function on a single element. The other tests here use it as their reference for
// angles. A failed status is only recorded, because a function that returns a value cannot use the
// fatal form of the check.
float Atan2(float y, float x) {
  float r;
  EXPECT_EQ(ruk::Atan2Vector_32f(&y, &x, &r, 1), StatusOk);
  return r;
}

TEST(Atan2Vector, SpecialValuesAndRanges) {
  const float inf = INFINITY;
  const struct {
    float y, x;
    double expected;
  } cases[] = {
      {+0.0f, -0.0f, 3.1415927410125732},
      {-0.0f, -0.0f, -3.1415927410125732},
      {+0.0f, +0.0f, 0.0},
      {1, 0, 1.5707963705062866},
      {inf, -inf, 2.3561944961547852},
      {-inf, inf, -0.78539818525314331},
      {1, inf, 0.0},
      {-1, -inf, -3.1415927410125732},
      {inf, 5, 1.5707963705062866},
      {1, -1152921504606846976.0f, 3.1415927410125732},
      {1152921504606846976.0f, -1, 1.5707963705062866},
      {1.4e-45f, 1e-40f, 1.4013060535944533e-05},
  };
  for (const auto& c : cases) {
    const float r = Atan2(c.y, c.x);
    // The expected doubles narrow to float without loss of meaning, and comparing bits tells -0.0
    // from +0.0, which == would not.
    EXPECT_TRUE(rukt::SameBits(r, float(c.expected))) << c.y << ", " << c.x << " gave " << r;
  }
  // -0.0f == 0.0f is true, so the sign has to be read separately.
  EXPECT_TRUE(std::signbit(Atan2(-0.0f, 0.0f)));
  EXPECT_TRUE(std::isnan(Atan2(NAN, 1)));
  float out = 7;
  // All pointers are null here too, so this also fixes that the length is checked before the
  // pointers.
  EXPECT_EQ(ruk::Atan2Vector_32f(nullptr, nullptr, nullptr, 0), StatusBadSize);
  const float one = 1;
  EXPECT_EQ(ruk::Atan2Vector_32f(&one, &one, nullptr, 1), StatusNullPointer);
  EXPECT_EQ(out, 7);
  // Random operands over many exponents: the float nearest the exact value.
  Rng rng(4);
  for (int i = 0; i < 20000; ++i) {
    // Exponents from -80 to 80 on both operands let y / x go far past the float range in both
    // directions, so a quotient formed in float would overflow or vanish.
    const float y = float(rng.Real(-1, 1) * std::ldexp(1.0, rng.Int(-80, 80)));
    const float x = float(rng.Real(-1, 1) * std::ldexp(1.0, rng.Int(-80, 80)));
    ASSERT_TRUE(
        rukt::SameBits(Atan2(y, x), float(std::atan2(static_cast<long double>(y), static_cast<long double>(x)))))
        << y << ", " << x;
  }
  // The 16-bit front end converts first, in blocks.
  std::vector<int16_t> gy(150), gx(150);
  std::vector<float> angles(150);
  // The pairs run from (-3000, 2000) to (2513, -2321). gx turns negative at i = 69 and gy positive
  // at i = 82, so three quadrants are visited, and 150 elements do not fill a whole number of
  // blocks of 64.
  for (int i = 0; i < 150; ++i) gy[size_t(i)] = int16_t(i * 37 - 3000), gx[size_t(i)] = int16_t(2000 - i * 29);
  ruk::Atan2Vector_16s32f(gy.data(), gx.data(), angles.data(), 150);
  for (int i = 0; i < 150; ++i) ASSERT_EQ(angles[size_t(i)], Atan2(gy[size_t(i)], gx[size_t(i)]));
}

TEST(Magnitudes, ExactAndRounded) {
  const int16_t gx[] = {3, 1, 1, 2, 30000, -5, -32768};
  const int16_t gy[] = {4, 1, 2, 3, 30000, 7, -32768};
  int16_t l2[7];
  uint16_t l1[7];
  ASSERT_EQ(ruk::MagnitudeL2_16s(gx, gy, l2, 7), StatusOk);
  ruk::MagnitudeL1_16s(gx, gy, l1, 7);
  // The L2 form rounds to nearest and saturates: (1, 1) gives 1.41 and so 1, (2, 3) gives 3.61 and
  // so 4, and (30000, 30000) gives about 42426, which is held at 32767.
  const int16_t expectedL2[] = {5, 1, 2, 4, 32767, 9, 32767};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(l2[i], expectedL2[i]) << i;
  EXPECT_EQ(l1[5], 12);
  // The L1 form wraps instead of saturating: 32768 + 32768 = 65536, which is 0 in 16 bits.
  EXPECT_EQ(l1[6], 0);
  // The nearest integer over a range, with no ties.
  for (int a = -300; a <= 300; a += 7)
    for (int b = -300; b <= 300; b += 11) {
      const int16_t x = int16_t(a), y = int16_t(b);
      int16_t m;
      ruk::MagnitudeL2_16s(&x, &y, &m, 1);
      // A tie would need a root of k + 0.5, whose square k * k + k + 0.25 is not an integer, so a
      // sum of two integer squares never produces one and the rounding mode cannot matter.
      ASSERT_EQ(m, int16_t(std::lround(std::sqrt(double(a * a + b * b))))) << a << "," << b;
    }
  const float fx[] = {3, NAN, 1e20f}, fy[] = {4, 1, 1e20f};
  float f[3];
  ASSERT_EQ(ruk::MagnitudeL2_32f(fx, fy, f, 3), StatusOk);
  EXPECT_EQ(f[0], 5.0f);
  EXPECT_TRUE(std::isnan(f[1]));
  // The sum of squares is narrowed to float before the root. 2e40 is past the float range, so the
  // expected magnitude is infinity although the true length, about 1.4e20, would fit.
  EXPECT_EQ(f[2], float(std::sqrt(double(float(2e40)))));
  EXPECT_EQ(ruk::MagnitudeL2_32f(fx, fy, nullptr, 1), StatusNullPointer);
  EXPECT_EQ(ruk::MagnitudeL2_32f(fx, fy, f, 0), StatusBadSize);
  ruk::MagnitudeL1_32f(fx, fy, f, 1);
  EXPECT_EQ(f[0], 7.0f);
}

// ---- Planes -------------------------------------------------------------------------------------------------

template <class T>
double Pixel(const Framed<T>& f, int x, int y, int word, T value) {
  // Gives the value a kernel should see at (x, y), which may lie outside the region. The low four
  // bits of the word choose the border kind; 16, 32, 64 and 128 mark the top, bottom, left and
  // right sides as having real pixels beyond them. Kind 6, or all four flags, reads real pixels
  // everywhere.
  const int kind = word & 15;
  const bool all = kind == 6 || (word & 240) == 240;
  bool constant = false;
  const auto side = [&](int i, int n, int lowFlag, int highFlag) {
    if (i >= 0 && i < n) return i;
    if (all || (i < 0 && (word & lowFlag)) || (i >= n && (word & highFlag))) return i;
    // One constant axis makes the whole pixel constant. With word 16, (0, -1) reads the real pixel
    // above, but (-1, -1) gives the border value because the left side has no flag.
    if (kind == 0) constant = true;
    // Under kind 0 the clamped index is not used for the result, but it keeps the function total;
    // for kind 1 it repeats the nearest edge pixel.
    return std::clamp(i, 0, n - 1);
  };
  const int yy = side(y, f.h, 16, 32), xx = side(x, f.w, 64, 128);
  return constant ? double(value) : double(f.at(xx, yy));
}

// Both gradient functions of one kernel on a w x h region against the kernels' sums, with magnitude and angle;
// each call twice over two garbage patterns in its buffer. `extreme` takes pixels from the ends of the range and,
// for floats, infinities, NaNs, both zeros and subnormals; a NaN may then come out of either operand of a sum.
void CheckGradients(Rng& rng, bool scharr, int mask, int w, int h, int word, int norm, bool extreme) {
  const int r = mask == 33 ? 1 : 2;
  const bool integral = rng.Chance(0.5);
  const float specials[] = {NAN, INFINITY, -INFINITY, 0.0f, -0.0f, 1e-45f, -1e-39f, 3e38f, -3e38f};
  const bool zeros = rng.Chance(extreme ? 0.5 : 0.2);  // only +0.0 and -0.0, where a lost sign shows
  // The margin of 2 matches the reach of the 5x5 kernel, so sides that read real pixels stay
  // inside the frame.
  Framed<float> f(w, h, 2);
  f.Fill([&] {
    if (zeros) return rng.Chance(0.5) ? -0.0f : 0.0f;
    if (extreme && rng.Chance(0.15)) return specials[rng.Int(0, 8)];
    return integral ? float(rng.Int(0, 255)) : float(rng.Real(-100, 100));
  });
  Framed<uint8_t> b(w, h, 2);
  // Runs of 0 and 255 push the sums towards their limits. The largest 5x5 derivative is 16 * 3 *
  // 255 = 12240, so even the sum of two absolute derivatives fits in 16 bits.
  b.Fill([&] { return extreme && rng.Chance(0.7) ? rng.Int(0, 1) * 255 : rng.Int(0, 255); });
  const float fvalue = zeros                        ? (rng.Chance(0.7) ? -0.0f : 0.0f)
                       : extreme && rng.Chance(0.5) ? specials[rng.Int(0, 8)]
                                                    : float(rng.Real(-50, 50));
  const uint8_t bvalue = rng.Byte();
  int size32 = 0, size8 = 0;
  ASSERT_EQ(ruk::GradientPlanesGetBufferSize(w, h, mask, 13, 1, &size32), StatusOk);
  ASSERT_EQ(ruk::GradientPlanesGetBufferSize(w, h, mask, 1, 1, &size8), StatusOk);
  rukt::Block buffer32(size_t(size32), 4 * size_t(rng.Int(0, 3))), buffer8(size_t(size8), 2 * size_t(rng.Int(0, 3)));
  // Outside extreme runs the bits must agree exactly; in them any NaN matches any other, since its
  // payload depends on operand order.
  const auto same = [&](float x, float y) {
    return rukt::SameBits(x, y) || (extreme && std::isnan(x) && std::isnan(y));
  };
  const std::string where = std::string(scharr ? "Scharr" : "Sobel") + " mask " + std::to_string(mask) + " " +
                            std::to_string(w) + "x" + std::to_string(h) + " word " + std::to_string(word) + " norm " +
                            std::to_string(norm);
  for (const int pattern : {2, 3}) {
    // Filling the buffer with different garbage exposes a result that depends on scratch memory
    // the call did not write first.
    rukt::FillGarbage(buffer32.data(), buffer32.size(), pattern);
    rukt::FillGarbage(buffer8.data(), buffer8.size(), pattern);
    std::vector<float> gx(size_t(w) * h), gy(gx.size()), mag(gx.size()), angle(gx.size());
    std::vector<int16_t> bx(gx.size()), by(gx.size()), bmag(gx.size());
    std::vector<float> bangle(gx.size());
    const auto f32 = scharr ? ruk::GradientPlanesBorderScharr_32f_C1R : ruk::GradientPlanesBorderSobel_32f_C1R;
    const auto f8 = scharr ? ruk::GradientPlanesBorderScharr_8u16s_C1R : ruk::GradientPlanesBorderSobel_8u16s_C1R;
    ASSERT_EQ(f32(f.region(), 4 * f.pitch, gx.data(), 4 * w, gy.data(), 4 * w, mag.data(), 4 * w, angle.data(), 4 * w,
                  {w, h}, mask, norm, word, fvalue, buffer32.data()),
              StatusOk);
    // The border value carries extra high bits that the model leaves out, so the call has to use
    // only the low eight.
    ASSERT_EQ(f8(b.region(), b.pitch, bx.data(), 2 * w, by.data(), 2 * w, bmag.data(), 2 * w, bangle.data(), 4 * w,
                 {w, h}, mask, norm, word, bvalue | 0x1200, buffer8.data()),
              StatusOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = size_t(y) * w + x;
        // 8u: the exact sums.
        const int s3[] = {1, 2, 1}, c3[] = {3, 10, 3}, s5[] = {1, 4, 6, 4, 1}, d3[] = {-1, 0, 1},
                  d5[] = {-1, -2, 0, 2, 1};
        const int* smooth = scharr ? c3 : r == 1 ? s3 : s5;
        const int* diff = r == 1 ? d3 : d5;
        int ix = 0, iy = 0;
        for (int dy = -r; dy <= r; ++dy)
          for (int dx = -r; dx <= r; ++dx) {
            const int p = int(Pixel(b, x + dx, y + dy, word, bvalue));
            // The two kernels have opposite signs in x: Scharr takes right minus left, Sobel left
            // minus right. In y both take below minus above.
            ix += (scharr ? 1 : -1) * smooth[dy + r] * diff[dx + r] * p;
            iy += diff[dy + r] * smooth[dx + r] * p;
          }
        ASSERT_EQ(bx[i], ix) << where << " garbage " << pattern << " at " << x << "," << y;
        ASSERT_EQ(by[i], iy) << where << " garbage " << pattern << " at " << x << "," << y;
        // Norm 2 is the sum of absolute values; the other norm used here, 4, is the rounded
        // Euclidean length.
        const int expectedMag = norm == 2 ? std::abs(ix) + std::abs(iy) : int(std::lround(std::hypot(ix, iy)));
        ASSERT_EQ(bmag[i], expectedMag) << where << " at " << x << "," << y;
        ASSERT_EQ(bangle[i], Atan2(float(iy), float(ix))) << where << " at " << x << "," << y;
        // 32f: the column sums in double (3x3) or rounded to float (5x5).
        const auto px = [&](int dx, int dy) { return Pixel(f, x + dx, y + dy, word, fvalue); };
        double ex, ey;
        if (r == 1) {
          // The brackets fix the order of the additions. Float sums are not associative, so a
          // regrouped formula could differ in the last bit and fail the comparison.
          const auto col = [&](int dx) {
            return scharr ? (3.0 * px(dx, -1) + 10.0 * px(dx, 0)) + 3.0 * px(dx, 1)
                          : (px(dx, -1) + 2.0 * px(dx, 0)) + px(dx, 1);
          };
          const auto dif = [&](int dx) { return px(dx, 1) - px(dx, -1); };
          // The Sobel difference is written the other way round rather than negated: two equal
          // columns give +0.0 either way, whereas a negated difference would give -0.0.
          ex = scharr ? col(1) - col(-1) : col(-1) - col(1);
          ey = scharr ? (3.0 * dif(-1) + 10.0 * dif(0)) + 3.0 * dif(1) : (dif(-1) + 2.0 * dif(0)) + dif(1);
        } else {
          const auto col = [&](int dx) {
            // Each 5x5 column is rounded to float before the columns are combined, unlike the 3x3
            // case, which rounds only once at the end.
            return double(float((((px(dx, -2) + 4.0 * px(dx, -1)) + 6.0 * px(dx, 0)) + 4.0 * px(dx, 1)) + px(dx, 2)));
          };
          const auto dif = [&](int dx) {
            return double(float((px(dx, 2) - px(dx, -2)) + 2.0 * (px(dx, 1) - px(dx, -1))));
          };
          ex = (col(-2) - col(2)) + 2.0 * (col(-1) - col(1));
          ey = ((dif(-2) + dif(2)) + 4.0 * (dif(-1) + dif(1))) + 6.0 * dif(0);
        }
        ASSERT_TRUE(same(gx[i], float(ex))) << where << " garbage " << pattern << " at " << x << "," << y;
        ASSERT_TRUE(same(gy[i], float(ey))) << where << " garbage " << pattern << " at " << x << "," << y;
        // Magnitude and angle are taken from the stored float derivatives, not from ex and ey, so
        // they include that rounding. The sum of squares is rounded to float again before the root
        // and can become infinite there.
        const double l2 = std::sqrt(double(float(double(gx[i]) * gx[i] + double(gy[i]) * gy[i])));
        const float expectedF = norm == 2 ? float(double(std::fabs(gx[i])) + std::fabs(gy[i])) : float(l2);
        ASSERT_TRUE(same(mag[i], expectedF)) << where << " at " << x << "," << y;
        ASSERT_TRUE(same(angle[i], Atan2(gy[i], gx[i]))) << where << " at " << x << "," << y;
      }
  }
}

// Draws a border word. Kind 6 already reads real pixels on every side, so it gets no side flags.
// Kind 1 with flags 5 gives 1 | 80 = 81: real pixels above and to the left, repeated edges
// elsewhere.
int RandomWord(Rng& rng) {
  const int kinds[] = {0, 1, 6};
  int word = kinds[rng.Int(0, 2)];
  if (word != 6 && rng.Chance(0.5)) word |= rng.Int(1, 15) << 4;
  return word;
}

TEST(GradientPlanes, MatchTheKernels) {
  Rng rng(8);
  for (int trial = 0; trial < 150; ++trial) {
    const bool scharr = rng.Chance(0.4);
    // Scharr is run only with the 3x3 mask; a 5x5 mask for it is an error, as the argument table
    // further down shows.
    const int mask = scharr || rng.Chance(0.5) ? 33 : 55;
    const int w = rng.Int(1, 30), h = rng.Int(1, 10);
    const int word = RandomWord(rng);
    CheckGradients(rng, scharr, mask, w, h, word, rng.Chance(0.5) ? 2 : 4, false);
    // A fatal check inside the helper leaves only the helper, so the test has to look for the
    // failure itself or it would go on with further trials.
    if (HasFatalFailure()) return;
  }
}

// The rows go in chunks of 256 columns, the L2 magnitudes in blocks of 1024 and the 16-bit angles in blocks of
// 64: every width up to three vector lengths and one more, each cut and one column either side, extreme pixels.
TEST(GradientPlanes, EveryWidthAndBlockCutGivesTheKernelsSums) {
  Rng rng(9);
  std::vector<int> widths = rukt::EveryWidthUpTo(8);
  for (const int w : rukt::AroundCuts({64, 128, 256, 512, 513, 1024, 2048, 2049}, 1 << 20)) widths.push_back(w);
  const struct {
    bool scharr;
    int mask;
  } kernels[] = {{true, 33}, {false, 33}, {false, 55}};
  for (const auto& k : kernels)
    for (const int w : widths) {
      // The height stays at one to three rows, because here the width is what moves the cuts.
      CheckGradients(rng, k.scharr, k.mask, w, rng.Int(1, 3), RandomWord(rng), rng.Chance(0.5) ? 2 : 4,
                     rng.Chance(0.5));
      if (HasFatalFailure()) return;
    }
}

TEST(GradientPlanes, WholeFrames) {
  RUKT_LONG_SWEEP_ONLY();
  Rng rng(10);
  for (const RoiSize frame : rukt::kWholeFrames) {
    CheckGradients(rng, false, 55, frame.width, frame.height, 1, 4, false);
    // Word 32 is the constant border with real pixels below the region.
    CheckGradients(rng, true, 33, frame.width, frame.height, 0 | 32, 2, true);
    if (HasFatalFailure()) return;
  }
}

TEST(GradientPlanes, RampsAndChecks) {
  float ramp[12 * 12];
  for (int i = 0; i < 144; ++i) ramp[i] = float(i % 12);
  std::vector<float> buffer(1024);
  float gx[8 * 8], gy[8 * 8], mag[8 * 8], angle[8 * 8];
  // The 8x8 region starts two pixels in on each axis, leaving real ramp pixels all round for words
  // that read past the edge. Steps are in bytes: 48 for 12 floats, 32 for 8.
  const float* centre = ramp + 2 * 12 + 2;
  ASSERT_EQ(ruk::GradientPlanesBorderSobel_32f_C1R(centre, 48, gx, 32, gy, 32, mag, 32, angle, 32, {8, 8}, 33, 4, 6, 0,
                                                   buffer.data()),
            StatusOk);
  // Index 9 is pixel (1, 1). The column weights add up to 4 and the outer columns differ by 2, so
  // left minus right is -8; with gy = 0 the angle is pi.
  EXPECT_EQ(gx[9], -8.0f);
  EXPECT_EQ(gy[9], 0.0f);
  EXPECT_EQ(mag[9], 8.0f);
  EXPECT_EQ(angle[9], 3.1415927410125732f);
  // Norm 3 is accepted here because no magnitude is requested; the table below shows it refused
  // when one is.
  ASSERT_EQ(ruk::GradientPlanesBorderSobel_32f_C1R(centre, 48, gx, 32, nullptr, 0, nullptr, 0, nullptr, 0, {8, 8}, 55,
                                                   3, 246, 0, buffer.data()),
            StatusOk);
  // The weights add up to 16: the outer columns give 16 * -4 = -64 and the inner ones 2 * 16 * -2
  // = -64.
  EXPECT_EQ(gx[9], -128.0f);
  ASSERT_EQ(ruk::GradientPlanesBorderScharr_32f_C1R(centre, 48, gx, 32, nullptr, 0, nullptr, 0, angle, 32, {8, 8}, 33,
                                                    3, 240, 0, buffer.data()),
            StatusOk);
  // 16 * 2 = 32, positive because Scharr subtracts the left column. Word 240 has kind 0, but its
  // four flags make it read real pixels.
  EXPECT_EQ(gx[9], 32.0f);
  EXPECT_EQ(angle[9], 0.0f);
  // Each row mends the fault reported by an earlier one and keeps later faults, so the table pins
  // the order of the checks as well as the codes. A zero width, for instance, is reported only
  // once the steps and the norm pass. Word 502 gets as far as the mask check because its low eight
  // bits are 246, kind 6 with all flags.
  const struct {
    const char* what;
    const float* src;
    int srcStep;
    float* gx;
    int gxStep;
    float* m;
    int norm, width, border, mask;
    Status expected;
  } cases[] = {
      {"null source", nullptr, 0, gx, 0, mag, 3, 0, 2, 55, StatusNullPointer},
      {"source step", ramp, 0, gx, 0, mag, 3, 0, 2, 55, StatusBadStep},
      {"source multiple", ramp, 6, gx, 0, mag, 3, 0, 2, 55, StatusStepNotMultiple},
      {"gx step", ramp, 48, gx, 0, mag, 3, 0, 2, 55, StatusBadStep},
      {"norm with magnitude", ramp, 48, gx, 32, mag, 3, 0, 2, 55, StatusBadArgument},
      {"norm without", ramp, 48, gx, 32, nullptr, 3, 0, 2, 55, StatusBadSize},
      {"border", ramp, 48, gx, 32, nullptr, 3, 8, 2, 55, StatusBadArgument},
      {"border 502", ramp, 48, gx, 32, nullptr, 3, 8, 502, 55, StatusBadMaskSize},
      {"mask last", ramp, 48, gx, 32, nullptr, 3, 8, 1, 44, StatusBadMaskSize},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ruk::GradientPlanesBorderScharr_32f_C1R(c.src, c.srcStep, c.gx, c.gxStep, nullptr, 0, c.m, 32, nullptr, 0,
                                                      {c.width, 8}, c.mask, c.norm, c.border, 0, buffer.data()),
              c.expected)
        << c.what;
  int size = 0;
  const struct {
    // Swapping 6 x 7 for 7 x 6 changes the size from 134 to 138, so width and height are not
    // interchangeable. Three channels are accepted, four are not.
    int w, h, mask, type, channels, expected;
  } sizes[] = {{100, 50, 33, 13, 1, 2024}, {6, 7, 55, 1, 1, 134}, {7, 6, 55, 1, 1, 138}, {10, 10, 55, 13, 3, 1088}};
  for (const auto& s : sizes) {
    ASSERT_EQ(ruk::GradientPlanesGetBufferSize(s.w, s.h, s.mask, s.type, s.channels, &size), StatusOk);
    EXPECT_EQ(size, s.expected);
  }
  EXPECT_EQ(ruk::GradientPlanesGetBufferSize(1, 1, 33, 11, 1, &size), StatusBadElementType);
  EXPECT_EQ(ruk::GradientPlanesGetBufferSize(1, 1, 33, 13, 4, &size), StatusBadChannelCount);
}

}  // namespace
