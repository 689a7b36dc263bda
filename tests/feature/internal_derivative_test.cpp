// The derivative filters against a plain statement of the extended source and the kernels' arithmetic.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/workspace.h"
#include "feature/derivative.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Framed;
using rukt::Rng;

// Reflect until inside; a far side read from memory stops after one reflection.
int Map(int i, int n, int kind, bool lowMem, bool highMem, bool& constant) {
  if (i >= 0 && i < n) return i;
  // Such an index is returned as it stands, outside 0..n-1, so the caller reads the pixel that
  // lies in memory beside the region.
  if ((i < 0 && lowMem) || (i >= n && highMem)) return i;
  // The flag is only ever set here, so the caller must clear it first; the 0 returned with it is a
  // placeholder index.
  if (kind == 0) {
    constant = true;
    return 0;
  }
  if (kind == 1) return std::clamp(i, 0, n - 1);
  // With n = 5, index -1 becomes 1 for kind 3 and 0 for kind 4, and index 5 becomes 3 for kind 3
  // and 4 for kind 4.
  const int edge = kind == 3 ? 0 : 1;  // kind 4 repeats the edge pixel
  // For an index below 0 the far side is the high one, and the other way round.
  const bool farInMemory = i < 0 ? highMem : lowMem;
  // Kind 3 would never leave the loop on a single pixel, since -1 maps to 1 and 1 back to -1.
  if (n == 1 && !farInMemory) return 0;
  // One pass may overshoot a short region. With n = 2 and kind 3, index -2 becomes 2 and then 0;
  // if the high side is read from memory the loop stops at 2, which is a pixel past the region.
  while (i < 0 || i >= n) {
    i = i < 0 ? -i - edge : 2 * (n - 1) - i + edge;
    if (farInMemory) break;
  }
  return i;
}

// The low four bits of the word pick the border kind and bits 16, 32, 64 and 128 mark the top,
// bottom, left and right sides as read from memory. The coordinates may come back outside the
// region, so the frame around the image must be at least as wide as the mask radius.
template <class T>
T Extended(const Framed<T>& f, int x, int y, int word, T value) {
  const int kind = word & 15;
  const bool all = kind == 6 || (word & 240) == 240;
  const bool top = all || (word & 16), bottom = all || (word & 32), left = all || (word & 64),
             right = all || (word & 128);
  bool constant = false;
  // Both axes share one flag, so a pixel that is constant along either axis is constant
  // altogether. With word 16 a pixel above the region comes from memory, but one that is also left
  // of it takes the border value.
  const int yy = Map(y, f.h, kind, top, bottom, constant);
  const int xx = Map(x, f.w, kind, left, right, constant);
  return constant ? value : f.at(xx, yy);
}

// Outer-product taps, x from the left column, y from the top row.
void TapsOf(int mode, int r, int* tx, int* ty) {
  // The smoothing taps add up to 4 and 16 and the difference taps to 0, so a flat area gives 0 at
  // either size.
  const int s3[] = {1, 2, 1}, s5[] = {1, 4, 6, 4, 1}, d3[] = {-1, 0, 1}, d5[] = {-1, -2, 0, 2, 1};
  const int* smooth = r == 1 ? s3 : s5;
  const int* diff = r == 1 ? d3 : d5;
  const int n = 2 * r + 1;
  for (int i = 0; i < n; ++i) {
    // Modes 2 and 3 have three taps only, so they must be called with r = 1; a larger r would
    // index past the ends of their arrays.
    switch (mode) {
      case 0:
        tx[i] = -diff[i], ty[i] = smooth[i];
        break;
      case 10:
        tx[i] = diff[i], ty[i] = smooth[i];
        break;
      case 1:
        tx[i] = smooth[i], ty[i] = diff[i];
        break;
      case 2:
        tx[i] = d3[i], ty[i] = (int[]){3, 10, 3}[i];
        break;
      case 3:
        tx[i] = (int[]){3, 10, 3}[i], ty[i] = d3[i];
        break;
    }
  }
}

