// Window means against the sum of each window, in place and not, with every border kind.
#include <algorithm>
#include <cmath>
#include <vector>

#include "feature/window_mean.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Framed;
using rukt::Rng;

// Computes one mean directly from its window, with no running sums to carry an error from pixel to
// pixel. Everything is added in double, each row from left to right and then the rows from top to
// bottom, and is rounded to float once. The tests compare bits, so this order is part of what is
// expected.
float Expected(const Framed<float>& f, int x, int y, int mw, int mh, int word, float value) {
  const int kind = word & 15;
  const bool all = kind == 6 || (word & 240) == 240;
  const auto source = [&](int u, int v) {
    bool constant = false;
    const auto side = [&](int i, int n, int lowFlag, int highFlag) {
      if (i >= 0 && i < n) return i;
      // A side with its flag set reads the real pixel beyond the edge. Otherwise kind 0 turns the
      // whole sample into the border value, even if the other axis is inside, and kind 1 repeats
      // the edge.
      if (all || (i < 0 && (word & lowFlag)) || (i >= n && (word & highFlag))) return i;
      if (kind == 0) constant = true;
      return std::clamp(i, 0, n - 1);
    };
    const int vv = side(v, f.h, 16, 32), uu = side(u, f.w, 64, 128);
    return constant ? double(value) : double(f.at(uu, vv));
  };
  // For an even size the extra cell falls to the right or below: a width of 4 gives ax = 1 and
  // covers x - 1 to x + 2.
  const int ax = (mw - 1) / 2, ay = (mh - 1) / 2;
  double total = 0;
  for (int v = 0; v < mh; ++v) {
    // The row starts from its first sample, not from 0.0, because 0.0 + -0.0 is +0.0 and a window
    // of negative zeros would lose its sign. The total starts from the first row for the same
    // reason.
    double row = source(x - ax, y - ay + v);
    for (int u = 1; u < mw; ++u) row += source(x - ax + u, y - ay + v);
    total = v == 0 ? row : total + row;
  }
  // Multiplying by the reciprocal can round differently from dividing by the count, so the two are
  // not interchangeable here.
  return float(total * (1.0 / (double(mw) * mh)));
}

TEST(WindowMean, MatchesTheWindowSumsInPlaceAndNot) {
  Rng rng(31);
  for (int trial = 0; trial < 120; ++trial) {
    // One trial in twenty, starting with the first, is wide; the rest stay small, where borders
    // touch most windows.
    const bool wide = trial % 20 == 0;  // several strips
    const int w = wide ? rng.Int(2000, 3000) : rng.Int(1, 30), h = wide ? rng.Int(1, 3) : rng.Int(1, 12);
    const int mw = rng.Int(1, 7), mh = rng.Int(1, 7);
    const int kinds[] = {0, 1, 6};
    int word = kinds[rng.Int(0, 2)];
    if (word != 6 && rng.Chance(0.5)) word |= rng.Int(1, 15) << 4;
    const float value = float(rng.Real(-10, 10));
    Framed<float> f(w, h, 4);
    f.Fill([&] { return rng.Real(-100, 100); });
    int size = 0;
    ASSERT_EQ(ruk::WindowMeanBorderGetBufferSize(w, h, mw, mh, 13, 1, &size), StatusOk);
    // The size is in bytes; dividing by 8 and adding one gives enough doubles for it and never an
    // empty vector.
    std::vector<double> buffer(size_t(size) / 8 + 1);
    std::vector<float> dst(size_t(w) * h);
    ASSERT_EQ(ruk::WindowMeanBorder_32f_C1R(f.region(), f.step(), dst.data(), 4 * w, w, h, mw, mh, word, &value,
                                            buffer.data()),
              StatusOk);
    // The copy brings its margin along, so sides that read real pixels find the same neighbours. f
    // itself stays unchanged and serves as the reference for both results.
    Framed<float> copy = f;
    ASSERT_EQ(ruk::WindowMeanBorder_32f_C1R(copy.region(), copy.step(), copy.region(), copy.step(), w, h, mw, mh, word,
                                            &value, buffer.data()),
              StatusOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float e = Expected(f, x, y, mw, mh, word, value);
        ASSERT_TRUE(rukt::SameBits(dst[size_t(y) * w + x], e))
            << "trial " << trial << " " << w << "x" << h << " window " << mw << "x" << mh << " word " << word << " at "
            << x << "," << y;
        ASSERT_TRUE(rukt::SameBits(copy.at(x, y), e)) << "in place, trial " << trial << " at " << x << "," << y;
      }
  }
}

