/*
 * Builds integral-image tables with the functions from detect/sweep.h's library and compares them
 * with tables made by a plain scalar recurrence. A picture is painted, Reference turns it into the
 * expected table through two small functions, one giving a pixel's term and one adding the row sum
 * to the element above, and the call under test writes its own table for comparison. The choice of
 * those two functions fixes where rounding or wrapping takes place. Random sizes come first, then
 * widths chosen around block edges and the 2^24 float limit, then fixed cases for rounding,
 * wrapping and refused arguments.
 */
#include <cmath>

#include "detect/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// The table of running sums as the recurrence states it: the row sum so far added to the stored element above.
// `add(above, rowSum)` is the element type's own addition.
template <class Out, class Src, class Sum, class Add>
Image<Out> Reference(const Image<Src>& src, Out val, Sum (*term)(Src), Add add) {
  // The table has one more row and column than the source, and both borders hold `val`. The start
  // value reaches inner elements only through row 0. With val 5 and source rows 1 2 and 3 4, the
  // table rows are 5 5 5, then 5 6 8, then 5 9 15.
  const int w = src.width(), h = src.height();
  Image<Out> table(w + 1, h + 1);
  for (int x = 0; x <= w; ++x) table.at(x, 0) = val;
  for (int y = 0; y < h; ++y) {
    table.at(0, y + 1) = val;
    // The sum restarts on each row in the type that `term` returns: uint32_t for integer tables,
    // double for the others. Rounding to the table's type is left to `add`.
    Sum sum = 0;
    for (int x = 0; x < w; ++x) {
      sum += term(src.at(x, y));
      table.at(x + 1, y + 1) = add(table.at(x + 1, y), sum);
    }
  }
  return table;
}

// The unsigned return type makes the row sum wrap modulo 2^32 instead of overflowing a signed
// integer.
uint32_t Plain(uint8_t s) { return s; }
uint32_t Square(uint8_t s) { return uint32_t(s) * s; }
double PlainD(uint8_t s) { return s; }
double SquareD(uint8_t s) { return double(s) * s; }
// Widening to double here means a row of floats is summed in double, and is not rounded to float
// at each pixel.
double Float(float s) { return s; }

// The addition is done unsigned because signed overflow is undefined. INT32_MAX plus a row sum of
// 1 becomes INT32_MIN.
int32_t Wrap(int32_t above, uint32_t sum) { return int32_t(uint32_t(above) + sum); }
// One rounding to float, after the addition in double. RoundFloatSum differs by rounding the row
// sum before the addition as well.
float Round(float above, double sum) { return float(sum + double(above)); }
// 8u sources: the integer row sum is taken as a float first, which rounds it once it passes 2^24.
float RoundFloatSum(float above, double sum) { return float(double(float(sum)) + double(above)); }
double Exact(double above, double sum) { return sum + above; }

struct Trial {
  int w, h;
  Image<uint8_t> src;
};

// Trials 0 to 3 fix the widths 1 to 4, so the narrowest rows do not depend on chance. Later widths
// stop at 70, so a row sum is at most 255 * 70 = 17850, far below the 2^24 where float rounding
// starts.
Trial RandomTrial(Rng& rng, int trial) {
  const int w = trial < 4 ? trial + 1 : rng.Int(1, 70), h = rng.Int(1, 6);
  Trial t{w, h, Image<uint8_t>(w, h, 1, rng.Int(0, 5), size_t(rng.Int(0, 3)))};
  const bool white = rng.Chance(0.2);
  t.src.Fill([&](int, int, int) { return white ? 255 : rng.Byte(); });
  return t;
}

template <class T>
Image<T> Table(Rng& rng, int w, int h) {
  // Both extra sizes are whole multiples of the element, since a table step that is not such a
  // multiple is refused with StatusStepNotMultiple.
  return Image<T>(w + 1, h + 1, 1, int(sizeof(T)) * rng.Int(0, 3), sizeof(T) * size_t(rng.Int(0, 1)));
}

