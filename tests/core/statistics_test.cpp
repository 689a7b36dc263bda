// Means, deviations and norms against plain statements of their sums.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "core_sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// memcpy moves the bit pattern into the double without breaking the aliasing rules, which a
// pointer cast would do.
double Bits(uint64_t b) {
  double v;
  std::memcpy(&v, &b, 8);
  return v;
}

// Equal bits, or both NaN: which NaN an operation propagates depends on the order of its operands, which a
// compiler may swap.
bool Same(double got, double want) { return (std::isnan(got) && std::isnan(want)) || rukt::SameBits(got, want); }

// One trial's input: `a` is the source, `b` the second image of the difference and relative norms,
// and `coi` the channel counted from 1, so the reference loops read channel coi - 1.
template <class T>
struct Fixture {
  Image<T> a, b;
  Image<uint8_t> mask;
  int coi;
};

template <class T>
Fixture<T> MakeFixture(Rng& rng, int channels, int trial, RoiSize size) {
  const int w = size.width, h = size.height;
  // Members in a braced list are initialised from left to right, so `a`, `b`, `mask` and `coi`
  // draw from the generator in that order. Reordering them changes the data of all later trials.
  Fixture<T> f{Image<T>(w, h, channels, sizeof(T) * rng.Int(0, 2), sizeof(T) * rng.Int(0, 2)),
               Image<T>(w, h, channels, sizeof(T) * rng.Int(0, 2)), Image<uint8_t>(w, h, 1, rng.Int(0, 2), 1),
               channels == 1 ? 1 : rng.Int(1, 3)};
  const bool specials = trial % 3 == 1;
  f.a.Randomize(rng, specials);
  f.b.Randomize(rng, specials);
  if (trial % 9 == 4) f.a.PhotoLike(rng, 0, 255), f.b.PhotoLike(rng, 0, 255);
  // This must come after the last change to `a`, or the images would no longer be equal. Equal
  // finite images give a difference norm of exactly 0.
  if (trial % 5 == 2) f.b.Fill([&](int x, int y, int c) { return f.a.at(x, y, c); });  // equal images
  // The test for 7 comes first, so trial 28 gets an empty mask although it is also a multiple of
  // 4. Empty masks exercise the case of zero selected pixels.
  const double density = trial % 7 == 0 ? 0.0 : trial % 4 == 0 ? 1.0 : 0.5;
  f.mask.Fill([&](int, int, int) { return rng.Chance(density) ? rng.Int(1, 255) : 0; });
  return f;
}

// ---- Masked mean -------------------------------------------------------------------------------------------

template <class T>
double ReferenceMean(const Fixture<T>& f) {
  // Integer pixels add up exactly at these sizes, but float pixels may round at each addition, so
  // the row-by-row order is part of the expected result.
  double sum = 0;
  long count = 0;
  for (int y = 0; y < f.a.height(); ++y)
    for (int x = 0; x < f.a.width(); ++x)
      if (f.mask.at(x, y) != 0) sum += double(f.a.at(x, y, f.coi - 1)), ++count;
  // An empty mask gives a mean of 0, where the plain division would give NaN.
  return count == 0 ? 0.0 : sum / double(count);
}

// Runs one masked mean function over the size sweep. The counter is raised before the first
// fixture is made, so trials count from 1 and the same number drives the fixture's choices.
template <class T>
void CheckMean(int channels, const std::function<Status(const Fixture<T>&, double*)>& call) {
  Rng rng(31);
  int trial = 0;
  for (const RoiSize& size : rukt::CoreSizes(rng, 40, 45, 5)) {
    const Fixture<T> f = MakeFixture<T>(rng, channels, ++trial, size);
    // The starting value alternates, because a single one could hide a missing write: Same accepts
    // NaN for an expected NaN, and -1 could be a true mean of float pixels.
    double got = trial % 2 ? -1 : NAN;
    ASSERT_EQ(call(f, &got), StatusOk);
    ASSERT_TRUE(Same(got, ReferenceMean(f))) << "trial " << trial << ": " << got;
  }
}

