/*
 * Checks the windowed standard deviation functions, upright and tilted, against a plain reference
 * that takes four table corners per result and computes sqrt(Q/n - mean^2) in double. A Case fixes
 * the region, the window and the table size that keeps every corner inside; Corners, Sum and
 * Expected then turn it into one reference value. Compare runs random small cases, while Sweep
 * runs chosen widths and pictures over garbage-filled results. Both take the library call and the
 * result conversion as callables, plus two flags that select the arithmetic a member uses. The
 * remaining tests pin down rounding, saturation, the pixel count and the order of argument checks
 * by hand-made numbers.
 */
#include <cmath>
#include <cstdlib>
#include <memory>

#include "detect/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

struct Case {
  RoiSize size;
  Rect rect;
  bool tilted;
  int margin;  // columns left of the pointers, for tilted corners left of the region
  // Size of both tables, large enough for the corners of every result pixel.
  int rows, columns;
};

// Builds the table size from the window. Tilted example: region 2x1 and window {1, 1, 2, 2} give
// margin 3, 7 rows and 10 columns.
Case CaseOf(RoiSize size, Rect rect, bool tilted) {
  Case c{size, rect, tilted, 0, 0, 0};
  if (tilted) {
    // The leftmost tilted corner lies y + height columns left of x, so this margin puts it at
    // table column x, which is never negative here.
    c.margin = c.rect.y + c.rect.height;
    c.rows = c.size.height + c.rect.x + c.rect.y + c.rect.width + c.rect.height;
    c.columns = c.margin + c.rect.x + c.rect.y + c.rect.width + c.rect.height + c.size.width - 1;
  } else {
    c.rows = c.size.height + c.rect.y + c.rect.height;
    c.columns = c.size.width + c.rect.x + c.rect.width;
  }
  return c;
}

// Widths up to 13 cover up to three groups of four results with each possible remainder.
Case RandomCase(Rng& rng, bool tilted) {
  return CaseOf({rng.Int(1, 13), rng.Int(1, 5)}, {rng.Int(0, 3), rng.Int(0, 3), rng.Int(1, 4), rng.Int(1, 4)}, tilted);
}

// The four corners of result pixel (j, r) as (row, column) of the table, in the order
// ((corner 0 - corner 1) - corner 2) + corner 3.
void Corners(const Case& c, int j, int r, int (&row)[4], int (&col)[4]) {
  const Rect k = c.rect;
  if (c.tilted) {
    // (r0, c0) is the top corner of the turned window. The width runs down to the right and the
    // height down to the left, one column per row, so the last corner is the bottom one.
    const int r0 = r + k.x + k.y, c0 = c.margin + j + k.x - k.y;
    const int rs[4] = {r0, r0 + k.width, r0 + k.height, r0 + k.width + k.height};
    const int cs[4] = {c0, c0 + k.width, c0 - k.height, c0 + k.width - k.height};
    for (int i = 0; i < 4; ++i) row[i] = rs[i], col[i] = cs[i];
  } else {
    // Upright order is bottom right, top right, bottom left, top left.
    const int rs[4] = {r + k.y + k.height, r + k.y, r + k.y + k.height, r + k.y};
    const int cs[4] = {j + k.x + k.width, j + k.x + k.width, j + k.x, j + k.x};
    for (int i = 0; i < 4; ++i) row[i] = rs[i], col[i] = cs[i];
  }
}

// Combines the four corners into a window sum. Integer tables may have wrapped, so the differences
// are taken modulo 2^32 and are right whenever the true sum fits in int32_t. Floating tables keep
// one fixed order, since another order could round differently.
template <class T>
double Sum(const Image<T>& t, const int (&row)[4], const int (&col)[4]) {
  if constexpr (std::is_same_v<T, int32_t>)
    return double(int32_t(uint32_t(t.at(col[0], row[0])) - uint32_t(t.at(col[1], row[1])) -
                          uint32_t(t.at(col[2], row[2])) + uint32_t(t.at(col[3], row[3]))));
  else
    return ((double(t.at(col[0], row[0])) - double(t.at(col[1], row[1]))) - double(t.at(col[2], row[2]))) +
           double(t.at(col[3], row[3]));
}

