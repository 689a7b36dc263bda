// Canny edges against a plain statement: magnitudes, sectors, suppression, and a flood from the strong pixels.
#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Framed;
using rukt::Image;
using rukt::Rng;

// The names give the direction of the gradient, not of the edge: kVertical compares a pixel with
// those above and below it. kDiagonal runs from up-left to down-right, which is where dx and dy
// share a sign because y grows downwards.
constexpr int kVertical = 3, kHorizontal = 1, kDiagonal = 4, kAntiDiagonal = 2;

// m: stored magnitudes (0 outside the low threshold), code: sector of each pixel; returns 0/255 per pixel.
std::vector<uint8_t> Edges(int w, int h, const std::vector<double>& m, const std::vector<int>& code, double high) {
  // Neighbours outside the image count as 0, so a border pixel competes only with the neighbours
  // it has and a 1x1 image can still hold an edge.
  const auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0.0 : m[size_t(y) * w + x]; };
  std::vector<int> state(size_t(w) * h, 0);  // 1 candidate, 2 edge
  std::deque<int> queue;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double c = at(x, y);
      if (c == 0) continue;
      bool keep = false;
      switch (code[size_t(y) * w + x]) {
        case kVertical:
          // Strict on one side and not on the other, so of two equal neighbours the upper one
          // survives, and in the horizontal case the left one. The diagonal cases are strict on
          // both sides: two equal neighbours of that sector remove each other.
          keep = c > at(x, y - 1) && c >= at(x, y + 1);
          break;
        case kHorizontal:
          keep = c > at(x - 1, y) && c >= at(x + 1, y);
          break;
        case kDiagonal:
          keep = c > at(x - 1, y - 1) && c > at(x + 1, y + 1);
          break;
        case kAntiDiagonal:
          keep = c > at(x + 1, y - 1) && c > at(x - 1, y + 1);
          break;
      }
      if (!keep) continue;
      // Strong needs more than the high threshold; equality leaves a candidate. Only strong pixels
      // seed the queue.
      state[size_t(y) * w + x] = c > high ? 2 : 1;
      if (c > high) queue.push_back(y * w + x);
    }
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = i % w + dx, y = i / w + dy;
        // Only candidates are taken, and they become 2 before they are queued, so a pixel enters
        // the queue at most once and the flood ends. The centre offset does nothing, since that
        // pixel is already 2.
        if (x < 0 || y < 0 || x >= w || y >= h || state[size_t(y) * w + x] != 1) continue;
        state[size_t(y) * w + x] = 2;
        queue.push_back(y * w + x);
      }
  }
  std::vector<uint8_t> out(state.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = state[i] == 2 ? 255 : 0;
  return out;
}

int PlaneSector(double ax, double ay, bool sameSign) {
  // The factors are the tangents of 67.5 and 22.5 degrees. With ax = 100, ay = 242 is vertical, 41
  // is horizontal and 42 to 241 is diagonal, its lean decided by the signs. A pair of zeros or one
  // with a NaN falls through to a diagonal too, which does not matter because its magnitude is
  // stored as 0.
  if (ay > 2.414213562373095 * ax) return kVertical;
  if (ay < 0.41421356237309503 * ax) return kHorizontal;
  return sameSign ? kDiagonal : kAntiDiagonal;
}

::testing::AssertionResult SameEdges(const Image<uint8_t>& dst, const std::vector<uint8_t>& expected) {
  for (int y = 0; y < dst.height(); ++y)
    for (int x = 0; x < dst.width(); ++x)
      if (dst.at(x, y) != expected[size_t(y) * dst.width() + x])
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): got " << int(dst.at(x, y)) << " in "
                                             << dst.width() << "x" << dst.height();
  if (!dst.PaddingIntact()) return ::testing::AssertionFailure() << "padding written";
  return ::testing::AssertionSuccess();
}

