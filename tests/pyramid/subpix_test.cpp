/*
 * Checks the sub-pixel copy functions, and the variants that place a window by its centre and
 * clamp it to the source, against slow reference code. Integer results are rebuilt with
 * fixed-point arithmetic and float results with a set order of double operations, so the images
 * are compared without a tolerance. A small lambda gives each function the signature the shared
 * helpers expect, dropping the scale factor where the function takes none. The Compare helpers use
 * small random shapes and the Sweep helpers step through a list of sizes; separate tests pin
 * hand-worked values and error codes.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pyramid/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Drops the whole part of an offset and raises a negative remainder by one: 7.75 gives 0.75, and
// -0.25 gives -0.25 + 1 = 0.75 too. The expected copies therefore start at the given source pixel
// whatever the whole part was, and NaN or an infinity counts as a zero offset.
double Frac(double v) {
  if (!std::isfinite(v)) return 0;
  const double f = v - std::trunc(v);
  return f < 0 ? f + 1 : f;
}

// Fixed-point weights in units of 1/q, where q is 16384 for 8-bit sources and 32768 for 16-bit
// ones. The order must match the a, b, c, d arguments of Fixed.
struct W4 {
  uint32_t w[4];  // tl, tr, bl, br
};
// Quantises both fractions to steps of 1/q, multiplies them out and shifts each product back to
// the scale of q. A product reaches at most q * q = 2^30 for q = 32768, which still fits in 32
// bits with the added 16384.
W4 Weights(double fx, double fy, uint32_t q, int s) {
  const uint32_t qx = uint32_t(fx * q + 0.5), qy = uint32_t(fy * q + 0.5);
  // With s = 15 the added 16384 is half a unit, so this rounds to nearest. With s = 14 it is a
  // whole unit: each weight is the truncated product plus one, so at a zero offset the four are
  // 16385, 1, 1 and 1.
  W4 r{{((q - qx) * (q - qy) + 16384) >> s, (qx * (q - qy) + 16384) >> s, ((q - qx) * qy + 16384) >> s,
        (qx * qy + 16384) >> s}};
  const uint32_t sum = r.w[0] + r.w[1] + r.w[2] + r.w[3];
  // Takes the whole excess off the largest weight, so that a constant image keeps its value. The
  // zero-offset weights add up to 16388, and the first becomes 16385 - 4 = 16381. A sum below q is
  // left as it is.
  if (sum > q) {
    int best = 0;
    // The strict comparison keeps the earlier candidate on a tie, beginning with the top-left
    // weight and then trying 2, 1 and 3. This order is part of the expected result, as it decides
    // which weight gives way.
    for (int k : {2, 1, 3})
      if (r.w[k] > r.w[best]) best = k;
    r.w[best] -= sum - q;
  }
  return r;
}

// The plain statement of one destination value from its four source pixels.
template <class S, class D>
D Fixed(const W4& w, S a, S b, S c, S d, int sf) {
  // The weights add up to at most q, so the sum stays below 2^31 even for 65535 * 32768, and the
  // rounding term added afterwards cannot wrap it.
  const uint32_t p = w.w[0] * a + w.w[1] * b + w.w[2] * c + w.w[3] * d;
  if (std::is_same_v<S, uint16_t>) return D((p + 16384) >> 15);
  if (std::is_same_v<D, uint8_t>) return D((p + 8192) >> 14);
  // Only the 8-bit to 16-bit functions get here. The clamp keeps the shift 14 + sf between 1 and
  // 31, and the rounding shift 13 + sf from going negative.
  sf = std::clamp(sf, -13, 17);
  // A negative sf scales up: for a constant 77 and sf = -2 the shift is 12, which gives 77 * 4 =
  // 308. The cast wraps and does not saturate: 255 at sf = -9 is 130560, which is stored as 65024.
  return D(int32_t(p + (1u << (13 + sf))) >> (14 + sf));
}

// Runs one copy function over 60 random shapes; the destination type D picks the integer or the
// float reference at compile time. The helper must return void because the ASSERT_ macros need
// that. A failed one leaves only this helper, and the calling test goes on to its next function.
template <class S, class D, class Call>
void CompareCopy(Call call) {
  Rng rng(21);
  for (int trial = 0; trial < 60; ++trial) {
    const int w = rng.Int(1, 40), h = rng.Int(1, 6);
    // One extra column and row, because the last destination pixel also reads its right and lower
    // neighbours.
    Image<S> src(w + 1, h + 1, 1, int(sizeof(S)) * rng.Int(0, 2));
    src.Randomize(rng);
    Image<D> dst(w, h, 1, int(sizeof(D)) * rng.Int(0, 2));
    const float offsets[] = {0.0f, 0.5f, -0.25f, 7.75f, 1e-7f, 0.99999f, -1.0f, float(rng.Real(-5, 5)), NAN, INFINITY};
    const float dx = offsets[rng.Int(0, 9)], dy = offsets[rng.Int(0, 9)];
    // Reaches three past either end of the clamp in Fixed, so that factors out of range are
    // exercised too.
    const int sf = rng.Int(-16, 20);
    ASSERT_EQ(call(src, dst, dx, dy, sf), StatusOk);
    Image<D> expected(w, h);
    const double fx = Frac(dx), fy = Frac(dy);
    if constexpr (!std::is_same_v<D, float>) {
      const W4 wt = Weights(fx, fy, std::is_same_v<S, uint8_t> ? 16384 : 32768, std::is_same_v<S, uint8_t> ? 14 : 15);
      expected.Fill([&](int x, int y, int) {
        return Fixed<S, D>(wt, src.at(x, y), src.at(x + 1, y), src.at(x, y + 1), src.at(x + 1, y + 1), sf);
      });
    } else {
      // The recurrence below divides by gx, so a fraction of zero has to be raised to a small
      // positive value. The constant is a float widened to double, which is not the same number as
      // the double 1e-6, so the suffix matters.
      const double gx = fx > double(1e-6f) ? fx : double(1e-6f);
      expected.Fill([&](int x, int y, int) {
        double left = (1 - gx) * (1 - fy) * double(src.at(0, y)) + (1 - gx) * fy * double(src.at(0, y + 1));
        // Each right part, weighted by gx, is rescaled by (1 - gx) / gx to become the left part of
        // the next pixel; only column 0 computes its left part directly. This rounds differently
        // from a direct formula, so the walk starts at column 0 again for every x to reproduce it.
        for (int i = 0;; ++i) {
          const double right = gx * (1 - fy) * double(src.at(i + 1, y)) + gx * fy * double(src.at(i + 1, y + 1));
          if (i == x) return float(left + right);
          left = right * ((1 - gx) / gx);
        }
      });
    }
    ASSERT_TRUE(rukt::SameImage(dst, expected)) << "trial " << trial << " dx " << dx << " dy " << dy << " sf " << sf;
  }
}

TEST(CopySubpix, MatchesTheDefinitionForEveryMember) {
  CompareCopy<uint8_t, uint8_t>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_8u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
  CompareCopy<uint8_t, uint16_t>([](auto& s, auto& d, float dx, float dy, int sf) {
    return rukiCopySubpix_8u16u_C1R_Sfs(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy, sf);
  });
  CompareCopy<uint16_t, uint16_t>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_16u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
  CompareCopy<uint8_t, float>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_8u32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
  CompareCopy<uint16_t, float>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_16u32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
  CompareCopy<float, float>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
}

// The copies' row kernels take sixteen, then eight, then eight pixels ending at the row's end: every width up to
// three vectors plus one, whole frames in the long sweep, every kind of offset and the types' extremes.
template <class S, class D, class Call>
void SweepCopy(Call call) {
  Rng rng(23);
  // Frac turns both zeros, both infinities and NaN into 0, while -1e-7 becomes a fraction just
  // below 1.
  const float offsets[] = {0.0f, 0.5f, -0.25f,   7.75f,   1e-7f, 0.99999f,  -1.0f,
                           0.3f, NAN,  INFINITY, 0.0625f, -0.0f, -INFINITY, -1e-7f};
  constexpr size_t kOffsets = sizeof offsets / sizeof offsets[0];
  const std::vector<RoiSize> sizes = rukt::SweepSizes(16);
  for (size_t n = 0; n < sizes.size(); ++n) {
    const int w = sizes[n].width, h = sizes[n].height;
    const rukt::Picture picture = rukt::kPictures[n % 3];
    Image<S> src(w + 1, h + 1, 1, int(sizeof(S)) * int(n % 3), sizeof(S) * (n % 5));
    rukt::Paint(src, picture, rng);
    Image<D> dst(w, h, 1, int(sizeof(D)) * int(n % 2));
    // dx repeats every 14 sizes, while dy moves on by one more entry each round: sizes 0 and 14
    // both take dx = 0, with dy = 0 and then 0.5. Each dx thus meets different values of dy.
    const float dx = offsets[n % kOffsets], dy = offsets[(n / kOffsets + n) % kOffsets];
    // Runs from -8 to 8, so the clamp is left to CompareCopy, and the largest result, 255 * 256 =
    // 65280, still fits in 16 bits.
    const int sf = int(n % 17) - 8;
    ASSERT_EQ(call(src, dst, dx, dy, sf), StatusOk);
    Image<D> expected(w, h);
    const double fx = Frac(dx), fy = Frac(dy);
    if constexpr (!std::is_same_v<D, float>) {
      const W4 wt = Weights(fx, fy, std::is_same_v<S, uint8_t> ? 16384 : 32768, std::is_same_v<S, uint8_t> ? 14 : 15);
      expected.Fill([&](int x, int y, int) {
        return Fixed<S, D>(wt, src.at(x, y), src.at(x + 1, y), src.at(x, y + 1), src.at(x + 1, y + 1), sf);
      });
    } else {
      const double gx = fx > double(1e-6f) ? fx : double(1e-6f);
      // The same recurrence as in CompareCopy, but carried along the row once instead of restarted
      // for each pixel, which keeps the cost of whole frames linear in their width.
      for (int y = 0; y < h; ++y) {
        double left = (1 - gx) * (1 - fy) * double(src.at(0, y)) + (1 - gx) * fy * double(src.at(0, y + 1));
        for (int x = 0; x < w; ++x) {
          const double right = gx * (1 - fy) * double(src.at(x + 1, y)) + gx * fy * double(src.at(x + 1, y + 1));
          expected.at(x, y) = float(left + right);
          left = right * ((1 - gx) / gx);
        }
      }
    }
    // An infinite pixel times a zero weight is NaN, so the comparison has to allow for NaNs here.
    ASSERT_TRUE(rukt::SameImageUpToNaNs(dst, expected))
        << w << "x" << h << " dx " << dx << " dy " << dy << " sf " << sf << " " << rukt::Name(picture);
  }
}

TEST(CopySubpix, RowKernelsMatchTheDefinitionAtEveryWidth) {
  SweepCopy<uint8_t, uint8_t>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_8u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
  SweepCopy<uint8_t, uint16_t>([](auto& s, auto& d, float dx, float dy, int sf) {
    return rukiCopySubpix_8u16u_C1R_Sfs(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy, sf);
  });
  SweepCopy<uint16_t, uint16_t>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_16u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
  SweepCopy<uint8_t, float>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_8u32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
  SweepCopy<uint16_t, float>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_16u32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
  SweepCopy<float, float>([](auto& s, auto& d, float dx, float dy, int) {
    return rukiCopySubpix_32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), dx, dy);
  });
}

TEST(CopySubpix, WeightsAndTheirCorrection) {
  EXPECT_EQ(Weights(0, 0, 16384, 14).w[0], 16381u);
  // Each product of the halves comes to 4097, four too many in total. The tie leaves the top-left
  // weight to absorb it: 4097 - 4 = 4093.
  const W4 half = Weights(0.5, 0.5, 16384, 14);
  EXPECT_EQ(half.w[0], 4093u);
  EXPECT_EQ(half.w[3], 4097u);
  // Exact copies at a zero offset for the integer members; a constant stays constant.
  Image<uint8_t> src(9, 3);
  Rng rng(2);
  src.Randomize(rng);
  Image<uint8_t> dst(8, 2);
  // The weights here are 16381, 1, 1 and 1, so the neighbours move the sum by at most 3 * 255 =
  // 765. That is less than the rounding term of 8192, so the pixel comes back exactly.
  ASSERT_EQ(rukiCopySubpix_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), dst.size(), 0, 0), StatusOk);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, y), src.at(x, y));
  src.Fill([](int, int, int) { return 77; });
  // The corrected weights add up to exactly 16384, so 77 * 16384 shifted right by 14 is 77 again
  // at each of these fractions.
  for (float d : {0.1f, 0.5f, 0.77f, 0.99f}) {
    ASSERT_EQ(rukiCopySubpix_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), dst.size(), d, 1 - d), StatusOk);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, 1), 77) << d;
  }
  // The float members mix in the right neighbour even at a zero offset.
  const float ones[6] = {0, 1, 0, 0, 0, 0};
  float out = -1;
  // The array is read as two rows of three floats, 12 bytes apart. The left pixel is 0 and its
  // right neighbour is 1, so the result is the bare weight of that neighbour.
  ASSERT_EQ(rukiCopySubpix_32f_C1R(ones, 12, &out, 4, {1, 1}, 0, 0), StatusOk);
  EXPECT_EQ(out, float(double(1e-6f)));
}

// Several calls break more than one rule at once, so the code returned shows the order of the
// checks: null pointers, then sizes, then steps too short for a row, then steps that are not a
// multiple of the element size.
TEST(CopySubpix, ReportsTheFirstBadArgument) {
  uint16_t px[32] = {};
  float f[32] = {};
  EXPECT_EQ(rukiCopySubpix_16u_C1R(nullptr, 4, px, 4, {0, 0}, 0, 0), StatusNullPointer);
  EXPECT_EQ(rukiCopySubpix_16u_C1R(px, 1, px, 1, {0, 1}, 0, 0), StatusBadSize);
  EXPECT_EQ(rukiCopySubpix_16u_C1R(px, 3, px, 4, {2, 1}, 0, 0), StatusBadStep);
  // A step of 4 bytes satisfies a width of 2, although the copy also reads a third pixel in each
  // row. The caller has to make sure that pixel exists.
  EXPECT_EQ(rukiCopySubpix_16u_C1R(px, 4, px + 8, 4, {2, 1}, 0, 0), StatusOk) << "the extra column is not checked";
  EXPECT_EQ(rukiCopySubpix_16u_C1R(px, 4, px, 3, {2, 1}, 0, 0), StatusBadStep);
  EXPECT_EQ(rukiCopySubpix_16u_C1R(px, 5, px, 4, {2, 1}, 0, 0), StatusStepNotMultiple);
  EXPECT_EQ(rukiCopySubpix_8u16u_C1R_Sfs(reinterpret_cast<uint8_t*>(px), 3, px, 5, {2, 1}, 0, 0, 0),
            StatusStepNotMultiple);
  EXPECT_EQ(rukiCopySubpix_8u32f_C1R(reinterpret_cast<uint8_t*>(px), 3, f, 10, {2, 1}, 0, 0), StatusStepNotMultiple);
  // Any step is a multiple of a one-byte element, so 3 and 5 both pass.
  EXPECT_EQ(rukiCopySubpix_8u_C1R(reinterpret_cast<uint8_t*>(px), 3, reinterpret_cast<uint8_t*>(f), 5, {2, 1}, 0, 0),
            StatusOk);
}

// The window copy, stated pixel by pixel from the clamped source coordinates.
template <class S, class D>
D WindowSample(const Image<S>& src, double cx, double cy, int i, int j, int sf) {
  // Unlike Frac, this keeps the whole part, because here it selects the source pixel: cx = -0.25
  // gives column -1 and a fraction of 0.75.
  const double bx = std::floor(cx), by = std::floor(cy);
  const double fx = cx - bx, fy = cy - by;
  const long long x0 = (long long)bx + i, y0 = (long long)by + j;
  const int W = src.width(), H = src.height();
  // Blending along an axis needs both neighbours inside the source. In a source 30 wide, x0 = 28
  // still blends columns 28 and 29, while x0 = 29 falls back to column 29 alone. A source one
  // pixel wide never blends across.
  const bool xin = x0 >= 0 && x0 + 1 <= W - 1, yin = y0 >= 0 && y0 + 1 <= H - 1;
  const int ex = x0 < 0 ? 0 : W - 1, ey = y0 < 0 ? 0 : H - 1;
  if constexpr (std::is_same_v<D, float>) {
    if (xin && yin) {
      const W4* none = nullptr;
      (void)none;
      return float((1 - fx) * (1 - fy) * double(src.at(int(x0), int(y0))) +
                   fx * (1 - fy) * double(src.at(int(x0) + 1, int(y0))) +
                   (1 - fx) * fy * double(src.at(int(x0), int(y0) + 1)) +
                   fx * fy * double(src.at(int(x0) + 1, int(y0) + 1)));
    }
    if (yin) return float((1 - fy) * double(src.at(ex, int(y0))) + fy * double(src.at(ex, int(y0) + 1)));
    if (xin) return float((1 - fx) * double(src.at(int(x0), ey)) + fx * double(src.at(int(x0) + 1, ey)));
    return float(double(src.at(ex, ey)) * ((1 - fx) + fx));
  } else {
    const uint32_t q = std::is_same_v<S, uint8_t> ? 16384 : 32768;
    const uint32_t qx = uint32_t(fx * q + 0.5), qy = uint32_t(fy * q + 0.5);
    W4 w{};
    // Only a blend along both axes goes through Weights and its correction. With one axis outside,
    // the two weights q - qy and qy (or q - qx and qx) already add up to q.
    if (xin && yin)
      w = Weights(fx, fy, q, std::is_same_v<S, uint8_t> ? 14 : 15);
    else if (yin)
      w = {{q - qy, 0, qy, 0}};
    else if (xin)
      w = {{q - qx, qx, 0, 0}};
    else
      w = {{q, 0, 0, 0}};
    const int ax = xin ? int(x0) : ex, ay = yin ? int(y0) : ey;
    // Along an outside axis both coordinates are the same, so the arguments with zero weight still
    // read a pixel that exists.
    const int bxx = xin ? ax + 1 : ax, byy = yin ? ay + 1 : ay;
    return Fixed<S, D>(w, src.at(ax, ay), src.at(bxx, ay), src.at(ax, byy), src.at(bxx, byy), sf);
  }
}

// Besides the pixels, this checks the two reported points, which bound the interpolated part of
// the window. Windows may be far larger than the source, so both edges can be crossed at once.
template <class S, class D, class Call>
void CompareWindow(Call call) {
  Rng rng(5);
  for (int trial = 0; trial < 80; ++trial) {
    const int w = rng.Int(1, 30), h = rng.Int(1, 12), dw = rng.Int(1, 25), dh = rng.Int(1, 9);
    Image<S> src(w, h, 1, int(sizeof(S)) * rng.Int(0, 2));
    src.Randomize(rng);
    Image<D> dst(dw, dh, 1, int(sizeof(D)) * rng.Int(0, 2));
    // One trial in ten puts the window wholly to the left of the source, and the trial after it
    // wholly below, where no pixel can be blended along both axes.
    const float px = trial % 10 == 0 ? -1000.0f : float(rng.Real(-dw, w + dw));
    const float py = trial % 10 == 1 ? 1e9f : float(rng.Real(-dh, h + dh));
    const int sf = rng.Int(-13, 17);
    // The range computed below never goes under -1, so a -7 left in place by the call shows up as
    // a mismatch.
    Point lo{-7, -7}, hi{-7, -7};
    ASSERT_EQ(call(src, dst, {px, py}, &lo, &hi, sf), StatusOk);
    // The point given is the window's centre, so the first sample lies half the window's extent
    // before it: a centre of 2 and a width of 5 put column 0 at 2 - 4 * 0.5 = 0.
    const double cx = double(px) - (dw - 1) * 0.5, cy = double(py) - (dh - 1) * 0.5;
    const long long ix = (long long)std::floor(cx), iy = (long long)std::floor(cy);
    // First and last window index, both inclusive, whose source pixel and next neighbour lie
    // inside. With n = 6 and size = 5, first = -3 gives 3 to 4, and first = 3 gives 0 to 1, since
    // 3 + 1 + 1 is the last column. A window far before the source gets the empty range 5 to 4.
    const auto range = [](long long first, int size, int n, int& a, int& b) {
      // Without this case a window far past the end would get a b below -1; the expected report is
      // 0 and -1 however far away it lies.
      if (first >= n) {
        a = 0;
        b = -1;
      } else {
        a = int(std::min<long long>(std::max<long long>(-first, 0), size));
        b = int(std::min<long long>(size - 1, n - 2 - first));
      }
    };
    int ax, bx, ay, by;
    range(ix, dw, w, ax, bx);
    range(iy, dh, h, ay, by);
    EXPECT_EQ(lo.x, ax);
    EXPECT_EQ(hi.x, bx);
    EXPECT_EQ(lo.y, ay);
    EXPECT_EQ(hi.y, by);
    Image<D> expected(dw, dh);
    expected.Fill([&](int i, int j, int) { return WindowSample<S, D>(src, cx, cy, i, j, sf); });
    ASSERT_TRUE(rukt::SameImage(dst, expected))
        << "trial " << trial << " " << w << "x" << h << " window " << dw << "x" << dh << " at " << px << ", " << py;
  }
}

TEST(CopySubpixIntersect, MatchesTheDefinitionForEveryMember) {
  CompareWindow<uint8_t, uint8_t>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_8u_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
  CompareWindow<uint8_t, uint16_t>([](auto& s, auto& d, PointF p, Point* a, Point* b, int sf) {
    return rukiCopySubpixIntersect_8u16u_C1R_Sfs(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b,
                                                 sf);
  });
  CompareWindow<uint16_t, uint16_t>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_16u_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
  CompareWindow<uint8_t, float>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_8u32f_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
  CompareWindow<uint16_t, float>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_16u32f_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
  CompareWindow<float, float>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_32f_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
}

// Windows of every width up to three vectors plus one (their interpolated part runs the copies' row kernels),
// inside the source, reaching past either edge, and in the long sweep as large as whole frames.
template <class S, class D, class Call>
void SweepWindow(Call call) {
  Rng rng(7);
  std::vector<RoiSize> windows = rukt::SweepSizes(16);
  for (size_t n = 0; n < windows.size(); ++n) {
    const RoiSize win = windows[n];
    const bool frame = win.height > 100;
    // The source is at least two pixels wider than the window and two rows high, so both
    // neighbours can exist on each axis. Whole frames, told apart by a height over 100, get a
    // source slightly larger than themselves instead of a few rows.
    const int w = frame ? win.width + 3 : win.width + rng.Int(2, 20), h = frame ? win.height + 2 : rng.Int(2, 8);
    const rukt::Picture picture = rukt::kPictures[n % 3];
    Image<S> src(w, h, 1, int(sizeof(S)) * int(n % 3), sizeof(S) * (n % 5));
    rukt::Paint(src, picture, rng);
    Image<D> dst(win.width, win.height, 1, int(sizeof(D)) * int(n % 2));
    // Centred, sticking out on the left, sticking out on the right, and random. For a window 49
    // wide the second puts the centre at -19.6 and the samples from -43.6 to 4.4, so only the last
    // few columns blend across.
    const double placements[] = {0.5 * (w - 1), -0.4 * win.width, w - 0.3 * win.width, double(rng.Real(-3, w + 3))};
    const PointF centre{float(placements[n % 4]), float(0.5 * (h - 1) + rng.Real(-1, 1))};
    const int sf = int(n % 17) - 8;
    // The call needs somewhere to store the bounds; their values are checked in CompareWindow.
    Point lo{}, hi{};
    ASSERT_EQ(call(src, dst, centre, &lo, &hi, sf), StatusOk);
    // Starts from the float centre that was passed to the call, not from the double placement, so
    // that the fractions match those the function works with.
    const double cx = double(centre.x) - (win.width - 1) * 0.5, cy = double(centre.y) - (win.height - 1) * 0.5;
    Image<D> expected(win.width, win.height);
    expected.Fill([&](int i, int j, int) { return WindowSample<S, D>(src, cx, cy, i, j, sf); });
    ASSERT_TRUE(rukt::SameImageUpToNaNs(dst, expected))
        << w << "x" << h << " window " << win.width << "x" << win.height << " at " << centre.x << ", " << centre.y
        << " " << rukt::Name(picture);
  }
}

TEST(CopySubpixIntersect, RowKernelsMatchTheDefinitionAtEveryWidth) {
  SweepWindow<uint8_t, uint8_t>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_8u_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
  SweepWindow<uint8_t, uint16_t>([](auto& s, auto& d, PointF p, Point* a, Point* b, int sf) {
    return rukiCopySubpixIntersect_8u16u_C1R_Sfs(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b,
                                                 sf);
  });
  SweepWindow<uint16_t, uint16_t>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_16u_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
  SweepWindow<uint8_t, float>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_8u32f_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
  SweepWindow<uint16_t, float>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_16u32f_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
  SweepWindow<float, float>([](auto& s, auto& d, PointF p, Point* a, Point* b, int) {
    return rukiCopySubpixIntersect_32f_C1R(s.data(), s.step(), s.size(), d.data(), d.step(), d.size(), p, a, b);
  });
}

TEST(CopySubpixIntersect, NonFiniteCentresGiveEdgePixels) {
  Image<uint8_t> src(6, 6);
  src.Fill([](int x, int y, int) { return 10 * y + x; });
  Image<uint8_t> dst(5, 5);
  Point lo, hi;
  // The window starts at column 0, and its last column, 4, still has column 5 as a neighbour, so
  // the whole window is interpolated, with zero fractions on both axes.
  ASSERT_EQ(rukiCopySubpixIntersect_8u_C1R(src.data(), src.step(), src.size(), dst.data(), dst.step(), dst.size(),
                                           {2.0f, 2.0f}, &lo, &hi),
            StatusOk);
  Image<uint8_t> block(5, 5);
  block.Fill([](int x, int y, int) { return 10 * y + x; });
  EXPECT_TRUE(rukt::SameImage(dst, block)) << "an exact copy of the top-left block";
  // Pixels hold 10 * y + x, so corner tells which source corner fills the window: 0 is top left, 5
  // top right and 55 bottom right. NaN and minus infinity act like a centre far before the source,
  // with the empty range 5 to 4. Plus infinity and a huge finite value act like one past its end,
  // with 0 to -1.
  const struct {
    PointF p;
    int lx, hx, ly, hy;
    uint8_t corner;
  } cases[] = {
      {{NAN, NAN}, 5, 4, 5, 4, 0},
      {{INFINITY, -INFINITY}, 0, -1, 5, 4, 5},
      {{3e38f, 3e38f}, 0, -1, 0, -1, 55},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(rukiCopySubpixIntersect_8u_C1R(src.data(), src.step(), src.size(), dst.data(), dst.step(), dst.size(),
                                             c.p, &lo, &hi),
              StatusOk);
    EXPECT_EQ(lo.x, c.lx);
    EXPECT_EQ(hi.x, c.hx);
    EXPECT_EQ(lo.y, c.ly);
    EXPECT_EQ(hi.y, c.hy);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.at(x, y), c.corner);
  }
  Point a;
  // The second bound may not be null, even for a caller who only wants the first.
  EXPECT_EQ(rukiCopySubpixIntersect_8u_C1R(src.data(), src.step(), src.size(), dst.data(), dst.step(), dst.size(),
                                           {0, 0}, &a, nullptr),
            StatusNullPointer);
  EXPECT_EQ(rukiCopySubpixIntersect_8u_C1R(src.data(), src.step(), {0, 6}, dst.data(), dst.step(), dst.size(), {0, 0},
                                           &a, &a),
            StatusBadSize);
  // A source row takes 6 bytes, so a step of 5 is too short.
  EXPECT_EQ(
      rukiCopySubpixIntersect_8u_C1R(src.data(), 5, src.size(), dst.data(), dst.step(), dst.size(), {0, 0}, &a, &a),
      StatusBadStep);
  float f[4];
  // One float needs 4 bytes, so a step of 6 is long enough but not a multiple of 4.
  EXPECT_EQ(rukiCopySubpixIntersect_8u32f_C1R(src.data(), src.step(), src.size(), f, 6, {1, 1}, {0, 0}, &a, &a),
            StatusStepNotMultiple);
}

}  // namespace