// Reference deviation for result pixel (j, r), before conversion to the output type. The flags
// matter to the last bit: reciprocal multiplies by 1/n where the member does so, and floatCount
// rounds n to a float first.
template <class Src, class Sqr>
double Expected(const Case& c, const Image<Src>& src, const Image<Sqr>& sqr, int j, int r, bool reciprocal,
                bool floatCount) {
  int row[4], col[4];
  Corners(c, j, r, row, col);
  const double s = Sum(src, row, col), q = Sum(sqr, row, col);
  // A tilted window of width w and height h covers 2wh pixels.
  double n = double(c.rect.width) * c.rect.height * (c.tilted ? 2 : 1);
  if (floatCount) n = double(float(n));
  const double mean = reciprocal ? s * (1.0 / n) : s / n;
  double var = (reciprocal ? q * (1.0 / n) : q / n) - mean * mean;
  // Rounding can push the variance of a constant window just below 0, and sqrt would then give
  // NaN. A NaN variance fails this test and passes through unchanged.
  if (var < 0) var = 0;
  return std::sqrt(var);
}

template <class T>
void FillTable(Image<T>& t, Rng& rng, bool realistic) {
  // Realistic tables are integrals of a small-valued image (var near 0 often rounds below 0); the others are
  // arbitrary values, NaN included for floats.
  if (realistic) {
    t.Fill([&](int x, int y, int) { return T((x + 1) * (y + 1) * 3 + (x * y) % 2); });
  } else {
    t.Randomize(rng, true);
  }
}

// Runs 60 random cases of one member. Call adapts the member's signature, and result turns the
// reference double into the output type with the member's own rounding.
template <class Src, class Sqr, class Out, class Call, class Result>
void Compare(uint32_t seed, bool tilted, Call call, Result result, bool reciprocal, bool floatCount) {
  Rng rng(seed);
  for (int trial = 0; trial < 60; ++trial) {
    const Case c = RandomCase(rng, tilted);
    Image<Src> src(c.columns, c.rows, 1, 4 * rng.Int(0, 2));
    Image<Sqr> sqr(c.columns, c.rows, 1, int(sizeof(Sqr)) * rng.Int(0, 2));
    const bool realistic = rng.Chance(0.5);
    FillTable(src, rng, realistic);
    FillTable(sqr, rng, realistic);
    Image<Out> dst(c.size.width, c.size.height, 1, 4 * rng.Int(0, 2), 4);
    Image<Out> expected(c.size.width, c.size.height);
    expected.Fill([&](int j, int r, int) { return result(Expected(c, src, sqr, j, r, reciprocal, floatCount)); });
    // The pointers start margin columns into the tables, so tilted corners with negative offsets
    // still land inside the allocation. The margin is 0 for upright windows.
    ASSERT_EQ(call(src.data() + c.margin, src.step(), sqr.data() + c.margin, sqr.step(), dst, c), StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, expected))
        << "trial " << trial << " rect " << c.rect.x << "," << c.rect.y << "," << c.rect.width << "x" << c.rect.height;
  }
}

float ToFloat(double sd) { return float(sd); }

// trunc(sd * 2^-scale + 0.5), saturated; NaN gives 0.
int32_t ScaledReference(double sd, int scale) {
  // The factor is formed as a float, so it becomes 0 for scale 200 and infinity for scale -200.
  // Infinity times a zero deviation is NaN, which the next line maps to 0.
  const double v = sd * double(std::ldexp(1.0f, -scale)) + 0.5;
  if (std::isnan(v)) return 0;
  // The bound is tested before the cast, because converting a double beyond the int32_t range is
  // undefined. No lower bound is needed: a deviation is never negative, so v is at least 0.5.
  return v >= 2147483648.0 ? INT32_MAX : int32_t(v);
}