// Strips of output columns: every width up to three vector lengths and one more, the strip widths the code
// computes for the region and window, one column either side and a last strip of one column, in place and not,
// on extreme floats, each call twice over two garbage patterns in its buffer.
TEST(WindowMean, EveryStripCutGivesTheWindowSumsBits) {
  Rng rng(32);
  const struct {
    // The shapes include even sizes, single rows and columns, and a width of 31, which reaches 15
    // pixels to each side and so fits the margin of 16 used below.
    int mw, mh, word, height;
  } rows[] = {{3, 3, 1, 3},      {5, 5, 0 | 16, 2}, {7, 2, 6, 2},      {2, 9, 1 | 128, 3}, {1, 4, 0, 4},
              {4, 1, 1 | 64, 2}, {31, 3, 1, 2},     {8, 8, 0 | 32, 3}, {3, 3, 1, 40}};
  for (const auto& row : rows) {
    std::vector<int> widths = rukt::EveryWidthUpTo(4);
    for (const bool inPlace : {false, true}) {
      // The strip width is asked for both modes, and the cuts of both go into one list, so each
      // width is later run in place and separately.
      const int count = ruk::WindowMeanStripColumns(4000, row.height, row.mw, row.mh, inPlace);
      for (const int w : rukt::AroundCuts({count, 2 * count, 2 * count + 1}, 1 << 20)) widths.push_back(w);
    }
    for (const int w : widths) {
      const int h = row.height;
      Framed<float> f(w, h, 16);
      const float specials[] = {0.0f, -0.0f, 1e-45f, -1e-40f, INFINITY, -INFINITY, NAN, 3e38f, -3e38f};
      // Some regions hold only +0.0 and -0.0, with a border value of either sign, where a lost sign shows.
      const bool zeros = rng.Chance(0.25);
      f.Fill([&] {
        if (zeros) return rng.Chance(0.7) ? -0.0f : 0.0f;
        return rng.Chance(0.03) ? specials[rng.Int(0, 8)] : float(rng.Real(-100, 100));
      });
      const float value = zeros             ? (rng.Chance(0.7) ? -0.0f : 0.0f)
                          : rng.Chance(0.2) ? specials[rng.Int(0, 8)]
                                            : float(rng.Real(-10, 10));
      int size = 0;
      ASSERT_EQ(ruk::WindowMeanBorderGetBufferSize(w, h, row.mw, row.mh, 13, 1, &size), StatusOk);
      rukt::Block buffer(size_t(size), size_t(rng.Int(0, 7)));
      for (const int pattern : {2, 3})
        for (const bool inPlace : {false, true}) {
          // The buffer is refilled before each call, since the previous one may have left its own
          // intermediate values there.
          rukt::FillGarbage(buffer.data(), buffer.size(), pattern);
          Framed<float> copy = f;
          std::vector<float> separate(size_t(w) * h);
          float* dst = inPlace ? copy.region() : separate.data();
          const int dstStep = inPlace ? copy.step() : 4 * w;
          ASSERT_EQ(ruk::WindowMeanBorder_32f_C1R(copy.region(), copy.step(), dst, dstStep, w, h, row.mw, row.mh,
                                                  row.word, &value, buffer.data()),
                    StatusOk);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              const float got = inPlace ? copy.at(x, y) : separate[size_t(y) * w + x];
              const float expected = Expected(f, x, y, row.mw, row.mh, row.word, value);
              // Which NaN a sum of NaNs and opposite infinities keeps is the compiler's choice of operand order.
              ASSERT_TRUE(rukt::SameBits(got, expected) || (std::isnan(got) && std::isnan(expected)))
                  << w << "x" << h << " window " << row.mw << "x" << row.mh << " word " << row.word
                  << (inPlace ? " in place" : "") << " strip "
                  << ruk::WindowMeanStripColumns(w, h, row.mw, row.mh, inPlace) << " garbage " << pattern << " at " << x
                  << "," << y << ": " << got << " vs " << expected;
            }
        }
    }
  }
}

TEST(WindowMean, WholeFrames) {
  RUKT_LONG_SWEEP_ONLY();
  Rng rng(33);
  for (const RoiSize frame : rukt::kWholeFrames)
    for (const int window : {3, 5}) {
      // The 3x3 window repeats edges; the 5x5 one uses the constant border except on the left,
      // where flag 64 reads real pixels.
      const int w = frame.width, h = frame.height, word = window == 3 ? 1 : 0 | 64;
      const float value = 1.5f;
      Framed<float> f(w, h, 4);
      f.Fill([&] { return float(rng.Real(-100, 100)); });
      int size = 0;
      ASSERT_EQ(ruk::WindowMeanBorderGetBufferSize(w, h, window, window, 13, 1, &size), StatusOk);
      rukt::Block buffer(size_t(size), 5);
      rukt::FillGarbage(buffer.data(), buffer.size(), 2);
      Framed<float> copy = f;
      ASSERT_EQ(ruk::WindowMeanBorder_32f_C1R(copy.region(), copy.step(), copy.region(), copy.step(), w, h, window,
                                              window, word, &value, buffer.data()),
                StatusOk);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_TRUE(rukt::SameBits(copy.at(x, y), Expected(f, x, y, window, window, word, value)))
              << w << "x" << h << " window " << window << " at " << x << "," << y;
    }
}