// The 32f arithmetic: row partials in double, stored as floats but for the newest one, combined in double.
double Partial(int mode, int r, const double* s) {  // s[0] is column x
  // The grouping of the terms is part of the definition: the 32f results are compared bit for bit,
  // and adding in another order can round differently or change the sign of a zero. The pointer
  // needs r valid entries on either side.
  switch (mode) {
    case 0:
      return r == 1 ? s[-1] - s[1] : (s[-2] - s[2]) + 2.0 * (s[-1] - s[1]);
    case 10:
      return r == 1 ? s[1] - s[-1] : (s[2] - s[-2]) + 2.0 * (s[1] - s[-1]);
    case 1:
      return r == 1 ? 2.0 * s[0] + (s[-1] + s[1]) : 6.0 * s[0] + ((s[-2] + s[2]) + 4.0 * (s[-1] + s[1]));
    case 2:
      return s[1] - s[-1];
    default:
      return 10.0 * s[0] + 3.0 * (s[-1] + s[1]);
  }
}
// p holds the 2r older row partials from the top row down and n is the partial of the bottom row.
// For r = 2 the weights over p[0], p[1], p[2], p[3] and n are 1, 4, 6, 4, 1 when smoothing and -1,
// -2, 0, 2, 1 when differencing, which is why p[2] is missing from the second form.
double Combine(int mode, int r, const double* p, double n) {
  switch (mode) {
    case 0:
    case 10:
      return r == 1 ? (2.0 * p[1] + p[0]) + n : ((p[0] + n) + 4.0 * (p[1] + p[3])) + 6.0 * p[2];
    case 1:
      return r == 1 ? n - p[0] : (n - p[0]) + 2.0 * (p[3] - p[1]);
    case 2:
      return 10.0 * p[1] + 3.0 * (p[0] + n);
    default:
      return n - p[0];
  }
}

using Filter32f = Status (*)(const float*, int, float*, int, int, int, int, int, float, void*);
using Filter8u = Status (*)(const uint8_t*, int, int16_t*, int, int, int, int, int, int, void*);
// The mode ties a pair of entry points to its taps in TapsOf and to its arithmetic in Partial and
// Combine, so all three must know any mode added here.
struct Filters {
  int mode;
  Filter32f f32;
  Filter8u f8;
};
// The order matters: WholeFrames picks entries 0 and 3 by index and pairs entry 3 with the 3x3
// mask, the only size its mode has. The random test draws indices 0 to 4, so a sixth entry would
// need a wider draw.
const Filters kFilters[] = {
    {0, ruk::DerivFilterBorderSobelNegX_32f_C1R, ruk::DerivFilterBorderSobelNegX_8u16s_C1R},
    {1, ruk::DerivFilterBorderSobelY_32f_C1R, ruk::DerivFilterBorderSobelY_8u16s_C1R},
    {10, ruk::DerivFilterBorderSobelX_32f_C1R, ruk::DerivFilterBorderSobelX_8u16s_C1R},
    {2, ruk::DerivFilterBorderScharrX_32f_C1R, ruk::DerivFilterBorderScharrX_8u16s_C1R},
    {3, ruk::DerivFilterBorderScharrY_32f_C1R, ruk::DerivFilterBorderScharrY_8u16s_C1R},
};

// Kinds 2 and 5 are left out because the filters refuse them. Half of the words also get random
// side flags; kind 3 with flag bits 5, for example, gives 83, which reads the top and left sides
// from memory.
int RandomWord(Rng& rng) {
  const int kinds[] = {0, 1, 3, 4, 6};
  int word = kinds[rng.Int(0, 4)];
  if (rng.Chance(0.5)) word |= rng.Int(0, 15) << 4;
  return word;
}