// The edges of derivative planes by the definition: 16s magnitudes exact, 32f ones summed in double and
// compared before they are rounded.
template <class D>
std::vector<uint8_t> PlaneEdges(const Image<D>& dx, const Image<D>& dy, float low, float high) {
  const int w = dx.width(), h = dx.height();
  std::vector<double> m(size_t(w) * h);
  std::vector<int> code(m.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const D a = dx.at(x, y), b = dy.at(x, y);
      const size_t i = size_t(y) * w + x;
      if constexpr (std::is_integral_v<D>) {
        // The absolute values are taken in int because 32768 has no place in 16 bits. The largest
        // sum, 65536, is still exact as a float, so comparing it with low loses nothing.
        const int ax = std::abs(int(a)), ay = std::abs(int(b));
        m[i] = ax + ay > low ? ax + ay : 0;
        code[i] = PlaneSector(ax, ay, (a < 0) == (b < 0));
      } else {
        // The double sum is compared with low first and rounded to float afterwards; rounding
        // first could move a sum onto the threshold and change the verdict. A NaN fails the
        // comparison and gives 0.
        const double sum = double(std::fabs(a)) + double(std::fabs(b));
        m[i] = sum > low ? double(float(sum)) : 0;
        // Signed zeros cannot change the result: with one derivative zero the sector is already
        // vertical or horizontal, and with both zero the magnitude is 0.
        code[i] = PlaneSector(std::fabs(a), std::fabs(b), std::signbit(a) == std::signbit(b));
      }
    }
  return Edges(w, h, m, code, high);
}

TEST(Canny, PlanesMatchTheDefinition) {
  Rng rng(5);
  for (int trial = 0; trial < 120; ++trial) {
    const int w = rng.Int(1, 40), h = rng.Int(1, 12);
    const float low = float(rng.Int(0, 40)), high = low + float(rng.Int(0, 80));
    int size = 0;
    ASSERT_EQ(rukiCannyGetSize({w, h}, &size), StatusOk);
    Block buffer(size_t(size), rng.Int(0, 40));
    const int coarse = rng.Chance(0.5) ? 10 : 1;  // coarse values give plateaus and ties
    Image<int16_t> dx(w, h, 1, 2 * rng.Int(0, 2)), dy(w, h, 1, 2 * rng.Int(0, 2));
    dx.Fill([&](int, int, int) { return coarse * rng.Int(-100 / coarse, 100 / coarse); });
    dy.Fill([&](int, int, int) { return coarse * rng.Int(-100 / coarse, 100 / coarse); });
    if (rng.Chance(0.2)) dx.at(0, 0) = dy.at(0, 0) = -32768;
    Image<uint8_t> dst(w, h, 1, rng.Int(0, 3));
    ASSERT_EQ(rukiCanny_16s8u_C1R(dx.data(), dx.step(), dy.data(), dy.step(), dst.data(), dst.step(), {w, h}, low, high,
                                  buffer.bytes()),
              StatusOk);
    ASSERT_TRUE(SameEdges(dst, PlaneEdges(dx, dy, low, high))) << "16s trial " << trial;

    Image<float> fx(w, h, 1, 4 * rng.Int(0, 2)), fy(w, h, 1, 4 * rng.Int(0, 2));
    // The factor gives sums that often are not exact in float, so the order of comparing and
    // rounding counts. A -32768 pair set above carries over into the float planes.
    fx.Fill([&](int x, int y, int) { return dx.at(x, y) * 0.37f; });
    fy.Fill([&](int x, int y, int) { return dy.at(x, y) * 0.37f; });
    if (rng.Chance(0.3)) fx.at(rng.Int(0, w - 1), rng.Int(0, h - 1)) = NAN;
    if (rng.Chance(0.3)) fy.at(rng.Int(0, w - 1), rng.Int(0, h - 1)) = INFINITY;
    if (rng.Chance(0.3)) fy.at(rng.Int(0, w - 1), rng.Int(0, h - 1)) = -0.0f;
    ASSERT_EQ(rukiCanny_32f8u_C1R(fx.data(), fx.step(), fy.data(), fy.step(), dst.data(), dst.step(), {w, h}, low, high,
                                  buffer.bytes()),
              StatusOk);
    ASSERT_TRUE(SameEdges(dst, PlaneEdges(fx, fy, low, high))) << "32f trial " << trial;
  }
}