// The two flags closing each call record the member's arithmetic: upright 32f multiplies by the
// reciprocal, while tilted 32f and the integer members divide. The integer members also round the
// count to a float, which changes nothing for windows this small.
TEST(RectStdDev, MatchesTheDefinitionForEveryMember) {
  Compare<float, double, float>(
      31, false,
      [](auto* s, int ss, auto* q, int qs, auto& d, const Case& c) {
        return rukiRectStdDev_32f_C1R(s, ss, q, qs, d.data(), d.step(), c.size, c.rect);
      },
      ToFloat, true, false);
  Compare<float, double, float>(
      32, true,
      [](auto* s, int ss, auto* q, int qs, auto& d, const Case& c) {
        return rukiTiltedRectStdDev_32f_C1R(s, ss, q, qs, d.data(), d.step(), c.size, c.rect);
      },
      ToFloat, false, false);
  for (bool tilted : {false, true})
    Compare<int32_t, double, float>(
        33, tilted,
        [](auto* s, int ss, auto* q, int qs, auto& d, const Case& c) {
          return (c.tilted ? rukiTiltedRectStdDev_32s32f_C1R : rukiRectStdDev_32s32f_C1R)(s, ss, q, qs, d.data(),
                                                                                          d.step(), c.size, c.rect);
        },
        ToFloat, false, true);
  for (int scale : {0, -2, 3})
    for (bool tilted : {false, true})
      Compare<int32_t, int32_t, int32_t>(
          34, tilted,
          [scale](auto* s, int ss, auto* q, int qs, auto& d, const Case& c) {
            return (c.tilted ? rukiTiltedRectStdDev_32s_C1RSfs : rukiRectStdDev_32s_C1RSfs)(
                s, ss, q, qs, d.data(), d.step(), c.size, c.rect, scale);
          },
          [scale](double sd) { return ScaledReference(sd, scale); }, false, true);
}

// The plain integral and squared integral of an 8u picture, as tables of the types a member reads.
template <class T>
Image<T> IntegralOf(const Image<uint8_t>& src, bool squares, int columns, int rows) {
  Image<T> t(columns, rows, 1, int(sizeof(T)) * (columns % 3));
  t.Fill([](int, int, int) { return T(0); });
  // Row 0 and column 0 stay zero, so entry (x, y) sums the pixels above and left of it and the
  // recurrence needs no edge case.
  for (int y = 1; y < rows; ++y)
    for (int x = 1; x < columns; ++x) {
      const int s = src.at((x - 1) % src.width(), (y - 1) % src.height());
      const T term = T(squares ? s * s : s);
      // Squares of white pixels pass INT32_MAX after 33025 pixels (65025 each). Unsigned sums wrap
      // instead of overflowing, and the wrap cancels again in the corner differences.
      if constexpr (std::is_same_v<T, int32_t>)
        t.at(x, y) = int32_t(uint32_t(term) + uint32_t(t.at(x - 1, y)) + uint32_t(t.at(x, y - 1)) -
                             uint32_t(t.at(x - 1, y - 1)));
      else
        t.at(x, y) = T(((double(term) + double(t.at(x - 1, y))) + double(t.at(x, y - 1))) - double(t.at(x - 1, y - 1)));
    }
  return t;
}

// For photographs, the sums and squares come from the same pixels, so the variance is a real one.
// The other pictures fill the table directly, so their corners need not belong to any image and
// the variance may be negative or NaN.
template <class T>
Image<T> SweepTable(Rng& rng, const Case& c, rukt::detect::Picture picture, const Image<uint8_t>& photo, bool squares) {
  if (picture == rukt::detect::Picture::kPhoto) return IntegralOf<T>(photo, squares, c.columns, c.rows);
  Image<T> t(c.columns, c.rows, 1, int(sizeof(T)) * rng.Int(0, 2));
  rukt::detect::Paint(t, rng, picture, -1e6, 1e6);
  return t;
}

