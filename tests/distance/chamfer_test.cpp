/*
 * Checks the 3x3 and 5x5 chamfer distance transforms, which turn an 8-bit image into the weighted
 * path length from each pixel to the nearest zero, in 8u, 16u and 32f output. Random sources come
 * from Scene, go through the function under test by way of a small lambda, and are compared with
 * ReferenceChamfer, a plain two-pass model that Reference3x3 and Reference5x5Regular configure
 * with offsets and weights. Hand-computed tables cover cases the models do not, such as the
 * extended 5x5 weights. Generators start from constant seeds, so adding or removing a random draw
 * changes the later trials.
 */
#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Float output where no zero can be reached; the same value as Saturation<float>().
constexpr float kFar = FLT_MAX;

// A source with zeros in clusters and scattered, like a thresholded scene.
Image<uint8_t> Scene(Rng& rng, int w, int h, int pad = 0) {
  Image<uint8_t> src(w, h, 1, pad);
  // About one scene in ten gets a zero rate of 0, which gives images with no zero at all unless
  // the rectangle below adds some.
  const double zeros = rng.Chance(0.1) ? 0.0 : rng.Real(0.001, 0.5);
  // Nonzero pixels take any value from 1 to 255, because the transform may only distinguish zero
  // from nonzero.
  src.Fill([&](int, int, int) { return rng.Chance(zeros) ? 0 : rng.Int(1, 255); });
  if (rng.Chance(0.3)) {  // a rectangle of zeros
    // The corner lies inside the image and both extents are at least 1, so this branch leaves at
    // least one zero even when the rate above is 0.
    const int x0 = rng.Int(0, w - 1), y0 = rng.Int(0, h - 1);
    for (int y = y0; y < std::min(h, y0 + rng.Int(1, 9)); ++y)
      for (int x = x0; x < std::min(w, x0 + rng.Int(1, 9)); ++x) src.at(x, y) = 0;
  }
  return src;
}

// The value S that stands for "no zero reached yet": 255 for 8u, 65535 for 16u, FLT_MAX for float.
// It is both the start value of nonzero pixels and the cap for integer sums.
template <class T>
T Saturation() {
  return std::numeric_limits<T>::max();
}

// The transform as the two raster passes state it: every candidate of a pixel's half of the mask.
template <class T, class W>
Image<T> ReferenceChamfer(const Image<uint8_t>& src, const std::vector<std::pair<int, int>>& forward,
                          const std::vector<W>& weights, int rowOnlyFrom = INT_MAX,
                          const std::vector<std::pair<int, int>>& rowOnly = {},
                          const std::vector<W>& rowOnlyWeights = {}) {
  // The offsets must point to pixels that a top-down, left-to-right scan has already finished:
  // left on the same row, or on a row above. The rowOnly offsets are tried as well from row
  // rowOnlyFrom downwards; the default INT_MAX switches them off.
  const int w = src.width(), h = src.height();
  Image<T> d(w, h);
  // Integer sums are formed in 64 bits and then capped, since 255 + INT_MAX does not fit in 32
  // bits: for 8u, 200 + 100 gives 255. A float sum may overflow to infinity, which then loses
  // every comparison with a finite best.
  const auto plus = [](T value, W weight) -> T {
    if constexpr (std::is_floating_point_v<T>)
      return value + weight;
    else
      return T(std::min<int64_t>(int64_t(value) + int64_t(weight), Saturation<T>()));
  };
  // Finds the cheapest way into one pixel. With sign 1 the offsets are used as given; with -1 they
  // are mirrored to the pixels right and below, so one offset list serves both passes.
  const auto relax = [&](int x, int y, int sign, T start) {
    T best = start;
    auto take = [&](const std::vector<std::pair<int, int>>& offsets, const std::vector<W>& ws) {
      for (size_t i = 0; i < offsets.size(); ++i) {
        const int nx = x + sign * offsets[i].first, ny = y + sign * offsets[i].second;
        // Neighbours outside the image offer no candidate, so the border acts neither as a zero
        // nor as a wall of some fixed distance.
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const T candidate = plus(d.at(nx, ny), ws[i]);
        if (candidate < best) best = candidate;
      }
    };
    take(forward, weights);
    // The row test does not depend on the sign, so the extra offsets work leftwards in the forward
    // pass and rightwards in the backward pass.
    if (y >= rowOnlyFrom) take(rowOnly, rowOnlyWeights);
    return best;
  };
  // Forward pass. Zeros are settled at 0 and every other pixel starts from S. The scan order
  // matters: relax reads d at earlier pixels only, so it does not see one that has yet to be
  // written.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d.at(x, y) = src.at(x, y) == 0 ? T(0) : relax(x, y, 1, Saturation<T>());
  // Backward pass in exactly the reverse order, so the mirrored offsets again hit finished pixels.
  // Starting from the forward result keeps the smaller of both passes, and zeros stay 0 because
  // the weights are positive.
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) d.at(x, y) = relax(x, y, -1, d.at(x, y));
  return d;
}

// The 3x3 mask's modes: corner steps only when 2a > b, and two corner steps along the bottom row when a > b.
template <class T, class W>
Image<T> Reference3x3(const Image<uint8_t>& src, W a, W b) {
  // Doubles hold twice INT_MAX or twice 3e38f without overflow. With a = 1, b = 2 a corner step
  // costs no less than two edge steps and is left out; with a = 2, b = 3 it is kept. A single
  // column has no corner neighbours.
  const bool full = src.width() >= 2 && !(double(a) + double(a) <= double(b));
  std::vector<std::pair<int, int>> offsets = {{-1, 0}, {0, -1}};
  std::vector<W> weights = {a, a};
  if (full) {
    offsets.insert(offsets.end(), {{-1, -1}, {1, -1}});
    weights.insert(weights.end(), {b, b});
  }
  // When a > b, going up one corner and down the next moves two columns for 2b, less than the 2a
  // of two edge steps. That path runs through the row above, hence the height of at least 2.
  const bool zigzag = full && a > b && src.height() >= 2;
  // Doubling is capped at INT_MAX to stay within W. The cap is still far above 255 and 65535, so
  // the saturated integer result is the same.
  W twoB;
  if constexpr (std::is_floating_point_v<W>)
    twoB = b + b;
  else
    twoB = W(std::min<int64_t>(2 * int64_t(b), INT_MAX));
  // The extra offset applies to the last row alone: rowOnlyFrom is height - 1, or INT_MAX when the
  // rule is off.
  return ReferenceChamfer<T, W>(src, offsets, weights, zigzag ? src.height() - 1 : INT_MAX, {{-2, 0}}, {twoB});
}

