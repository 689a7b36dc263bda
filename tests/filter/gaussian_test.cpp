// The Gaussian filter: its taps as Init defines them, its sizes, and both passes against the separable engine's
// arithmetic over the extended image, for every type, channel count and border rule.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "filter/separable_reference.h"
#include "support/rukcv_test.h"

namespace {

using namespace rukref;
using rukt::Block;
using rukt::Image;
using rukt::Rng;

// The taps of Init: the normalised Gaussian, quantised to `fractionBits` (0 keeps the floats).
std::vector<double> Taps(int k, float sigma, int fractionBits) {
  // Weights live in float while the exponent is worked out in double, so each weight is rounded
  // once before it is summed. The tests compare the results for exact equality, which makes the
  // type of every intermediate here part of the definition.
  std::vector<float> g(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i) {
    const double d = double(float(i - k / 2));
    // The denominator is 2 * sigma * sigma, formed in double. An infinite sigma makes the quotient
    // zero and each weight 1, so the taps become equal; the smallest subnormal float still has a
    // non-zero square in double, so nothing is divided by zero.
    g[size_t(i)] = float(std::exp(-(d * d) / ((double(sigma) + sigma) * sigma)));
  }
  // The total is built from left to right and rounded to float after each addition. Summing in
  // double or in another order could move the last bit of the normalised taps.
  float sum = 0;
  for (float v : g) sum = float(sum + v);
  std::vector<double> taps;
  for (float v : g) {
    const float n = v / sum;
    // Adding one half and cutting off rounds to nearest, since the taps are not negative. With k
    // 3, sigma 1 and 12 bits, 0.27406862 * 4096 is about 1122.6 and gives 1123. Nothing corrects
    // the total afterwards, so it can miss 4096 by a little.
    taps.push_back(fractionBits == 0 ? double(n) : double(int(double(n) * (1 << fractionBits) + 0.5)));
  }
  return taps;
}

// Literal values pin Taps down on its own, because the later comparisons feed its result to the
// reference; an error there would otherwise look like an error of the filter.
TEST(GaussianInit, TapsOfTheDefinition) {
  const auto f = Taps(3, 1, 0);
  EXPECT_EQ(float(f[0]), 0.27406862f);
  EXPECT_EQ(float(f[1]), 0.45186275f);
  // These taps add up to 4097, one more than the divisor 4096, because all three are rounded
  // upwards.
  EXPECT_EQ(Taps(3, 1, 12), (std::vector<double>{1123, 1851, 1123}));
  EXPECT_EQ(Taps(3, 1, 15), (std::vector<double>{8981, 14807, 8981}));
  // The total here is 4095, one short of the divisor. The flat-image test further down uses this
  // same kernel and loses a level in each pass because of it.
  EXPECT_EQ(Taps(5, 1, 12), (std::vector<double>{223, 1000, 1649, 1000, 223}));
  EXPECT_EQ(Taps(5, 1.5f, 12), (std::vector<double>{492, 958, 1196, 958, 492}));
  // Three equal weights of 1/3 give 4096 / 3 = 1365.33, which rounds to 1365, and the total is
  // 4095.
  EXPECT_EQ(Taps(3, INFINITY, 12), (std::vector<double>{1365, 1365, 1365}));
}

// Exact byte counts are checked, so a change to the layout of the spec or of the work buffer shows
// up here. For 8u, going from 3 to 5 taps takes the spec from 44 to 52 bytes.
TEST(GaussianSizes, FollowTheRegionKernelAndType) {
  const struct {
    RoiSize roi;
    unsigned k;
    int type, channels, spec, buffer;
  } cases[] = {
      {{640, 480}, 5, ElementType8u, 1, 52, 20444},
      {{640, 480}, 5, ElementType32f, 1, 64, 39560},
      {{640, 480}, 5, ElementType16s, 3, 52, 56628},
      {{1, 1}, 3, ElementType8u, 1, 44, 456},
  };
  for (const auto& c : cases) {
    int spec = 0, buffer = 0;
    ASSERT_EQ(rukiFilterGaussianGetBufferSize(c.roi, c.k, c.type, c.channels, &spec, &buffer), StatusOk);
    EXPECT_EQ(spec, c.spec);
    EXPECT_EQ(buffer, c.buffer);
  }
  // The two outputs are compared with each other: for 32f a region of 10 rows and one of 1000 need
  // the same buffer, while for 16u one row more than 1000 costs 4 further bytes.
  int spec = 0, a = 0, b = 0;
  ASSERT_EQ(rukiFilterGaussianGetBufferSize({64, 10}, 5, ElementType32f, 1, &spec, &a), StatusOk);
  ASSERT_EQ(rukiFilterGaussianGetBufferSize({64, 1000}, 5, ElementType32f, 1, &spec, &b), StatusOk);
  EXPECT_EQ(a, b);
  ASSERT_EQ(rukiFilterGaussianGetBufferSize({64, 1000}, 5, ElementType16u, 1, &spec, &b), StatusOk);
  ASSERT_EQ(rukiFilterGaussianGetBufferSize({64, 1001}, 5, ElementType16u, 1, &spec, &a), StatusOk);
  EXPECT_EQ(a, b + 4);
  // Several arguments are wrong at once in the first rows, which fixes the order of the checks:
  // region, then kernel size, then element type, then channels. The kernel size 0xFFFFFFFF is odd,
  // so it passes the test for even sizes and fails later, as an overflow.
  const struct {
    RoiSize roi;
    unsigned k;
    int type, channels;
    Status expected;
  } bad[] = {
      {{0, 1}, 2, 0, 0, StatusBadSize},
      {{1, 1}, 2, 0, 0, StatusBadArgument},
      {{1, 1}, 1, 0, 0, StatusBadArgument},
      {{1, 1}, 3, 2, 0, StatusBadElementType},
      {{1, 1}, 3, 1, 2, StatusChannelsNotSupported},
      {{1, 1}, 0xFFFFFFFFu, 1, 1, StatusSizeOverflow},
      {{1 << 30, 1}, 3, 13, 3, StatusSizeOverflow},
  };
  for (const auto& c : bad) {
    // The start value of -1 lets the loop see whether a refused call wrote the buffer size anyway.
    int s = -1, bytes = -1;
    EXPECT_EQ(rukiFilterGaussianGetBufferSize(c.roi, c.k, c.type, c.channels, &s, &bytes), c.expected);
    EXPECT_EQ(bytes, -1);
  }
  EXPECT_EQ(rukiFilterGaussianGetBufferSize({1, 1}, 3, 1, 1, &spec, nullptr), StatusNullPointer);
}

// Pairs of bad arguments settle which one Init reports. An even kernel or a zero sigma wins over
// border 2, and border 3 wins over the overflow that the huge kernel size would cause.
TEST(GaussianInit, ReportsTheFirstBadArgument) {
  // Fixed arrays are enough, as the accepted cases all use a 4 x 4 region of 8u with 3 taps, whose
  // spec takes 44 bytes in the size test above.
  uint8_t spec[256], buffer[4096];
  auto* s = reinterpret_cast<GaussianKernelSpec*>(spec);
  const struct {
    unsigned k;
    float sigma;
    int border;
    Status expected;
  } cases[] = {
      {4, 0, 2, StatusBadArgument},
      {3, 0, 2, StatusBadArgument},
      {3, NAN, 0, StatusBadArgument},
      {3, -0.0f, 0, StatusBadArgument},
      {3, -1, 0, StatusBadArgument},
      {3, std::numeric_limits<float>::denorm_min(), 0, StatusOk},
      {3, 1, 2, StatusBadBorder},
      {3, 1, 0x106, StatusBadBorder},
      {3, 1, 0x16, StatusOk},
      {3, 1, 0xF1, StatusOk},
      {3, INFINITY, 0, StatusOk},
      {0xFFFFFFFFu, 1, 1, StatusSizeOverflow},
      {0xFFFFFFFFu, 1, 3, StatusBadBorder},
  };
  // True while all bytes still hold the 0xEE pattern that the loop writes before each call.
  const auto untouched = [](const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0xEE; });
  };
  // Both blocks are refilled for each case, since an accepted case writes to the spec and would
  // otherwise make the next refused one look as if it had written.
  for (const auto& c : cases) {
    std::fill(std::begin(spec), std::end(spec), uint8_t(0xEE));
    std::fill(std::begin(buffer), std::end(buffer), uint8_t(0xEE));
    EXPECT_EQ(rukiFilterGaussianInit({4, 4}, c.k, c.sigma, c.border, ElementType8u, 1, s, buffer), c.expected)
        << c.k << " " << c.sigma << " " << c.border;
    // A refused Init must leave both the spec and the work buffer as they were, so the arguments
    // have to be checked in full before the first write.
    if (c.expected != StatusOk) {
      EXPECT_TRUE(untouched(spec, sizeof spec) && untouched(buffer, sizeof buffer)) << c.k << " " << c.sigma;
    }
  }
  EXPECT_EQ(rukiFilterGaussianInit({4, 4}, 3, 1, 0, ElementType8u, 1, nullptr, buffer), StatusNullPointer);
  // The channels come before the sigma, and a region alone can make the sizes overflow.
  EXPECT_EQ(rukiFilterGaussianInit({4, 4}, 3, NAN, 0, ElementType8u, 2, s, buffer), StatusChannelsNotSupported);
  EXPECT_EQ(rukiFilterGaussianInit({1 << 30, 1}, 3, 1, 0, ElementType32f, 3, s, buffer), StatusSizeOverflow);
}

