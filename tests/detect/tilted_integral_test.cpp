/*
 * Checks the tilted integral functions, which turn an 8u image into tables two rows and two
 * columns larger, against references of two kinds. TriangleSum and Meaning add up the pixels each
 * entry stands for; the recurrences build each row from the two rows above it. Integer tables wrap
 * modulo 2^32, so any order of additions gives the same result, whereas float and double tables
 * must follow the library's order exactly. One test uses random small images, another sweeps
 * widths and pictures over garbage-filled tables, and the last two use small hand-made inputs.
 */
#include "detect/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// T(r, c) - val from its meaning: the upward triangle over source row r-2, columns c-1 and c, widening by one
// pixel per row upward, less the column-0 pixels (i, 0) whose distance d = r-2-i is at least c with d - c even.
uint32_t TriangleSum(const Image<uint8_t>& src, int r, int c, bool squares) {
  uint32_t sum = 0;
  // Table rows 0 and 1 have no source row above them, so the loop does not run and the sum is 0.
  for (int i = 0; i <= r - 2 && i < src.height(); ++i) {
    const int d = r - 2 - i;
    for (int j = std::max(0, c - 1 - d); j <= std::min(src.width() - 1, c + d); ++j) {
      // These pixels drop out because the recurrence copies column 0 from its upper right
      // neighbour instead of summing. With the only pixel at (0, 0), entry (3, 1) has d = 1 and c
      // = 1 and skips it, while entry (3, 0) has d - c = 1 and counts it.
      if (j == 0 && d >= c && (d - c) % 2 == 0) continue;
      const uint32_t s = src.at(j, i);
      sum += squares ? s * s : s;
    }
  }
  return sum;
}

// The float and double tables as the recurrence states them, with the library's order of additions.
template <class Out>
Image<Out> Recurrence(const Image<uint8_t>& src, Out val, bool squares) {
  // The first two rows hold only the start value, which gives the first computed row the two rows
  // it reads.
  const int w = src.width(), h = src.height();
  Image<Out> t(w + 2, h + 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < w + 2; ++c) t.at(c, r) = val;
  // The pixel just past the right edge counts as 0.
  auto term = [&](int y, int x) { return x < w ? double(src.at(x, y)) * (squares ? src.at(x, y) : 1) : 0.0; };
  for (int y = 0; y < h; ++y) {
    const int r = y + 2;
    t.at(0, r) = t.at(1, r - 1);
    for (int c = 1; c < w; ++c) {
      // The sum and the difference are taken in double for both table types; only the stored entry
      // is rounded to Out.
      const double above = (double(t.at(c - 1, r - 1)) - double(t.at(c, r - 2))) + double(t.at(c + 1, r - 1));
      // The float table adds the left pixel, the earlier entries and then the right pixel, while
      // the double table adds the two pixels first. Swapping the orders can change the last bit.
      if constexpr (std::is_same_v<Out, float>)
        t.at(c, r) = float((term(y, c - 1) + above) + term(y, c));
      else
        t.at(c, r) = (term(y, c - 1) + term(y, c)) + above;
    }
    // Column w has only the pixel on its left, and here both neighbours are added before the entry
    // two rows up is subtracted, unlike in the inner columns.
    t.at(w, r) =
        Out(((term(y, w - 1) + double(t.at(w - 1, r - 1))) + double(t.at(w + 1, r - 1))) - double(t.at(w, r - 2)));
    t.at(w + 1, r) = t.at(w, r - 1);
  }
  return t;
}