TEST(Mean, MatchesTheSumInRowOrder) {
  CheckMean<uint8_t>(1, [](auto& f, double* m) {
    return rukiMean_8u_C1MR(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), m);
  });
  CheckMean<uint16_t>(1, [](auto& f, double* m) {
    return rukiMean_16u_C1MR(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), m);
  });
  CheckMean<float>(1, [](auto& f, double* m) {
    return rukiMean_32f_C1MR(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), m);
  });
  CheckMean<uint8_t>(3, [](auto& f, double* m) {
    return rukiMean_8u_C3CMR(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), f.coi, m);
  });
  CheckMean<uint16_t>(3, [](auto& f, double* m) {
    return rukiMean_16u_C3CMR(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), f.coi, m);
  });
  CheckMean<float>(3, [](auto& f, double* m) {
    return rukiMean_32f_C3CMR(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), f.coi, m);
  });
}

// Most calls here carry two faults, so the status shows which check runs first. The order differs
// by pixel type, and callers can see it.
TEST(Mean, ChecksInOrder) {
  uint16_t src[16] = {};
  uint8_t mask[16] = {};
  double m = -7;
  const auto refused = [&](Status got, Status expected, const char* what) {
    EXPECT_EQ(got, expected) << what;
    EXPECT_EQ(m, -7) << what << ": the mean was written";
  };
  // Step 9 is odd and mask step 3 is too short for four pixels; 16u reports the odd step. The 32f
  // call below has the same pair of faults, as 18 is not a multiple of 4, yet reports the short
  // mask.
  refused(rukiMean_16u_C1MR(src, 9, mask, 3, {4, 1}, &m), StatusStepNotMultiple, "16u multiple before the mask");
  refused(rukiMean_32f_C1MR(reinterpret_cast<float*>(src), 18, mask, 3, {4, 1}, &m), StatusBadStep,
          "32f mask before the multiple");
  // Four three-channel bytes need 12, so step 11 is short and hides the bad channel 4. With step
  // 12 the channel is reported.
  refused(rukiMean_8u_C3CMR(mask, 11, mask, 4, {4, 1}, 4, &m), StatusBadStep, "steps before coi");
  refused(rukiMean_8u_C3CMR(mask, 12, mask, 4, {4, 1}, 4, &m), StatusBadChannelOfInterest, "coi 4");
  // The width is 0 as well, but the null output is found first.
  refused(rukiMean_8u_C1MR(mask, 4, mask, 4, {0, 1}, nullptr), StatusNullPointer, "null mean before size");
  refused(rukiMean_8u_C1MR(mask, 4, mask, -4, {4, 1}, &m), StatusBadStep, "negative mask step");
}

// ---- Mean and standard deviation ---------------------------------------------------------------------------

struct Moments {
  double mean, dev;
};

// Floating-point addition is not associative, so this left-to-right order of four terms decides
// the last bits of the result.
double G(const double* a) { return ((a[0] + a[1]) + a[2]) + a[3]; }