// Results come four at a time, as two pairs of doubles, then one by one: every member at every width around
// those groups, on integrals of photographs and on tables of extreme values, into soiled results.
template <class Src, class Sqr, class Out, class Call, class Result>
void Sweep(uint32_t seed, bool tilted, Call call, Result result, bool reciprocal, bool floatCount) {
  using rukt::detect::Picture;
  Rng rng(seed);
  const Rect rects[] = {{0, 0, 1, 1}, {1, 2, 3, 4}, {2, 1, 2, 1}, {0, 0, 24, 24}};
  int round = 0;
  for (const RoiSize size : rukt::detect::SweepSizes(4, {}, {1, 3})) {
    for (Picture picture : rukt::detect::kPictures) {
      // Five pictures step through four rectangles, so each picture meets the next rectangle at
      // the next size and has met all four after four sizes.
      const Case c = CaseOf(size, rects[round++ % 4], tilted);
      // The photograph is one pixel smaller each way than the table, which has a leading zero row
      // and column.
      Image<uint8_t> photo(std::max(1, c.columns - 1), std::max(1, c.rows - 1));
      photo.PhotoLike(rng);
      const Image<Src> src = SweepTable<Src>(rng, c, picture, photo, false);
      const Image<Sqr> sqr = SweepTable<Sqr>(rng, c, picture, photo, true);
      Image<Out> expected(size.width, size.height);
      expected.Fill([&](int j, int r, int) { return result(Expected(c, src, sqr, j, r, reciprocal, floatCount)); });
      Image<Out> dst(size.width, size.height, 1, 4 * rng.Int(0, 2), 4 * size_t(rng.Int(0, 3)));
      // A result pixel the call failed to write would keep its garbage. The second pattern makes
      // it unlikely that such a pixel matches by chance in both runs.
      for (int pattern : {1, 2}) {
        rukt::detect::Soil(dst, pattern);
        ASSERT_EQ(call(src.data() + c.margin, src.step(), sqr.data() + c.margin, sqr.step(), dst, c), StatusOk);
        // Which NaN an addition of two NaNs passes on is the compiler's choice of operand order, not the
        // library's: a NaN result only has to be a NaN.
        Image<Out> wanted = expected;
        // Where both sides are NaN the actual value is copied into the wanted image. A NaN on one
        // side only still fails, because the expected value stays.
        if constexpr (std::is_floating_point_v<Out>)
          wanted.Fill([&](int j, int r, int) {
            return std::isnan(expected.at(j, r)) && std::isnan(dst.at(j, r)) ? dst.at(j, r) : expected.at(j, r);
          });
        ASSERT_TRUE(rukt::SameImage(dst, wanted))
            << rukt::detect::Describe(size, picture, pattern) << " rect " << c.rect.x << "," << c.rect.y << ","
            << c.rect.width << "x" << c.rect.height;
      }
    }
  }
}

TEST(RectStdDev, FastPathsMatchTheDefinitionAtEveryCut) {
  for (bool tilted : {false, true}) {
    Sweep<float, double, float>(
        35, tilted,
        [](auto* s, int ss, auto* q, int qs, auto& d, const Case& c) {
          return (c.tilted ? rukiTiltedRectStdDev_32f_C1R : rukiRectStdDev_32f_C1R)(s, ss, q, qs, d.data(), d.step(),
                                                                                    c.size, c.rect);
        },
        ToFloat, !tilted, false);
    Sweep<int32_t, double, float>(
        36, tilted,
        [](auto* s, int ss, auto* q, int qs, auto& d, const Case& c) {
          return (c.tilted ? rukiTiltedRectStdDev_32s32f_C1R : rukiRectStdDev_32s32f_C1R)(s, ss, q, qs, d.data(),
                                                                                          d.step(), c.size, c.rect);
        },
        ToFloat, false, true);
    // Scale -3 multiplies the deviation by eight, so fractions that scale 0 rounds away reach the
    // integer result.
    for (int scale : {0, -3})
      Sweep<int32_t, int32_t, int32_t>(
          37, tilted,
          [scale](auto* s, int ss, auto* q, int qs, auto& d, const Case& c) {
            return (c.tilted ? rukiTiltedRectStdDev_32s_C1RSfs : rukiRectStdDev_32s_C1RSfs)(
                s, ss, q, qs, d.data(), d.step(), c.size, c.rect, scale);
          },
          [scale](double sd) { return ScaledReference(sd, scale); }, false, true);
  }
}