TEST(Canny, PlateausThresholdsAndNotANumber) {
  Block buffer(4096);
  uint8_t dst[8];
  // A horizontal plateau of two equal maxima: the left one survives.
  const int16_t dx[4] = {0, 50, 50, 0}, dy[4] = {};
  // Both magnitudes are 50 and lie above the high threshold of 20. At x = 1 the tests are 50 > 0
  // and 50 >= 50; at x = 2 the first one is 50 > 50, which fails.
  ASSERT_EQ(rukiCanny_16s8u_C1R(dx, 8, dy, 8, dst, 4, {4, 1}, 10, 20, buffer.bytes()), StatusOk);
  EXPECT_EQ(dst[1], 255);
  EXPECT_EQ(dst[2], 0);
  // A magnitude equal to the high threshold is not strong; equal to the low one it is 0.
  ASSERT_EQ(rukiCanny_16s8u_C1R(dx, 8, dy, 8, dst, 4, {4, 1}, 10, 50, buffer.bytes()), StatusOk);
  EXPECT_EQ(dst[1], 0);
  ASSERT_EQ(rukiCanny_16s8u_C1R(dx, 8, dy, 8, dst, 4, {4, 1}, 50, 50, buffer.bytes()), StatusOk);
  EXPECT_EQ(dst[1], 0);
  // Half a unit below the magnitude is enough: 50 passes both thresholds of 49.5 and the edge
  // comes back. It leaves 255 in dst[1], so the 0 expected after the first NaN call shows that
  // this call wrote its output.
  ASSERT_EQ(rukiCanny_16s8u_C1R(dx, 8, dy, 8, dst, 4, {4, 1}, 49.5f, 49.5f, buffer.bytes()), StatusOk);
  EXPECT_EQ(dst[1], 255);
  // Thresholds that are not numbers pass the checks and find nothing.
  ASSERT_EQ(rukiCanny_16s8u_C1R(dx, 8, dy, 8, dst, 4, {4, 1}, NAN, 20, buffer.bytes()), StatusOk);
  EXPECT_EQ(dst[1], 0);
  ASSERT_EQ(rukiCanny_16s8u_C1R(dx, 8, dy, 8, dst, 4, {4, 1}, 0, NAN, buffer.bytes()), StatusOk);
  EXPECT_EQ(dst[1], 0);
  const float fx[1] = {300.0f}, fy[1] = {0.0f};
  ASSERT_EQ(rukiCanny_32f8u_C1R(fx, 4, fy, 4, dst, 1, {1, 1}, 0, 299, buffer.bytes()), StatusOk);
  EXPECT_EQ(dst[0], 255);
}