// Gathers the sum and the sum of squares in a way that depends on the pixel type, then derives
// mean and deviation from them. The results are compared bit for bit, so for floats the grouping
// of additions is as much a part of the definition as the formula.
template <class T>
Moments ReferenceMoments(const Fixture<T>& f, bool masked, int channels) {
  const int w = f.a.width(), h = f.a.height(), c = f.coi - 1;
  const auto sel = [&](int x, int y) { return !masked || f.mask.at(x, y) != 0; };
  long n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) n += sel(x, y);
  // Nothing selected gives 0 for both results and avoids dividing by n = 0.
  if (n == 0) return {0, 0};
  double s1 = 0, s2 = 0;
  if constexpr (std::is_same_v<T, uint8_t>) {
    // Both sums are whole numbers kept in 64 bits, so they are exact in any order and round at
    // most once, on conversion to double. One square is at most 65025, which fits the int it is
    // computed in.
    long long i1 = 0, i2 = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (sel(x, y)) i1 += f.a.at(x, y, c), i2 += f.a.at(x, y, c) * f.a.at(x, y, c);
    s1 = double(i1), s2 = double(i2);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    long long i1 = 0, q = 0;
    double rows = 0;
    for (int y = 0; y < h; ++y) {
      long long rowQ = 0;
      for (int x = 0; x < w; ++x) {
        // Squares are taken around 32768, using v² = (v - 32768)² + 65536v - 2^30. For v = 65535
        // that is 1073676289 + 4294901760 - 1073741824 = 4294836225. An unselected pixel counts as
        // 0 and so adds 2^30 here, which the correction takes away again.
        const long long v = sel(x, y) ? f.a.at(x, y, c) : 0;
        i1 += v;
        rowQ += (v - 32768) * (v - 32768);
      }
      q += rowQ;
      rows += double(rowQ);
    }
    // The count is w * h rather than n, because unselected pixels also put 2^30 each into the
    // squares.
    const long long correction = 65536 * i1 - (long long)w * h * (1ll << 30);
    s1 = double(i1);
    // The masked form rounds one exact integer total, while the unmasked form adds the row totals
    // in double. Once the totals pass 2^53 the two can differ in the last bits.
    s2 = (masked ? double(q) : rows) + double(correction);
  } else {
    // Floats are added in groups of four for a channel of interest and of eight for one-channel
    // images; the groups start afresh in each row.
    const int group = channels == 3 ? 4 : 8;
    for (int y = 0; y < h; ++y) {
      double a[8], b[8];
      int x = 0;
      for (; x + group <= w; x += group) {
        for (int i = 0; i < group; ++i) {
          // An unselected pixel becomes 0.0 instead of being skipped, so the groups keep their
          // places and a NaN outside the mask has no effect.
          a[i] = sel(x + i, y) ? double(f.a.at(x + i, y, c)) : 0.0;
          b[i] = a[i] * a[i];
        }
        // The three forms can give different bits. With s1 at 2^53 and eight pixels of 1, the
        // masked form adds 4 twice and reaches 2^53 + 8; the last form adds 4 once and then four
        // single ones, each lost to rounding, and stops at 2^53 + 4.
        if (channels == 3)
          s1 = s1 + G(a), s2 = s2 + G(b);
        else if (masked)
          s1 = (s1 + G(a)) + G(a + 4), s2 = (s2 + G(b)) + G(b + 4);
        else
          s1 = ((((s1 + G(a)) + a[4]) + a[5]) + a[6]) + a[7], s2 = ((((s2 + G(b)) + b[4]) + b[5]) + b[6]) + b[7];
      }
      // The last w % group pixels are added singly: with w = 11 and groups of eight, columns 8 to
      // 10.
      for (; x < w; ++x) {
        const double v = sel(x, y) ? double(f.a.at(x, y, c)) : 0.0;
        s1 += v, s2 += v * v;
      }
    }
  }
  const double mean = s1 / double(n);
  // Rounding can push the difference slightly below zero for nearly constant pixels; fabs keeps
  // the root from becoming NaN.
  double dev = std::sqrt(std::fabs(s2 / double(n) - mean * mean));
  // When the variance is below 5% of the squared mean, the subtraction above has cancelled leading
  // digits, so float images get a second pass that sums squared distances from the mean. A NaN
  // fails the comparison and keeps the first result.
  if (std::is_same_v<T, float> && dev * dev < (0.05 * mean) * mean) {
    double d = 0;
    const int group = channels == 3 ? 4 : 8;
    for (int y = 0; y < h; ++y) {
      const auto e = [&](int x) {
        const double v = double(f.a.at(x, y, c)) - mean;
        return sel(x, y) ? v * v : 0.0;
      };
      int x = 0;
      // One-channel masked images skip the groups altogether, so the loop below adds all their
      // pixels singly.
      if (!(channels == 1 && masked))
        for (; x + group <= w; x += group) {
          double a[8];
          for (int i = 0; i < group; ++i) a[i] = e(x + i);
          d = channels == 3 ? d + G(a) : ((((d + G(a)) + a[4]) + a[5]) + a[6]) + a[7];
        }
      for (; x < w; ++x)
        if (sel(x, y)) d += e(x);
    }
    dev = std::sqrt(d / double(n));
  }
  return {mean, dev};
}

