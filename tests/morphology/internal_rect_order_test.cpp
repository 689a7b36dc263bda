// The fixed-window float row kernels of the rectangle path, in their order of comparisons.
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "morphology/engine/rect_order.h"
#include "support/rukcv_test.h"

namespace {

using ruk::morph::DilateOp;
using ruk::morph::ordered::Fixed;

// Pins the float rectangle path in two ways. Fixed row kernels run on hand-written rows whose
// exact bits depend on the order of comparisons, covering NaN, signed zeros and infinities. A
// random test then runs whole rectangles on values without NaN and compares them with a
// brute-force window over clamped coordinates. Infinite extremes get one allowance there, which
// the fixed cases with a leading -inf explain.
const float kNaN = std::nanf(""), kInf = std::numeric_limits<float>::infinity();

// Spells out NaN and -0 so that two rows can be compared as text; comparing the floats would make
// NaN unequal to itself and -0 equal to 0.
std::string Render(const std::vector<float>& v) {
  std::string text;
  for (float x : v)
    text += (std::isnan(x) ? std::string("nan") : (x == 0 && std::signbit(x)) ? "-0" : rukt::Show(x)) + " ";
  return text;
}

// Pixel i holds i + 1, so on a clean ramp the maximum names the rightmost pixel of the window. A
// negative nanAt leaves the ramp without a NaN.
std::vector<float> Ramp(int n, int nanAt) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = float(i + 1);
  if (nanAt >= 0) v[size_t(nanAt)] = kNaN;
  return v;
}