// One filter on a w x h region against the definition, 8u16s and 32f, into a separate image and in place; each
// call runs twice, over two garbage patterns in its buffer. `extreme` takes pixels from the ends of the range and,
// for floats, infinities, NaNs, both zeros and subnormals; a NaN may then come out of either operand of a sum.
void CheckFilter(Rng& rng, const Filters& f, int mask, int w, int h, int word, bool extreme) {
  const int r = mask == 33 ? 1 : 2;
  int tx[5], ty[5];
  TapsOf(f.mode, r, tx, ty);
  const std::string where = "mode " + std::to_string(f.mode) + " mask " + std::to_string(mask) + " " +
                            std::to_string(w) + "x" + std::to_string(h) + " word " + std::to_string(word) +
                            (extreme ? " extreme" : "");

  // 8u to 16s: the exact sum over the mask.
  Framed<uint8_t> bytes(w, h, 3, 1);
  bytes.Fill([&] { return extreme && rng.Chance(0.7) ? rng.Int(0, 1) * 255 : rng.Int(0, 255); });
  // The value goes to the filter whole but to the model as its low byte, so the test also pins
  // down that the filter ignores the higher bits.
  const int value = rng.Int(0, 0xFFFF);
  int size8 = 0;
  ASSERT_EQ(ruk::DerivFilterBorderGetBufferSize(w, h, mask, 1, 7, 1, &size8), StatusOk);
  Block buffer8(size_t(size8), rng.Int(0, 31));
  std::vector<int> sums(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // No sum can leave the 16-bit range: the largest magnitude is 16 * 3 * 255 = 12240, for the
      // 5x5 Sobel masks. The outputs can therefore be compared with no saturation step.
      int sum = 0;
      for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j)
          sum += ty[i + r] * tx[j + r] * Extended<uint8_t>(bytes, x + j, y + i, word, uint8_t(value));
      sums[size_t(y) * w + x] = sum;
    }
  // The expected sums are the same for both patterns, so a filter whose result depends on stale
  // buffer contents fails on at least one of them unless both happen to agree.
  for (const int pattern : {2, 3}) {
    rukt::FillGarbage(buffer8.data(), buffer8.size(), pattern);
    // Rows are packed, so the extra element sits right behind the last pixel and shows a write
    // past the end. Its value, 21845, is larger than any result the masks can give.
    std::vector<int16_t> out8(size_t(w) * h + 1, 0x5555);
    ASSERT_EQ(f.f8(bytes.region(), bytes.step(), out8.data(), 2 * w, w, h, mask, word, value, buffer8.data()),
              StatusOk);
    for (size_t i = 0; i < sums.size(); ++i)
      ASSERT_EQ(out8[i], sums[i]) << where << " pixel " << i << " garbage " << pattern;
    ASSERT_EQ(out8[size_t(w) * h], 0x5555) << where;
  }

  // 32f: the kernels' arithmetic on the extended source, into a separate image and in place.
  const bool integral = rng.Chance(0.3);
  Framed<float> floats(w, h, 3, 1);
  const float specials[] = {NAN, INFINITY, -INFINITY, 0.0f, -0.0f, 1e-45f, -1e-39f, 3e38f, -3e38f};
  const bool zeros = rng.Chance(extreme ? 0.5 : 0.2);  // only +0.0 and -0.0, where a lost sign shows
  floats.Fill([&] {
    if (zeros) return rng.Chance(0.5) ? -0.0f : 0.0f;
    if (extreme && rng.Chance(0.2)) return specials[rng.Int(0, 8)];
    return integral ? float(rng.Int(0, 255)) : float(rng.Real(-300, 300));
  });
  // The border value too: a constant row of -0.0 must keep its sign through the partials.
  const float fvalue = zeros                        ? (rng.Chance(0.7) ? -0.0f : 0.0f)
                       : extreme && rng.Chance(0.5) ? specials[rng.Int(0, 8)]
                                                    : float(rng.Real(-100, 100));
  int size32 = 0;
  ASSERT_EQ(ruk::DerivFilterBorderGetBufferSize(w, h, mask, 13, 13, 1, &size32), StatusOk);
  Block buffer32(size_t(size32), rng.Int(0, 31));
  std::vector<float> expected(size_t(w) * h);
  // Source row y is stored at row y + r, which makes room for the r rows above and below the
  // region.
  std::vector<double> partials(size_t(w) * (h + 2 * r));
  std::vector<double> row(size_t(w) + 2 * r);
  for (int y = -r; y < h + r; ++y) {
    // The row is extended before it is filtered, so Partial needs no border logic of its own.
    for (int x = -r; x < w + r; ++x) row[x + r] = Extended<float>(floats, x, y, word, fvalue);
    for (int x = 0; x < w; ++x) partials[size_t(y + r) * w + x] = Partial(f.mode, r, row.data() + r + x);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double p[4];
      // Only these older partials are rounded to float. For output row y, entry k is the partial
      // of source row y - r + k, so with r = 1 the two entries are the rows y - 1 and y.
      for (int k = 0; k < 2 * r; ++k) p[k] = float(partials[size_t(y + k) * w + x]);
      // The partial of source row y + r is passed on as a double. Rounding it too would change the
      // last bits of some results.
      expected[size_t(y) * w + x] = float(Combine(f.mode, r, p, partials[size_t(y + 2 * r) * w + x]));
    }
  // Comparing bits tells -0.0 from +0.0, which == would not. NaNs match each other only in extreme
  // runs, as their sign and payload depend on the operand they came from.
  const auto same = [&](float a, float b) {
    return rukt::SameBits(a, b) || (extreme && std::isnan(a) && std::isnan(b));
  };
  for (const int pattern : {2, 3}) {
    rukt::FillGarbage(buffer32.data(), buffer32.size(), pattern);
    std::vector<float> out32(size_t(w) * h + 1, 7.0f);
    ASSERT_EQ(f.f32(floats.region(), floats.step(), out32.data(), 4 * w, w, h, mask, word, fvalue, buffer32.data()),
              StatusOk);
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_TRUE(same(out32[i], expected[i]))
          << where << " garbage " << pattern << " pixel " << i << ": " << out32[i] << " vs " << expected[i];
    ASSERT_EQ(out32.back(), 7.0f);
    // The copy is made anew for each pattern because the call overwrites its own source. Output
    // row y must not destroy pixels that later rows still need, and the expected values come from
    // the untouched image.
    Framed<float> copy = floats;
    ASSERT_EQ(f.f32(copy.region(), copy.step(), copy.region(), copy.step(), w, h, mask, word, fvalue, buffer32.data()),
              StatusOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_TRUE(same(copy.at(x, y), expected[size_t(y) * w + x]))
            << where << " garbage " << pattern << " in place " << x << "," << y;
  }
}

