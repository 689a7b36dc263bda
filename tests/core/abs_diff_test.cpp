/*
 * Checks the absolute-difference functions, image against image and image against constant, by
 * comparing their output with a plain scalar definition. Two template helpers sweep sizes,
 * paddings and start offsets, and each test hands them a lambda that adapts one typed function to
 * a common call shape. The expected image is computed before the function runs, because the
 * image-pair sweep ends by overwriting its first source. Hand-worked tests then pin clamping,
 * float special values and the order in which bad arguments are reported.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core_sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Subtracts the smaller integer from the larger, so the result cannot go below zero: 10 and 200
// give 190. For float, the detour through double yields the same value as one rounded float
// subtraction, and fabs also clears the sign of a zero or NaN.
template <class T>
T Reference(T a, T b) {
  if constexpr (std::is_same_v<T, float>)
    return float(std::fabs(double(a) - double(b)));
  else
    return T(a > b ? a - b : b - a);
}

// Every cut of the rows (rukt::CoreSizes), extremes and photo-like data, each call over two kinds of garbage in
// the destination and once in place.
template <class T, class F>
void CompareWithReference(int channels, F call) {
  Rng rng(7);
  int trial = 0;
  for (const RoiSize& size : rukt::CoreSizes(rng, 40, 70, 5)) {
    const int w = size.width, h = size.height;
    // Padding and start offset are multiples of the element size, since the functions refuse a
    // step that is not one.
    Image<T> a(w, h, channels, rng.Int(0, 3) * int(sizeof(T)), sizeof(T) * rng.Int(0, 3));
    Image<T> b(w, h, channels, rng.Int(0, 3) * int(sizeof(T)));
    // Trials 4, 8, 12 and so on take the photo-like data.
    if (++trial % 4 == 0) {
      a.PhotoLike(rng, 0, 255), b.PhotoLike(rng, 0, 255);
    } else {
      a.Randomize(rng, true), b.Randomize(rng, true);
    }
    Image<T> expected(w, h, channels);
    expected.Fill([&](int x, int y, int c) { return Reference(a.at(x, y, c), b.at(x, y, c)); });
    for (int pattern = 1; pattern <= 2; ++pattern) {
      // Pattern 1 pads the rows by one element and pattern 2 by three, so the destination step
      // varies along with the garbage.
      Image<T> dst(w, h, channels, (2 * pattern - 1) * int(sizeof(T)), sizeof(T));
      rukt::Garble(dst, pattern);
      ASSERT_EQ(call(a, b, dst), StatusOk);
      ASSERT_TRUE(rukt::SameImage(dst, expected)) << w << "x" << h << ", garbage " << pattern;
    }
    // This has to come last, as it destroys the source that the earlier calls read.
    ASSERT_EQ(call(a, b, a), StatusOk) << "in place";
    ASSERT_TRUE(rukt::SameImage(a, expected)) << "in place, " << w << "x" << h;
  }
}

// The constant forms: integer constants clamped to the element range first.
template <class T, class Value, class F>
void CompareConstantWithReference(F call) {
  Rng rng(9);
  for (const RoiSize& size : rukt::CoreSizes(rng, 20, 70, 5)) {
    Image<T> a(size.width, size.height, 1, rng.Int(0, 3) * int(sizeof(T)), sizeof(T) * rng.Int(0, 3));
    a.Randomize(rng, true);
    Value value;
    // The branch must be constexpr: with an int Value, the braced infinities would be narrowing
    // conversions and would not compile.
    if constexpr (std::is_floating_point_v<T>)
      value = rng.Chance(0.3) ? std::array<Value, 5>{-INFINITY, INFINITY, NAN, -0.0f, 0.0f}[rng.Int(0, 4)]
                              : Value(rng.Real(-2000, 2000));
    else
      value = Value(rng.Int(-300, int(std::numeric_limits<T>::max()) + 300));
    // The function receives the raw value and the reference the clamped one, so a function that
    // truncated instead would differ. For bytes the draw spans -300 to 555, which reaches both
    // ends of the clamp.
    T constant;
    if constexpr (std::is_floating_point_v<T>)
      constant = value;
    else
      constant = T(std::clamp<Value>(value, 0, std::numeric_limits<T>::max()));
    Image<T> expected(size.width, size.height);
    expected.Fill([&](int x, int y, int) { return Reference(a.at(x, y), constant); });
    for (int pattern = 1; pattern <= 2; ++pattern) {
      Image<T> dst(size.width, size.height, 1, (2 * pattern - 1) * int(sizeof(T)), sizeof(T));
      rukt::Garble(dst, pattern);
      ASSERT_EQ(call(a, dst, value), StatusOk);
      ASSERT_TRUE(rukt::SameImage(dst, expected)) << size.width << "x" << size.height << ", " << rukt::Show(value);
    }
  }
}

TEST(AbsDiff, ConstantFormsMatchTheDefinition) {
  CompareConstantWithReference<uint8_t, int>(
      [](auto& a, auto& d, int v) { return rukiAbsDiffC_8u_C1R(a.data(), a.step(), d.data(), d.step(), d.size(), v); });
  CompareConstantWithReference<uint16_t, int>([](auto& a, auto& d, int v) {
    return rukiAbsDiffC_16u_C1R(a.data(), a.step(), d.data(), d.step(), d.size(), v);
  });
  CompareConstantWithReference<float, float>([](auto& a, auto& d, float v) {
    return rukiAbsDiffC_32f_C1R(a.data(), a.step(), d.data(), d.step(), d.size(), v);
  });
}

TEST(AbsDiff, MatchesTheDefinitionForEveryType) {
  CompareWithReference<uint8_t>(1, [](auto& a, auto& b, auto& d) {
    return rukiAbsDiff_8u_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), d.size());
  });
  CompareWithReference<uint8_t>(3, [](auto& a, auto& b, auto& d) {
    return rukiAbsDiff_8u_C3R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), d.size());
  });
  CompareWithReference<uint16_t>(1, [](auto& a, auto& b, auto& d) {
    return rukiAbsDiff_16u_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), d.size());
  });
  CompareWithReference<float>(1, [](auto& a, auto& b, auto& d) {
    return rukiAbsDiff_32f_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), d.size());
  });
}

// With bytes 10 and 200, -5 acts as 0 and leaves them unchanged, while 300 acts as 255 and gives
// 245 and 55. Truncating 70000 to 16 bits would give 4464 and a result of 4457, not 65528. The int
// limits would overflow if subtracted before the clamp.
TEST(AbsDiff, ConstantsAreClampedToTheElementRange) {
  const uint8_t src[2] = {10, 200};
  uint8_t dst[2];
  EXPECT_EQ(rukiAbsDiffC_8u_C1R(src, 2, dst, 2, {2, 1}, -5), StatusOk);
  EXPECT_EQ(dst[0], 10);
  EXPECT_EQ(dst[1], 200);
  EXPECT_EQ(rukiAbsDiffC_8u_C1R(src, 2, dst, 2, {2, 1}, 300), StatusOk);
  EXPECT_EQ(dst[0], 245);
  EXPECT_EQ(dst[1], 55);
  const uint16_t wide[1] = {7};
  uint16_t out[1];
  EXPECT_EQ(rukiAbsDiffC_16u_C1R(wide, 2, out, 2, {1, 1}, 70000), StatusOk);
  EXPECT_EQ(out[0], 65535 - 7);
  EXPECT_EQ(rukiAbsDiffC_16u_C1R(wide, 2, out, 2, {1, 1}, -1), StatusOk);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(rukiAbsDiffC_16u_C1R(wide, 2, out, 2, {1, 1}, std::numeric_limits<int>::max()), StatusOk);
  EXPECT_EQ(out[0], 65535 - 7);
  EXPECT_EQ(rukiAbsDiffC_16u_C1R(wide, 2, out, 2, {1, 1}, std::numeric_limits<int>::min()), StatusOk);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(rukiAbsDiffC_8u_C1R(src, 2, dst, 2, {2, 1}, std::numeric_limits<int>::min()), StatusOk);
  EXPECT_EQ(dst[1], 200);
  EXPECT_EQ(rukiAbsDiffC_8u_C1R(src, 2, dst, 2, {2, 1}, std::numeric_limits<int>::max()), StatusOk);
  EXPECT_EQ(dst[1], 55);
}

// Nine pixels in one 36-byte row; the last three pairs are equal and only fill it up.
TEST(AbsDiff, FloatSpecials) {
  const float inf = INFINITY, nan = NAN;
  const float a[] = {-0.0f, nan, 3.0f, inf, 1e30f, 0.1f, 5.f, 6.f, 7.f};
  const float b[] = {0.0f, 1.0f, inf, inf, -1e30f, 0.3f, 5.f, 6.f, 7.f};
  float d[9];
  ASSERT_EQ(rukiAbsDiff_32f_C1R(a, 36, b, 36, d, 36, {9, 1}), StatusOk);
  EXPECT_FALSE(std::signbit(d[0]));
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_TRUE(std::isnan(d[1]));
  EXPECT_EQ(d[2], inf);
  // Infinity minus infinity is a NaN that x86 produces with its sign bit set, so a clear sign
  // shows that the absolute value was taken after the subtraction.
  EXPECT_TRUE(std::isnan(d[3]) && !std::signbit(d[3]));
  EXPECT_EQ(d[4], 2e30f);
  EXPECT_EQ(d[5], float(std::fabs(double(0.1f) - double(0.3f))));
  float c[9];
  ASSERT_EQ(rukiAbsDiffC_32f_C1R(a, 36, c, 36, {9, 1}, 3.0f), StatusOk);
  EXPECT_EQ(c[2], 0.0f);
  EXPECT_EQ(c[3], inf);
}

TEST(AbsDiff, ReportsTheFirstBadArgument) {
  uint16_t pixels[16] = {};
  // Most rows break two rules at once, and the expected status names the one tested first: null,
  // size, step length, step multiple. Four 16-bit pixels need 8 bytes, so 7 is too short although
  // it is odd as well, while 9 is long enough and only fails the multiple.
  const struct {
    const char* what;
    const uint16_t* src;
    int step;
    RoiSize size;
    Status expected;
  } cases[] = {
      {"null before size", nullptr, 8, {0, 0}, StatusNullPointer},
      {"size before step", pixels, 0, {0, 1}, StatusBadSize},
      {"short step before odd step", pixels, 7, {4, 1}, StatusBadStep},
      {"odd step", pixels, 9, {4, 1}, StatusStepNotMultiple},
      {"negative step", pixels, -8, {4, 1}, StatusBadStep},
  };
  uint16_t dst[16];
  std::fill(std::begin(dst), std::end(dst), uint16_t(0xABCD));
  const auto untouched = [&] {
    return std::all_of(std::begin(dst), std::end(dst), [](uint16_t v) { return v == 0xABCD; });
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rukiAbsDiff_16u_C1R(c.src, c.step, pixels, 8, dst, 8, c.size), c.expected) << c.what;
    EXPECT_EQ(rukiAbsDiffC_16u_C1R(c.src, c.step, dst, 8, c.size, 0), c.expected) << c.what;
    EXPECT_TRUE(untouched()) << c.what << ": the destination was written";
  }
  uint8_t bytes[32];
  std::fill(std::begin(bytes), std::end(bytes), uint8_t(9));
  // Two three-channel pixels need 6 bytes. A call that ran would have written 0, the difference of
  // equal bytes, over the 9.
  EXPECT_EQ(rukiAbsDiff_8u_C3R(bytes, 5, bytes, 6, bytes, 6, {2, 1}), StatusBadStep) << "C3 tests 3w";
  EXPECT_EQ(bytes[0], 9) << "the refused call wrote";
  EXPECT_EQ(rukiAbsDiff_8u_C3R(bytes, 6, bytes, 6, bytes, 6, {2, 1}), StatusOk);
  float floats[8] = {};
  EXPECT_EQ(rukiAbsDiff_32f_C1R(floats, 10, floats, 8, floats, 8, {2, 1}), StatusStepNotMultiple);
}

}  // namespace