TEST(Canny, ReportsTheFirstBadArgument) {
  int16_t d[16] = {};
  uint8_t dst[16];
  Block buffer(4096);
  // Rows carry later faults along with the one they name, so they fix the order of the checks too:
  // pointers, size, step lengths, step divisibility, thresholds. The null row, for one, also has a
  // zero size, short steps and a negative low threshold.
  const struct {
    const char* what;
    const int16_t* dx;
    int dxStep, dstStep;
    RoiSize size;
    float low, high;
    Status expected;
  } cases[] = {
      {"null", nullptr, 1, 1, {0, 0}, -1, -2, StatusNullPointer},
      {"size", d, 1, 1, {0, 1}, -1, -2, StatusBadSize},
      {"short derivative step", d, 7, 4, {4, 1}, -1, -2, StatusBadStep},
      {"short destination step", d, 8, 3, {4, 1}, -1, -2, StatusBadStep},
      {"odd derivative step", d, 9, 4, {4, 1}, -1, -2, StatusStepNotMultiple},
      {"negative low", d, 8, 4, {4, 1}, -1, 2, StatusBadArgument},
      {"low above high", d, 8, 4, {4, 1}, 3, 2.9f, StatusBadArgument},
      {"equal thresholds", d, 8, 4, {4, 1}, 3, 3, StatusOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiCanny_16s8u_C1R(c.dx, c.dxStep, d, 8, dst, c.dstStep, c.size, c.low, c.high, buffer.bytes()),
              c.expected)
        << c.what;
  int size = 0;
  EXPECT_EQ(rukiCannyGetSize({4, 0}, &size), StatusBadSize);
  EXPECT_EQ(rukiCannyGetSize({4, 1}, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiCannyGetSize({65532, 1}, &size), StatusOk);
  // One more column takes the first term from 15 to 27 bytes times w + 2, so the total jumps from
  // 2031682 bytes at width 65532 to 2818133 at 65533.
  EXPECT_EQ(size, 15 * 65534 + 16 * 65532 + 160);
  EXPECT_EQ(rukiCannyGetSize({65533, 1}, &size), StatusOk);
  EXPECT_EQ(size, 27 * 65535 + 16 * 65533 + 160);
  size = -1;
  EXPECT_EQ(rukiCannyGetSize({1 << 20, 1 << 12}, &size), StatusSizeOverflow);
  EXPECT_EQ(size, -1);
}

// ---- Canny of an 8-bit image ----------------------------------------------------------------------------------

// The extended source: each coordinate is judged by its side.
int Pixel(const Framed<uint8_t>& f, int x, int y, int word, int value) {
  // The low four bits choose the rule: 0 gives the constant, 6 reads every outside pixel from
  // memory, and other kinds repeat the nearest edge pixel. The flags 16, 32, 64 and 128 make the
  // top, bottom, left and right side read from memory whatever the kind.
  const int kind = word & 15;
  const bool all = kind == 6;
  const auto side = [&](int i, int n, int lowFlag, int highFlag, bool& constant) {
    if (i >= 0 && i < n) return i;
    if (all || (i < 0 && (word & lowFlag)) || (i >= n && (word & highFlag))) return i;
    // One constant coordinate is enough. With word 16, pixel (-1, -1) has its row in memory but
    // its column outside on the left, so it takes the value and not the margin pixel.
    if (kind == 0) constant = true;
    return std::clamp(i, 0, n - 1);
  };
  bool constant = false;
  const int yy = side(y, f.h, 16, 32, constant), xx = side(x, f.w, 64, 128, constant);
  return constant ? value : f.at(xx, yy);
}

// The edges of an 8-bit image by the definition: the extended source, exact derivatives, the magnitude and the
// float sector bounds.
std::vector<uint8_t> BorderEdges(const Framed<uint8_t>& f, int type, int mask, int word, int value, int norm, float low,
                                 float high) {
  // Type 5 must come with mask 33: its smoothing row has three entries, and radius 2 would read
  // past them. The callers keep to that.
  const int w = f.w, h = f.h, r = mask == 33 ? 1 : 2;
  const int s3[] = {1, 2, 1}, c3[] = {3, 10, 3}, s5[] = {1, 4, 6, 4, 1}, d3[] = {-1, 0, 1}, d5[] = {-1, -2, 0, 2, 1};
  const int* smooth = type == 5 ? c3 : r == 1 ? s3 : s5;
  const int* diff = r == 1 ? d3 : d5;
  std::vector<double> m(size_t(w) * h);
  std::vector<int> code(m.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int gx = 0, gy = 0;
      for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
          const int p = Pixel(f, x + j, y + i, word, value);
          // The derivatives are positive where the image brightens to the right or downwards.
          // Across a step from 10 to 35 the 1, 2, 1 row gives gx = (1 + 2 + 1) * 25 = 100.
          gx += smooth[i + r] * diff[j + r] * p;
          gy += diff[i + r] * smooth[j + r] * p;
        }
      // Norm 2 is the sum of absolute values, otherwise the root is taken. The squares fit in int:
      // a 5x5 derivative reaches at most 16 * 3 * 255 = 12240, so two squares add up to less than
      // 300 million.
      const double s = norm == 2 ? double(std::abs(gx) + std::abs(gy)) : std::sqrt(double(gx * gx + gy * gy));
      m[size_t(y) * w + x] = s > low ? double(float(s)) : 0;
      // The tangent is a float widened to double here, not the double of PlaneSector, so a pair
      // close to a bound can fall in another sector than it would there.
      const double ax = std::abs(gx), ay = std::abs(gy), k = double(0.41421357f);
      code[size_t(y) * w + x] = ay > 2 * ax + k * ax   ? kVertical
                                : ay < k * ax          ? kHorizontal
                                : (gx < 0) == (gy < 0) ? kDiagonal
                                                       : kAntiDiagonal;
    }
  return Edges(w, h, m, code, high);
}

TEST(CannyBorder, MatchesTheDefinition) {
  Rng rng(9);
  for (int trial = 0; trial < 150; ++trial) {
    const int type = rng.Chance(0.3) ? 5 : 2;
    const int mask = type == 5 || rng.Chance(0.5) ? 33 : 55;
    const int w = rng.Chance(0.3) ? rng.Int(1, 5) : rng.Int(1, 40),
              h = rng.Chance(0.3) ? rng.Int(1, 5) : rng.Int(1, 12);
    const int kinds[] = {0, 1, 6};
    int word = kinds[rng.Int(0, 2)];
    if (word != 6 && rng.Chance(0.5)) word |= rng.Int(1, 15) << 4;
    if (rng.Chance(0.2)) word |= 0x300;  // bits above 255 are ignored
    const int value = rng.Int(0, 255);
    const int norm = rng.Chance(0.5) ? 2 : 4;
    // Three levels give the pixels 0, 127 and 254 and with them many equal magnitudes; 256 levels
    // use the full range.
    const int levels = rng.Chance(0.5) ? 3 : 256;
    Framed<uint8_t> f(w, h, 2);
    f.Fill([&] { return rng.Int(0, levels - 1) * (255 / (levels - 1)); });
    const float low = float(rng.Int(0, 300)), high = low + float(rng.Int(0, 600));
    int size = 0;
    ASSERT_EQ(rukiCannyBorderGetSize({w, h}, 0, mask, 0, &size), StatusOk);
    Block buffer(size_t(size), rng.Int(0, 40));
    Image<uint8_t> dst(w, h, 1, rng.Int(0, 3));
    ASSERT_EQ(rukiCannyBorder_8u_C1R(f.region(), f.pitch, dst.data(), dst.step(), {w, h}, type, mask, word,
                                     uint8_t(value), low, high, norm, buffer.bytes()),
              StatusOk);
    ASSERT_TRUE(SameEdges(dst, BorderEdges(f, type, mask, word, value, norm, low, high)))
        << "trial " << trial << " type " << type << " mask " << mask << " word " << word << " norm " << norm;
  }
}

// Three quarters of these pixels survive suppression, all of them strong: the stack must hold them all.
TEST(CannyBorder, DenseSurvivorsStayInsideTheBuffer) {
  const uint8_t tile[4][4] = {{244, 203, 6, 178}, {182, 221, 112, 254}, {190, 2, 33, 66}, {80, 32, 67, 59}};
  const int w = 64, h = 48;
  Image<uint8_t> src(w, h);
  src.Fill([&](int x, int y, int) { return tile[y % 4][x % 4]; });
  int size = 0;
  ASSERT_EQ(rukiCannyBorderGetSize({w, h}, 2, 33, 1, &size), StatusOk);
  Block buffer{size_t(size)};
  Image<uint8_t> dst(w, h);
  // Both thresholds are 0, so a pixel that survives suppression is strong at once and none waits
  // for the flood. Border word 1 repeats edge pixels, so this image needs no margin.
  ASSERT_EQ(rukiCannyBorder_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), {w, h}, 2, 33, 1, 0, 0, 0, 2,
                                   buffer.bytes()),
            StatusOk);
  int edges = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) edges += dst.at(x, y) == 255;
  EXPECT_GT(edges, w * h / 2);
  // In place gives the same.
  ASSERT_EQ(rukiCannyBorder_8u_C1R(src.data(), src.step(), src.data(), src.step(), {w, h}, 2, 33, 1, 0, 0, 0, 2,
                                   buffer.bytes()),
            StatusOk);
  EXPECT_TRUE(rukt::SameImage(src, dst));
}