// Compares one function with ReferenceMoments. The source is refilled in some trials after the
// fixture is built, so those trials keep its mask, channel and layout.
template <class T>
void CheckMoments(int channels, bool masked, const std::function<Status(const Fixture<T>&, double*, double*)>& call) {
  Rng rng(41);
  int trial = 0;
  for (const RoiSize& size : rukt::CoreSizes(rng, 50, 45, 5)) {
    Fixture<T> f = MakeFixture<T>(rng, channels, ++trial, size);
    if (trial % 6 == 3) {  // nearly constant: the second pass
      // For floats the variance is at most 0.25 against a limit near 50000, so the second pass is
      // certain if anything is selected. In uint8_t, 1000 and 1001 wrap to 232 and 233, which are
      // still neighbours.
      f.a.Fill([&](int, int, int) { return T(1000 + rng.Int(0, 1)); });
    } else if (trial % 6 == 5 && std::is_same_v<T, float>) {  // integer-valued floats, up to 2^24
      // Up to 300 a square is at most 90000 and the sums stay exact in any order. Up to 2^24 a
      // square reaches 2^48, so little more than 32 pixels can pass 2^53, where the order of
      // additions shows.
      const int range = trial % 12 == 5 ? 300 : 1 << 24;
      f.a.Fill([&](int, int, int) { return T(rng.Chance(0.1) ? range : rng.Int(-range, range)); });
    }
    double mean = -1, dev = -1;
    ASSERT_EQ(call(f, &mean, &dev), StatusOk);
    const Moments want = ReferenceMoments(f, masked, channels);
    ASSERT_TRUE(Same(mean, want.mean) && Same(dev, want.dev))
        << "trial " << trial << ": " << mean << " " << dev << " want " << want.mean << " " << want.dev;
  }
}

#define MS_PLAIN(name) [](auto& f, double* m, double* d) { return name(f.a.data(), f.a.step(), f.a.size(), m, d); }
#define MS_MASKED(name)                                                                  \
  [](auto& f, double* m, double* d) {                                                    \
    return name(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), m, d); \
  }
#define MS_COI(name) [](auto& f, double* m, double* d) { return name(f.a.data(), f.a.step(), f.a.size(), f.coi, m, d); }
#define MS_COI_MASKED(name)                                                                     \
  [](auto& f, double* m, double* d) {                                                           \
    return name(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), f.coi, m, d); \
  }

// The channel count and the mask flag choose the order of summation in ReferenceMoments, so they
// must agree with the function named beside them.
TEST(MeanStdDev, MatchesTheDefinedSums) {
  CheckMoments<uint8_t>(1, false, MS_PLAIN(rukiMean_StdDev_8u_C1R));
  CheckMoments<uint16_t>(1, false, MS_PLAIN(rukiMean_StdDev_16u_C1R));
  CheckMoments<float>(1, false, MS_PLAIN(rukiMean_StdDev_32f_C1R));
  CheckMoments<uint8_t>(1, true, MS_MASKED(rukiMean_StdDev_8u_C1MR));
  CheckMoments<uint16_t>(1, true, MS_MASKED(rukiMean_StdDev_16u_C1MR));
  CheckMoments<float>(1, true, MS_MASKED(rukiMean_StdDev_32f_C1MR));
  CheckMoments<uint8_t>(3, false, MS_COI(rukiMean_StdDev_8u_C3CR));
  CheckMoments<uint16_t>(3, false, MS_COI(rukiMean_StdDev_16u_C3CR));
  CheckMoments<float>(3, false, MS_COI(rukiMean_StdDev_32f_C3CR));
  CheckMoments<uint8_t>(3, true, MS_COI_MASKED(rukiMean_StdDev_8u_C3CMR));
  CheckMoments<uint16_t>(3, true, MS_COI_MASKED(rukiMean_StdDev_16u_C3CMR));
  CheckMoments<float>(3, true, MS_COI_MASKED(rukiMean_StdDev_32f_C3CMR));
}