// Runs 120 random trials for one output type T and weight type W. The lambda passed as call hides
// the function name and the step arguments. A failed ASSERT leaves this helper, not the whole
// test, so a later Compare3x3 call still runs.
template <class T, class W, class Call>
void Compare3x3(Call call, const std::vector<W>& weightChoices) {
  Rng rng(11);
  for (int trial = 0; trial < 120; ++trial) {
    // The first 20 trials stay within 5 x 5, where border handling decides nearly every pixel; the
    // later ones are wide enough for long rows.
    const int w = rng.Int(1, trial < 20 ? 5 : 70), h = rng.Int(1, trial < 20 ? 5 : 12);
    Image<uint8_t> src = Scene(rng, w, h, rng.Int(0, 3));
    // Padding is a multiple of the element size, because the 16u and 32f functions report
    // StatusStepNotMultiple for other steps.
    Image<T> dst(w, h, 1, rng.Int(0, 2) * int(sizeof(T)), sizeof(T));
    // Small random values fill the destination first, so a pixel the call fails to write is likely
    // to show up as a mismatch.
    dst.Fill([&](int, int, int) { return T(rng.Int(0, 100)); });
    // Both weights are drawn independently, so a > b, b >= 2a and the ordinary range in between
    // all occur.
    W a = weightChoices[rng.Int(0, int(weightChoices.size()) - 1)];
    W b = weightChoices[rng.Int(0, int(weightChoices.size()) - 1)];
    const W weights[2] = {a, b};
    ASSERT_EQ(call(src, dst, weights), StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, Reference3x3<T, W>(src, a, b)))
        << "trial " << trial << ", weights " << rukt::Show(a) << ", " << rukt::Show(b);
  }
}

TEST(Chamfer3x3, MatchesBothPassesForEveryType) {
  // The values cluster around the limits of the outputs: 254 to 256 for 8u, 65535 and 70000 for
  // 16u, and INT_MAX for sums that leave 32 bits.
  const std::vector<int32_t> integer = {1, 2, 3, 5, 7, 40, 100, 254, 255, 256, 30000, 65535, 70000, INT_MAX};
  Compare3x3<uint8_t>(
      [](auto& s, auto& d, const int32_t* w) {
        return rukiDistanceTransform_3x3_8u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      integer);
  Compare3x3<uint16_t>(
      [](auto& s, auto& d, const int32_t* w) {
        return rukiDistanceTransform_3x3_8u16u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      integer);
  Compare3x3<float>(
      [](auto& s, auto& d, const float* w) {
        return rukiDistanceTransform_3x3_8u32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      std::vector<float>{0.001f, 0.5f, 0.955f, 1.0f, 1.3693f, 1.4142135f, 2.0f, 3.1f, 1e30f, 3e38f});
}

TEST(Chamfer3x3, InPlaceEqualsSeparateImages) {
  Rng rng(5);
  for (int trial = 0; trial < 20; ++trial) {
    const int w = rng.Int(1, 60), h = rng.Int(1, 9);
    Image<uint8_t> image = Scene(rng, w, h, 2), separate(w, h);
    const int32_t weights[2] = {rng.Int(1, 9), rng.Int(1, 12)};
    // The separate result has to be computed first, since the in-place call below overwrites its
    // own source.
    ASSERT_EQ(rukiDistanceTransform_3x3_8u_C1R(image.data(), image.step(), separate.data(), separate.step(),
                                               image.size(), weights),
              StatusOk);
    ASSERT_EQ(rukiDistanceTransform_3x3_8u_C1IR(image.data(), image.step(), image.size(), weights), StatusOk);
    ASSERT_TRUE(rukt::SameImage(image, separate)) << "trial " << trial;
  }
}

TEST(Chamfer3x3, WorkedExamples) {
  {  // one row, saturation in the forward pass
    const uint8_t src[6] = {1, 0, 1, 1, 1, 1};
    uint8_t dst[6];
    const int32_t weights[2] = {100, 100};
    // The forward pass gives 255, 0, 100, 200, 255, 255, where 200 + 100 is capped. The backward
    // pass then lowers only the first pixel, to 0 + 100.
    ASSERT_EQ(rukiDistanceTransform_3x3_8u_C1R(src, 6, dst, 6, {6, 1}, weights), StatusOk);
    EXPECT_EQ(std::vector<int>(dst, dst + 6), (std::vector<int>{100, 0, 100, 200, 255, 255}));
  }
  {  // two corner steps along the bottom row
    const uint8_t src[6] = {1, 1, 1, 0, 1, 1};
    uint16_t dst[6];
    const int32_t weights[2] = {3, 2};
    // The zero is at the lower left. The lower right pixel gets 4, two corner steps of 2 through
    // the top row, where two edge steps would cost 6. The destination step is 6 bytes for three
    // 16u pixels.
    ASSERT_EQ(rukiDistanceTransform_3x3_8u16u_C1R(src, 3, dst, 6, {3, 2}, weights), StatusOk);
    EXPECT_EQ(std::vector<int>(dst, dst + 6), (std::vector<int>{3, 2, 5, 0, 3, 4}));
    const uint8_t taller[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1};
    uint16_t out[12];
    // Here the zero is at x = 2 of the bottom row, so the rule has to work leftwards in the
    // backward pass: the lower left pixel becomes 0 + 2 * 2 = 4 instead of 3 + 3 = 6.
    ASSERT_EQ(rukiDistanceTransform_3x3_8u16u_C1R(taller, 4, out, 8, {4, 3}, weights), StatusOk);
    EXPECT_EQ(std::vector<int>(out, out + 12), (std::vector<int>{4, 5, 4, 5, 5, 2, 3, 2, 4, 3, 0, 3}));
  }
  {  // large 16u weights saturate
    uint8_t src[25];
    std::fill_n(src, 25, uint8_t(1));
    src[12] = 0;
    uint16_t dst[25];
    const int32_t weights[2] = {40000, 50000};
    ASSERT_EQ(rukiDistanceTransform_3x3_8u16u_C1R(src, 5, dst, 10, {5, 5}, weights), StatusOk);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const int dx = std::abs(x - 2), dy = std::abs(y - 2);
        // A pixel more than one row or column away needs at least two steps, and the cheapest pair
        // costs 80000, above 65535. Only the eight direct neighbours keep a real distance.
        const int expected = dx + dy == 0 ? 0 : std::max(dx, dy) > 1 ? 65535 : dx + dy == 1 ? 40000 : 50000;
        EXPECT_EQ(dst[y * 5 + x], expected) << x << ", " << y;
      }
  }
  {  // no zero anywhere
    const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t d8[8];
    float d32[8];
    const int32_t weights[2] = {1, 1};
    const float real[2] = {1.0f, 1.0f};
    // With no zero to start from, each sum is S plus a weight. It is capped at S in integers and
    // rounds back to FLT_MAX in float, so every pixel keeps S.
    ASSERT_EQ(rukiDistanceTransform_3x3_8u_C1R(src, 4, d8, 4, {4, 2}, weights), StatusOk);
    ASSERT_EQ(rukiDistanceTransform_3x3_8u32f_C1R(src, 4, d32, 16, {4, 2}, real), StatusOk);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(d8[i], 255);
      EXPECT_EQ(d32[i], kFar);
    }
  }
}

// Most calls carry more than one bad argument, so they pin the order of the checks: null pointer,
// size, step too small, step not a multiple of the element size, then weights.
TEST(Chamfer3x3, ReportsTheFirstBadArgument) {
  uint8_t src[16] = {}, d8[16];
  uint16_t d16[16];
  float d32[16];
  const int32_t good[2] = {1, 2}, zero[2] = {1, 0};
  // Negative zero compares equal to zero and has to be refused like 0.0f, although its bits
  // differ.
  const float realGood[2] = {0.001f, 0.5f}, realZero[2] = {-0.0f, 1.0f}, realNegative[2] = {1.0f, -1.0f};
  const float realNan[2] = {NAN, 1.0f};
  EXPECT_EQ(rukiDistanceTransform_3x3_8u_C1R(nullptr, 4, d8, 4, {0, 0}, good), StatusNullPointer);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u_C1R(src, 4, d8, 4, {4, 4}, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u_C1R(src, 4, d8, 4, {4, 0}, zero), StatusBadSize);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u_C1R(src, 3, d8, 4, {4, 4}, zero), StatusBadStep);
  // An 8u step of 5 is accepted because its elements are one byte. Three rows need 5 + 5 + 4 = 14
  // of the 16 bytes.
  EXPECT_EQ(rukiDistanceTransform_3x3_8u_C1R(src, 4, d8, 5, {4, 3}, good), StatusOk);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u_C1R(src, 4, d8, 4, {4, 4}, zero), StatusBadMaskWeight);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u_C1IR(src, 3, {4, 4}, good), StatusBadStep);
  // Step 7 is both shorter than a row of 8 bytes and odd; the shortness is reported first. The
  // next call uses 9, long enough but still odd.
  EXPECT_EQ(rukiDistanceTransform_3x3_8u16u_C1R(src, 4, d16, 7, {4, 4}, zero), StatusBadStep);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u16u_C1R(src, 4, d16, 9, {4, 1}, zero), StatusStepNotMultiple);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u16u_C1R(src, 4, d16, 8, {4, 2}, zero), StatusBadMaskWeight);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u32f_C1R(src, 4, d32, 18, {4, 1}, realZero), StatusStepNotMultiple);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u32f_C1R(src, 4, d32, 16, {4, 2}, realZero), StatusBadMaskWeight);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u32f_C1R(src, 4, d32, 16, {4, 2}, realNegative), StatusBadMaskWeight);
  EXPECT_EQ(rukiDistanceTransform_3x3_8u32f_C1R(src, 4, d32, 16, {4, 2}, realGood), StatusOk);
  // NaN is neither less than nor equal to zero, so the weight check lets it through; only the
  // status is compared here.
  EXPECT_EQ(rukiDistanceTransform_3x3_8u32f_C1R(src, 4, d32, 16, {4, 2}, realNan), StatusOk);
}