TEST(Integral, PlainTablesMatchTheRecurrence) {
  // The seed is fixed, so a failing trial number can be run again. Adding or moving an rng call
  // changes the draws that follow it.
  Rng rng(11);
  for (int trial = 0; trial < 60; ++trial) {
    Trial t = RandomTrial(rng, trial);
    // The large start values come near the int32 limits without wrapping: 2000000000 + 255 * 70 *
    // 6 = 2000107100 is still below INT32_MAX. Wrapping is reached in the tests that start at
    // INT32_MAX minus a little.
    const int32_t val = rng.Chance(0.3) ? rng.Int(-2000000000, 2000000000) : rng.Int(-5, 5);
    Image<int32_t> d32s = Table<int32_t>(rng, t.w, t.h);
    ASSERT_EQ(rukiIntegral_8u32s_C1R(t.src.data(), t.src.step(), d32s.data(), d32s.step(), t.src.size(), val),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(d32s, Reference<int32_t>(t.src, val, Plain, Wrap))) << "8u32s trial " << trial;

    const float fval = float(rng.Real(-3, 3));
    Image<float> d32f = Table<float>(rng, t.w, t.h);
    ASSERT_EQ(rukiIntegral_8u32f_C1R(t.src.data(), t.src.step(), d32f.data(), d32f.step(), t.src.size(), fval),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(d32f, Reference<float>(t.src, fval, PlainD, RoundFloatSum))) << "8u32f trial " << trial;

    Image<float> fsrc(t.w, t.h, 1, 4 * rng.Int(0, 2));
    // Photo-like values, whose running sums are exact in any grouping, and values of every magnitude.
    const bool coarse = trial % 2 == 0;
    // Coarse pixels are multiples of 0.25 up to 1000 in size. Even 70 * 6 of them sum to at most
    // 420000, which is 1680000 quarters and fits a float's 24 bits. The other pixels do round, so
    // there the order of additions matters.
    fsrc.Fill([&](int, int, int) {
      return coarse ? float(rng.Int(-4000, 4000)) * 0.25f : float(rng.Real(-1e6, 1e6)) * float(rng.Real(0, 1));
    });
    Image<float> f32f = Table<float>(rng, t.w, t.h);
    ASSERT_EQ(rukiIntegral_32f_C1R(fsrc.data(), fsrc.step(), f32f.data(), f32f.step(), fsrc.size()), StatusOk);
    // The 32f function takes no start value, so the reference borders are 0.
    ASSERT_TRUE(rukt::SameImage(f32f, Reference<float>(fsrc, 0.0f, Float, Round))) << "32f trial " << trial;
  }
}

TEST(Integral, SquaredTablesMatchTheRecurrence) {
  Rng rng(12);
  for (int trial = 0; trial < 60; ++trial) {
    Trial t = RandomTrial(rng, trial);
    // INT32_MAX - 5 makes the squares wrap almost at once: a first pixel of 3 adds 9 and gives
    // INT32_MIN + 3.
    const int32_t val = rng.Int(-100, 100), valSqr = rng.Chance(0.3) ? INT32_MAX - 5 : rng.Int(-100, 100);
    const double dSqr = rng.Real(-1, 1);
    const float fval = float(rng.Real(-1, 1));
    Image<int32_t> a = Table<int32_t>(rng, t.w, t.h), b = Table<int32_t>(rng, t.w, t.h);
    ASSERT_EQ(rukiSqrIntegral_8u32s_C1R(t.src.data(), t.src.step(), a.data(), a.step(), b.data(), b.step(),
                                        t.src.size(), val, valSqr),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(a, Reference<int32_t>(t.src, val, Plain, Wrap))) << trial;
    ASSERT_TRUE(rukt::SameImage(b, Reference<int32_t>(t.src, valSqr, Square, Wrap))) << trial;

    Image<int32_t> c = Table<int32_t>(rng, t.w, t.h);
    Image<double> d = Table<double>(rng, t.w, t.h);
    ASSERT_EQ(rukiSqrIntegral_8u32s64f_C1R(t.src.data(), t.src.step(), c.data(), c.step(), d.data(), d.step(),
                                           t.src.size(), val, dSqr),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(c, Reference<int32_t>(t.src, val, Plain, Wrap))) << trial;
    // dSqr has a fraction, so sums in double may round. The match therefore depends on adding the
    // finished row sum to the element above in one step, as Exact does.
    ASSERT_TRUE(rukt::SameImage(d, Reference<double>(t.src, dSqr, SquareD, Exact))) << trial;

    Image<float> e = Table<float>(rng, t.w, t.h);
    Image<double> f = Table<double>(rng, t.w, t.h);
    ASSERT_EQ(rukiSqrIntegral_8u32f64f_C1R(t.src.data(), t.src.step(), e.data(), e.step(), f.data(), f.step(),
                                           t.src.size(), fval, dSqr),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(e, Reference<float>(t.src, fval, PlainD, RoundFloatSum))) << trial;
    ASSERT_TRUE(rukt::SameImage(f, Reference<double>(t.src, dSqr, SquareD, Exact))) << trial;
  }
}