// The 32s table by the same recurrence, in wrapping integers: the reference for frames too large for Meaning.
Image<int32_t> WrappingRecurrence(const Image<uint8_t>& src, int32_t val, bool squares) {
  const int w = src.width(), h = src.height();
  Image<int32_t> t(w + 2, h + 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < w + 2; ++c) t.at(c, r) = val;
  auto term = [&](int y, int x) { return x < w ? uint32_t(src.at(x, y)) * (squares ? src.at(x, y) : 1u) : 0u; };
  // Reading entries as unsigned makes the additions below wrap instead of overflowing a signed
  // int.
  auto u = [&](int c, int r) { return uint32_t(t.at(c, r)); };
  for (int y = 0; y < h; ++y) {
    const int r = y + 2;
    t.at(0, r) = t.at(1, r - 1);
    // Column w needs no separate step here: its right pixel is 0 and the order of wrapping
    // additions does not matter.
    for (int c = 1; c <= w; ++c)
      t.at(c, r) = int32_t(term(y, c - 1) + term(y, c) + u(c - 1, r - 1) + u(c + 1, r - 1) - u(c, r - 2));
    t.at(w + 1, r) = t.at(w, r - 1);
  }
  return t;
}

// Each entry sums its whole triangle afresh, so the cost grows quickly with the image; use it for
// small images only.
Image<int32_t> Meaning(const Image<uint8_t>& src, int32_t val, bool squares) {
  Image<int32_t> t(src.width() + 2, src.height() + 2);
  t.Fill([&](int c, int r, int) { return int32_t(uint32_t(val) + TriangleSum(src, r, c, squares)); });
  return t;
}

template <class T>
Image<T> Table(Rng& rng, int w, int h) {
  return Image<T>(w + 2, h + 2, 1, int(sizeof(T)) * rng.Int(0, 3), sizeof(T) * size_t(rng.Int(0, 1)));
}

TEST(TiltedIntegral, TablesMatchTheirMeaningAndTheRecurrence) {
  Rng rng(21);
  for (int trial = 0; trial < 50; ++trial) {
    // The first five trials force widths 1 to 5, where the edge columns make up most of the table.
    const int w = trial < 5 ? trial + 1 : rng.Int(1, 40), h = rng.Int(1, 9);
    Image<uint8_t> src(w, h, 1, rng.Int(0, 3), size_t(rng.Int(0, 3)));
    const bool white = rng.Chance(0.2);
    src.Fill([&](int, int, int) { return white ? 255 : rng.Byte(); });
    // Starting near INT32_MAX lets the sums wrap. Negating val for the call below cannot overflow,
    // since it never reaches INT32_MIN.
    const int32_t val = rng.Chance(0.3) ? INT32_MAX - rng.Int(0, 100000) : rng.Int(-9, 9);
    const float fval = float(rng.Real(-2, 2));
    const double dval = rng.Real(-2, 2);

    Image<int32_t> a = Table<int32_t>(rng, w, h), b = Table<int32_t>(rng, w, h);
    ASSERT_EQ(rukiTiltedIntegral_8u32s_C1R(src.data(), src.step(), a.data(), a.step(), src.size(), val), StatusOk);
    ASSERT_TRUE(rukt::SameImage(a, Meaning(src, val, false))) << "32s trial " << trial;
    // Opposite start values for the two tables reveal a mix-up between them whenever val is not 0.
    ASSERT_EQ(rukiTiltedSqrIntegral_8u32s_C1R(src.data(), src.step(), a.data(), a.step(), b.data(), b.step(),
                                              src.size(), -val, val),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(a, Meaning(src, -val, false))) << trial;
    ASSERT_TRUE(rukt::SameImage(b, Meaning(src, val, true))) << trial;

    Image<float> f = Table<float>(rng, w, h);
    // Only the recurrence can serve as reference for floats, because a triangle summed in another
    // order may round differently.
    ASSERT_EQ(rukiTiltedIntegral_8u32f_C1R(src.data(), src.step(), f.data(), f.step(), src.size(), fval), StatusOk);
    ASSERT_TRUE(rukt::SameImage(f, Recurrence(src, fval, false))) << "32f trial " << trial;

    Image<double> q = Table<double>(rng, w, h);
    ASSERT_EQ(rukiTiltedSqrIntegral_8u32s64f_C1R(src.data(), src.step(), a.data(), a.step(), q.data(), q.step(),
                                                 src.size(), val, dval),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(a, Meaning(src, val, false))) << trial;
    ASSERT_TRUE(rukt::SameImage(q, Recurrence(src, dval, true))) << "64f trial " << trial;
    ASSERT_EQ(rukiTiltedSqrIntegral_8u32f64f_C1R(src.data(), src.step(), f.data(), f.step(), q.data(), q.step(),
                                                 src.size(), fval, dval),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(f, Recurrence(src, fval, false))) << trial;
    ASSERT_TRUE(rukt::SameImage(q, Recurrence(src, dval, true))) << trial;
  }
}