TEST(ChamferMasks, StandardWeights) {
  // The code packs the kernel size and the norm as kernel * 10 + norm, so 52 means kernel 5 with
  // norm 2. The -1 values make sure that all three weights are really written.
  float real[3] = {-1, -1, -1};
  ASSERT_EQ(rukiGetDistanceTransformMask(52, real), StatusOk);
  EXPECT_EQ(real[0], 1.0f);
  EXPECT_EQ(real[1], 1.4f);
  EXPECT_EQ(real[2], 2.1969f);
  // A 3x3 mask has two weights. The marker -7 must survive the next call, so callers may pass an
  // array of two.
  real[2] = -7;
  ASSERT_EQ(rukiGetDistanceTransformMask(32, real), StatusOk);
  EXPECT_EQ(real[0], 0.955f);
  EXPECT_EQ(real[1], 1.3693f);
  EXPECT_EQ(real[2], -7.0f);
  // In each row -9 marks an element that must stay as it was. For norm 2 the integer and float
  // weights differ in scale, not only in type: kernel 5 gives 5, 7, 11 against 1.0, 1.4, 2.1969.
  const struct {
    int kernel, norm;
    int32_t integer[3];
    float real[3];
  } table[] = {
      {3, 0, {1, 1, -9}, {1, 1, -9}}, {3, 1, {1, 2, -9}, {1, 2, -9}}, {3, 2, {2, 3, -9}, {0.955f, 1.3693f, -9}},
      {5, 0, {1, 1, 2}, {1, 1, 2}},   {5, 1, {1, 2, 3}, {1, 2, 3}},   {5, 2, {5, 7, 11}, {1.0f, 1.4f, 2.1969f}},
  };
  for (const auto& row : table) {
    int32_t integer[3] = {-9, -9, -9};
    float got[3] = {-9, -9, -9};
    ASSERT_EQ(rukiGetDistanceTransformMask_32s(row.kernel, row.norm, integer), StatusOk);
    ASSERT_EQ(rukiGetDistanceTransformMask_32f(row.kernel, row.norm, got), StatusOk);
    float coded[3] = {-9, -9, -9};
    // The packed form has to produce the same bits as the call with separate kernel and norm.
    ASSERT_EQ(rukiGetDistanceTransformMask(row.kernel * 10 + row.norm, coded), StatusOk);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(integer[i], row.integer[i]) << row.kernel << " " << row.norm << " " << i;
      EXPECT_TRUE(rukt::SameBits(got[i], row.real[i])) << row.kernel << " " << row.norm << " " << i;
      EXPECT_TRUE(rukt::SameBits(coded[i], row.real[i])) << row.kernel << " " << row.norm << " " << i;
    }
  }
  uint32_t bits;
  // real[1] still holds the 1.3693f written for code 32, and its exact bit pattern is checked.
  // memcpy reads the bits without breaking the aliasing rules.
  std::memcpy(&bits, &real[1], 4);
  EXPECT_EQ(bits, 0x3FAF4539u);
}