// Runs `call` into a table soiled with two different garbage patterns; both runs must give the reference.
template <class Out, class Call>
void ExpectTwice(Image<Out>& table, const Image<Out>& expected, const std::string& what, Call call) {
  // The table is soiled before each run, so an element that `call` leaves unwritten shows up as
  // garbage. `call` must write into this same table, which callers arrange by capturing it by
  // reference.
  for (int pattern : {1, 2}) {
    rukt::detect::Soil(table, pattern);
    ASSERT_EQ(call(), StatusOk) << what;
    ASSERT_TRUE(rukt::SameImage(table, expected)) << what << ", garbage " << pattern;
  }
}

// A float table takes the integer row sum as a float before it adds the element above: past 2^24 the sum rounds
// first. Row sum 16777469 is a tie between 16777468 and 16777470, and goes to the even 16777468; the exact sum
// plus 0.25 would round to 16777470.
TEST(Integral, FloatTablesRoundTheRowSumToFloatFirst) {
  // This is the first width whose white row passes 2^24: 255 * 65793 = 16777215, while 255 * 65794
  // = 16777470.
  const int w = 65794;
  std::vector<uint8_t> src(w, 255);
  // One grey level less makes the row sum the odd number 16777469, which no float can hold.
  src[0] = 254;
  // Two rows of w + 1 floats with no padding. Row 1 starts at index w + 1, so its last element,
  // the full row sum, is at 2 * w + 1.
  std::vector<float> table(2 * size_t(w + 1));
  ASSERT_EQ(rukiIntegral_8u32f_C1R(src.data(), w, table.data(), 4 * (w + 1), {w, 1}, 0.25f), StatusOk);
  EXPECT_EQ(table[2 * size_t(w) + 1], 16777468.0f);
  // The row sum is 16777214 here. Floats of that size are 1 apart, so the 0.25 is rounded away.
  EXPECT_EQ(table[size_t(w) + 1 + 65793], float(0.25 + 255.0 * 65793 - 1)) << "below 2^24 the sums are exact";
}