TEST(MeanStdDev, WorkedValues) {
  // The mean is 1000.25 and each pixel lies 0.25 from it. The variance of 0.0625 is far below 5%
  // of the squared mean, so the second pass runs, and its values are exact in binary.
  const float near[4] = {1000.0f, 1000.5f, 1000.0f, 1000.5f};
  double mean, dev;
  ASSERT_EQ(rukiMean_StdDev_32f_C1R(near, 16, {4, 1}, &mean, &dev), StatusOk);
  EXPECT_EQ(dev, 0.25);
  const uint8_t halves[2] = {0, 255};
  // The squares average 65025 / 2 = 32512.5; less 127.5² = 16256.25 that leaves 16256.25, whose
  // root is 127.5.
  ASSERT_EQ(rukiMean_StdDev_8u_C1R(halves, 2, {2, 1}, &mean, &dev), StatusOk);
  EXPECT_EQ(mean, 127.5);
  EXPECT_EQ(dev, 127.5);
  EXPECT_EQ(rukiMean_StdDev_8u_C1R(halves, 2, {2, 1}, nullptr, nullptr), StatusOk);
  const uint16_t odd[4] = {};
  const uint8_t mask[4] = {};
  mean = dev = -7;
  // Two pixels need 4 bytes of source and 2 of mask, so step 5 is odd and mask step 1 is short.
  // 16u reports the first fault and 32f, with step 10, the second, as the masked means do.
  EXPECT_EQ(rukiMean_StdDev_16u_C1MR(odd, 5, mask, 1, {2, 1}, &mean, &dev), StatusStepNotMultiple);
  EXPECT_EQ(rukiMean_StdDev_32f_C1MR(reinterpret_cast<const float*>(odd), 10, mask, 1, {2, 1}, &mean, &dev),
            StatusBadStep);
  EXPECT_EQ(rukiMean_StdDev_16u_C3CR(odd, 12, {2, 1}, 0, &mean, &dev), StatusBadChannelOfInterest);
  EXPECT_TRUE(mean == -7 && dev == -7) << "a refused call writes nothing";
}

// Byte squares gather in 32-bit lanes that are flushed to 64 bits long before they could wrap: rows of white
// far longer than one flush give the exact moments and norm.
TEST(MeanStdDev, LongRowsKeepTheirSquaresExact) {
  // The squares add up to 600000 * 65025 = 39015000000, about nine times 2^32, so a 32-bit total
  // that was never flushed would be wrong.
  const int width = 600000;
  std::vector<uint8_t> white(width, 255), mask(width, 1);
  double mean = -1, dev = -1, norm = -1;
  ASSERT_EQ(rukiMean_StdDev_8u_C1R(white.data(), width, {width, 1}, &mean, &dev), StatusOk);
  EXPECT_EQ(mean, 255.0);
  EXPECT_EQ(dev, 0.0);
  ASSERT_EQ(rukiMean_StdDev_8u_C1MR(white.data(), width, mask.data(), width, {width, 1}, &mean, &dev), StatusOk);
  EXPECT_EQ(dev, 0.0);
  // The same bytes are read as 200000 three-channel pixels, which fill the row exactly.
  ASSERT_EQ(rukiMean_StdDev_8u_C3CR(white.data(), width, {width / 3, 1}, 2, &mean, &dev), StatusOk);
  EXPECT_EQ(dev, 0.0);
  ASSERT_EQ(rukiNorm_L2_8u_C1MR(white.data(), width, mask.data(), width, {width, 1}, &norm), StatusOk);
  EXPECT_EQ(norm, std::sqrt(255.0 * 255.0 * width));
}

#if defined(RUKT_REPEATED_BLOCKS)
// A white 16u image of more than 3 * 10^9 pixels, 6 GB of address space over one 1 MiB block of memory: the
// moments' correction term, 65536 S1 - N 2^30 in full, would wrap 64 bits.
TEST(MeanStdDev, SixteenBitImagesPastTwoToTheThirtyOnePixels) {
  // That makes 3145728000 pixels. Each adds 65536 * 65535 - 2^30 = 3221159936 to the correction,
  // about 1.01 * 10^19 in all, above the signed 64-bit limit of about 9.22 * 10^18.
  constexpr int kWidth = 65536, kRowsPerBlock = 8, kBlocks = 6000;
  const rukt::RepeatedBlocks white(size_t(kWidth) * sizeof(uint16_t) * kRowsPerBlock, {0xFF},
                                   std::vector<int>(kBlocks, 0));
  // The test can't go on without the block mapping, so a failure to set it up stops it here.
  ASSERT_TRUE(white.ok());
  double mean = -1, dev = -1;
  ASSERT_EQ(rukiMean_StdDev_16u_C1R(reinterpret_cast<const uint16_t*>(white.bytes()), kWidth * 2,
                                    {kWidth, kRowsPerBlock * kBlocks}, &mean, &dev),
            StatusOk);
  EXPECT_EQ(mean, 65535.0);
  EXPECT_EQ(dev, 0.0);
}
#endif