TEST(ChamferMasks, ReportsTheFirstBadArgument) {
  float real[3];
  int32_t integer[3];
  // The packed form checks the norm digit first: 33 with a null pointer and -32 with a negative
  // kernel both report StatusBadArgument, while -30 has a valid digit and gets as far as
  // StatusBadSize.
  const struct {
    int code;
    float* weights;
    Status expected;
  } codes[] = {
      {33, nullptr, StatusBadArgument}, {35, real, StatusBadArgument}, {-32, real, StatusBadArgument},
      {40, real, StatusBadSize},        {60, real, StatusBadSize},     {-30, real, StatusBadSize},
      {30, nullptr, StatusNullPointer},
  };
  for (const auto& c : codes) EXPECT_EQ(rukiGetDistanceTransformMask(c.code, c.weights), c.expected) << c.code;
  // The forms with separate arguments use another order: null pointer, then kernel size, then
  // norm. Kernel 4 with norm 7 reports the size, and the pointer wins over both.
  EXPECT_EQ(rukiGetDistanceTransformMask_32s(4, 7, integer), StatusBadSize);
  EXPECT_EQ(rukiGetDistanceTransformMask_32s(4, 7, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiGetDistanceTransformMask_32s(3, 3, integer), StatusBadArgument);
  EXPECT_EQ(rukiGetDistanceTransformMask_32f(5, -1, real), StatusBadArgument);
}

}  // namespace

namespace {

// Transforms a w x h image whose single zero is at (zx, zy) and returns the distances row by row
// without padding, so tables can be written as flat lists. weights must hold three values, since
// the 5x5 mask reads all of them.
std::vector<int> Chamfer5x5With(int w, int h, int zx, int zy, std::vector<int32_t> weights) {
  Image<uint8_t> src(w, h), dst(w, h, 1, 3);
  src.Fill([&](int x, int y, int) { return x == zx && y == zy ? 0 : 9; });
  // EXPECT is used because a fatal ASSERT returns without a value and does not compile in a
  // function that returns a vector.
  EXPECT_EQ(
      rukiDistanceTransform_5x5_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(), weights.data()),
      StatusOk);
  std::vector<int> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(dst.at(x, y));
  return out;
}