// A filter of one type: its pipeline families and entry point.
template <class T>
struct Gaussian;
// Eight-bit pixels pass through 16-bit signed intermediate rows. Taps have 12 fraction bits and
// the reference divides by 4096 in both passes, so the rows between the passes are back at pixel
// scale.
template <>
struct Gaussian<uint8_t> {
  using Row = int16_t;
  static constexpr Family kRows = Family::F8u16s;
  static constexpr ColumnFamily kColumns = ColumnFamily::C16s8u;
  static constexpr int kType = ElementType8u, kBits = 12;
  // The one-channel entry takes its border value by value and the three-channel one by pointer.
  // This adapter hides the difference, so `v` must point to a readable element when `ch` is 1; any
  // other count goes to the three-channel entry.
  static Status Call(int ch, const uint8_t* s, int ss, uint8_t* d, int ds, RoiSize r, const uint8_t* v,
                     const GaussianKernelSpec* spec, uint8_t* b) {
    return ch == 1 ? rukiFilterGaussianBorder_8u_C1R(s, ss, d, ds, r, *v, spec, b)
                   : rukiFilterGaussianBorder_8u_C3R(s, ss, d, ds, r, v, spec, b);
  }
};
// Rows, taps and output have 16 bits here, with 15 fraction bits. A centre weight of 1 becomes
// 32768, which does not fit int16_t; this is why the reference keeps integer taps unsigned.
template <>
struct Gaussian<int16_t> {
  using Row = int16_t;
  static constexpr Family kRows = Family::F16s;
  static constexpr ColumnFamily kColumns = ColumnFamily::C16s;
  static constexpr int kType = ElementType16s, kBits = 15;
  static Status Call(int ch, const int16_t* s, int ss, int16_t* d, int ds, RoiSize r, const int16_t* v,
                     const GaussianKernelSpec* spec, uint8_t* b) {
    return ch == 1 ? rukiFilterGaussianBorder_16s_C1R(s, ss, d, ds, r, *v, spec, b)
                   : rukiFilterGaussianBorder_16s_C3R(s, ss, d, ds, r, v, spec, b);
  }
};
// The intermediate rows stay unsigned, since values up to 65535 would not fit the int16_t rows
// that the 8u and 16s filters use.
template <>
struct Gaussian<uint16_t> {
  using Row = uint16_t;
  static constexpr Family kRows = Family::F16u;
  static constexpr ColumnFamily kColumns = ColumnFamily::C16u;
  static constexpr int kType = ElementType16u, kBits = 15;
  static Status Call(int ch, const uint16_t* s, int ss, uint16_t* d, int ds, RoiSize r, const uint16_t* v,
                     const GaussianKernelSpec* spec, uint8_t* b) {
    return ch == 1 ? rukiFilterGaussianBorder_16u_C1R(s, ss, d, ds, r, *v, spec, b)
                   : rukiFilterGaussianBorder_16u_C3R(s, ss, d, ds, r, v, spec, b);
  }
};
// With zero fraction bits Taps returns the unquantised floats and the reference's divisor becomes
// 1 << 0 = 1, so the same reference code serves floats without scaling.
template <>
struct Gaussian<float> {
  using Row = float;
  static constexpr Family kRows = Family::F32f;
  static constexpr ColumnFamily kColumns = ColumnFamily::C32f;
  static constexpr int kType = ElementType32f, kBits = 0;
  static Status Call(int ch, const float* s, int ss, float* d, int ds, RoiSize r, const float* v,
                     const GaussianKernelSpec* spec, uint8_t* b) {
    return ch == 1 ? rukiFilterGaussianBorder_32f_C1R(s, ss, d, ds, r, *v, spec, b)
                   : rukiFilterGaussianBorder_32f_C3R(s, ss, d, ds, r, v, spec, b);
  }
};