// Rows run sixteen, then four columns at a time while the pixels they read lie inside the row, then one by
// one, then the last column. Every member at every width those groups cut, on every kind of picture, into soiled
// tables.
TEST(TiltedIntegral, FastPathsMatchTheRecurrenceAtEveryCut) {
  using rukt::detect::Picture;
  Rng rng(23);
  const int32_t vals[] = {0, INT32_MAX - 100, INT32_MIN, -3};
  int round = 0;
  for (const RoiSize size : rukt::detect::SweepSizes(16, {64}, {1, 2, 5})) {
    for (Picture picture : rukt::detect::kPictures) {
      const int w = size.width, h = size.height, r = round++;
      const std::string what = rukt::detect::Describe(size, picture, 0);
      Image<uint8_t> src(w, h, 1, rng.Int(0, 5), size_t(rng.Int(0, 3)));
      rukt::detect::Paint(src, rng, picture);
      // Neighbouring entries of vals give the sums and the squares different start values in every
      // round.
      const int32_t val = vals[r % 4], valSqr = vals[(r + 1) % 4];
      const float fvals[] = {0.0f, -1.5f, -0.0f, INFINITY, NAN};
      const double dvals[] = {0.25, 1e10, -0.0, -INFINITY, NAN};
      const float fval = fvals[r % 5];
      const double dval = dvals[(r / 2) % 5];
      const Image<int32_t> sums = WrappingRecurrence(src, val, false), squares = WrappingRecurrence(src, valSqr, true);
      // Where the image is small enough for the direct sum, the recurrence is itself checked
      // before it serves as reference.
      if (w * h <= 400) {
        ASSERT_TRUE(rukt::SameImage(sums, Meaning(src, val, false))) << "the two references differ";
      }
      const Image<float> fsums = Recurrence(src, fval, false);
      const Image<double> dsquares = Recurrence(src, dval, true);
      Image<int32_t> a = Table<int32_t>(rng, w, h), b = Table<int32_t>(rng, w, h);
      Image<float> f = Table<float>(rng, w, h);
      Image<double> q = Table<double>(rng, w, h);
      for (int pattern : {1, 2}) {
        const std::string run = what + ", garbage " + std::to_string(pattern);
        // The tables are reused, so each is filled with garbage before every call. Without that, a
        // call that left entries unwritten could pass on the correct values of the previous one.
        rukt::detect::Soil(a, pattern);
        ASSERT_EQ(rukiTiltedIntegral_8u32s_C1R(src.data(), src.step(), a.data(), a.step(), src.size(), val), StatusOk);
        ASSERT_TRUE(rukt::SameImage(a, sums)) << "32s " << run;
        rukt::detect::Soil(f, pattern);
        ASSERT_EQ(rukiTiltedIntegral_8u32f_C1R(src.data(), src.step(), f.data(), f.step(), src.size(), fval), StatusOk);
        ASSERT_TRUE(rukt::SameImage(f, fsums)) << "32f " << run;
        // The sums get another pattern than the squares here, so leftovers in the two tables
        // differ.
        rukt::detect::Soil(a, pattern + 1);
        rukt::detect::Soil(b, pattern);
        ASSERT_EQ(rukiTiltedSqrIntegral_8u32s_C1R(src.data(), src.step(), a.data(), a.step(), b.data(), b.step(),
                                                  src.size(), val, valSqr),
                  StatusOk);
        ASSERT_TRUE(rukt::SameImage(a, sums)) << "squared 32s " << run;
        ASSERT_TRUE(rukt::SameImage(b, squares)) << "squared 32s, squares, " << run;
        rukt::detect::Soil(a, pattern);
        rukt::detect::Soil(q, pattern);
        ASSERT_EQ(rukiTiltedSqrIntegral_8u32s64f_C1R(src.data(), src.step(), a.data(), a.step(), q.data(), q.step(),
                                                     src.size(), val, dval),
                  StatusOk);
        ASSERT_TRUE(rukt::SameImage(a, sums)) << "squared 32s64f " << run;
        ASSERT_TRUE(rukt::SameImage(q, dsquares)) << "squared 32s64f, squares, " << run;
        rukt::detect::Soil(f, pattern + 1);
        rukt::detect::Soil(q, pattern + 1);
        ASSERT_EQ(rukiTiltedSqrIntegral_8u32f64f_C1R(src.data(), src.step(), f.data(), f.step(), q.data(), q.step(),
                                                     src.size(), fval, dval),
                  StatusOk);
        ASSERT_TRUE(rukt::SameImage(f, fsums)) << "squared 32f64f " << run;
        ASSERT_TRUE(rukt::SameImage(q, dsquares)) << "squared 32f64f, squares, " << run;
      }
    }
  }
}