// The 8u rows run sixteen pixels at a time, then four, then one by one; the 32f rows four at a time from a width
// of eight when their sums are exact. Every member at every width those blocks cut, on every kind of picture.
TEST(Integral, FastPathsMatchTheRecurrenceAtEveryCut) {
  using rukt::detect::Picture;
  Rng rng(13);
  // From INT32_MAX - 300, two white pixels add 510 and wrap the sum.
  const int32_t vals[] = {0, -7, INT32_MAX - 300, INT32_MIN};
  // A start of -0.0 stays in the borders, but an inner element over black pixels is 0.0 + -0.0 =
  // +0.0. 3e-39f is below the smallest normal float and would vanish if subnormals were flushed to
  // zero.
  const float fvals[] = {0.0f, -2.5f, 1e7f, -0.0f, NAN, -INFINITY, 3e-39f};
  const double dvals[] = {0.0, 0.5, -1e12};
  int round = 0;
  // Float tables add in float lanes while 255 times the width stays below 2^24.
  std::vector<RoiSize> sizes = rukt::detect::SweepSizes(16, {64, 256}, {1, 3});
  // The last width on the near side of the limit, 255 * 65793 = 2^24 - 1, followed by the first
  // one beyond it.
  sizes.push_back({65793, 1});
  sizes.push_back({65794, 2});
  for (const RoiSize size : sizes) {
    for (Picture picture : rukt::detect::kPictures) {
      if (size.width > 60000 && picture != Picture::kHighest && !rukt::FullSweep()) continue;
      // `r` is counted after the skip above, so it numbers the combinations really run. Turning
      // the full sweep on changes which start values later combinations get.
      const int w = size.width, h = size.height, r = round++;
      const std::string what = rukt::detect::Describe(size, picture, 0);
      Image<uint8_t> src(w, h, 1, rng.Int(0, 5), size_t(rng.Int(0, 3)));
      rukt::detect::Paint(src, rng, picture);
      // The two indices move at different speeds, so 16 rounds in a row go through every pair.
      // Round 6 takes INT32_MAX - 300 for the sums and -7 for the squares.
      const int32_t val = vals[r % 4], valSqr = vals[(r / 4) % 4];
      const float fval = fvals[r % 7];
      const double dval = dvals[(r / 3) % 3];
      const Image<int32_t> sums = Reference<int32_t>(src, val, Plain, Wrap);
      const Image<int32_t> squares = Reference<int32_t>(src, valSqr, Square, Wrap);
      const Image<float> fsums = Reference<float>(src, fval, PlainD, RoundFloatSum);
      const Image<double> dsquares = Reference<double>(src, dval, SquareD, Exact);
      Image<int32_t> a = Table<int32_t>(rng, w, h), b = Table<int32_t>(rng, w, h);
      Image<float> f = Table<float>(rng, w, h);
      Image<double> d = Table<double>(rng, w, h);
      ExpectTwice(a, sums, "8u32s " + what,
                  [&] { return rukiIntegral_8u32s_C1R(src.data(), src.step(), a.data(), a.step(), src.size(), val); });
      ExpectTwice(f, fsums, "8u32f " + what,
                  [&] { return rukiIntegral_8u32f_C1R(src.data(), src.step(), f.data(), f.step(), src.size(), fval); });
      // These calls fill two tables at once, so the loop is written out instead of using
      // ExpectTwice. The two tables of a call get different patterns.
      for (int pattern : {1, 2}) {
        rukt::detect::Soil(a, pattern);
        rukt::detect::Soil(b, pattern + 1);
        rukt::detect::Soil(d, pattern);
        rukt::detect::Soil(f, pattern + 1);
        ASSERT_EQ(rukiSqrIntegral_8u32s_C1R(src.data(), src.step(), a.data(), a.step(), b.data(), b.step(), src.size(),
                                            val, valSqr),
                  StatusOk);
        ASSERT_TRUE(rukt::SameImage(a, sums)) << "squared 8u32s " << what;
        ASSERT_TRUE(rukt::SameImage(b, squares)) << "squared 8u32s, squares, " << what;
        // `a` holds the right answer from the call before and must be soiled again, or a function
        // that wrote nothing would pass. The same goes for `d` further down; `f` is still soiled
        // from the top of the loop.
        rukt::detect::Soil(a, pattern);
        ASSERT_EQ(rukiSqrIntegral_8u32s64f_C1R(src.data(), src.step(), a.data(), a.step(), d.data(), d.step(),
                                               src.size(), val, dval),
                  StatusOk);
        ASSERT_TRUE(rukt::SameImage(a, sums)) << "squared 8u32s64f " << what;
        ASSERT_TRUE(rukt::SameImage(d, dsquares)) << "squared 8u32s64f, squares, " << what;
        rukt::detect::Soil(d, pattern + 1);
        ASSERT_EQ(rukiSqrIntegral_8u32f64f_C1R(src.data(), src.step(), f.data(), f.step(), d.data(), d.step(),
                                               src.size(), fval, dval),
                  StatusOk);
        ASSERT_TRUE(rukt::SameImage(f, fsums)) << "squared 8u32f64f " << what;
        ASSERT_TRUE(rukt::SameImage(d, dsquares)) << "squared 8u32f64f, squares, " << what;
      }

      // 32f sources: photographs, of whole grey levels (float lanes) or not (double lanes), every magnitude, the
      // specials, rows whose smallest value holds the sums just inside or outside the bound under which double
      // lanes are exact, and rows of integers whose sums reach just below or above 2^24.
      Image<float> fsrc(w, h, 1, 4 * rng.Int(0, 2), 4 * size_t(rng.Int(0, 1)));
      if (picture == Picture::kRandom && r % 2 == 0) {
        // A double has 53 bits, so with a tiny value of 2^-30 sums are surely exact only up to
        // 2^23, which eight pixels of 2^20 reach. With 2^-10 the limit is 2^43.
        const float tiny = std::ldexp(1.0f, -rng.Int(10, 30)), top = float(rng.Int(1, 1 << 20));
        fsrc.Fill([&](int x, int y, int) { return (x + y) % 7 == 3 ? tiny : top * float(rng.Int(-1, 1)); });
      } else if (picture == Picture::kRandom) {
        // For width 100 the tops are 167772, 167774 and 335544; a row made only of them would sum
        // to 16777200, 16777400 or 33554400, against 2^24 = 16777216. The odd pixels mixed in
        // below give odd sums, which a float cannot hold above 2^24.
        const int tops[3] = {((1 << 24) - 1) / w, (1 << 24) / w + 2, 2 * ((1 << 24) / w)};
        const float top = float(tops[(r / 2) % 3]);
        fsrc.Fill([&](int x, int, int) { return x % 7 == 3 ? float(2 * rng.Int(0, 1) + 1) : top; });
      } else if (picture == Picture::kPhoto && r % 2 == 0) {
        fsrc.PhotoLike(rng, 0, 255);
        // Rounds the photograph in place to whole grey levels, so the running sums are integers.
        fsrc.Fill([&](int x, int y, int) { return std::nearbyint(fsrc.at(x, y)); });
      } else {
        rukt::detect::Paint(fsrc, rng, picture, -1000, 1000);
      }
      const Image<float> expected = Reference<float>(fsrc, 0.0f, Float, Round);
      Image<float> g = Table<float>(rng, w, h);
      ExpectTwice(g, expected, "32f " + what,
                  [&] { return rukiIntegral_32f_C1R(fsrc.data(), fsrc.step(), g.data(), g.step(), fsrc.size()); });
    }
  }
}