TEST(CannyBorder, ReportsTheFirstBadArgument) {
  uint8_t pixels[64] = {};
  uint8_t dst[64];
  Block buffer(8192);
  // The mask is judged before the pointers, and a bad size before the type and the border word.
  // The row with pixels + 18 starts at column 2 of row 2 in an 8x8 block, so the neighbours that
  // kind 6 reads from memory lie inside the array.
  const struct {
    const char* what;
    const uint8_t* src;
    RoiSize size;
    int type, mask, word, norm;
    float low, high;
    Status expected;
  } cases[] = {
      {"Scharr 5x5 before the pointers", nullptr, {4, 4}, 5, 55, 1, 2, 0, 1, StatusBadMaskSize},
      {"mask", pixels, {4, 4}, 2, 44, 1, 2, 0, 1, StatusBadMaskSize},
      {"null", nullptr, {4, 4}, 2, 33, 1, 2, 0, 1, StatusNullPointer},
      {"size", pixels, {0, 4}, 8, 33, 2, 2, 0, 1, StatusBadSize},
      {"central differences", pixels, {4, 4}, 8, 33, 1, 2, 0, 1, StatusBadArgument},
      {"norm 1", pixels, {4, 4}, 2, 33, 1, 1, 0, 1, StatusBadArgument},
      {"negative low", pixels, {4, 4}, 2, 33, 1, 2, -1, 1, StatusBadArgument},
      {"low above high", pixels, {4, 4}, 2, 33, 1, 2, 2, 1, StatusBadArgument},
      {"border before nothing", pixels, {4, 4}, 2, 33, 3, 2, 0, 1, StatusBadBorder},
      {"kind 2", pixels, {4, 4}, 2, 33, 2, 4, 0, 1, StatusBadBorder},
      {"kind 6 with flags", pixels + 18, {4, 4}, 2, 33, 0x76, 4, 0, 1, StatusOk},
      {"kind 9", pixels, {4, 4}, 2, 33, 9, 2, 0, 1, StatusBadBorder},
      {"bits above 128 ignored", pixels, {4, 4}, 2, 33, 1 | 256 | INT_MIN, 2, 0, 1, StatusOk},
  };
  for (const auto& c : cases) {
    // The 7 tells whether the call wrote anything: a rejected call must leave dst[0] alone, while
    // an accepted one writes 0 because equal pixels have no edges.
    std::fill(dst, dst + 64, uint8_t(7));
    EXPECT_EQ(rukiCannyBorder_8u_C1R(c.src, 8, dst, 8, c.size, c.type, c.mask, c.word, 0, c.low, c.high, c.norm,
                                     buffer.bytes()),
              c.expected)
        << c.what;
    EXPECT_EQ(dst[0], c.expected == StatusOk ? 0 : 7) << c.what;
  }
  int size = 0;
  EXPECT_EQ(rukiCannyBorderGetSize({3, 3}, 0, 44, 0, nullptr), StatusNullPointer) << "the pointer before the mask";
  // Here the mask is judged after the pointer and the size, whereas the working function looks at
  // it before the pointers.
  EXPECT_EQ(rukiCannyBorderGetSize({3, 3}, 0, 44, 0, &size), StatusBadMaskSize);
  EXPECT_EQ(rukiCannyBorderGetSize({0, 3}, 0, 44, 0, &size), StatusBadSize);
  EXPECT_EQ(rukiCannyBorderGetSize({10, 20}, 0, 33, 0, &size), StatusOk);
  EXPECT_EQ(size, 288 + 192 + 1056 + 64);
  EXPECT_EQ(rukiCannyBorderGetSize({4, 20}, 0, 55, 0, &size), StatusOk);
  EXPECT_EQ(size, 192 + 128 + 768 + 192 + 64);
}