// Both passes over the image extended by the border word; a constant row enters the column pass as the value.
template <class T>
Image<T> Reference(const Image<T>& whole, int margin, int w, int h, int ch, int k, int border, const T* value,
                   const std::vector<double>& taps) {
  using G = Gaussian<T>;
  using Row = typename G::Row;
  using Tap = std::conditional_t<std::is_same_v<T, float>, float, uint16_t>;
  // Narrowing from double loses nothing for the integer types, whose taps are whole numbers up to
  // 32768, nor for float, whose taps were floats before Taps widened them.
  std::vector<Tap> t(taps.begin(), taps.end());
  // The same divisor serves both passes: 4096 for 8u, 32768 for the 16-bit types and 1 for float.
  const int r = k / 2, divisor = 1 << G::kBits;
  const int kind = border & 15;
  // The low four bits of `border` are the kind: 0 takes the constant, 1 repeats the edge, 6 reads
  // the pixels that lie outside the region. A set flag turns its own side into 6. For 0xB1 the
  // kind is 1 and the flags 128, 32 and 16 are set, so the left side repeats its edge and the
  // other three read memory.
  const auto side = [&](int flag) { return kind == 6 || (border & flag) ? 6 : kind; };
  const int left = side(64), right = side(128), top = side(16), bottom = side(32);
  std::vector<std::vector<Row>> lines;
  std::vector<T> window(static_cast<size_t>(k));
  // The loop makes h + 2r rows, r above and r below the region, so row -r lands at index 0. For
  // odd k that is h + k - 1 rows, the number the column pass reads.
  for (int line = -r; line < h + r; ++line) {
    const int rule = line < 0 ? top : line >= h ? bottom : 6;
    std::vector<Row> filtered(size_t(w) * ch);
    if (rule == 0) {
      // The constant is stored as it is, without passing through the taps. Filtering it first
      // would change the result whenever the taps do not add up to the divisor.
      for (int x = 0; x < w * ch; ++x) filtered[size_t(x)] = Row(value[x % ch]);
    } else {
      // Rule 6 keeps a line number outside the region and reads the real row there; rule 1 clamps
      // it, so line -2 becomes row 0. Either way the row then goes through the left and right
      // rules, which decides the corners.
      const int y = rule == 6 ? line : std::clamp(line, 0, h - 1);
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < ch; ++c) {
          for (int j = 0; j < k; ++j) {
            // Sample j of pixel x sits at x - r + j. With k 5 and x 0 the positions run from -2 to
            // 2, and the first two follow the left rule.
            const int i = x - r + j, rule2 = i < 0 ? left : i >= w ? right : 6;
            // `whole` holds `margin` extra pixels on each side, so adding the margin makes
            // negative positions valid. The margin must be at least r for rule 6.
            window[size_t(j)] =
                rule2 == 0 ? value[c] : whole.at(margin + (rule2 == 6 ? i : std::clamp(i, 0, w - 1)), margin + y, c);
          }
          filtered[size_t(x * ch + c)] = RowOutput<T, Tap, Row>(G::kRows, ch, t, divisor, window);
        }
    }
    lines.push_back(filtered);
  }
  Image<T> out(w, h, ch);
  std::vector<Row> column(static_cast<size_t>(k));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * ch; ++x) {
      // Output row y needs the lines y - r to y + r, and because the list starts at line -r these
      // have the indices y to y + k - 1. The rows hold interleaved channels, hence the x / ch and
      // x % ch when the result is stored.
      for (int j = 0; j < k; ++j) column[size_t(j)] = lines[size_t(y + j)][size_t(x)];
      out.at(x / ch, y, x % ch) = ColumnOutput<Row, Tap, T>(G::kColumns, t, divisor, column);
    }
  return out;
}