// ---- Norms -------------------------------------------------------------------------------------------------

enum class N { Inf, L1, L2 };

// A and B as the plain statement folds them; `rowSums16` and `rowSumsFloat` select the per-row double totals.
template <class T>
std::pair<double, double> ReferenceTerms(const Fixture<T>& f, N norm, bool diff, int channels) {
  const int w = f.a.width(), h = f.a.height(), c = f.coi - 1;
  // `a` gathers the source or the difference and `b` the second image, which is the divisor of a
  // relative norm. With one image `b` stays 0.
  double a = 0, b = 0;
  for (int y = 0; y < h; ++y) {
    double rowA = 0, rowB = 0;
    for (int x = 0; x < w; ++x) {
      if (f.mask.at(x, y) == 0) continue;
      const double v = double(f.a.at(x, y, c)), r = diff ? double(f.b.at(x, y, c)) : 0.0;
      const double d = std::fabs(diff ? v - r : v), q = std::fabs(r);
      if (norm == N::Inf) {
        // The comparison is false for a NaN `d`, so the NaN is taken, and the isnan guard then
        // keeps it. For 3, NaN, 1 the value goes 3, NaN, NaN; without the guard the final 1 would
        // replace it.
        if (!std::isnan(a)) a = d < a ? a : d;
        if (!std::isnan(b)) b = q < b ? b : q;
      } else if (norm == N::L1) {
        a += d, b += q;
      } else if (std::is_same_v<T, float> && !(channels == 3 && !diff)) {
        // Float squares go straight into the running total, so each addition may round. The
        // exception is one three-channel image, which takes the row totals below.
        a += d * d, b += q * q;
      } else {
        // A 16u square is below 2^32, so a row of up to 2^21 pixels sums exactly and rounding can
        // only begin when rows are added together.
        rowA += d * d, rowB += q * q;
      }
    }
    a += rowA, b += rowB;
  }
  return {a, b};
}

template <class T>
using NormCall = std::function<Status(const Fixture<T>&, double*)>;

// Checks both value and status of one norm function against the terms from ReferenceTerms. Each
// kind has its own seed and so its own images.
template <class T>
void CheckNorm(int channels, N norm, int kind, const NormCall<T>& call) {  // kind: 0 one image, 1 diff, 2 rel
  Rng rng(51 + kind);
  int trial = 0;
  for (const RoiSize& size : rukt::CoreSizes(rng, 40, 45, 5)) {
    const Fixture<T> f = MakeFixture<T>(rng, channels, ++trial, size);
    auto [a, b] = ReferenceTerms(f, norm, kind != 0, channels);
    const auto finish = [&](double s) { return norm == N::L2 ? std::sqrt(s) : s; };
    double want = finish(a);
    Status wantStatus = StatusOk;
    if (kind == 2) {
      if (b != 0.0) {
        // The relative L2 norm takes one root of the quotient. Dividing two roots would round
        // differently and could miss the expected bits. A NaN divisor also comes here, since it is
        // not equal to 0, and the status stays StatusOk.
        want = finish(a / b);
      } else {
        // `a` is never negative, so the last choice is reached only when it is NaN: a NaN
        // difference over a zero divisor gives minus infinity.
        want = a == 0.0 ? Bits(0xFFF8000000000000ull) : a > 0 ? INFINITY : -INFINITY;
        wantStatus = StatusZeroDivisor;
      }
    }
    double got = -1;
    ASSERT_EQ(call(f, &got), wantStatus) << "trial " << trial;
    // The zero divisor's NaN is a stated pattern; any other NaN is the one its operands propagate.
    const bool stated = kind == 2 && b == 0.0;
    ASSERT_TRUE(stated ? rukt::SameBits(got, want) : Same(got, want))
        << "trial " << trial << ": " << rukt::Bits(got) << " want " << rukt::Bits(want) << " kind " << kind << " a "
        << a << " b " << b << " " << size.width << "x" << size.height << " channels " << channels;
  }
}

#define NORM1(name) \
  [](auto& f, double* v) { return name(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), v); }