// Derivative pairs whose |dy| lies next to a sector bound of |dx|, where the lanes' float bounds defer to the
// double ones, beside extremes.
int16_t NearBound(Rng& rng, int ax) {
  const double k = rng.Chance(0.5) ? 2.414213562373095 : 0.41421356237309503;
  // For ax = 100 this gives 240 to 242 or 40 to 42, around the bounds 241.4 and 41.4. The clamp is
  // for large ax, where 2.41 * ax passes 32767; it also keeps -v in range.
  const int v = std::clamp(int(std::lround(k * ax)) + rng.Int(-1, 1), 0, 32767);
  return int16_t(rng.Chance(0.5) ? v : -v);
}

// The lanes of the magnitudes, the sectors and the suppression against the definition: every width up to three
// vector lengths and one more, the widths around the chunks of the derivative rows, heights across the ring of
// magnitude rows, extreme derivatives and pixels, each call twice over two garbage patterns in its buffer.
TEST(Canny, EveryWidthGivesTheDefinitionsEdges) {
  Rng rng(11);
  std::vector<int> widths = rukt::EveryWidthUpTo(8);
  for (const int w : rukt::AroundCuts({256, 512, 513}, 1 << 20)) widths.push_back(w);
  for (const int w : widths)
    for (const int h : {1, 2, 3, 4, 7}) {
      const std::string where = std::to_string(w) + "x" + std::to_string(h);
      const float low = float(rng.Int(0, 40)), high = rng.Chance(0.2) ? low : low + float(rng.Int(0, 400));
      int size = 0;
      ASSERT_EQ(rukiCannyGetSize({w, h}, &size), StatusOk);
      Block buffer(size_t(size), size_t(rng.Int(0, 40)));
      Image<int16_t> dx(w, h, 1, 2 * rng.Int(0, 2)), dy(w, h, 1, 2 * rng.Int(0, 2));
      const int16_t extremes[] = {-32768, 32767, 0, -1, 1};
      dx.Fill([&](int, int, int) { return rng.Chance(0.1) ? extremes[rng.Int(0, 4)] : rng.Int(-300, 300); });
      // dx is filled first because dy is placed near the sector bounds of the dx at the same
      // pixel.
      dy.Fill([&](int x, int y, int) {
        if (rng.Chance(0.1)) return int(extremes[rng.Int(0, 4)]);
        return rng.Chance(0.4) ? int(NearBound(rng, std::abs(int(dx.at(x, y))))) : rng.Int(-300, 300);
      });
      Image<float> fx(w, h, 1, 4 * rng.Int(0, 2)), fy(w, h, 1, 4 * rng.Int(0, 2));
      const float specials[] = {NAN, INFINITY, -INFINITY, 0.0f, -0.0f, 1e-45f, -1e-39f, 3e38f, -3e38f};
      fx.Fill([&](int x, int y, int) { return rng.Chance(0.1) ? specials[rng.Int(0, 8)] : dx.at(x, y) * 0.37f; });
      fy.Fill([&](int x, int y, int) { return rng.Chance(0.1) ? specials[rng.Int(0, 8)] : dy.at(x, y) * 0.37f; });
      for (const int pattern : {2, 3}) {
        // Only the 16-bit call starts from a pure pattern. The float call that follows works over
        // what the first one left in the buffer and in dst.
        rukt::FillGarbage(buffer.data(), buffer.size(), pattern);
        Image<uint8_t> dst(w, h, 1, rng.Int(0, 3));
        ASSERT_EQ(rukiCanny_16s8u_C1R(dx.data(), dx.step(), dy.data(), dy.step(), dst.data(), dst.step(), {w, h}, low,
                                      high, buffer.bytes()),
                  StatusOk);
        ASSERT_TRUE(SameEdges(dst, PlaneEdges(dx, dy, low, high))) << "16s " << where << " garbage " << pattern;
        ASSERT_EQ(rukiCanny_32f8u_C1R(fx.data(), fx.step(), fy.data(), fy.step(), dst.data(), dst.step(), {w, h}, low,
                                      high, buffer.bytes()),
                  StatusOk);
        ASSERT_TRUE(SameEdges(dst, PlaneEdges(fx, fy, low, high))) << "32f " << where << " garbage " << pattern;
      }
    }
}