// Thirty random trials for one type and channel count. The seed depends on both, so a failure can
// be repeated by running the same case again.
template <class T>
void CompareWithReference(int ch) {
  using G = Gaussian<T>;
  Rng rng(500 + G::kType + ch);
  const int kBorders[] = {0, 1, 6, 0x11, 0x20, 0x41, 0x80, 0xF0, 0x16, 0xB1};
  for (int trial = 0; trial < 30; ++trial) {
    // Kernel sizes are odd numbers from 3 to 11, and the margin of k / 2 gives border kind 6
    // exactly as many outside pixels as it can reach.
    const int k = 3 + 2 * rng.Int(0, 4), margin = k / 2;
    const float sigma = float(rng.Real(0.3, 3.0));
    // Nearly a third of the heights are at most k + 1, so that one window can cross the top and
    // the bottom of the region at the same time.
    const int w = rng.Int(1, 30), h = rng.Chance(0.3) ? rng.Int(1, k + 1) : rng.Int(1, 3 * k + 2);
    // Thirty trials over ten border words use each word three times, with other sizes and pictures
    // each time.
    const int border = kBorders[trial % 10];
    Image<T> whole(w + 2 * margin, h + 2 * margin, ch, rng.Int(0, 2) * int(sizeof(T)));
    whole.Randomize(rng, trial % 6 == 5);
    T value[3];
    // The range 0 to 255 can be represented in all four pixel types.
    for (T& v : value) v = T(rng.Int(0, 255));
    int specSize = 0, bytes = 0;
    // The sizes are asked for a region up to 5 pixels wider than the one filtered, so a spec and
    // buffer sized for a wider region must serve a narrower one.
    ASSERT_EQ(rukiFilterGaussianGetBufferSize({w + rng.Int(0, 5), h}, unsigned(k), G::kType, ch, &specSize, &bytes),
              StatusOk);
    Block spec(size_t(specSize), size_t(rng.Int(0, 15))), buffer(size_t(bytes), size_t(rng.Int(0, 15)));
    auto* s = reinterpret_cast<GaussianKernelSpec*>(spec.data());
    ASSERT_EQ(rukiFilterGaussianInit({w, h}, unsigned(k), sigma, border, G::kType, ch, s, buffer.bytes()), StatusOk);
    // The reference reads `whole`, which no call writes to, so one expected image serves both the
    // separate and the in-place run.
    const Image<T> expected = Reference(whole, margin, w, h, ch, k, border, value, Taps(k, sigma, G::kBits));
    Image<T> dst(w, h, ch, rng.Int(0, 2) * int(sizeof(T)));
    char what[96];
    std::snprintf(what, sizeof what, "C%d k %d border %d %dx%d trial %d", ch, k, border, w, h, trial);
    ASSERT_EQ(
        G::Call(ch, &whole.at(margin, margin), whole.step(), dst.data(), dst.step(), {w, h}, value, s, buffer.bytes()),
        StatusOk)
        << what;
    ASSERT_TRUE(SameValues(dst, expected)) << what;
    // In place, the output overwrites source rows that later output rows still need. A filter that
    // read them again after writing would differ from `expected`, which comes from the untouched
    // picture.
    Image<T> copy = whole;
    ASSERT_EQ(G::Call(ch, &copy.at(margin, margin), copy.step(), &copy.at(margin, margin), copy.step(), {w, h}, value,
                      s, buffer.bytes()),
              StatusOk);
    // The region alone is compared, as the copy also carries the margin. Any NaN matches any other
    // NaN; all other values must agree bit for bit, so 0.0 and -0.0 count as different.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < ch; ++c)
          ASSERT_TRUE((std::is_floating_point_v<T> && std::isnan(double(copy.at(margin + x, margin + y, c))) &&
                       std::isnan(double(expected.at(x, y, c)))) ||
                      rukt::SameBits(copy.at(margin + x, margin + y, c), expected.at(x, y, c)))
              << what << " in place at " << x << ", " << y;
  }
}