#define NORM3(name) \
  [](auto& f, double* v) { return name(f.a.data(), f.a.step(), f.mask.data(), f.mask.step(), f.a.size(), f.coi, v); }
#define DIFF1(name)                                                                                           \
  [](auto& f, double* v) {                                                                                    \
    return name(f.a.data(), f.a.step(), f.b.data(), f.b.step(), f.mask.data(), f.mask.step(), f.a.size(), v); \
  }
#define DIFF3(name)                                                                                                  \
  [](auto& f, double* v) {                                                                                           \
    return name(f.a.data(), f.a.step(), f.b.data(), f.b.step(), f.mask.data(), f.mask.step(), f.a.size(), f.coi, v); \
  }
// `norm` is used both as the enum member and as part of the function name: with uint8_t, 8u and L2
// the first line calls rukiNorm_L2_8u_C1MR. The statements bring their own semicolons, so uses of
// the macro need none.
#define ALL_KINDS(T, t, norm)                                            \
  CheckNorm<T>(1, N::norm, 0, NORM1(rukiNorm_##norm##_##t##_C1MR));      \
  CheckNorm<T>(3, N::norm, 0, NORM3(rukiNorm_##norm##_##t##_C3CMR));     \
  CheckNorm<T>(1, N::norm, 1, DIFF1(rukiNormDiff_##norm##_##t##_C1MR));  \
  CheckNorm<T>(3, N::norm, 1, DIFF3(rukiNormDiff_##norm##_##t##_C3CMR)); \
  CheckNorm<T>(1, N::norm, 2, DIFF1(rukiNormRel_##norm##_##t##_C1MR));   \
  CheckNorm<T>(3, N::norm, 2, DIFF3(rukiNormRel_##norm##_##t##_C3CMR));

TEST(Norm, EightBit){ALL_KINDS(uint8_t, 8u, Inf) ALL_KINDS(uint8_t, 8u, L1)
                         ALL_KINDS(uint8_t, 8u, L2)} TEST(Norm, SixteenBit){
    ALL_KINDS(uint16_t, 16u, Inf) ALL_KINDS(uint16_t, 16u, L1) ALL_KINDS(uint16_t, 16u, L2)} TEST(Norm, Float){
    ALL_KINDS(float, 32f, Inf) ALL_KINDS(float, 32f, L1) ALL_KINDS(float, 32f, L2)}

TEST(Norm, WorkedValuesAndMends) {
  const uint8_t a[2] = {10, 0}, b[2] = {7, 4}, all[3] = {1, 1, 1};
  double v;
  // The differences are 3 and -4, so the L2 norm is 5. The relative L1 norm below is (3 + 4) / (7
  // + 4).
  ASSERT_EQ(rukiNormDiff_L2_8u_C1MR(a, 2, b, 2, all, 2, {2, 1}, &v), StatusOk);
  EXPECT_EQ(v, 5.0);
  ASSERT_EQ(rukiNormRel_L1_8u_C1MR(a, 2, b, 2, all, 2, {2, 1}, &v), StatusOk);
  EXPECT_EQ(v, 7.0 / 11.0);
  // A NaN among the selected values keeps the infinity norm NaN, wherever it stands.
  const float nanMiddle[3] = {3.0f, NAN, 1.0f};
  ASSERT_EQ(rukiNorm_Inf_32f_C1MR(nanMiddle, 12, all, 3, {3, 1}, &v), StatusOk);
  EXPECT_TRUE(std::isnan(v));
  const float zeros[3] = {0, 0, 0};
  ASSERT_EQ(rukiNormDiff_Inf_32f_C1MR(nanMiddle, 12, zeros, 12, all, 3, {3, 1}, &v), StatusOk);
  EXPECT_TRUE(std::isnan(v));
  // The sum of differences is NaN and the divisor 0, which takes the minus infinity branch of the
  // rule in CheckNorm.
  ASSERT_EQ(rukiNormRel_L1_32f_C1MR(nanMiddle, 12, zeros, 12, all, 3, {3, 1}, &v), StatusZeroDivisor);
  EXPECT_EQ(v, -INFINITY);
  // 8u L1 sums are exact however wide the row.
  const int width = 1 << 24;
  std::vector<uint8_t> white(width, 255), mask(width, 1);
  // The sum is 255 * 2^24 = 4278190080, past the range of a signed 32-bit total and far past 2^24,
  // up to which float holds every integer.
  ASSERT_EQ(rukiNorm_L1_8u_C1MR(white.data(), width, mask.data(), width, {width, 1}, &v), StatusOk);
  EXPECT_EQ(v, 255.0 * width);
  // Norm_* tests the source multiple before the mask step, NormDiff_* and NormRel_* every length first.
  uint16_t src[8] = {};
  const float* floats = reinterpret_cast<const float*>(src);
  v = -7;
  // The steps 9 and 18 are long enough but not whole multiples, and mask step 3 is short for four
  // pixels. The two difference calls below meet the same faults and report the length instead.
  EXPECT_EQ(rukiNorm_L1_16u_C1MR(src, 9, mask.data(), 3, {4, 1}, &v), StatusStepNotMultiple);
  EXPECT_EQ(rukiNorm_L2_32f_C1MR(floats, 18, mask.data(), 3, {4, 1}, &v), StatusStepNotMultiple);
  EXPECT_EQ(rukiNormDiff_L1_16u_C1MR(src, 8, src, 9, mask.data(), 3, {4, 1}, &v), StatusBadStep);
  EXPECT_EQ(rukiNormRel_Inf_32f_C1MR(floats, 18, floats, 16, mask.data(), 3, {4, 1}, &v), StatusBadStep);
  EXPECT_EQ(rukiNorm_L1_8u_C3CMR(white.data(), 12, mask.data(), 4, {4, 1}, 0, &v), StatusBadChannelOfInterest);
  EXPECT_EQ(v, -7) << "a refused call writes nothing";
}

// 16u sums of squares are exact within a row, and the rows are added in double: past 2^53 that total differs
// from the exact one, and the norms take it.
TEST(Norm, SixteenBitSquaresAddRowsInDouble) {
  // About 2.46 million squares near 2^32 total roughly 1.06 * 10^16, above 2^53, while a single
  // row stays near 1.8 * 10^13 and is exact in double.
  const int w = 4097, h = 600;
  std::vector<uint16_t> image(size_t(w) * h), zeros(image.size(), 0);
  // The width leaves 2 when divided by 7, so neighbouring rows start at different points of the
  // pattern and their sums vary.
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint16_t(65535 - i % 7);
  const std::vector<uint8_t> mask(size_t(w) * h, 1);
  double rows = 0;
  uint64_t high = 0, low = 0;  // the exact total, as 2^32 high + low
  for (int y = 0; y < h; ++y) {
    uint64_t row = 0;
    // The cast comes before the multiplication, because two uint16_t values would be multiplied as
    // int, and 65535² doesn't fit a 32-bit one.
    for (int x = 0; x < w; ++x) row += uint64_t(image[size_t(y) * w + x]) * image[size_t(y) * w + x];
    rows += double(row);
    low += row & 0xFFFFFFFFu, high += row >> 32;
  }
  // Both halves convert to double exactly, so the right side rounds once, at the final addition.
  // If it equalled `rows`, the checks below could not tell the two ways of adding apart.
  ASSERT_NE(rows, std::ldexp(double(high), 32) + double(low)) << "the fixture must reach past exact doubles";
  double norm = -1, diff = -1, rel = -1;
  ASSERT_EQ(rukiNorm_L2_16u_C1MR(image.data(), 2 * w, mask.data(), w, {w, h}, &norm), StatusOk);
  ASSERT_EQ(rukiNormDiff_L2_16u_C1MR(image.data(), 2 * w, zeros.data(), 2 * w, mask.data(), w, {w, h}, &diff),
            StatusOk);
  // The source is all zero, so the differences have the same squares as the reference image. The
  // quotient is exactly 1 only if both sums are rounded in the same way.
  ASSERT_EQ(rukiNormRel_L2_16u_C1MR(zeros.data(), 2 * w, image.data(), 2 * w, mask.data(), w, {w, h}, &rel), StatusOk);
  EXPECT_EQ(norm, std::sqrt(rows));
  EXPECT_EQ(diff, std::sqrt(rows));
  EXPECT_EQ(rel, 1.0) << "the reference's sum is formed alike";
}

}  // namespace