TEST(Canny, WholeFrames) {
  RUKT_LONG_SWEEP_ONLY();
  Rng rng(14);
  for (const RoiSize frame : rukt::kWholeFrames) {
    const int w = frame.width, h = frame.height;
    Image<int16_t> dx(w, h), dy(w, h);
    dx.Fill([&](int, int, int) { return rng.Int(-300, 300); });
    dy.Fill([&](int x, int y, int) {
      return rng.Chance(0.3) ? int(NearBound(rng, std::abs(int(dx.at(x, y))))) : rng.Int(-300, 300);
    });
    int size = 0;
    ASSERT_EQ(rukiCannyGetSize({w, h}, &size), StatusOk);
    Block buffer(size_t(size), 7);
    rukt::FillGarbage(buffer.data(), buffer.size(), 3);
    Image<uint8_t> dst(w, h);
    ASSERT_EQ(rukiCanny_16s8u_C1R(dx.data(), dx.step(), dy.data(), dy.step(), dst.data(), dst.step(), {w, h}, 200, 400,
                                  buffer.bytes()),
              StatusOk);
    ASSERT_TRUE(SameEdges(dst, PlaneEdges(dx, dy, 200, 400))) << w << "x" << h;
  }
}

// Runs one random case over two garbage patterns. Its ASSERTs leave only this function, so callers
// must look at HasFatalFailure to stop their own loops.
void CheckBorder(Rng& rng, int w, int h, int type, int mask, int word, int norm, bool photo) {
  const int value = rng.Int(0, 255);
  Framed<uint8_t> f(w, h, 2, rng.Int(0, 3));
  if (photo) {
    // The picture is two pixels larger on each side, so the margin continues the photo instead of
    // holding unrelated values when a border word reads it.
    Image<uint8_t> picture(w + 4, h + 4);
    picture.PhotoLike(rng);
    for (int y = -2; y < h + 2; ++y)
      for (int x = -2; x < w + 2; ++x) f.at(x, y) = picture.at(x + 2, y + 2);
  } else {
    const int levels = rng.Chance(0.5) ? 2 : 256;  // 0 and 255 give the largest derivatives
    f.Fill([&] { return levels == 2 ? rng.Int(0, 1) * 255 : rng.Int(0, 255); });
  }
  const float low = float(rng.Int(0, 300)), high = low + float(rng.Int(0, 900));
  int size = 0;
  ASSERT_EQ(rukiCannyBorderGetSize({w, h}, type, mask, 1, &size), StatusOk);
  Block buffer(size_t(size), size_t(rng.Int(0, 40)));
  const std::vector<uint8_t> expected = BorderEdges(f, type, mask, word, value, norm, low, high);
  for (const int pattern : {2, 3}) {
    rukt::FillGarbage(buffer.data(), buffer.size(), pattern);
    Image<uint8_t> dst(w, h, 1, rng.Int(0, 3));
    ASSERT_EQ(rukiCannyBorder_8u_C1R(f.region(), f.step(), dst.data(), dst.step(), {w, h}, type, mask, word,
                                     uint8_t(value), low, high, norm, buffer.bytes()),
              StatusOk);
    ASSERT_TRUE(SameEdges(dst, expected)) << w << "x" << h << " type " << type << " mask " << mask << " word " << word
                                          << " norm " << norm << " garbage " << pattern;
  }
}