// An ASSERT inside the helper leaves the helper and not this test, so the remaining types and
// channel counts still run after a mismatch.
TEST(GaussianBorder, BothPassesOverTheExtendedImage) {
  for (int ch : {1, 3}) {
    CompareWithReference<uint8_t>(ch);
    CompareWithReference<int16_t>(ch);
    CompareWithReference<uint16_t>(ch);
    CompareWithReference<float>(ch);
  }
}

// Every width to three vector lengths plus one, the heights around the ring's length, its multiples and the bands of
// four output rows, and
// whole frames in the long sweep, on photo-like, random and extreme pictures, each call twice with different
// garbage in the work buffer.
template <class T>
void Sweep(int ch) {
  using G = Gaussian<T>;
  Rng rng(800 + G::kType + ch);
  const int kBorders[] = {1, 0, 6, 0x30, 0xC1, 0x16};
  int trial = 0;
  // Both small kernels and the longer 11 and 13 are swept, with the heights below derived from
  // each of them.
  for (int k : {3, 5, 7, 11, 13}) {
    const int r = k / 2;
    std::vector<RoiSize> sizes;
    const std::vector<int> heights = rukt::AroundCuts({1, r, k, 2 * k, 3 * k, 4, 8}, 1 << 20);  // bands of 4
    for (int w : rukt::EveryWidthUpTo(8))
      for (size_t i = 0; i < heights.size(); ++i)
        if (rukt::FullSweep() || i % 5 == size_t(w) % 5) sizes.push_back({w, heights[i]});
    // Whole frames are costly, so they run for two kernel sizes and in the long sweep alone.
    if (rukt::FullSweep() && (k == 5 || k == 11))
      for (RoiSize frame : rukt::kWholeFrames) sizes.push_back(frame);
    for (const auto [w, h] : sizes) {
      const int border = kBorders[trial % 6], margin = r;
      const float sigma = float(rng.Real(0.5, 3.0));
      Image<T> whole(w + 2 * margin, h + 2 * margin, ch, rng.Int(0, 2) * int(sizeof(T)),
                     sizeof(T) * size_t(rng.Int(0, 7)));
      // Photo-like pictures go up to the top of the 16-bit types, and up to 255 for 8u and float;
      // the other two thirds of the trials are random.
      if (trial % 3 == 0)
        whole.PhotoLike(rng, 0, std::is_same_v<T, uint16_t> ? 65535 : std::is_same_v<T, int16_t> ? 32767 : 255);
      else
        whole.Randomize(rng, trial % 3 == 2);
      T value[3];
      // Border values are taken from the picture itself, so they have the magnitudes of its pixels
      // whatever way it was filled.
      for (T& v : value) v = whole.at(rng.Int(0, w - 1), 0, 0);
      if constexpr (std::is_floating_point_v<T>) {
        // Zeros of both signs, so that the sign of a sum of zeros shows, and constant borders of -0.0, NaN and
        // infinities.
        using L = std::numeric_limits<T>;
        // About 80 percent of the pixels become -0.0, 10 percent 0.0 and 10 percent 1. Many
        // windows then hold nothing but negative zeros, and a sum that starts from +0.0 by mistake
        // shows as a wrong sign.
        if (rng.Chance(0.3))
          whole.Fill([&](int, int, int) { return rng.Chance(0.8) ? T(-0.0) : rng.Chance(0.5) ? T(0.0) : T(1); });
        const T specials[] = {T(-0.0), L::quiet_NaN(), L::infinity(), -L::infinity()};
        if (rng.Chance(0.5))
          for (T& v : value) v = specials[rng.Int(0, 3)];
      }
      int specSize = 0, bytes = 0;
      ASSERT_EQ(rukiFilterGaussianGetBufferSize({w, h}, unsigned(k), G::kType, ch, &specSize, &bytes), StatusOk);
      Block spec(size_t(specSize), size_t(rng.Int(0, 15))), buffer(size_t(bytes), size_t(rng.Int(0, 15)));
      auto* s = reinterpret_cast<GaussianKernelSpec*>(spec.data());
      // Init runs once for both runs below, and the buffer it was given is overwritten before each
      // of them. What the filter needs from Init must therefore be in the spec.
      ASSERT_EQ(rukiFilterGaussianInit({w, h}, unsigned(k), sigma, border, G::kType, ch, s, buffer.bytes()), StatusOk);
      const Image<T> expected = Reference(whole, margin, w, h, ch, k, border, value, Taps(k, sigma, G::kBits));
      char what[96];
      std::snprintf(what, sizeof what, "C%d k %d border %d %dx%d trial %d", ch, k, border, w, h, trial);
      ++trial;
      // A filter that read a part of the buffer before writing it would depend on the garbage, and
      // the two runs with different fillings give it two chances to miss the expected image.
      for (int run = 0; run < 2; ++run) {
        Image<T> dst(w, h, ch, rng.Int(1, 2) * int(sizeof(T)));
        rukt::FillGarbage(buffer.data(), buffer.size(), run + 1);
        ASSERT_EQ(G::Call(ch, &whole.at(margin, margin), whole.step(), dst.data(), dst.step(), {w, h}, value, s,
                          buffer.bytes()),
                  StatusOk)
            << what;
        ASSERT_TRUE(SameValues(dst, expected)) << what << " run " << run;
      }
    }
  }
}