TEST(DerivFilters, MatchTheExtendedSourceDefinition) {
  Rng rng(11);
  for (int trial = 0; trial < 400; ++trial) {
    const Filters& f = kFilters[rng.Int(0, 4)];
    // The Scharr modes take the 3x3 mask only; the Sobel modes get either size.
    const int mask = f.mode == 2 || f.mode == 3 || rng.Chance(0.5) ? 33 : 55;
    // The extra draws of 1 to 5 make regions smaller than the mask common, where one pixel meets
    // both borders and reflection has to repeat.
    const int w = rng.Chance(0.3) ? rng.Int(1, 5) : rng.Int(1, 40), h = rng.Chance(0.3) ? rng.Int(1, 5) : rng.Int(1, 9);
    CheckFilter(rng, f, mask, w, h, RandomWord(rng), false);
    // A failed ASSERT only returns from CheckFilter, so the loop has to stop itself or it would go
    // on after the first failure.
    if (HasFatalFailure()) return;
  }
}

// The 8u16s rows go in chunks of 256 columns and the 32f rows through a ring of 2r row partials: every width up
// to three vector lengths and one more, the chunk cuts and one column either side, every height across the
// ring, extreme pixels.
TEST(DerivFilters, EveryWidthAndChunkCutGivesTheDefinition) {
  Rng rng(12);
  std::vector<int> widths = rukt::EveryWidthUpTo(8);
  // 513 columns are two full chunks and a last chunk of a single column.
  for (const int w : rukt::AroundCuts({256, 512, 513}, 1 << 20)) widths.push_back(w);
  for (const Filters& f : kFilters)
    for (const int mask : {33, 55}) {
      if (mask == 55 && (f.mode == 2 || f.mode == 3)) continue;
      for (const int w : widths) {
        // The ring holds two rows for the 3x3 mask and four for the 5x5 one, so heights 1 to 6
        // fall below, on and above both.
        CheckFilter(rng, f, mask, w, rng.Int(1, 6), RandomWord(rng), rng.Chance(0.5));
        if (HasFatalFailure()) return;
      }
    }
}