TEST(Integral, ThirtyTwoBitTablesWrapAndKeepTheStartValue) {
  const int w = 37, h = 9;
  Image<uint8_t> src(w, h);
  src.Fill([](int, int, int) { return 255; });
  Image<int32_t> dst(w + 1, h + 1);
  // The whole picture adds 255 * 37 * 9 = 84915, far more than the 1000 left before INT32_MAX, so
  // the last element wraps. The expected value is therefore formed unsigned.
  const int32_t val = INT32_MAX - 1000;
  ASSERT_EQ(rukiIntegral_8u32s_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(), val), StatusOk);
  EXPECT_EQ(uint32_t(dst.at(w, h)), uint32_t(val) + 255u * w * h);
  EXPECT_EQ(dst.at(0, h), val);
  // Three pixels add 765 and stay below the limit, so signed arithmetic is fine here; a fourth
  // would make 1020 and overflow.
  EXPECT_EQ(dst.at(3, 1), val + 255 * 3);
  ASSERT_EQ(rukiIntegral_8u32s_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(), -7), StatusOk);
  EXPECT_EQ(dst.at(w, h), -7 + 255 * w * h);
}

TEST(Integral, ReportsTheFirstBadArgument) {
  uint8_t src[64] = {};
  int32_t dst[64];
  double sqr[64];
  // For a 4 by 2 region the shortest steps are 4 bytes for the source, 5 * 4 = 20 for the table
  // and 5 * 8 = 40 for the squares. Several cases break two rules at once, and the expected status
  // shows which is tested first: null, size, row length of all images, then multiples. In the
  // INT32_MAX case, width + 1 no longer fits an int.
  const struct {
    const char* what;
    const uint8_t* src;
    int srcStep, dstStep, sqrStep;
    RoiSize size;
    Status expected;
  } cases[] = {
      {"null before size", nullptr, 4, 20, 40, {0, 0}, StatusNullPointer},
      {"size before step", src, 0, 0, 0, {4, 0}, StatusBadSize},
      {"source row", src, 3, 20, 40, {4, 2}, StatusBadStep},
      {"table row", src, 4, 16, 40, {4, 2}, StatusBadStep},
      {"squares row before a table multiple", src, 4, 22, 36, {4, 2}, StatusBadStep},
      {"table multiple", src, 4, 22, 40, {4, 2}, StatusStepNotMultiple},
      {"squares multiple", src, 4, 20, 52, {4, 2}, StatusStepNotMultiple},
      {"a table row one past the widest region", src, INT32_MAX, 20, 40, {INT32_MAX, 1}, StatusBadStep},
      {"odd source step", src, 5, 20, 40, {4, 2}, StatusOk},
  };
  for (const auto& c : cases) {
    // The fill shows whether a refused call wrote anything: an accepted one stores the start value
    // 0 in dst[0].
    std::memset(dst, 0x5A, sizeof dst);
    const Status s = rukiSqrIntegral_8u32s64f_C1R(c.src, c.srcStep, dst, c.dstStep, sqr, c.sqrStep, c.size, 0, 0.0);
    EXPECT_EQ(s, c.expected) << c.what;
    if (s != StatusOk) {
      EXPECT_EQ(uint32_t(dst[0]), 0x5A5A5A5Au) << c.what << ": written before refusing";
    }
  }
  float fsrc[16] = {}, fdst[64];
  EXPECT_EQ(rukiIntegral_32f_C1R(fsrc, 18, fdst, 24, {4, 2}), StatusStepNotMultiple);
  // 15 is both shorter than a row of 16 bytes and no multiple of 4, and the row length is
  // reported.
  EXPECT_EQ(rukiIntegral_32f_C1R(fsrc, 15, fdst, 20, {4, 2}), StatusBadStep);
  EXPECT_EQ(rukiIntegral_8u32f_C1R(src, 4, fdst, 16, {4, 2}, 0.f), StatusBadStep);
  EXPECT_EQ(rukiSqrIntegral_8u32s_C1R(src, 4, dst, 20, nullptr, 20, {4, 2}, 0, 0), StatusNullPointer);
}

}  // namespace