TEST(GaussianBorder, FastPathsMatchThePlainPassesAtEveryWidthAndHeight) {
  for (int ch : {1, 3}) {
    Sweep<uint8_t>(ch);
    Sweep<int16_t>(ch);
    Sweep<uint16_t>(ch);
    Sweep<float>(ch);
  }
}

// Filters a one-channel image with freshly allocated spec and buffer and returns the result. The
// checks are EXPECT and not ASSERT, because an ASSERT returns nothing and cannot stand in a
// function that returns an image.
template <class T>
Image<T> Filter(const Image<T>& src, unsigned k, float sigma, int border, T value) {
  int specSize = 0, bytes = 0;
  EXPECT_EQ(rukiFilterGaussianGetBufferSize(src.size(), k, Gaussian<T>::kType, 1, &specSize, &bytes), StatusOk);
  Block spec{size_t(specSize)}, buffer{size_t(bytes)};
  auto* s = reinterpret_cast<GaussianKernelSpec*>(spec.data());
  EXPECT_EQ(rukiFilterGaussianInit(src.size(), k, sigma, border, Gaussian<T>::kType, 1, s, buffer.bytes()), StatusOk);
  Image<T> dst(src.width(), src.height());
  EXPECT_EQ(Gaussian<T>::Call(1, src.data(), src.step(), dst.data(), dst.step(), src.size(), &value, s, buffer.bytes()),
            StatusOk);
  return dst;
}