TEST(DerivFilters, WholeFrames) {
  RUKT_LONG_SWEEP_ONLY();
  Rng rng(13);
  for (const RoiSize frame : rukt::kWholeFrames) {
    CheckFilter(rng, kFilters[0], 55, frame.width, frame.height, 1, false);
    // Kind 0 with only the top side in memory mixes real pixels above the frame with the constant
    // on the other three sides.
    CheckFilter(rng, kFilters[3], 33, frame.width, frame.height, 0 | 16, true);
    if (HasFatalFailure()) return;
  }
}

// Each expected number is worked out by hand, apart from the model above. The centre pixel (3, 3)
// is read because even the 5x5 mask around it stays inside the 7x7 ramp, so the border kind plays
// no part.
TEST(DerivFilters, RampsAndSinglePixels) {
  uint8_t ramp[7 * 7];
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) ramp[y * 7 + x] = uint8_t(10 * x + y);
  Block buffer(4096);
  int16_t out[7 * 7];
  ASSERT_EQ(ruk::DerivFilterBorderSobelX_8u16s_C1R(ramp, 7, out, 14, 7, 7, 55, 1, 0, buffer.data()), StatusOk);
  // The ramp climbs 10 per column: the difference taps give 10 * (2 + 2 + 2 + 2) = 80 and the
  // smoothing taps multiply that by 16.
  EXPECT_EQ(out[3 * 7 + 3], 1280);
  ASSERT_EQ(ruk::DerivFilterBorderSobelNegX_8u16s_C1R(ramp, 7, out, 14, 7, 7, 33, 1, 0, buffer.data()), StatusOk);
  // Here the difference is 10 * 2 = 20 with the sign turned, times a smoothing sum of 4.
  EXPECT_EQ(out[3 * 7 + 3], -80);
  ASSERT_EQ(ruk::DerivFilterBorderScharrY_8u16s_C1R(ramp, 7, out, 14, 7, 7, 33, 1, 0, buffer.data()), StatusOk);
  // The ramp climbs 1 per row, so the difference is 2 and the taps 3, 10, 3 multiply it by 16.
  EXPECT_EQ(out[3 * 7 + 3], 32);
  ASSERT_EQ(ruk::DerivFilterBorderSobelY_8u16s_C1R(ramp, 7, out, 14, 7, 7, 55, 1, 0, buffer.data()), StatusOk);
  EXPECT_EQ(out[3 * 7 + 3], 128);
  // A 1 x 1 region gives 0 with a replicated border, and 0 for Sobel with any constant.
  const uint8_t one = 200;
  // The rows above and below are both all 17 and cancel, while the pixel itself lies in the middle
  // row, whose weight is 0.
  ASSERT_EQ(ruk::DerivFilterBorderSobelY_8u16s_C1R(&one, 1, out, 2, 1, 1, 33, 0, 17, buffer.data()), StatusOk);
  EXPECT_EQ(out[0], 0);
  const float single = 3.5f;
  float f = 1;
  ASSERT_EQ(ruk::DerivFilterBorderScharrX_32f_C1R(&single, 4, &f, 4, 1, 1, 33, 1, 0, buffer.data()), StatusOk);
  EXPECT_EQ(f, 0.0f);
  // The 5x5 largest value: 255 in the two columns left of the pixel.
  uint8_t edge[9 * 9] = {};
  for (int y = 0; y < 9; ++y) edge[y * 9 + 2] = edge[y * 9 + 3] = 255;
  // Word 6 reads every side from memory. The region starts at column 2 of the array, so its
  // columns 0 and 1 are the bright ones, and pixel (2, 2) gets (255 + 2 * 255) * 16 = 12240.
  ASSERT_EQ(ruk::DerivFilterBorderSobelNegX_8u16s_C1R(edge + 9 * 2 + 2, 9, out, 14, 5, 5, 55, 6, 0, buffer.data()),
            StatusOk);
  EXPECT_EQ(out[2 * 7 + 2], 12240);
}