TEST(Chamfer5x5, WorkedExamplesOfEveryMethod) {
  // Two-pass method.
  EXPECT_EQ(Chamfer5x5With(7, 6, 2, 2, {5, 7, 11}),
            (std::vector<int>{14, 11, 10, 11, 14, 18, 22, 11, 7,  5,  7,  11, 16, 21, 10, 5,  0,  5,  10, 15, 20,
                              11, 7,  5,  7,  11, 16, 21, 14, 11, 10, 11, 14, 18, 22, 18, 16, 15, 16, 18, 21, 25}));
  // Two edge steps give 200 and a knight step 220, but two corner steps would be 282 and saturate
  // at 255.
  EXPECT_EQ(Chamfer5x5With(6, 5, 0, 0, {100, 141, 220}),
            (std::vector<int>{0,   100, 200, 255, 255, 255, 100, 141, 220, 255, 255, 255, 200, 220, 255,
                              255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
  // Small-image method, one pass each way, and irregular along a row.
  EXPECT_EQ(Chamfer5x5With(3, 3, 0, 0, {5, 7, 11}), (std::vector<int>{0, 5, 10, 5, 7, 11, 10, 11, 14}));
  // Corner and knight steps leave a single row, so only edge steps remain and the distances grow
  // by 3.
  EXPECT_EQ(Chamfer5x5With(7, 1, 0, 0, {3, 4, 5}), (std::vector<int>{0, 3, 6, 9, 12, 15, 18}));
  // Extended method: c <= 2a, then corner steps that keep b, then a bottom band that is the whole region.
  EXPECT_EQ(Chamfer5x5With(6, 6, 2, 2, {3, 4, 5}),
            (std::vector<int>{8, 5, 6, 5, 8, 9, 5, 4, 3, 4, 5, 8, 6, 3, 0, 3, 6, 9,
                              5, 4, 3, 4, 5, 8, 8, 5, 6, 5, 8, 9, 9, 8, 9, 8, 9, 10}));
  std::vector<int> knight = {0, 10, 8, 12, 8, 10, 14, 4, 8, 12, 8, 4, 14, 12, 8, 12, 8, 12, 8, 12, 8, 12, 8, 12, 16};
  EXPECT_EQ(Chamfer5x5With(5, 5, 0, 0, {10, 20, 4}), knight);
  // Pixel (1, 1) is the one place where the two weight sets differ. With b = 20 a knight plus an
  // edge step wins, 4 + 10 = 14; with b = 8 the direct corner step is cheaper.
  knight[6] = 8;
  EXPECT_EQ(Chamfer5x5With(5, 5, 0, 0, {10, 8, 4}), knight);
  EXPECT_EQ(Chamfer5x5With(4, 4, 3, 0, {9, 18, 5}),
            (std::vector<int>{15, 10, 9, 0, 10, 5, 14, 9, 15, 14, 5, 10, 10, 15, 10, 19}));

  Image<uint8_t> src(5, 4);
  src.Fill([](int x, int y, int) { return x + y == 0 ? 0 : 1; });
  Image<uint16_t> wide(5, 4);
  const int32_t big[3] = {20000, 28000, 44000};
  ASSERT_EQ(rukiDistanceTransform_5x5_8u16u_C1R(src.data(), src.step(), wide.data(), wide.step(), src.size(), big),
            StatusOk);
  // Pixel (3, 1) is one knight and one edge step away, 44000 + 20000 = 64000, and just fits. Four
  // edge steps would be 80000 and are capped at 65535.
  const int expectedWide[20] = {0,     20000, 40000, 60000, 65535, 20000, 28000, 44000, 64000, 65535,
                                40000, 44000, 56000, 65535, 65535, 60000, 64000, 65535, 65535, 65535};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(wide.at(i % 5, i / 5), expectedWide[i]) << i;
  Image<float> real(5, 4);
  const float euclid[3] = {1.0f, 1.4f, 2.1969f};
  ASSERT_EQ(rukiDistanceTransform_5x5_8u32f_C1R(src.data(), src.step(), real.data(), real.step(), src.size(), euclid),
            StatusOk);
  const double expectedReal[20] = {0, 1,      2,   3,      4,      1, 1.4,    2.1969, 3.1969, 4.1969,
                                   2, 2.1969, 2.8, 3.5969, 4.3938, 3, 3.1969, 3.5969, 4.2,    4.9969};
  // Float sums of 1.4f and 2.1969f are rounded, so the decimal table is compared with a tolerance
  // instead of bit by bit.
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(real.at(i % 5, i / 5), expectedReal[i], 5e-5) << i;
}

TEST(Chamfer5x5, HandsWeightsWithoutAKnightGainToThe3x3Transform) {
  Rng rng(3);
  // In the integer sets c equals a + min(b, 2a), for {2, 5, 6} that is 2 + 4 = 6. A knight step
  // then costs as much as an edge step plus a diagonal move, so the 5x5 mask cannot beat the 3x3
  // one. The 3x3 calls get the same array and use its first two weights.
  const struct {
    int32_t integer[3];
    float real[3];
  } sets[] = {
      {{2, 5, 6}, {2, 5, 6}}, {{1, 1, 2}, {1, 1, 2}}, {{1, 2, 3}, {1, 2, 3}}, {{4, 3, 7}, {1.0f, 1.4f, 2.3999998f}}};
  for (const auto& set : sets)
    for (int trial = 0; trial < 8; ++trial) {
      const int w = rng.Int(1, 40), h = rng.Int(1, 8);
      Image<uint8_t> src = Scene(rng, w, h);
      Image<uint8_t> five(w, h), three(w, h);
      Image<float> fiveReal(w, h), threeReal(w, h);
      ASSERT_EQ(
          rukiDistanceTransform_5x5_8u_C1R(src.data(), src.step(), five.data(), five.step(), src.size(), set.integer),
          StatusOk);
      ASSERT_EQ(
          rukiDistanceTransform_3x3_8u_C1R(src.data(), src.step(), three.data(), three.step(), src.size(), set.integer),
          StatusOk);
      ASSERT_TRUE(rukt::SameImage(five, three)) << set.integer[0] << " " << set.integer[1];
      ASSERT_EQ(rukiDistanceTransform_5x5_8u32f_C1R(src.data(), src.step(), fiveReal.data(), fiveReal.step(),
                                                    src.size(), set.real),
                StatusOk);
      ASSERT_EQ(rukiDistanceTransform_3x3_8u32f_C1R(src.data(), src.step(), threeReal.data(), threeReal.step(),
                                                    src.size(), set.real),
                StatusOk);
      ASSERT_TRUE(rukt::SameImage(fiveReal, threeReal)) << set.real[2];
    }
}

// The two-pass method for regular weights on regions of at least 4 x 4, in every output type.
template <class T, class W, class Call>
void CompareTwoPass(Call call, const std::vector<std::array<W, 3>>& sets) {
  Rng rng(17);
  for (int trial = 0; trial < 80; ++trial) {
    // Both sides start at 4 because smaller regions use another method, which the fixed tables and
    // the sweep cover.
    const int w = rng.Int(4, 80), h = rng.Int(4, 12);
    Image<uint8_t> src = Scene(rng, w, h, rng.Int(0, 3));
    Image<T> dst(w, h, 1, rng.Int(0, 2) * int(sizeof(T)), sizeof(T));
    const std::array<W, 3>& k = sets[rng.Int(0, int(sets.size()) - 1)];
    ASSERT_EQ(call(src, dst, k.data()), StatusOk);
    // A corner step is worth no more than two edge steps, so b is capped at 2a. The sum stays
    // within int32_t only while a is below 2^30, as it is in the sets passed here.
    const W b = std::min<W>(k[1], k[0] + k[0]);
    // Offsets and weights are matched by position: edge steps cost a, corner steps the capped b,
    // and the four knight steps c.
    const Image<T> expected =
        ReferenceChamfer<T, W>(src, {{-1, 0}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-1, -2}, {1, -2}},
                               {k[0], k[2], b, k[0], b, k[2], k[2], k[2]});
    ASSERT_TRUE(rukt::SameImage(dst, expected))
        << "trial " << trial << ", weights " << rukt::Show(k[0]) << " " << rukt::Show(k[1]) << " " << rukt::Show(k[2]);
  }
}

TEST(Chamfer5x5, TwoPassMatchesBothPassesForEveryType) {
  // Regular: b > a, c > 2a, 2c > 3b, and c < a + b.
  const std::vector<std::array<int32_t, 3>> integer = {{5, 7, 11},
                                                       {100, 141, 220},
                                                       {10, 14, 22},
                                                       {7, 9, 15},
                                                       {20000, 28000, 44000},
                                                       {1000000, 1400000, 2200000},
                                                       {1000000000, 1300000000, 2100000000}};
  CompareTwoPass<uint8_t, int32_t>(
      [](auto& s, auto& d, const int32_t* w) {
        return rukiDistanceTransform_5x5_8u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      integer);
  CompareTwoPass<uint16_t, int32_t>(
      [](auto& s, auto& d, const int32_t* w) {
        return rukiDistanceTransform_5x5_8u16u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      integer);
  CompareTwoPass<float, float>(
      [](auto& s, auto& d, const float* w) {
        return rukiDistanceTransform_5x5_8u32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      {{1.0f, 1.4f, 2.1969f}, {0.955f, 1.3693f, 2.1f}, {0.5f, 0.7f, 1.1f}, {1e30f, 1.4e30f, 2.2e30f}});
}

// The sizes where the passes cut their work: every width up to three vector lengths plus one (the leading and
// trailing scalar columns and the whole vectors between them), every height across the groups of four rows
// that a pass runs side by side, and whole frames in the long sweep. Each call runs twice, over destinations
// full of two kinds of garbage, with odd row steps.
std::vector<RoiSize> SweepSizes(int lanes) {
  std::vector<RoiSize> sizes;
  for (int h : rukt::AroundCuts({1, 4, 8}, 9))
    for (int w : rukt::EveryWidthUpTo(lanes)) sizes.push_back({w, h});
  if (rukt::FullSweep())
    for (const RoiSize& frame : rukt::kWholeFrames) sizes.push_back(frame);
  return sizes;
}

template <class T, class W, class Call, class Reference>
void SweepAgainst(int lanes, const std::vector<std::array<W, 3>>& sets, Call call, Reference reference) {
  // The seed depends only on the size of T, so the separate and in-place 8u sweeps see the same
  // scenes.
  Rng rng(31 + int(sizeof(T)));
  for (const RoiSize& size : SweepSizes(lanes)) {
    // Swept widths reach about three vector lengths, 49 for 16 lanes, so a width above 100
    // identifies a whole frame.
    const bool frame = size.width > 100;
    Image<uint8_t> src = Scene(rng, size.width, size.height, rng.Int(0, 3));
    // A frame gets photo-like content thresholded at 40. The fill reads and replaces the same
    // pixel, so it needs no second image.
    if (frame) src.PhotoLike(rng), src.Fill([&](int x, int y, int) { return src.at(x, y) < 40 ? 0 : 1; });
    for (const std::array<W, 3>& k : sets) {
      // Whole frames run with the first weight set only. The comparison is by address, so a
      // repeated set elsewhere in the list would still be skipped.
      if (frame && &k != &sets.front()) break;
      const Image<T> expected = reference(src, k);
      for (int pattern = 1; pattern <= 2; ++pattern) {
        // Pattern 1 pads each row by one element and pattern 2 by three, so the step stays a
        // multiple of the element size but differs between the two runs.
        Image<T> dst(size.width, size.height, 1, (2 * pattern - 1) * int(sizeof(T)), sizeof(T));
        // A result that depends on old destination contents would differ from the expected image,
        // which is computed once and shared by both patterns.
        for (int y = 0; y < size.height; ++y) rukt::FillGarbage(dst.row(y), size_t(size.width) * sizeof(T), pattern);
        ASSERT_EQ(call(src, dst, k.data()), StatusOk);
        ASSERT_TRUE(rukt::SameImage(dst, expected))
            << size.width << "x" << size.height << ", weights " << rukt::Show(k[0]) << " " << rukt::Show(k[1]) << " "
            << rukt::Show(k[2]) << ", garbage " << pattern;
      }
    }
  }
}

// Gives Reference3x3 the signature SweepAgainst expects from a reference; the third weight is
// ignored.
template <class T, class W>
Image<T> Reference3x3Of(const Image<uint8_t>& src, const std::array<W, 3>& k) {
  return Reference3x3<T, W>(src, k[0], k[1]);
}

// Regular weights: the two-pass sweep from 4 x 4 on, one raster pass each way over twelve neighbours below.
template <class T, class W>
Image<T> Reference5x5Regular(const Image<uint8_t>& src, const std::array<W, 3>& k) {
  // Valid for regular weights only. Sets such as {3, 4, 5} go through the extended method, which
  // this model does not describe.
  const W a = k[0], b = std::min<W>(k[1], k[0] + k[0]), c = k[2];
  if (src.width() >= 4 && src.height() >= 4)
    return ReferenceChamfer<T, W>(src, {{-1, 0}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-1, -2}, {1, -2}},
                                  {a, c, b, a, b, c, c, c});
  // Integer weights from 2^28 on may overflow as the implementer chooses; this one saturates.
  const auto twice = [](W v) {
    if constexpr (std::is_floating_point_v<W>)
      return v + v;
    else
      return W(std::min<int64_t>(2 * int64_t(v), INT_MAX));
  };
  const W twoA = twice(a), twoB = twice(b);
  // Besides the eight offsets above, the small-region model lists moves of two equal steps: two
  // edge steps for 2a and two corner steps for 2b. Both lists must keep the same order.
  return ReferenceChamfer<T, W>(
      src,
      {{-1, 0}, {-2, 0}, {0, -1}, {0, -2}, {-1, -1}, {1, -1}, {-2, -1}, {2, -1}, {-1, -2}, {1, -2}, {-2, -2}, {2, -2}},
      {a, twoA, a, twoA, b, b, c, c, c, c, twoB, twoB});
}

TEST(Chamfer3x3, SweepsEveryCutOfThePasses) {
  // Modes and saturation: full, edge-only (b = 2a), the zigzag rule (a > b), weights at and beyond S.
  const std::vector<std::array<int32_t, 3>> integer = {
      {2, 3, 0},     {1, 2, 0},     {3, 2, 0},         {1, 1, 0},
      {100, 141, 0}, {254, 255, 0}, {40000, 50000, 0}, {INT_MAX, INT_MAX, 0}};
  const auto eightBit = [](auto& s, auto& d, const int32_t* w) {
    return rukiDistanceTransform_3x3_8u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
  };
  const auto sixteenBit = [](auto& s, auto& d, const int32_t* w) {
    return rukiDistanceTransform_3x3_8u16u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
  };
  // The lane counts 16, 8 and 4 are how many 8u, 16u and 32f elements fit in 16 bytes; they set
  // the widths that are swept.
  SweepAgainst<uint8_t, int32_t>(16, integer, eightBit, Reference3x3Of<uint8_t, int32_t>);
  SweepAgainst<uint8_t, int32_t>(
      16, integer,
      [](auto& s, auto& d, const int32_t* w) {
        // The in-place function has no source argument, so the scene is copied over the garbage
        // first. The copy goes pixel by pixel because the two images have different steps.
        d.Fill([&](int x, int y, int) { return s.at(x, y); });
        return rukiDistanceTransform_3x3_8u_C1IR(d.data(), d.step(), d.size(), w);
      },
      Reference3x3Of<uint8_t, int32_t>);
  SweepAgainst<uint16_t, int32_t>(8, integer, sixteenBit, Reference3x3Of<uint16_t, int32_t>);
  // Infinite weights: a step that costs infinity never beats S (edge-only with b infinite, the zigzag rule with a).
  const float inf = INFINITY;
  // {1, inf} drops the corner steps since 2 <= inf, and {inf, 1} turns on the bottom-row rule with
  // 2b = 2. With {inf, inf} every nonzero pixel stays at FLT_MAX. The 1e-40f set has subnormal
  // weights, whose sums must not be flushed to zero.
  const std::vector<std::array<float, 3>> real = {{0.955f, 1.3693f, 0},  {1.0f, 0.5f, 0},     {1.0f, 2.0f, 0},
                                                  {1e-40f, 1.4e-40f, 0}, {3e38f, 3.3e38f, 0}, {0.001f, 0.0014f, 0},
                                                  {1.0f, inf, 0},        {inf, 1.0f, 0},      {inf, inf, 0}};
  SweepAgainst<float, float>(
      4, real,
      [](auto& s, auto& d, const float* w) {
        return rukiDistanceTransform_3x3_8u32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      Reference3x3Of<float, float>);
}

TEST(Chamfer5x5, SweepsEveryCutOfTheTwoPassMethod) {
  const std::vector<std::array<int32_t, 3>> integer = {
      {5, 7, 11}, {100, 141, 220}, {20000, 28000, 44000}, {1000000000, 1300000000, 2100000000}};
  SweepAgainst<uint8_t, int32_t>(
      16, integer,
      [](auto& s, auto& d, const int32_t* w) {
        return rukiDistanceTransform_5x5_8u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      Reference5x5Regular<uint8_t, int32_t>);
  SweepAgainst<uint8_t, int32_t>(
      16, integer,
      [](auto& s, auto& d, const int32_t* w) {
        d.Fill([&](int x, int y, int) { return s.at(x, y); });
        return rukiDistanceTransform_5x5_8u_C1IR(d.data(), d.step(), d.size(), w);
      },
      Reference5x5Regular<uint8_t, int32_t>);
  SweepAgainst<uint16_t, int32_t>(
      8, integer,
      [](auto& s, auto& d, const int32_t* w) {
        return rukiDistanceTransform_5x5_8u16u_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      Reference5x5Regular<uint16_t, int32_t>);
  // With a = 1e38f three edge steps still fit below FLT_MAX, about 3.4e38, but a fourth overflows
  // to infinity and the pixel keeps S.
  SweepAgainst<float, float>(
      4, {{1.0f, 1.4f, 2.1969f}, {1e-40f, 1.4e-40f, 2.2e-40f}, {1e38f, 1.4e38f, 2.2e38f}, {0.5f, 0.7f, 1.1f}},
      [](auto& s, auto& d, const float* w) {
        return rukiDistanceTransform_5x5_8u32f_C1R(s.data(), s.step(), d.data(), d.step(), d.size(), w);
      },
      Reference5x5Regular<float, float>);
}

TEST(Chamfer5x5, InPlaceAndSaturationForEveryMethod) {
  Rng rng(23);
  // The first set is regular, the next three use the extended method, and the last makes every
  // single step larger than S.
  const std::vector<std::array<int32_t, 3>> sets = {
      {5, 7, 11}, {3, 4, 5}, {10, 20, 4}, {9, 18, 5}, {INT_MAX, INT_MAX, INT_MAX - 1}};
  for (int trial = 0; trial < 40; ++trial) {
    const int w = rng.Int(1, 40), h = rng.Int(1, 9);
    Image<uint8_t> image = Scene(rng, w, h, 1), separate(w, h);
    const auto& k = sets[rng.Int(0, int(sets.size()) - 1)];
    ASSERT_EQ(rukiDistanceTransform_5x5_8u_C1R(image.data(), image.step(), separate.data(), separate.step(),
                                               image.size(), k.data()),
              StatusOk);
    ASSERT_EQ(rukiDistanceTransform_5x5_8u_C1IR(image.data(), image.step(), image.size(), k.data()), StatusOk);
    ASSERT_TRUE(rukt::SameImage(image, separate)) << "trial " << trial;
    // Only the last set has a = INT_MAX; the others give ordinary distances that the check below
    // would reject.
    if (k[0] != INT_MAX) continue;
    for (int y = 0; y < h; ++y)  // every step costs more than S: the sums saturate instead of wrapping
      for (int x = 0; x < w; ++x) ASSERT_TRUE(image.at(x, y) == 0 || image.at(x, y) == 255);
  }
  for (const auto& k : sets) {  // no zero anywhere
    Image<uint8_t> src(6, 5), dst(6, 5);
    src.Fill([](int, int, int) { return 3; });
    ASSERT_EQ(rukiDistanceTransform_5x5_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(), k.data()),
              StatusOk);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(dst.at(i % 6, i / 6), 255);
  }
}

// The same order of checks as for 3x3, with the third weight now checked too: a zero there is
// reported only once pointers, sizes and steps have passed.
TEST(Chamfer5x5, ReportsTheFirstBadArgument) {
  uint8_t src[16] = {}, d8[16];
  uint16_t d16[16];
  float d32[16];
  const int32_t good[3] = {5, 7, 11}, zero[3] = {5, 7, 0};
  const float realZero[3] = {1.0f, 1.4f, -0.0f}, realHalf[3] = {0.5f, 0.7f, 1.1f};
  EXPECT_EQ(rukiDistanceTransform_5x5_8u_C1R(src, 4, nullptr, 4, {4, 4}, good), StatusNullPointer);
  EXPECT_EQ(rukiDistanceTransform_5x5_8u_C1R(src, 4, d8, 4, {0, 4}, good), StatusBadSize);
  EXPECT_EQ(rukiDistanceTransform_5x5_8u_C1R(src, 4, d8, 3, {4, 4}, zero), StatusBadStep);
  EXPECT_EQ(rukiDistanceTransform_5x5_8u_C1R(src, 4, d8, 4, {4, 4}, zero), StatusBadMaskWeight);
  EXPECT_EQ(rukiDistanceTransform_5x5_8u_C1IR(src, 4, {4, 4}, zero), StatusBadMaskWeight);
  EXPECT_EQ(rukiDistanceTransform_5x5_8u16u_C1R(src, 4, d16, 9, {4, 1}, zero), StatusStepNotMultiple);
  EXPECT_EQ(rukiDistanceTransform_5x5_8u16u_C1R(src, 4, d16, 8, {4, 2}, zero), StatusBadMaskWeight);
  EXPECT_EQ(rukiDistanceTransform_5x5_8u32f_C1R(src, 4, d32, 16, {4, 4}, realZero), StatusBadMaskWeight);
  EXPECT_EQ(rukiDistanceTransform_5x5_8u32f_C1R(src, 4, d32, 16, {4, 4}, realHalf), StatusOk);
}

// Each weight that the mask reads, at the edge of its check: a refused call leaves the destination alone, an
// accepted one writes it. A NaN float weight passes; 3x3 never reads the third element.
TEST(Chamfer, ChecksEveryWeightTheMaskReads) {
  uint8_t src[25];
  std::fill(src, src + 25, 1);
  // The single zero is the centre of the 5 x 5 image, index 2 * 5 + 2 = 12.
  src[12] = 0;
  const float nan = NAN, inf = INFINITY;
  // Each case replaces one weight of a valid set. For kernel 3, position 2 lies beyond the weights
  // it reads, so even minus infinity there is accepted. FLT_TRUE_MIN, the smallest positive float,
  // must pass, which a check that treats subnormals as zero would get wrong.
  const struct {
    int kernel, position;
    float weight;
    Status expected;
  } reals[] = {
      {3, 0, nan, StatusOk},
      {3, 1, -nan, StatusOk},
      {5, 0, nan, StatusOk},
      {5, 1, nan, StatusOk},
      {5, 2, nan, StatusOk},
      {3, 0, -0.0f, StatusBadMaskWeight},
      {3, 1, 0.0f, StatusBadMaskWeight},
      {5, 2, -0.0f, StatusBadMaskWeight},
      {5, 0, -inf, StatusBadMaskWeight},
      {3, 1, -FLT_TRUE_MIN, StatusBadMaskWeight},
      {3, 0, FLT_TRUE_MIN, StatusOk},
      {5, 2, FLT_TRUE_MIN, StatusOk},
      {5, 1, inf, StatusOk},
      {3, 2, -inf, StatusOk},
      {3, 2, nan, StatusOk},
  };
  for (const auto& c : reals) {
    float weights[3] = {1.0f, 1.4f, 2.1969f}, dst[25];
    weights[c.position] = c.weight;
    std::fill(dst, dst + 25, -7.0f);
    const Status status = c.kernel == 3 ? rukiDistanceTransform_3x3_8u32f_C1R(src, 5, dst, 20, {5, 5}, weights)
                                        : rukiDistanceTransform_5x5_8u32f_C1R(src, 5, dst, 20, {5, 5}, weights);
    EXPECT_EQ(status, c.expected) << c.kernel << "x" << c.kernel << " weight " << c.position << " " << c.weight;
    // The centre is a zero of the source, so its distance is 0 whatever the weights are. That
    // makes it a usable sign of a write even for NaN weights, where the other distances are not
    // checked.
    EXPECT_EQ(dst[12], status == StatusOk ? 0.0f : -7.0f) << c.kernel << " " << c.position << " " << c.weight;
    if (status != StatusOk) {
      for (float v : dst) ASSERT_EQ(v, -7.0f);
    }
  }
  // Integer weights have no special values: anything below 1 is refused, and 1 and INT32_MAX are
  // accepted.
  const struct {
    int kernel, position;
    int32_t weight;
    Status expected;
  } integers[] = {
      {3, 0, 0, StatusBadMaskWeight},
      {3, 1, INT32_MIN, StatusBadMaskWeight},
      {5, 2, 0, StatusBadMaskWeight},
      {5, 1, -1, StatusBadMaskWeight},
      {5, 0, 1, StatusOk},
      {5, 2, 1, StatusOk},
      {3, 0, INT32_MAX, StatusOk},
      {3, 2, INT32_MIN, StatusOk},
  };
  for (const auto& c : integers) {
    int32_t weights[3] = {5, 7, 11};
    weights[c.position] = c.weight;
    uint16_t dst[25];
    std::fill(dst, dst + 25, uint16_t(7));
    const Status status = c.kernel == 3 ? rukiDistanceTransform_3x3_8u16u_C1R(src, 5, dst, 10, {5, 5}, weights)
                                        : rukiDistanceTransform_5x5_8u16u_C1R(src, 5, dst, 10, {5, 5}, weights);
    EXPECT_EQ(status, c.expected) << c.kernel << "x" << c.kernel << " weight " << c.position << " " << c.weight;
    EXPECT_EQ(dst[12], status == StatusOk ? 0 : 7) << c.kernel << " " << c.position << " " << c.weight;
    // A refused call must not have touched any element, not just the centre, so the weights have
    // to be checked before the first write.
    if (status != StatusOk) {
      for (uint16_t v : dst) ASSERT_EQ(v, 7);
    }
  }
}

}  // namespace

namespace {

// The relaxing methods agree across the output types wherever nothing saturates (small integers are exact floats).
TEST(Chamfer5x5, RelaxingMethodsAgreeAcrossTypes) {
  Rng rng(47);
  const std::vector<std::array<int32_t, 3>> sets = {{3, 4, 5}, {10, 20, 4}, {9, 18, 5}, {2, 3, 4}, {5, 7, 11}};
  for (int trial = 0; trial < 60; ++trial) {
    // With sides up to 12, two pixels are at most 11 + 11 = 22 edge steps apart. At the largest a
    // of 10 that is 220, below the 8u limit of 255.
    const int w = rng.Int(1, 12), h = rng.Int(1, 12);
    Image<uint8_t> src = Scene(rng, w, h);
    // At least one zero is forced. Without it every pixel would hold S, which is different for
    // each output type, and the images could not match.
    src.at(rng.Int(0, w - 1), rng.Int(0, h - 1)) = 0;
    const auto& k = sets[rng.Int(0, int(sets.size()) - 1)];
    const float real[3] = {float(k[0]), float(k[1]), float(k[2])};
    Image<uint8_t> d8(w, h);
    Image<uint16_t> d16(w, h);
    Image<float> d32(w, h);
    ASSERT_EQ(rukiDistanceTransform_5x5_8u_C1R(src.data(), src.step(), d8.data(), d8.step(), src.size(), k.data()),
              StatusOk);
    ASSERT_EQ(rukiDistanceTransform_5x5_8u16u_C1R(src.data(), src.step(), d16.data(), d16.step(), src.size(), k.data()),
              StatusOk);
    ASSERT_EQ(rukiDistanceTransform_5x5_8u32f_C1R(src.data(), src.step(), d32.data(), d32.step(), src.size(), real),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(d8, d16)) << "trial " << trial;
    ASSERT_TRUE(rukt::SameImage(d32, d16)) << "trial " << trial;
  }
}

}  // namespace