// The taps add up to 4095 of 4096. The row pass turns 100 into 409500 / 4096 = 99.98, cut to 99,
// and the column pass turns 99 into 405405 / 4096 = 98.97, cut to 98.
TEST(GaussianBorder, FlatImagesLoseWhatTheTapsLack) {
  Image<uint8_t> flat(12, 11);
  flat.Fill([](int, int, int) { return 100; });
  const Image<uint8_t> replicated = Filter<uint8_t>(flat, 5, 1, 1, 0);
  const Image<uint8_t> constant = Filter<uint8_t>(flat, 5, 1, 0, 100);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 12; ++x) {
      EXPECT_EQ(replicated.at(x, y), 98);
      // Constant rows reach the column pass as an unfiltered 100. In row 1 one of them lies under
      // the tap 223, and (405405 + 223) / 4096 = 99.03 gives 99. Row 0 has two such rows, while
      // from row 2 to row 8 the window holds filtered rows alone and gives 98.
      EXPECT_EQ(constant.at(x, y), y < 2 || y > 8 ? 99 : 98) << x << ", " << y;
    }
}

// When the side weights quantise to 0 and the centre to 32768 of 32768, both passes must return
// each pixel exactly, including values at the ends of the 16-bit range.
TEST(GaussianBorder, ATinySigmaPassesSixteenBitImagesUnchanged) {
  Image<int16_t> src(9, 7);
  Rng rng(3);
  src.Randomize(rng);
  // The most negative value is planted by hand, since its magnitude is one above the largest
  // positive one and random filling need not produce it.
  src.at(4, 3) = -32768;
  const Image<int16_t> out = Filter<int16_t>(src, 5, 0.1f, 1, 0);
  EXPECT_TRUE(rukt::SameImage(out, src));
  Image<uint16_t> wide(9, 7);
  wide.Randomize(rng);
  EXPECT_TRUE(rukt::SameImage(Filter<uint16_t>(wide, 3, 0.1f, 1, 0), wide));
  // The largest such sigma, and the float above it, whose centre tap of 32767 takes a level off 32767 in each pass.
  const float largest = 0.206058845f, above = std::nextafter(largest, 1.0f);
  EXPECT_TRUE(rukt::SameImage(Filter<int16_t>(src, 7, largest, 0, 0), src));
  EXPECT_TRUE(rukt::SameImage(Filter<uint16_t>(wide, 3, largest, 1, 0), wide));
  Image<int16_t> top(3, 3);
  top.Fill([](int, int, int) { return 32767; });
  // Taken through both passes, 32767 * 32767 / 32768 is just above 32766 and is cut to 32766, then
  // 32766 * 32767 / 32768 is just above 32765 and is cut to 32765.
  EXPECT_EQ(Filter<int16_t>(top, 3, above, 1, 0).at(1, 1), 32765);
}