TEST(WindowMean, FixturesAndChecks) {
  std::vector<double> buffer(8192);
  float ramp[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8}, out[20];
  // No border value is needed for kind 1, so null is accepted. The centre is 36 / 9 = 4; the first
  // corner sees 0, 0, 1 twice and 3, 3, 4 once, which is 12 / 9.
  ASSERT_EQ(ruk::WindowMeanBorder_32f_C1R(ramp, 12, out, 12, 3, 3, 3, 3, 1, nullptr, buffer.data()), StatusOk);
  EXPECT_EQ(out[4], 4.0f);
  EXPECT_EQ(out[0], 1.3333334f);
  EXPECT_EQ(out[8], 6.6666665f);
  float zeros[20] = {};
  const float value = 2.25f;
  ASSERT_EQ(ruk::WindowMeanBorder_32f_C1R(zeros, 20, out, 20, 5, 4, 3, 3, 0, &value, buffer.data()), StatusOk);
  // At a corner five of the nine cells lie outside, 5 * 2.25 / 9 = 1.25; on an edge three do,
  // giving 0.75; inside there are none.
  EXPECT_EQ(out[0], 1.25f);
  EXPECT_EQ(out[2], 0.75f);
  EXPECT_EQ(out[6], 0.0f);
  ASSERT_EQ(ruk::WindowMeanBorder_32f_C1R(zeros, 20, zeros, 20, 5, 4, 3, 3, 0, &value, buffer.data()), StatusOk);
  // The last corner is written after its neighbours. Had their new values been read back as input,
  // the mean would be above 1.25.
  EXPECT_EQ(zeros[19], 1.25f);
  // Later rows correct the earlier faults one by one, which fixes the order of the checks. Kind 0
  // needs a value pointer, and kind 2 is refused for a 3 x 3 window but passes for 1 x 1.
  const struct {
    const char* what;
    const float* src;
    int step, width, mask, word;
    const float* value;
    Status expected;
  } cases[] = {
      {"null", nullptr, 0, 0, 0, 0, nullptr, StatusNullPointer},
      {"step", ramp, 0, 0, 0, 0, nullptr, StatusBadStep},
      {"size", ramp, 12, 0, 0, 0, nullptr, StatusBadSize},
      {"mask", ramp, 12, 3, 0, 0, nullptr, StatusBadMaskSize},
      {"value", ramp, 12, 3, 3, 0, nullptr, StatusNullPointer},
      {"kind 2", ramp, 12, 3, 3, 2, nullptr, StatusBadBorder},
      {"1 x 1 copies whatever the kind", ramp, 12, 3, 1, 2, nullptr, StatusOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ruk::WindowMeanBorder_32f_C1R(c.src, c.step, out, 12, c.width, 3, c.mask, c.mask, c.word, c.value,
                                            buffer.data()),
              c.expected)
        << c.what;
  int size = 0;
  const struct {
    int w, h, mw, mh, expected;
  } sizes[] = {{640, 480, 3, 3, 34752}, {5, 5, 7, 7, 2144}, {1, 1, 1, 1, 92}};
  for (const auto& s : sizes) {
    ASSERT_EQ(ruk::WindowMeanBorderGetBufferSize(s.w, s.h, s.mw, s.mh, 13, 1, &size), StatusOk);
    EXPECT_EQ(size, s.expected);
  }
  EXPECT_EQ(ruk::WindowMeanBorderGetBufferSize(1, 1, 1, 1, 11, 1, &size), StatusBadElementType);
  EXPECT_EQ(ruk::WindowMeanBorderGetBufferSize(1, 1, 1, 1, 1, 2, &size), StatusBadChannelCount);
  // One row of 2^30 floats already takes 2^32 bytes, more than an int can hold, so the call must
  // report overflow instead of a wrapped size.
  EXPECT_EQ(ruk::WindowMeanBorderGetBufferSize(1 << 30, 1 << 10, 3, 3, 13, 1, &size), StatusSizeOverflow);
}

}  // namespace
