/*
 * Holds the rukiMinMaxIndx_* functions to a plain loop that defines both their values and their
 * positions. CompareWithReference builds a random image and mask for each size in the sweep, runs
 * one function through a lambda made by PLAIN, MASKED, COI or COI_MASKED, and compares what it
 * wrote with the answer of Reference. The other tests use hand-written pixels whose answers follow
 * from the same rules: infinities, signed zeros, NaN and starting values that no pixel beats. The
 * last test passes wrong arguments, often two at once, to pin which status wins and that the
 * outputs stay untouched.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "core_sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Float represents every uint8_t and uint16_t value exactly, so one result type serves all three
// pixel types without rounding.
struct Found {
  float lo, hi;
  Point loAt, hiAt;
};

// The scalar statement: strict comparisons, the running values starting at the type's extremes (or at the first
// masked pixel), then the first equal pixel in the winning rows.
template <class T>
Found Reference(const Image<T>& src, const Image<uint8_t>* mask, int coi) {
  const int w = src.width(), h = src.height(), c = coi - 1;
  const auto selected = [&](int x, int y) { return mask == nullptr || mask->at(x, y) != 0; };
  // lowest() is needed for the maximum: for float, min() is the smallest positive normal number,
  // which negative pixels would never beat.
  T lo = std::numeric_limits<T>::max(), hi = std::numeric_limits<T>::lowest();
  int loRow = 0, hiRow = 0, fallback = 0, y0 = 0;
  if (mask != nullptr) {
    bool any = false;
    // Both extremes start at the first selected pixel, even if it is NaN. No comparison with NaN
    // is true, so such a start is never replaced, and `fallback` keeps its column for the final
    // search.
    for (int y = 0; y < h && !any; ++y)
      for (int x = 0; x < w && !any; ++x)
        if (selected(x, y)) lo = hi = src.at(x, y, c), loRow = hiRow = y0 = y, fallback = x, any = true;
    if (!any) return {0, 0, {0, 0}, {0, 0}};
  }
  for (int y = y0; y < h; ++y) {
    // The row's extremes start from the running ones, so a row is recorded only when it strictly
    // improves on all earlier rows. On a tie the earliest row stays.
    T rowLo = lo, rowHi = hi;
    for (int x = 0; x < w; ++x)
      if (selected(x, y)) {
        const T v = src.at(x, y, c);
        // The two tests are independent, because one pixel can set both extremes: an unmasked
        // uint8_t image starting with 7 beats 255 and 0 at once. A NaN pixel fails both.
        if (v < rowLo) rowLo = v;
        if (v > rowHi) rowHi = v;
      }
    if (rowLo < lo) lo = rowLo, loRow = y;
    if (rowHi > hi) hi = rowHi, hiRow = y;
  }
  int loX = fallback, hiX = fallback;
  // Scanning from right to left leaves the leftmost match as the last assignment. If nothing in
  // the row equals the extreme, as with NaN, the column stays at `fallback`.
  for (int x = w - 1; x >= 0; --x) {
    if (selected(x, loRow) && src.at(x, loRow, c) == lo) loX = x;
    if (selected(x, hiRow) && src.at(x, hiRow, c) == hi) hiX = x;
  }
  return {float(lo), float(hi), {loX, loRow}, {hiX, hiRow}};
}

template <class T>
using MinMaxCall = std::function<Status(const Image<T>&, const Image<uint8_t>&, int, Found&)>;

// T must be given explicitly by the callers, since it can't be deduced from a lambda passed as a
// std::function. The fixed seed makes a failing trial number repeatable.
template <class T>
void CompareWithReference(int channels, bool masked, const MinMaxCall<T>& call) {
  Rng rng(21);
  int trial = -1;
  for (const RoiSize& size : rukt::CoreSizes(rng, 60, 40, 5)) {
    const int w = size.width, h = size.height;
    ++trial;
    Image<T> src(w, h, channels, sizeof(T) * rng.Int(0, 2), sizeof(T) * rng.Int(0, 3));
    // The branches are tried in order: trial 1 is photo-like, but trial 6, which also leaves 1
    // when divided by 5, is taken here because it is a multiple of 3.
    if (trial % 3 == 0) {  // few distinct values, so that ties and signed zeros matter
      src.Fill([&](int, int, int) {
        if constexpr (std::is_floating_point_v<T>) {
          const T options[] = {T(0.0), T(-0.0), T(1), std::numeric_limits<T>::quiet_NaN(), T(-1)};
          return options[rng.Int(0, 4)];
        } else {
          return T(rng.Int(0, 2));
        }
      });
    } else if (trial % 5 == 1) {
      src.PhotoLike(rng, 0, 255);
    } else {
      src.Randomize(rng, true);
    }
    Image<uint8_t> mask(w, h, 1, rng.Int(0, 2));
    // Every fourth trial selects about one pixel in twenty, so the first selected pixel can lie
    // deep in the image and a small image may have none.
    const double density = trial % 4 == 0 ? 0.05 : 0.6;
    // Selected pixels get varied nonzero values, because a mask counts as set for anything but 0,
    // not just for 1 or 255.
    mask.Fill([&](int, int, int) { return rng.Chance(density) ? rng.Int(1, 255) : 0; });
    const int coi = channels == 1 ? 1 : rng.Int(1, 3);
    // No result of the integer types can be -7, nor can a position, so an output the call forgot
    // to write shows up as a mismatch.
    Found got{-7, -7, {-7, -7}, {-7, -7}};
    ASSERT_EQ(call(src, mask, coi, got), StatusOk);
    const Found want = Reference(src, masked ? &mask : nullptr, coi);
    // Comparing bits tells -0.0 from 0.0 and lets a NaN match itself; == would do neither.
    ASSERT_TRUE(rukt::SameBits(got.lo, want.lo) && rukt::SameBits(got.hi, want.hi))
        << "trial " << trial << ": got " << got.lo << ", " << got.hi << " want " << want.lo << ", " << want.hi;
    ASSERT_EQ(got.loAt.x, want.loAt.x) << trial;
    ASSERT_EQ(got.loAt.y, want.loAt.y) << trial;
    ASSERT_EQ(got.hiAt.x, want.hiAt.x) << trial;
    ASSERT_EQ(got.hiAt.y, want.hiAt.y) << trial;
  }
}

// The generic lambdas let one macro wrap the 8u, 16u and 32f variants. Arguments that a variant
// doesn't take are left unnamed and dropped.
#define PLAIN(name) \
  [](auto& s, auto&, int, Found& f) { return name(s.data(), s.step(), s.size(), &f.lo, &f.hi, &f.loAt, &f.hiAt); }
#define MASKED(name)                                                                               \
  [](auto& s, auto& m, int, Found& f) {                                                            \
    return name(s.data(), s.step(), m.data(), m.step(), s.size(), &f.lo, &f.hi, &f.loAt, &f.hiAt); \
  }
#define COI(name)                                                                   \
  [](auto& s, auto&, int coi, Found& f) {                                           \
    return name(s.data(), s.step(), s.size(), coi, &f.lo, &f.hi, &f.loAt, &f.hiAt); \
  }
#define COI_MASKED(name)                                                                                \
  [](auto& s, auto& m, int coi, Found& f) {                                                             \
    return name(s.data(), s.step(), m.data(), m.step(), s.size(), coi, &f.lo, &f.hi, &f.loAt, &f.hiAt); \
  }

TEST(MinMaxIndx, MatchesTheScalarStatement) {
  CompareWithReference<uint8_t>(1, false, PLAIN(rukiMinMaxIndx_8u_C1R));
  CompareWithReference<uint16_t>(1, false, PLAIN(rukiMinMaxIndx_16u_C1R));
  CompareWithReference<float>(1, false, PLAIN(rukiMinMaxIndx_32f_C1R));
  CompareWithReference<uint8_t>(1, true, MASKED(rukiMinMaxIndx_8u_C1MR));
  CompareWithReference<uint16_t>(1, true, MASKED(rukiMinMaxIndx_16u_C1MR));
  CompareWithReference<float>(1, true, MASKED(rukiMinMaxIndx_32f_C1MR));
  CompareWithReference<uint8_t>(3, false, COI(rukiMinMaxIndx_8u_C3CR));
  CompareWithReference<uint16_t>(3, false, COI(rukiMinMaxIndx_16u_C3CR));
  CompareWithReference<float>(3, false, COI(rukiMinMaxIndx_32f_C3CR));
  CompareWithReference<uint8_t>(3, true, COI_MASKED(rukiMinMaxIndx_8u_C3CMR));
  CompareWithReference<uint16_t>(3, true, COI_MASKED(rukiMinMaxIndx_16u_C3CMR));
  CompareWithReference<float>(3, true, COI_MASKED(rukiMinMaxIndx_32f_C3CMR));
}

TEST(MinMaxIndx, FloatEdges) {
  const float inf = INFINITY, nan = NAN;
  float lo, hi;
  Point loAt, hiAt;
  const float infinities[20] = {inf, inf, inf, inf, inf, inf, inf, inf, inf, inf,
                                inf, inf, inf, inf, inf, inf, inf, inf, inf, inf};
  // Infinity is not below FLT_MAX, so the minimum keeps its start, which no pixel holds, and lands
  // at x = 0. The step of 40 bytes is ten floats.
  ASSERT_EQ(rukiMinMaxIndx_32f_C1R(infinities, 40, {10, 2}, &lo, &hi, &loAt, &hiAt), StatusOk);
  EXPECT_EQ(lo, std::numeric_limits<float>::max());
  EXPECT_EQ(hi, inf);
  EXPECT_EQ(loAt.x, 0);
  EXPECT_EQ(hiAt.x, 0);
  const float zeros[2] = {-0.0f, 0.0f};
  // Neither zero is less than the other, so both extremes keep the sign of the first pixel.
  // EXPECT_EQ could not show that, hence signbit.
  ASSERT_EQ(rukiMinMaxIndx_32f_C1R(zeros, 8, {2, 1}, &lo, &hi, nullptr, nullptr), StatusOk);
  EXPECT_TRUE(std::signbit(lo) && std::signbit(hi));
  const float nanFirst[3] = {nan, 5.0f, 1.0f};
  const uint8_t all[3] = {1, 1, 1};
  // With a mask, the NaN at x = 0 is the start and stays. Without one, the same pixels would give
  // 1 and 5.
  ASSERT_EQ(rukiMinMaxIndx_32f_C1MR(nanFirst, 12, all, 3, {3, 1}, &lo, &hi, &loAt, &hiAt), StatusOk);
  EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
  const uint8_t none[3] = {0, 0, 0};
  // The call above leaves loAt at (0, 0), so without this reset the check for a zeroed position
  // would prove nothing.
  loAt = {5, 5};
  ASSERT_EQ(rukiMinMaxIndx_32f_C1MR(nanFirst, 12, none, 3, {3, 1}, &lo, &hi, &loAt, &hiAt), StatusOk);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(loAt.x, 0);
  const uint8_t fromSecond[3] = {0, 1, 1};
  const float nanSecond[3] = {5.0f, nan, 1.0f};
  // The unselected 5 is passed over and the start is the NaN at x = 1, which 1.0 can't replace.
  ASSERT_EQ(rukiMinMaxIndx_32f_C1MR(nanSecond, 12, fromSecond, 3, {3, 1}, &lo, &hi, &loAt, &hiAt), StatusOk);
  EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
  EXPECT_TRUE(loAt.x == 1 && loAt.y == 0 && hiAt.x == 1 && hiAt.y == 0) << "both at the first masked pixel";
}

// Unmasked 32f starts at FLT_MAX and -FLT_MAX: a start that no value beats is found at the first pixel of row 0
// that holds it, else at (0, 0), also where a later row holds it.
TEST(MinMaxIndx, UnbeatenStartsArePlacedInRowZero) {
  const float inf = INFINITY, nan = NAN, top = std::numeric_limits<float>::max();
  // In the last case -inf wins the minimum in row 1, while nothing exceeds the starting -FLT_MAX;
  // row 0 holds that value at x = 1, so the maximum is placed at (1, 0).
  const struct {
    const char* what;
    float pixels[4];  // two rows of two
    float lo, hi;
    Point loAt, hiAt;
  } cases[] = {
      {"FLT_MAX only in row 1", {inf, inf, inf, top}, top, inf, {0, 0}, {0, 0}},
      {"FLT_MAX in row 0", {inf, top, inf, top}, top, inf, {1, 0}, {0, 0}},
      {"all NaN", {nan, nan, nan, nan}, top, -top, {0, 0}, {0, 0}},
      {"-FLT_MAX only in row 1", {-inf, -inf, -inf, -top}, -inf, -top, {0, 0}, {0, 0}},
      {"-FLT_MAX in row 0", {nan, -top, -inf, -inf}, -inf, -top, {0, 1}, {1, 0}},
  };
  for (const auto& c : cases) {
    float lo = 0, hi = 0;
    Point loAt{-1, -1}, hiAt{-1, -1};
    ASSERT_EQ(rukiMinMaxIndx_32f_C1R(c.pixels, 8, {2, 2}, &lo, &hi, &loAt, &hiAt), StatusOk) << c.what;
    EXPECT_TRUE(rukt::SameBits(lo, c.lo) && rukt::SameBits(hi, c.hi)) << c.what << ": " << lo << ", " << hi;
    EXPECT_TRUE(loAt.x == c.loAt.x && loAt.y == c.loAt.y) << c.what << ": min at " << loAt.x << ", " << loAt.y;
    EXPECT_TRUE(hiAt.x == c.hiAt.x && hiAt.y == c.hiAt.y) << c.what << ": max at " << hiAt.x << ", " << hiAt.y;
  }
}

TEST(MinMaxIndx, ReportsTheFirstBadArgument) {
  uint16_t pixels[16] = {};
  uint8_t mask[16] = {};
  float lo = -7;
  Point at{-7, -7};
  // The call is an argument, so it has finished before the body compares the shared `lo` and `at`
  // with their initial -7.
  const auto refused = [&](Status got, Status expected, const char* what) {
    EXPECT_EQ(got, expected) << what;
    EXPECT_TRUE(lo == -7 && at.x == -7 && at.y == -7) << what << ": an output was written";
  };
  // Four 16u pixels need 8 bytes, so step 9 is long enough but odd, while mask step 3 is too
  // short. The length error wins; with mask step 4 below, the odd step is reported.
  refused(rukiMinMaxIndx_16u_C1MR(pixels, 9, mask, 3, {4, 1}, &lo, nullptr, &at, nullptr), StatusBadStep,
          "every length first");
  refused(rukiMinMaxIndx_16u_C1MR(pixels, 9, mask, 4, {4, 1}, &lo, nullptr, &at, nullptr), StatusStepNotMultiple,
          "odd step");
  refused(rukiMinMaxIndx_16u_C3CR(pixels, 24, {4, 1}, 0, &lo, nullptr, &at, nullptr), StatusBadChannelOfInterest,
          "coi 0");
  // For INT32_MIN, computing coi - 1 would overflow, so the range has to be tested before the
  // channel index is formed.
  refused(rukiMinMaxIndx_16u_C3CR(pixels, 24, {4, 1}, INT32_MIN, &lo, nullptr, &at, nullptr),
          StatusBadChannelOfInterest, "coi INT_MIN");
  refused(rukiMinMaxIndx_16u_C3CMR(pixels, 24, mask, 4, {4, 1}, INT32_MAX, &lo, nullptr, &at, nullptr),
          StatusBadChannelOfInterest, "coi INT_MAX");
  // Four three-channel 16u pixels need 24 bytes, so both the step of 22 and channel 4 are wrong,
  // and the step is reported.
  refused(rukiMinMaxIndx_16u_C3CR(pixels, 22, {4, 1}, 4, &lo, nullptr, &at, nullptr), StatusBadStep,
          "steps before coi");
  refused(rukiMinMaxIndx_8u_C1MR(mask, 4, nullptr, 4, {0, 0}, &lo, nullptr, &at, nullptr), StatusNullPointer,
          "null mask before size");
  refused(rukiMinMaxIndx_8u_C1R(mask, 4, {4, 0}, &lo, nullptr, &at, nullptr), StatusBadSize, "size");
  // All four outputs are optional: a call with none of them still succeeds.
  EXPECT_EQ(rukiMinMaxIndx_8u_C1R(mask, 4, {4, 4}, nullptr, nullptr, nullptr, nullptr), StatusOk);
}

}  // namespace