// A single 1.0 in the middle spreads over a 3 x 3 block, and every value of the block is the
// product of two equal taps. The rest must be exactly 0.
TEST(GaussianBorder, AnInfiniteSigmaGivesEqualTaps) {
  Image<float> impulse(5, 5);
  impulse.Fill([](int x, int y, int) { return x == 2 && y == 2 ? 1.0f : 0.0f; });
  const Image<float> out = Filter<float>(impulse, 3, INFINITY, 1, 0);
  // The expected value is multiplied in float from a float third, the same precision as the taps,
  // so that exact comparison is possible.
  const float third = 1.0f / 3.0f;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(out.at(x, y), std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1 ? third * third : 0.0f) << x << ", " << y;
}

// Sizes and spec are prepared for 16s with three channels. The one-channel calls below reuse them,
// as their step and size errors are reported whatever the spec was made for.
TEST(GaussianBorder, ReportsTheFirstBadArgument) {
  int specSize = 0, bytes = 0;
  ASSERT_EQ(rukiFilterGaussianGetBufferSize({10, 4}, 3, ElementType16s, 3, &specSize, &bytes), StatusOk);
  Block spec{size_t(specSize)}, buffer{size_t(bytes)};
  auto* s = reinterpret_cast<GaussianKernelSpec*>(spec.data());
  ASSERT_EQ(rukiFilterGaussianInit({10, 4}, 3, 1, 0xF0, ElementType16s, 3, s, buffer.bytes()), StatusOk);
  int16_t pixels[64] = {};
  const int16_t value[3] = {};
  EXPECT_EQ(rukiFilterGaussianBorder_16s_C3R(pixels, 60, nullptr, 60, {10, 1}, value, s, buffer.bytes()),
            StatusNullPointer);
  // The step of 5 bytes is too short for ten 16-bit pixels, and it is reported although the height
  // is 0 as well: the step comes before the size.
  EXPECT_EQ(rukiFilterGaussianBorder_16s_C1R(pixels, 5, pixels, 20, {10, 0}, 0, s, buffer.bytes()), StatusBadStep);
  EXPECT_EQ(rukiFilterGaussianBorder_16s_C1R(pixels, 20, pixels, 20, {0, 1}, 0, s, buffer.bytes()), StatusBadSize);
  // A step of 21 is long enough for the 20 bytes of a row but is not a whole number of 16-bit
  // elements, which has a status of its own.
  EXPECT_EQ(rukiFilterGaussianBorder_16s_C1R(pixels, 21, pixels, 21, {10, 1}, 0, s, buffer.bytes()),
            StatusStepNotMultiple);
  // Kind 0 with every side flag never reads the value, yet the three-channel form wants it.
  EXPECT_EQ(rukiFilterGaussianBorder_16s_C3R(pixels, 60, pixels, 60, {1, 1}, nullptr, s, buffer.bytes()),
            StatusNullPointer);
  // A block of zero bytes that Init never filled stands in for the spec, and the filter must
  // refuse it before it uses the taps.
  uint8_t bad[64] = {};
  EXPECT_EQ(rukiFilterGaussianBorder_16s_C1R(pixels, 20, pixels, 20, {10, 1}, 0,
                                             reinterpret_cast<GaussianKernelSpec*>(bad), buffer.bytes()),
            StatusBadArgument);
}

}  // namespace