TEST(RectangleOrder, FixedKernelsHoldTheDescribedOperands) {
  // F is the value that stays in the first column of the "leading -inf" case: with anchor 7 the
  // window at x = 0 sees only -inf, which does not exceed -FLT_MAX.
  const float z = 0.0f, m = -0.0f, N = kNaN, F = -FLT_MAX;
  std::vector<float> alternating(16);
  for (int i = 0; i < 16; ++i) alternating[size_t(i)] = i % 2 == 0 ? m : z;
  std::vector<float> infinities(16, -kInf), leadingInf = Ramp(16, -1), leadingNaN = Ramp(16, 0);
  leadingInf[0] = -kInf;
  // k is the kernel's own length, L the window it has to serve and a the anchor. The length-2
  // cases show the rule most plainly, the left operand staying unless the right is strictly
  // greater: (1, NaN) gives 1, (NaN, 3) gives NaN, and (-0, 0) gives -0.
  const struct {
    const char* what;
    int k, L, a;
    std::vector<float> src, expected;
  } cases[] = {
      {"7, NaN at 4", 7, 7, 3, Ramp(16, 4), {4, 4, 6, 7, 4, 9, 4, 11, 12, 13, 14, 15, 16, 16, 16, 16}},
      {"7, NaN at 0", 7, 7, 3, Ramp(16, 0), {N, N, N, N, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16, 16, 16}},
      {"7, NaN at 5", 7, 7, 3, Ramp(16, 5), {4, 5, 5, 7, 8, 9, 10, 11, N, 13, 14, 15, 16, 16, 16, 16}},
      {"7, NaN at 15", 7, 7, 3, Ramp(16, 15), {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, N, N, N, N}},
      {"4, NaN at 4", 4, 4, 1, Ramp(10, 4), {3, 4, N, 4, 7, N, 9, 10, 10, 10}},
      {"5, NaN at 2", 5, 5, 2, Ramp(10, 2), {2, 4, 5, 2, 7, 8, 9, 10, 10, 10}},
      {"2, zeros, anchor 0", 2, 2, 0, {m, z, z, m, 1, 1}, {m, z, z, 1, 1, 1}},
      {"2, zeros, anchor 1", 2, 2, 1, {m, z, z, m, 1, 1}, {m, m, z, z, 1, 1}},
      {"2, NaNs", 2, 2, 0, {1, N, 3, N, 5, 6}, {1, N, 3, N, 6, 6}},
      {"7 for 8, leading -inf", 7, 8, 7, leadingInf, {F, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"7 for 8, all -inf",
       7,
       8,
       7,
       infinities,
       {F, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf}},
      {"7 for 8, all -inf, anchor 3", 7, 8, 3, infinities, infinities},
      {"7 for 8, leading NaN", 7, 8, 7, leadingNaN, {N, N, N, N, N, N, N, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"7 for 8, zeros, anchor 0", 7, 8, 0, alternating, {z, m, z, m, z, m, z, m, z, z, z, z, z, z, z, z}},
      {"7 for 8, zeros, anchor 7", 7, 8, 7, alternating, {m, m, m, m, m, m, m, z, m, z, m, z, m, z, m, z}},
  };
  for (const auto& c : cases) {
    // 77 occurs in no expected row, so a pixel the kernel skips is noticed.
    std::vector<float> d(c.src.size(), 77.0f);
    Fixed<DilateOp>({c.src.data(), d.data(), 1}, int(c.src.size()), c.L, c.a, c.k);
    bool same = d.size() == c.expected.size();
    for (size_t i = 0; same && i < d.size(); ++i) same = rukt::SameBits(d[i], c.expected[i]);
    EXPECT_TRUE(same) << c.what << ": got " << Render(d) << "expected " << Render(c.expected);
  }
  // Length 15 widened to 16 on 32 pixels.
  const auto run = [](int a, int nanAt) {
    // The 15-long kernel serves a window of 16, so the position of the NaN within the window
    // decides whether it survives.
    std::vector<float> s = Ramp(32, nanAt), d(32);
    Fixed<DilateOp>({s.data(), d.data(), 1}, 32, 16, a, 15);
    return d;
  };
  std::vector<float> e(32);
  // With anchor 0 the window at x covers x to x + 15, so the ramp gives x + 16 until the right
  // edge holds it at 32.
  for (int i = 0; i < 32; ++i) e[size_t(i)] = float(std::min(i + 16, 32));
  e[0] = 16;
  EXPECT_EQ(Render(run(0, 0)), Render(e)) << "NaN at 0, anchor 0";
  // A NaN at 1 survives in the window starting at 0, yet the window starting on the NaN itself
  // still gives 17.
  e[0] = kNaN;
  EXPECT_EQ(Render(run(0, 1)), Render(e)) << "NaN at 1, anchor 0";
  // Windows from x = 16 on reach pixel 31 and give NaN; the one at 15 ends at pixel 30 and gives
  // 31.
  for (int i = 0; i < 32; ++i) e[size_t(i)] = i < 16 ? float(i + 16) : kNaN;
  EXPECT_EQ(Render(run(0, 31)), Render(e)) << "NaN at 31, anchor 0";
  // With anchor 15 the window ends at x, so pixel 0 lies in the windows of x = 0 to 15.
  for (int i = 0; i < 32; ++i) e[size_t(i)] = i < 16 ? kNaN : float(i + 1);
  EXPECT_EQ(Render(run(15, 0)), Render(e)) << "NaN at 0, anchor 15";
  // Only the last window holds the NaN, and it drops it, giving pixel 30's value, 31.
  for (int i = 0; i < 32; ++i) e[size_t(i)] = float(std::min(i + 1, 31));
  EXPECT_EQ(Render(run(15, 31)), Render(e)) << "NaN at 31, anchor 15";
}

}  // namespace

namespace {

// On values without NaN and -0.0 the ordered path gives the plain rectangle extreme, through every kernel,
// driver, clip and fill that the region and rectangle select.
TEST(RectangleOrder, GivesTheRectangleExtremeOnOrdinaryValues) {
  rukt::Rng rng(41);
  for (int n = 0; n < 500; ++n) {
    // The repeated 1 makes single-channel images half of the cases.
    const int c = std::vector<int>{1, 1, 3, 4}[size_t(rng.Int(0, 3))];
    const int w = rng.Chance(0.5) ? rng.Int(1, 12) : rng.Int(1, 90),
              h = rng.Chance(0.5) ? rng.Int(1, 12) : rng.Int(1, 70);
    const int W = rng.Int(1, 40), H = rng.Int(1, 14);
    // The rectangle is a random part of the mask, while the anchor belongs to the whole mask, so a
    // window may lie entirely to one side of its pixel.
    const int x0 = rng.Int(0, W - 1), y0 = rng.Int(0, H - 1);
    const int rw = rng.Int(1, W - x0), rh = rng.Int(1, H - y0);
    const int ax = (W - 1) / 2, ay = (H - 1) / 2;
    const bool dilate = rng.Chance(0.5);
    // The samples are whole numbers or infinities, so a leftover 5.5 can never pass as a result.
    std::vector<float> src(static_cast<size_t>(w) * h * c), dst(src.size(), 5.5f);
    for (auto& v : src) v = float(rng.Int(-50, 50));
    if (rng.Chance(0.2))
      for (auto& v : src)
        if (rng.Chance(0.1)) v = rng.Chance(0.5) ? kInf : -kInf;
    // Rounds the row up to a multiple of four floats: 5 pixels of 3 channels take 16.
    const int stride = (w * c + 3) / 4 * 4;
    // Holds 2 * rh + 1 rows of that stride plus four floats; rh = 3 with stride 16 gives 116.
    std::vector<float> work(static_cast<size_t>(stride) * static_cast<size_t>(2 * rh + 1) + 4);
    const auto run = dilate ? ruk::morph::ordered::Rectangle<ruk::morph::DilateOp>
                            : ruk::morph::ordered::Rectangle<ruk::morph::ErodeOp>;
    // Image steps are passed in bytes, whereas the work stride is in floats.
    run(src.data(), w * c * 4, dst.data(), w * c * 4, w, h, c, x0, y0, rw, rh, ax, ay, work.data(), stride);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < c; ++k) {
          // Starts from the window's first pixel instead of a constant, so a window made up of
          // infinities keeps its true extreme.
          float e =
              src[(size_t(std::clamp(y + y0 - ay, 0, h - 1)) * w + size_t(std::clamp(x + x0 - ax, 0, w - 1))) * c + k];
          for (int j = 0; j < rh; ++j)
            for (int i = 0; i < rw; ++i) {
              const float v = src[(size_t(std::clamp(y + y0 + j - ay, 0, h - 1)) * w +
                                   size_t(std::clamp(x + x0 + i - ax, 0, w - 1))) *
                                      c +
                                  k];
              e = dilate ? std::max(e, v) : std::min(e, v);
            }
          // Windows of 8 to 14 served by the shorter kernel start the first computed column from the extreme.
          const float got = dst[(size_t(y) * w + x) * c + k];
          // Accepts FLT_MAX in magnitude only where the true extreme is infinite; any other
          // difference still fails.
          if (got != e && std::isinf(e) && std::fabs(got) == FLT_MAX) continue;
          ASSERT_EQ(got, e) << (dilate ? "dilate" : "erode") << " case " << n << ": " << w << "x" << h << "x" << c
                            << ", mask " << W << "x" << H << ", rectangle " << rw << "x" << rh << " at (" << x0 << ", "
                            << y0 << "), pixel (" << x << ", " << y << ")";
        }
  }
}

}  // namespace
