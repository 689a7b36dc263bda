/*
 * Checks the functions that add an image, its square, a product or a weighted step into a float
 * accumulator, plain and masked, for byte, 16-bit and float sources. Macros wrap each function
 * into a table entry with one shared signature, and a sweep runs each entry against a formula
 * evaluated in double. The accumulator is input and output at once, so the expected image is
 * always built before the call. Further tests cover the weighted average with its own destination,
 * signed zeros, infinite accumulators and the order of argument checks.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core_sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Selects the formula in Reference; of the four, only Product reads the second source.
enum class Kind { Add, Square, Product, Weighted };

// The definition: every operand widened to double, every operation rounded to double, the result to float.
double Reference(Kind kind, double d, double s1, double s2, double alpha) {
  // A product of two floats is exact in double, so Square and Product round only in the addition
  // and again when stored as float.
  switch (kind) {
    case Kind::Add:
      return d + s1;
    case Kind::Square:
      return d + s1 * s1;
    case Kind::Product:
      return d + s1 * s2;
    case Kind::Weighted:
      // The order of operations is part of the contract. With d infinite, s1 = 1 and alpha = 0.5
      // this form gives -infinity + infinity, a NaN, whereas s1 * alpha + d * (1 - alpha) would
      // stay infinite.
      return (s1 - d) * alpha + d;
  }
  // Reached only by a value outside the enumerators; it keeps the function from ending without a
  // return.
  return 0;
}

// A weight for the sweeps: most often an ordinary one, else a signed zero, an infinity or a NaN, which the
// vector paths must carry into their lanes as they are.
float SweepWeight(Rng& rng, float usual) {
  // The caller's usual weight takes the last slot, so a sweep can add a value of its own, such as
  // 0 or 1, to the special ones.
  const float extremes[] = {-0.0f, 0.0f, INFINITY, -INFINITY, NAN, usual};
  return rng.Chance(0.3) ? extremes[rng.Int(0, 5)] : float(rng.Real(-0.5, 1.5));
}

// One table entry of the sweep. The std::function gives functions with different argument lists
// one signature; each wrapper ignores the arguments its function does not take. The masked flag
// must agree with the wrapped function, since the reference relies on it to decide whether the
// mask counts.
template <class S>
struct Call {
  const char* name;
  Kind kind;
  bool masked;
  // (src1, src2, mask, accumulator, alpha) -> status
  std::function<Status(const Image<S>&, const Image<S>&, const Image<uint8_t>&, Image<float>&, float)> run;
};

template <class S>
void CompareWithReference(const std::vector<Call<S>>& calls) {
  // One generator runs through the whole table, so adding or moving an entry changes the data that
  // later entries see.
  Rng rng(11);
  for (const Call<S>& call : calls)
    for (const RoiSize& size : rukt::CoreSizes(rng, 25, 37, 4)) {
      const int w = size.width, h = size.height;
      // The one-element start offset moves the sources off the start of their storage, while the
      // padding varies from row to row length independently for a and b.
      Image<S> a(w, h, 1, sizeof(S) * rng.Int(0, 2), sizeof(S)), b(w, h, 1, sizeof(S) * rng.Int(0, 2));
      Image<uint8_t> mask(w, h, 1, rng.Int(0, 3), 1);
      // Padding and offset are in whole floats, because an accumulator step that is not a multiple
      // of 4 is refused.
      Image<float> acc(w, h, 1, 4 * rng.Int(0, 2), 4 * rng.Int(0, 3));
      a.Randomize(rng, true);
      b.Randomize(rng, true);
      acc.Randomize(rng, true);
      // About half the pixels are masked out. The others get any value from 1 to 255, so a
      // function that tested for 255 or for a single bit would fail.
      mask.Fill([&](int, int, int) { return rng.Chance(0.5) ? 0 : rng.Int(1, 255); });
      const float alpha = SweepWeight(rng, 0.0f);
      Image<float> expected(w, h);
      // Must be filled before the run, which overwrites acc.
      expected.Fill([&](int x, int y, int) {
        const float d = acc.at(x, y);
        // A masked-out pixel keeps its accumulator value without passing through the formula,
        // where a NaN source or weight would spoil it. Both returns are float, as the lambda's
        // deduced return type requires.
        if (call.masked && mask.at(x, y) == 0) return d;
        return float(Reference(call.kind, d, double(a.at(x, y)), double(b.at(x, y)), alpha));
      });
      ASSERT_EQ(call.run(a, b, mask, acc, alpha), StatusOk) << call.name;
      ASSERT_TRUE(rukt::SameImageUpToNaNs(acc, expected)) << call.name << " " << w << "x" << h << " alpha " << alpha;
    }
}

// Each macro expands to a braced Call initializer: the function's name as text for failure
// messages, the formula, the masked flag and the adapter lambda. The size comes from the
// accumulator image.
#define PLAIN(name, kind)                                                                                            \
  {                                                                                                                  \
#name, Kind::kind, false,                                                                                        \
        [](auto& a, auto&, auto&, auto& d, float) { return name(a.data(), a.step(), d.data(), d.step(), d.size()); } \
  }
// The mask goes between the source and the accumulator, and the flag is true so that the reference
// honours it.
#define MASKED(name, kind)                                                                               \
  {                                                                                                      \
#name, Kind::kind, true,                                                                             \
        [](auto& a, auto&, auto& m, auto& d,                                                             \
           float) { return name(a.data(), a.step(), m.data(), m.step(), d.data(), d.step(), d.size()); } \
  }
#define PRODUCT(name)                                                                                    \
  {                                                                                                      \
#name, Kind::Product, false,                                                                         \
        [](auto& a, auto& b, auto&, auto& d,                                                             \
           float) { return name(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), d.size()); } \
  }
// The mask follows both sources here.
#define PRODUCT_MASKED(name)                                                                    \
  {                                                                                             \
#name, Kind::Product, true, [](auto& a, auto& b, auto& m, auto& d, float) {                   \
     return name(a.data(), a.step(), b.data(), b.step(), m.data(), m.step(), d.data(), d.step(), d.size()); \
   } \
  }
#define WEIGHTED(name)                                                                            \
  {                                                                                               \
#name, Kind::Weighted, false,                                                                 \
        [](auto& a, auto&, auto&, auto& d,                                                        \
           float alpha) { return name(a.data(), a.step(), d.data(), d.step(), d.size(), alpha); } \
  }
// The weight is the last argument, after the size, in the plain and the masked form alike.
#define WEIGHTED_MASKED(name)                                                                                         \
  {                                                                                                                   \
#name, Kind::Weighted, true,                                                                                      \
        [](auto& a, auto&, auto& m, auto& d,                                                                          \
           float alpha) { return name(a.data(), a.step(), m.data(), m.step(), d.data(), d.step(), d.size(), alpha); } \
  }

TEST(Accumulate, MatchesTheDoubleFormulaFor8u) {
  CompareWithReference<uint8_t>({PLAIN(rukiAdd_8u32f_C1IR, Add), MASKED(rukiAdd_8u32f_C1IMR, Add),
                                 PLAIN(rukiAddSquare_8u32f_C1IR, Square), MASKED(rukiAddSquare_8u32f_C1IMR, Square),
                                 PRODUCT(rukiAddProduct_8u32f_C1IR), PRODUCT_MASKED(rukiAddProduct_8u32f_C1IMR),
                                 WEIGHTED(rukiAddWeighted_8u32f_C1IR), WEIGHTED_MASKED(rukiAddWeighted_8u32f_C1IMR)});
}

TEST(Accumulate, MatchesTheDoubleFormulaFor16u) {
  CompareWithReference<uint16_t>({PLAIN(rukiAdd_16u32f_C1IR, Add), MASKED(rukiAdd_16u32f_C1IMR, Add),
                                  PLAIN(rukiAddSquare_16u32f_C1IR, Square), MASKED(rukiAddSquare_16u32f_C1IMR, Square),
                                  PRODUCT(rukiAddProduct_16u32f_C1IR), PRODUCT_MASKED(rukiAddProduct_16u32f_C1IMR),
                                  WEIGHTED(rukiAddWeighted_16u32f_C1IR),
                                  WEIGHTED_MASKED(rukiAddWeighted_16u32f_C1IMR)});
}

// Unlike the byte and 16-bit tables, this one holds Add only in its masked form.
TEST(Accumulate, MatchesTheDoubleFormulaFor32f) {
  CompareWithReference<float>({MASKED(rukiAdd_32f_C1IMR, Add), PLAIN(rukiAddSquare_32f_C1IR, Square),
                               MASKED(rukiAddSquare_32f_C1IMR, Square), PRODUCT(rukiAddProduct_32f_C1IR),
                               PRODUCT_MASKED(rukiAddProduct_32f_C1IMR), WEIGHTED(rukiAddWeighted_32f_C1IR),
                               WEIGHTED_MASKED(rukiAddWeighted_32f_C1IMR)});
}

TEST(Accumulate, WorkedValues) {
  float acc = 0.5f;
  const uint8_t s255 = 255;
  ASSERT_EQ(rukiAdd_8u32f_C1IR(&s255, 1, &acc, 4, {1, 1}), StatusOk);
  EXPECT_EQ(acc, 255.5f);
  // 4097 squared is 16785409, an odd number above 2^24, where floats are 2 apart. It lies halfway
  // between 16785408 and 16785410, and the tie goes to the even significand, 16785408.
  const uint16_t s4097 = 4097;
  acc = 0;
  ASSERT_EQ(rukiAddSquare_16u32f_C1IR(&s4097, 2, &acc, 4, {1, 1}), StatusOk);
  EXPECT_EQ(acc, 16785408.0f) << "4097 squared, one less on the store";
  acc = 0;
  // (255 - 0) * 0.25 + 0 = 63.75, which a float holds exactly.
  ASSERT_EQ(rukiAddWeighted_8u32f_C1IR(&s255, 1, &acc, 4, {1, 1}, 0.25f), StatusOk);
  EXPECT_EQ(acc, 63.75f);
  acc = INFINITY;
  // (255 - infinity) * 0.5 is -infinity, and adding the infinite accumulator to it gives NaN.
  ASSERT_EQ(rukiAddWeighted_8u32f_C1IR(&s255, 1, &acc, 4, {1, 1}, 0.5f), StatusOk);
  EXPECT_TRUE(std::isnan(acc)) << "an infinite accumulator becomes NaN";
}

TEST(Accumulate, WeightedAverageOfTwoImages) {
  Rng rng(4);
  Image<float> a(9, 3, 1, 4), b(9, 3, 1, 8), dst(9, 3);
  a.Randomize(rng, true);
  b.Randomize(rng, true);
  Image<float> expected(9, 3);
  expected.Fill([&](int x, int y, int) {
    // The second source stands where the accumulator does in the in-place form. The weight is the
    // float 0.3f widened to double, which is not the same number as the double 0.3.
    const double s1 = a.at(x, y), s2 = b.at(x, y);
    return float((s1 - s2) * double(0.3f) + s2);
  });
  ASSERT_EQ(rukiAddWeighted_32f_C1R(a.data(), a.step(), b.data(), b.step(), dst.data(), dst.step(), dst.size(), 0.3f),
            StatusOk);
  EXPECT_TRUE(rukt::SameImageUpToNaNs(dst, expected));
  // Runs after the separate-destination call because it overwrites b; expected was computed from
  // the old b.
  ASSERT_EQ(rukiAddWeighted_32f_C1R(a.data(), a.step(), b.data(), b.step(), b.data(), b.step(), b.size(), 0.3f),
            StatusOk);
  EXPECT_TRUE(rukt::SameImageUpToNaNs(b, expected)) << "in place on the second source";
  const float ten = 10, two = 2;
  float out;
  // (10 - 2) * 0.5 + 2 = 6.
  ASSERT_EQ(rukiAddWeighted_32f_C1R(&ten, 4, &two, 4, &out, 4, {1, 1}, 0.5f), StatusOk);
  EXPECT_EQ(out, 6.0f);
}

// Where the source equals a zero accumulator, (s - d) * alpha + d is a zero whose sign is decided by alpha's and
// d's: -0.0 * +0.0 + -0.0 is -0.0, +0.0 * +0.0 + -0.0 is +0.0. Widths reach past the eight-pixel steps.
TEST(Accumulate, ASignedZeroWeightKeepsItsSign) {
  for (const float alpha : {-0.0f, 0.0f})
    for (const int width : {1, 7, 8, 9, 17, 37}) {
      const std::vector<uint8_t> bytes(width, 0), mask(width, 1);
      const std::vector<uint16_t> words(width, 0);
      const std::vector<float> floats(width, 0.0f);
      // The signbit test is needed because -0.0f == 0 is true, so the comparison alone cannot tell
      // the two weights apart.
      const float expected = alpha == 0 && std::signbit(alpha) ? -0.0f : 0.0f;
      // Starts each run from an accumulator of -0.0. From +0.0 the final addition would give +0.0
      // under either weight, and the test could not tell them apart. The bitwise comparison is
      // needed for the same reason: == treats both zeros as equal.
      const auto check = [&](const char* what, auto run) {
        std::vector<float> acc(width, -0.0f);
        ASSERT_EQ(run(acc.data()), StatusOk) << what;
        for (int x = 0; x < width; ++x)
          ASSERT_TRUE(rukt::SameBits(acc[x], expected))
              << what << " width " << width << " alpha " << alpha << " x " << x;
      };
      const RoiSize size{width, 1};
      check("8u", [&](float* d) { return rukiAddWeighted_8u32f_C1IR(bytes.data(), width, d, 4 * width, size, alpha); });
      check("8u masked", [&](float* d) {
        return rukiAddWeighted_8u32f_C1IMR(bytes.data(), width, mask.data(), width, d, 4 * width, size, alpha);
      });
      check("16u",
            [&](float* d) { return rukiAddWeighted_16u32f_C1IR(words.data(), 2 * width, d, 4 * width, size, alpha); });
      check("32f",
            [&](float* d) { return rukiAddWeighted_32f_C1IR(floats.data(), 4 * width, d, 4 * width, size, alpha); });
      // The average takes its -0.0 from the second source, so the accumulator buffer is only the
      // output here.
      check("32f average", [&](float* d) {
        const std::vector<float> second(width, -0.0f);
        return rukiAddWeighted_32f_C1R(floats.data(), 4 * width, second.data(), 4 * width, d, 4 * width, size, alpha);
      });
    }
}

TEST(Accumulate, WeightedAverageAtEveryCut) {
  Rng rng(6);
  for (const RoiSize& size : rukt::CoreSizes(rng, 10, 40, 4)) {
    Image<float> a(size.width, size.height, 1, 4 * rng.Int(0, 2), 4), b(size.width, size.height, 1, 4 * rng.Int(0, 2));
    a.Randomize(rng, true);
    b.Randomize(rng, true);
    // A weight of 1 is the added case: (s1 - s2) + s2 need not return s1 exactly, because the
    // difference is rounded first.
    const float alpha = SweepWeight(rng, 1.0f);
    Image<float> expected(size.width, size.height);
    expected.Fill([&](int x, int y, int) {
      const double s1 = a.at(x, y), s2 = b.at(x, y);
      return float((s1 - s2) * double(alpha) + s2);
    });
    // The destination is separate from both sources, so its old content must not reach the result.
    // Two different garbage fills expose a pixel that was read or left unwritten.
    for (int pattern = 1; pattern <= 2; ++pattern) {
      Image<float> dst(size.width, size.height, 1, 4 * (2 * pattern - 1));
      rukt::Garble(dst, pattern);
      ASSERT_EQ(
          rukiAddWeighted_32f_C1R(a.data(), a.step(), b.data(), b.step(), dst.data(), dst.step(), dst.size(), alpha),
          StatusOk);
      ASSERT_TRUE(rukt::SameImageUpToNaNs(dst, expected))
          << size.width << "x" << size.height << ", garbage " << pattern;
    }
  }
}

// Under a weight, an infinite accumulator d gives (s - d) * a + d = NaN unless a is below 0; then it stays, unless
// the source is NaN or that same infinity. Nine pixels take the vector steps and the scalar tail.
TEST(Accumulate, AnInfiniteAccumulatorUnderAWeight) {
  const float inf = INFINITY, nan = NAN;
  // Worked rows: infinity, 1, -0.5 gives -infinity * -0.5 + infinity, which stays infinity. A
  // weight of either zero multiplies an infinity by zero and gives NaN. Source and accumulator of
  // the same infinity already give NaN in the subtraction, whatever the weight.
  const struct {
    float accumulator, source, alpha;
    bool becomesNaN;
  } cases[] = {
      {inf, 1.0f, 0.5f, true}, {-inf, 1.0f, 0.0f, true},  {inf, 1.0f, -0.0f, true},  {inf, 1.0f, nan, true},
      {inf, 1.0f, inf, true},  {inf, 1.0f, -0.5f, false}, {-inf, 1.0f, -inf, false}, {inf, -inf, -0.5f, false},
      {inf, inf, -0.5f, true}, {-inf, nan, -0.5f, true},
  };
  constexpr int kWidth = 9;
  const RoiSize size{kWidth, 1};
  for (const auto& c : cases) {
    const std::vector<float> source(kWidth, c.source), infinite(kWidth, c.accumulator);
    // A surviving infinity must match bit for bit, sign included; for a NaN, being one is enough.
    const auto check = [&](const char* what, const std::vector<float>& out) {
      for (int x = 0; x < kWidth; ++x)
        EXPECT_TRUE(c.becomesNaN ? std::isnan(out[x]) : rukt::SameBits(out[x], c.accumulator))
            << what << ": accumulator " << c.accumulator << ", source " << c.source << ", alpha " << c.alpha << ", x "
            << x << " gives " << out[x];
    };
    std::vector<float> acc = infinite;
    ASSERT_EQ(rukiAddWeighted_32f_C1IR(source.data(), 4 * kWidth, acc.data(), 4 * kWidth, size, c.alpha), StatusOk);
    check("32f", acc);
    // The filler 7 is neither NaN nor infinite, so a pixel the call left unwritten fails the
    // check.
    std::vector<float> out(kWidth, 7.0f);
    ASSERT_EQ(rukiAddWeighted_32f_C1R(source.data(), 4 * kWidth, infinite.data(), 4 * kWidth, out.data(), 4 * kWidth,
                                      size, c.alpha),
              StatusOk);
    check("32f average", out);
    // The integer sources cannot hold an infinity or a NaN, so they repeat only the cases whose
    // source is 1.
    if (c.source == 1.0f) {
      const std::vector<uint8_t> bytes(kWidth, 1);
      const std::vector<uint16_t> words(kWidth, 1);
      // The previous call wrote its result into acc, so each run needs a fresh copy.
      acc = infinite;
      ASSERT_EQ(rukiAddWeighted_8u32f_C1IR(bytes.data(), kWidth, acc.data(), 4 * kWidth, size, c.alpha), StatusOk);
      check("8u", acc);
      acc = infinite;
      ASSERT_EQ(rukiAddWeighted_16u32f_C1IR(words.data(), 2 * kWidth, acc.data(), 4 * kWidth, size, c.alpha), StatusOk);
      check("16u", acc);
    }
  }
}

// 16u members test both source lengths, then both source multiples, before the mask and the accumulator; the
// others test every length first. A refused call leaves the accumulator as it was.
TEST(Accumulate, ReportsTheFirstBadArgument) {
  uint16_t src[32] = {};
  uint8_t mask[32] = {};
  float acc[32];
  std::fill(std::begin(acc), std::end(acc), 1.5f);
  // A row of four takes 4 bytes of mask or 8-bit source, 8 bytes of 16-bit source and 16 bytes of
  // float; the steps below sit just under, at or just over these.
  const RoiSize four = {4, 2};
  // The status is evaluated before the lambda is entered, so the scan of acc sees what the refused
  // call left behind.
  const auto refused = [&](Status got, Status expected, const char* what) {
    EXPECT_EQ(got, expected) << what;
    EXPECT_TRUE(std::all_of(std::begin(acc), std::end(acc), [](float v) { return v == 1.5f; })) << what;
  };
  refused(rukiAddSquare_16u32f_C1IR(src, 9, acc, 16, four), StatusStepNotMultiple, "odd 16u step");
  refused(rukiAddSquare_16u32f_C1IR(src, 7, acc, 16, four), StatusBadStep, "short odd 16u step");
  refused(rukiAddSquare_16u32f_C1IR(src, 8, acc, 18, four), StatusStepNotMultiple, "accumulator step");
  // The mask step of 3 is too short as well, yet the odd source step is reported, which fixes the
  // order for 16-bit sources.
  refused(rukiAdd_16u32f_C1IMR(src, 9, mask, 3, acc, 16, four), StatusStepNotMultiple, "source multiple first");
  refused(rukiAdd_16u32f_C1IR(src, 9, acc, 12, four), StatusStepNotMultiple, "before the accumulator's length");
  // The first source fails the multiple and the second the length. BadStep shows that both lengths
  // are tested before either multiple.
  refused(rukiAddProduct_16u32f_C1IR(src, 9, src, 7, acc, 16, four), StatusBadStep, "both source lengths first");
  refused(rukiAddProduct_16u32f_C1IMR(src, 8, src, 9, mask, 3, acc, 16, four), StatusStepNotMultiple,
          "second source multiple before the mask");
  // A source step of 18 is long enough but no multiple of 4, and the mask is too short; here the
  // length wins, the reverse of the 16-bit order.
  refused(rukiAdd_32f_C1IMR(acc, 18, mask, 3, acc, 16, four), StatusBadStep, "32f: every length first");
  refused(rukiAdd_32f_C1IMR(acc, 18, mask, 4, acc, 16, four), StatusStepNotMultiple, "32f source multiple");
  refused(rukiAdd_8u32f_C1IMR(mask, 4, mask, 3, acc, 18, four), StatusBadStep, "8u: every length first");
  // The empty size is wrong too, so this also shows that null pointers are reported before sizes.
  refused(rukiAdd_8u32f_C1IMR(mask, 4, nullptr, 4, acc, 16, {0, 0}), StatusNullPointer, "null mask");
  refused(rukiAdd_8u32f_C1IR(mask, 4, acc, 16, {0, 1}), StatusBadSize, "size");
  refused(rukiAdd_8u32f_C1IR(mask, 4, acc, -16, four), StatusBadStep, "negative step");
  refused(rukiAddProduct_8u32f_C1IR(mask, 4, nullptr, 4, acc, 16, four), StatusNullPointer, "null second source");
  // Both cases fault the second source while the first and the destination are valid, so its step
  // is shown to be tested for length and for multiple.
  refused(rukiAddWeighted_32f_C1R(acc, 16, acc, 12, acc, 16, four, 0.5f), StatusBadStep, "average, second step");
  refused(rukiAddWeighted_32f_C1R(acc, 16, acc, 18, acc, 16, four, 0.5f), StatusStepNotMultiple,
          "average, second multiple");
}

}  // namespace