TEST(RectStdDev, ScaledResultsRoundHalfUpAndSaturate) {
  // One 1x2 window over the pixels 0 and 3: mean 1.5, sd 1.5.
  const int32_t sums[2][3] = {{0, 0, 0}, {0, 0, 3}}, squares[2][3] = {{0, 0, 0}, {0, 0, 9}};
  // No expected result is negative, so -1 exposes a call that writes nothing.
  int32_t out = -1;
  // Adding 0.5 and truncating turns 1.5 into 2 at scale 0, 6.5 into 6 at -2, 1.25 into 1 at 1 and
  // 0.875 into 0 at 2. The last three rows take the factor far beyond the output range in both
  // directions.
  const struct {
    int scale;
    int32_t expected;
  } cases[] = {{0, 2}, {-2, 6}, {1, 1}, {2, 0}, {-40, INT32_MAX}, {200, 0}, {-200, INT32_MAX}};
  for (const auto& c : cases) {
    ASSERT_EQ(rukiRectStdDev_32s_C1RSfs(&sums[0][0], 12, &squares[0][0], 12, &out, 4, {1, 1}, {0, 0, 2, 1}, c.scale),
              StatusOk);
    EXPECT_EQ(out, c.expected) << "scale " << c.scale;
  }
  // A constant window gives 0; so does one whose rounded variance falls below 0.
  const int32_t flat[2][2] = {{0, 0}, {0, 7}}, flatSq[2][2] = {{0, 0}, {0, 49}};
  // The single pixel 7 has mean 7 and mean square 49, so the variance is exactly 0; even
  // multiplied by 1024 the result stays 0.
  ASSERT_EQ(rukiRectStdDev_32s_C1RSfs(&flat[0][0], 8, &flatSq[0][0], 8, &out, 4, {1, 1}, {0, 0, 1, 1}, -10), StatusOk);
  EXPECT_EQ(out, 0);
}

// The integer members hold the pixel count as a float: a 4097 x 4097 window of 16785409 pixels divides by
// 16785408. The call reads only the window's four corners of the zero-filled tables.
TEST(RectStdDev, IntegerMembersTakeThePixelCountAsAFloat) {
  // Above 2^24 floats are two apart, so the odd count 16785409 is a tie and goes to the even
  // neighbour 16785408. A smaller side would give a count that a float holds exactly.
  const int side = 4097, step = 4 * (side + 1);
  const size_t elements = size_t(side + 1) * (side + 1);
  std::unique_ptr<int32_t, decltype(&std::free)> sums(static_cast<int32_t*>(std::calloc(elements, 4)), &std::free),
      squares(static_cast<int32_t*>(std::calloc(elements, 4)), &std::free);
  ASSERT_TRUE(sums && squares);
  // The last element is the window's bottom right corner, the one added first; the other three
  // corners are 0.
  squares.get()[elements - 1] = INT32_MAX;  // S = 0, Q2 = 2^31 - 1
  int32_t out = -1;
  // Scale -27 enlarges the deviation of about 11.31 to about 1.518e9, still below INT32_MAX. There
  // the two possible counts give results about 45 apart, so the last two checks can tell them
  // apart.
  ASSERT_EQ(rukiRectStdDev_32s_C1RSfs(sums.get(), step, squares.get(), step, &out, 4, {1, 1}, {0, 0, side, side}, -27),
            StatusOk);
  const double scale = 134217728.0;  // 2^27
  EXPECT_EQ(out, int32_t(std::sqrt(double(INT32_MAX) / 16785408.0) * scale + 0.5));
  EXPECT_NE(out, int32_t(std::sqrt(double(INT32_MAX) / 16785409.0) * scale + 0.5)) << "the exact count";
}