TEST(DerivFilters, ReportTheFirstBadArgument) {
  float pixels[16] = {};
  float dst[16];
  Block buffer(4096);
  // Each of the first rows keeps the faults of the rows after it, so the status shows which check
  // comes first: pointer, size, step, mask, then border word. 0x106 and -15 have valid kinds, 6
  // and 1, in their low four bits and must still be refused. The last row starts at pixel (1, 1)
  // of a 4x4 image, so all its neighbours exist in memory.
  const struct {
    const char* what;
    const float* src;
    int srcStep, width, mask, word;
    Status expected;
  } cases[] = {
      {"null first", nullptr, 3, 0, 77, 2, StatusNullPointer},
      {"size", pixels, 3, 0, 77, 2, StatusBadSize},
      {"step multiple", pixels, 3, 2, 77, 2, StatusStepNotMultiple},
      {"mask", pixels, 8, 2, 77, 2, StatusBadMaskSize},
      {"kind 2", pixels, 8, 2, 33, 2, StatusBadArgument},
      {"kind 5", pixels, 8, 2, 33, 5, StatusBadArgument},
      {"bits above 255", pixels, 8, 2, 33, 0x106, StatusBadArgument},
      {"negative word", pixels, 8, 2, 33, -15, StatusBadArgument},
      {"replicate, all flags", pixels + 5, 16, 2, 33, 0xF1, StatusOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        ruk::DerivFilterBorderSobelY_32f_C1R(c.src, c.srcStep, dst, 8, c.width, 2, c.mask, c.word, 0, buffer.data()),
        c.expected)
        << c.what;
  EXPECT_EQ(ruk::DerivFilterBorderScharrX_32f_C1R(pixels, 8, dst, 8, 2, 2, 55, 1, 0, buffer.data()), StatusBadMaskSize);
  // The null pointer wins over the mask that this filter does not support.
  EXPECT_EQ(ruk::DerivFilterBorderScharrX_32f_C1R(nullptr, 8, dst, 8, 2, 2, 55, 1, 0, buffer.data()),
            StatusNullPointer);
  const uint8_t bytes[16] = {};
  int16_t out[16];
  EXPECT_EQ(ruk::DerivFilterBorderScharrY_8u16s_C1R(bytes, 3, out, 4, 2, 2, 33, 1, 0, buffer.data()), StatusOk)
      << "an odd source step is accepted";
  // The destination step of 5 is not a multiple of the two bytes of a 16-bit pixel.
  EXPECT_EQ(ruk::DerivFilterBorderScharrY_8u16s_C1R(bytes, 2, out, 5, 2, 2, 33, 1, 0, buffer.data()),
            StatusStepNotMultiple);
}

TEST(DerivFilters, BufferSizes) {
  int size = 0;
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSize(100, 50, 33, 13, 13, 1, &size), StatusOk);
  EXPECT_EQ(size, 3328);
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSize(100, 50, 33, 1, 7, 1, &size), StatusOk);
  EXPECT_EQ(size, 352);
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSize(100, 50, 33, 7, 7, 1, &size), StatusOk);
  // The size pointer is null here and on the next call, so these also show that the mask and the
  // element type are checked before the pointer.
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSize3x3(100, 50, 55, 13, 13, 1, nullptr), StatusBadMaskSize);
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSizeNo16s(100, 50, 33, 7, 7, 1, nullptr), StatusBadElementType);
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSizeAny(0, 50, 33, 7, 7, 1, &size), StatusBadSize);
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSize(10, 50, 44, 13, 13, 1, &size), StatusBadMaskSize);
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSize(10, 50, 33, 1, 13, 1, &size), StatusBadElementType);
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSize(10, 50, 33, 13, 13, 3, &size), StatusBadChannelCount);
  // The marker shows that a refused call leaves the output alone. A single row of 1 << 30 floats
  // already takes 2^32 bytes, more than an int can hold.
  size = -1;
  EXPECT_EQ(ruk::DerivFilterBorderGetBufferSize(1 << 30, 4, 55, 13, 13, 1, &size), StatusSizeOverflow);
  EXPECT_EQ(size, -1);
}