// The L2 roots of whole lane groups at or below the low threshold are never taken: a magnitude equal to the
// threshold stays out, one a little above it is kept.
TEST(CannyBorder, RootsAtTheLowThreshold) {
  const int w = 40, h = 6;
  Image<uint8_t> src(w, h);
  src.Fill([](int x, int, int) { return x < 20 ? 10 : 35; });  // gx = 4 * 25 beside the step, gy = 0
  int size = 0;
  ASSERT_EQ(rukiCannyBorderGetSize({w, h}, 2, 33, 1, &size), StatusOk);
  Block buffer{size_t(size)};
  // These are 100 and the floats next to it on either side. High equals low, so a pixel above the
  // threshold is strong without the flood.
  for (const float low : {100.0f, 99.99999f, 100.00001f}) {
    Image<uint8_t> dst(w, h);
    ASSERT_EQ(rukiCannyBorder_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), {w, h}, 2, 33, 1, 0, low, low, 4,
                                     buffer.bytes()),
              StatusOk);
    Framed<uint8_t> f(w, h, 2);
    for (int y = -2; y < h + 2; ++y)
      for (int x = -2; x < w + 2; ++x) f.at(x, y) = x < 20 ? 10 : 35;
    EXPECT_TRUE(SameEdges(dst, BorderEdges(f, 2, 33, 1, 0, 4, low, low))) << low;
    // Columns 19 and 20 both have magnitude 100, and the left of two equal ones survives, so 19 is
    // the column to look at. It is an edge at 99.99999f but not at 100, since 100 > 100 fails.
    EXPECT_EQ(dst.at(19, 2), low < 100.0f ? 255 : 0) << low;
  }
}

TEST(CannyBorder, EveryWidthGivesTheDefinitionsEdges) {
  Rng rng(12);
  std::vector<int> widths = rukt::EveryWidthUpTo(8);
  for (const int w : rukt::AroundCuts({256, 512, 513}, 1 << 20)) widths.push_back(w);
  // The border words mix their sources: 0 | 16 is the constant except at the top, 6 is memory all
  // round, and 1 | 64 | 128 repeats rows at top and bottom but reads memory left and right.
  const struct {
    int type, mask, word, norm;
  } rows[] = {{2, 33, 1, 4}, {5, 33, 0 | 16, 2}, {2, 55, 6, 4}, {2, 55, 0, 2}, {2, 33, 1 | 64 | 128, 2}};
  for (const auto& row : rows)
    for (const int w : widths) {
      CheckBorder(rng, w, rng.Int(1, 5), row.type, row.mask, row.word, row.norm, false);
      if (HasFatalFailure()) return;
    }
}

TEST(CannyBorder, WholeFrames) {
  RUKT_LONG_SWEEP_ONLY();
  Rng rng(13);
  for (const RoiSize frame : rukt::kWholeFrames) {
    // One run takes roots over repeated edge pixels with the 3x3 mask, the other sums absolute
    // values over a constant border with the 5x5 one.
    CheckBorder(rng, frame.width, frame.height, 2, 33, 1, 4, true);
    CheckBorder(rng, frame.width, frame.height, 2, 55, 0, 2, true);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