TEST(RectStdDev, ReportsTheFirstBadArgument) {
  float src[256] = {}, dst[16];
  double sqr[256] = {};
  // The good steps come from a row of x + w + width = 1 + 2 + 3 = 6 entries: 24 bytes of source,
  // 48 of squares and 8 of results. Rows with two faults fix the order: size before steps, steps
  // before the window.
  const struct {
    const char* what;
    int srcStep, sqrStep, dstStep;
    RoiSize size;
    Rect rect;
    Status expected;
  } cases[] = {
      {"size", 0, 0, 0, {0, 1}, {0, 0, 1, 1}, StatusBadSize},
      {"source row: 4 (x + w + width)", 20, 56, 8, {2, 1}, {1, 0, 3, 1}, StatusBadStep},
      {"squares row", 28, 40, 8, {2, 1}, {1, 0, 3, 1}, StatusBadStep},
      {"result row", 28, 56, 4, {2, 1}, {1, 0, 3, 1}, StatusBadStep},
      {"multiple", 30, 56, 8, {2, 1}, {1, 0, 3, 1}, StatusStepNotMultiple},
      {"squares multiple", 28, 60, 8, {2, 1}, {1, 0, 3, 1}, StatusStepNotMultiple},
      {"window after the steps", 28, 56, 8, {2, 1}, {-1, 0, 3, 1}, StatusBadSize},
      {"steps before the window", 2, 56, 8, {2, 1}, {-1, 0, 0, 1}, StatusBadStep},
      {"empty window", 28, 56, 8, {2, 1}, {1, 0, 3, 0}, StatusBadSize},
      {"a window far right overflows no bound", 28, 56, 8, {2, 1}, {1 << 30, 0, 1 << 30, 1}, StatusBadStep},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiRectStdDev_32f_C1R(src, c.srcStep, sqr, c.sqrStep, dst, c.dstStep, c.size, c.rect), c.expected)
        << c.what;
  // Tilted: L = x + y + width + height + w - 1.
  EXPECT_EQ(rukiTiltedRectStdDev_32f_C1R(src, 4 * 6, sqr, 8 * 7, dst, 8, {2, 1}, {1, 1, 2, 2}), StatusBadStep);
  // Here L is 7, so 28 and 56 bytes are the shortest accepted steps. The leftmost corner lies two
  // columns before the pointers, which is why they start four entries into the arrays.
  EXPECT_EQ(rukiTiltedRectStdDev_32f_C1R(src + 4, 4 * 7, sqr + 4, 8 * 7, dst, 8, {2, 1}, {1, 1, 2, 2}), StatusOk);
  // x + y alone is 2^31, so the row length must be summed in a type wider than int to be refused
  // as too long.
  EXPECT_EQ(rukiTiltedRectStdDev_32f_C1R(src, 4 * 7, sqr, 8 * 7, dst, 8, {2, 1}, {0x40000000, 0x40000000, 1, 1}),
            StatusBadStep);
  EXPECT_EQ(rukiTiltedRectStdDev_32f_C1R(src, 4 * 7, sqr, 8 * 7, dst, 8, {2, 1}, {1, 1, INT32_MIN, INT32_MIN}),
            StatusBadSize)
      << "the sides of a refused window are multiplied without overflow";
  int32_t isrc[16] = {};
  EXPECT_EQ(rukiRectStdDev_32s_C1RSfs(isrc, 8, nullptr, 8, isrc, 4, {1, 1}, {0, 0, 1, 1}, 0), StatusNullPointer);
}

}  // namespace