// Every table entry on polynomials whose derivatives are known.
TEST(DerivKernels, TableEntriesOnRampsAndSquares) {
  // Two pixels of padding are as far as the 5x5 kernels reach. The pitch counts elements, so it is
  // multiplied by 4 where a float step in bytes is needed.
  constexpr int kW = 6, kH = 5, kPad = 2, kPitch = kW + 2 * kPad;
  // The polynomial is evaluated at shifted coordinates, so its values start at 0 and no byte wraps
  // in the padding. The largest value, 91, comes from 3x + y * y at (9, 8).
  const auto fill = [](auto f, float* plane, uint8_t* bytes) {
    for (int y = -kPad; y < kH + kPad; ++y)
      for (int x = -kPad; x < kW + kPad; ++x) {
        const int v = f(x + kPad, y + kPad);
        plane[(y + kPad) * kPitch + x + kPad] = float(v);
        bytes[(y + kPad) * kPitch + x + kPad] = uint8_t(v);
      }
  };
  float plane[kPitch * (kH + 2 * kPad)];
  uint8_t bytes[kPitch * (kH + 2 * kPad)];
  alignas(32) float work[4 * 32];
  float out32[kW * kH];
  int16_t out8[kW * kH];
  // Each polynomial has a constant response, so one number holds for every pixel. For x squared in
  // slot 8, a second difference of 2 times a smoothing sum of 4 gives 8; at 5x5 it is 8 times 16,
  // or 128.
  const struct {
    const char* what;
    int (*f)(int, int);
    int mode, mask, expected;
  } cases[] = {
      {"x ramp, slot 0", [](int x, int) { return x; }, 0, 33, -8},
      {"x ramp, slot 0, 5x5", [](int x, int) { return x; }, 0, 55, -128},
      {"x ramp, slot 10", [](int x, int) { return x; }, 10, 33, 8},
      {"x ramp, slot 10, 5x5", [](int x, int) { return x; }, 10, 55, 128},
      {"x ramp, slot 2", [](int x, int) { return x; }, 2, 33, 32},
      {"x ramp, slot 4", [](int x, int) { return x; }, 4, 33, -6},
      {"x ramp, slot 1", [](int x, int) { return x; }, 1, 33, 0},
      {"x ramp, slot 3", [](int x, int) { return x; }, 3, 33, 0},
      {"x ramp, slot 5", [](int x, int) { return x; }, 5, 33, 0},
      {"x ramp, slot 8", [](int x, int) { return x; }, 8, 33, 0},
      {"x ramp, slot 9", [](int x, int) { return x; }, 9, 55, 0},
      {"x ramp, slot 6", [](int x, int) { return x; }, 6, 33, 1},
      {"x ramp, slot 7", [](int x, int) { return x; }, 7, 33, -1},
      {"y ramp, slot 1", [](int, int y) { return y; }, 1, 33, 8},
      {"y ramp, slot 1, 5x5", [](int, int y) { return y; }, 1, 55, 128},
      {"y ramp, slot 3", [](int, int y) { return y; }, 3, 33, 32},
      {"y ramp, slot 5", [](int, int y) { return y; }, 5, 33, 6},
      {"y ramp, slot 6", [](int, int y) { return y; }, 6, 33, 1},
      {"y ramp, slot 7", [](int, int y) { return y; }, 7, 33, 1},
      {"x squared, slot 8", [](int x, int) { return x * x; }, 8, 33, 8},
      {"x squared, slot 8, 5x5", [](int x, int) { return x * x; }, 8, 55, 128},
      {"y squared, slot 9", [](int, int y) { return y * y; }, 9, 33, 8},
      {"y squared, slot 9, 5x5", [](int, int y) { return y * y; }, 9, 55, 128},
  };
  for (const auto& c : cases) {
    fill(c.f, plane, bytes);
    const float* src = plane + kPad * kPitch + kPad;
    // The kernels do no border handling and read straight from the padding around src.
    ruk::kDerivRowKernelTable_32f[c.mode](src, 4 * kPitch, out32, 4 * kW, kW, kH, c.mask, work);
    ruk::kDerivRowKernelTable_8u16s[c.mode](bytes + kPad * kPitch + kPad, kPitch, out8, 2 * kW, kW, kH, c.mask);
    for (int i = 0; i < kW * kH; ++i) {
      ASSERT_EQ(out32[i], float(c.expected)) << c.what << " 32f at " << i;
      ASSERT_EQ(out8[i], c.expected) << c.what << " 8u16s at " << i;
    }
  }
  // The diagonal kernels work in place.
  fill([](int x, int y) { return x * 3 + y * y; }, plane, bytes);
  float* src = plane + kPad * kPitch + kPad;
  float expected[kW * kH];
  // This has to be computed before the call, which overwrites src. Each pixel needs the original
  // value from the row above, one column to the right, and a plain pass from the top down would
  // already have replaced it.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) expected[y * kW + x] = src[y * kPitch + x] - src[(y - 1) * kPitch + x + 1];
  ruk::kDerivRowKernelTable_32f[7](src, 4 * kPitch, src, 4 * kPitch, kW, kH, 33, work);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(src[y * kPitch + x], expected[y * kW + x]) << x << "," << y;
}

TEST(DerivFilters, ZeroFills) {
  int16_t half[3] = {1, 2, 3};
  int32_t word[3] = {1, 2, 3};
  // A null pointer is reported ahead of the zero length.
  EXPECT_EQ(ruk::ZeroFill_16s(nullptr, 0), StatusNullPointer);
  EXPECT_EQ(ruk::ZeroFill_16s(half, 0), StatusBadSize);
  EXPECT_EQ(ruk::ZeroFill_16s(half, 2), StatusOk);
  EXPECT_EQ(ruk::ZeroFill_32s(word, 2), StatusOk);
  // The OR is 0 only if both elements are 0. The length counts elements, so the third one keeps
  // its 3.
  EXPECT_EQ(half[1] | half[0], 0);
  EXPECT_EQ(half[2], 3);
  EXPECT_EQ(word[1] | word[0], 0);
  EXPECT_EQ(word[2], 3);
  EXPECT_EQ(ruk::ZeroFill_32s(nullptr, 1), StatusNullPointer);
}

}  // namespace