// A single pixel in the corner shows the left edge rule: it reaches every second entry of columns
// 0 and 1 and, on the right, only the edge of its widening triangle.
TEST(TiltedIntegral, LeftEdgePixelOfASmallImage) {
  const uint8_t src[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t t[5 * 5];
  ASSERT_EQ(rukiTiltedIntegral_8u32s_C1R(src, 3, t, 20, {3, 3}, 0), StatusOk);
  const int32_t expected[5 * 5] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0};
  for (int i = 0; i < 25; ++i) EXPECT_EQ(t[i], expected[i]) << "element " << i;
  const uint8_t pair[2] = {3, 5};
  int32_t u[4 * 3];
  // With start value 10, the computed row is 10 copied from above, 3 + 5 + 10 + 10 - 10 = 18, 5 +
  // 0 + 10 + 10 - 10 = 15, and 10 copied again.
  ASSERT_EQ(rukiTiltedIntegral_8u32s_C1R(pair, 2, u, 16, {2, 1}, 10), StatusOk);
  EXPECT_EQ(u[8], 10);
  EXPECT_EQ(u[9], 18);
  EXPECT_EQ(u[10], 15);
  EXPECT_EQ(u[11], 10);
}

TEST(TiltedIntegral, ReportsTheFirstBadArgument) {
  uint8_t src[16] = {};
  int32_t dst[64];
  double sqr[64];
  // A source width of 4 needs table rows of 6 entries: 24 bytes for the sums and 48 for the
  // squares. In "squares row" the table step 26 is also no multiple of 4, yet StatusBadStep is
  // expected: row lengths are checked before multiples. For the widest region, width + 2 exceeds
  // an int.
  const struct {
    const char* what;
    int srcStep, dstStep, sqrStep;
    RoiSize size;
    Status expected;
  } cases[] = {
      {"size", 4, 24, 48, {0, 2}, StatusBadSize},
      {"source row", 3, 24, 48, {4, 2}, StatusBadStep},
      {"the plain table's step is short here", 4, 20, 48, {4, 2}, StatusBadStep},
      {"squares row", 4, 26, 44, {4, 2}, StatusBadStep},
      {"table multiple", 4, 26, 48, {4, 2}, StatusStepNotMultiple},
      {"squares multiple", 4, 24, 52, {4, 2}, StatusStepNotMultiple},
      {"a table row two past the widest region", INT32_MAX, 24, 48, {INT32_MAX - 1, 1}, StatusBadStep},
      {"accepted", 5, 24, 48, {4, 2}, StatusOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiTiltedSqrIntegral_8u32s64f_C1R(src, c.srcStep, dst, c.dstStep, sqr, c.sqrStep, c.size, 0, 0.0),
              c.expected)
        << c.what;
  EXPECT_EQ(rukiTiltedSqrIntegral_8u32s_C1R(src, 4, dst, 24, nullptr, 24, {4, 2}, 0, 0), StatusNullPointer);
}

}  // namespace
