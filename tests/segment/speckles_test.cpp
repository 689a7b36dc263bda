// Speckle marking against a raster-order region growth with an explicit stack.
#include <cmath>
#include <limits>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Checks that marking small connected regions in place gives, pixel for pixel, what a simple flood
// fill gives. The randomized tests build an image from a seeded generator, let Reference mark a
// copy, run the call under test on the pixels with a work buffer of the queried size, and compare
// the two images. The copy has to be taken before the call, which overwrites its input. Fixed
// cases then cover a negative step, rows that share bytes, and the order in which bad arguments
// are reported.
template <class T>
bool Near(T p, T q, T maxDiff) {
  // Integers are widened to int before subtracting, so 8u levels 3 and 250 differ by 247 instead
  // of wrapping. In the float branch a NaN operand, or infinity minus infinity, gives NaN, which
  // fails the comparison, so such pixels never join.
  if constexpr (std::is_floating_point_v<T>)
    return std::fabs(double(p) - double(q)) <= double(maxDiff);
  else
    return std::abs(int(p) - int(q)) <= int(maxDiff);
}

// Grows a whole region from its first unvisited pixel while the region still holds its original
// values. Only that first pixel is marked at once; the others are marked when the raster scan
// reaches them and finds their region flagged.
template <class T>
void Reference(Image<T>& image, T speckle, int maxSize, T maxDiff) {
  const int w = image.width(), h = image.height();
  std::vector<int> region(size_t(w) * h, 0);
  std::vector<char> flag(1, 0);
  std::vector<Point> stack;
  int next = 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const T p = image.at(x, y);
      // Pixels equal to the marker value belong to no region. With a NaN marker this test is false
      // for every pixel, so none is skipped.
      if (p == speckle) continue;
      int& r = region[size_t(y) * w + x];
      if (r != 0) {
        if (flag[size_t(r)]) image.at(x, y) = speckle;
        continue;
      }
      const int k = next++;
      r = k;
      stack.push_back({x, y});
      int count = 1;
      while (!stack.empty()) {
        const Point q = stack.back();
        stack.pop_back();
        const Point around[4] = {{q.x + 1, q.y}, {q.x - 1, q.y}, {q.x, q.y - 1}, {q.x, q.y + 1}};
        for (const Point n : around) {
          if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h || region[size_t(n.y) * w + n.x] != 0) continue;
          const T v = image.at(n.x, n.y);
          // The comparison is with the pixel it was reached from, not with the seed, so 1, 2, 3, 4
          // in a row with maxDiff 1 form one region of four.
          if (!(v == speckle) && Near(image.at(q.x, q.y), v, maxDiff)) {
            // Numbering on push rather than on pop keeps a pixel from being pushed twice, which
            // would inflate count.
            region[size_t(n.y) * w + n.x] = k;
            stack.push_back(n);
            ++count;
          }
        }
      }
      // A region has at least one pixel, so a maxSize of 0 or -1 marks nothing.
      flag.push_back(count <= maxSize);
      if (count <= maxSize) image.at(x, y) = speckle;
    }
}

template <class T, class Call>
void CompareWithReference(int type, Call call, uint32_t seed) {
  Rng rng(seed);
  for (int trial = 0; trial < 80; ++trial) {
    const int w = rng.Int(1, 50), h = rng.Int(1, 12);
    Image<T> image(w, h, 1, rng.Int(0, 3) * int(sizeof(T)), sizeof(T) * rng.Int(0, 1));
    const int spread = rng.Int(2, 30);
    image.Fill([&](int x, int y, int) -> T {
      if constexpr (std::is_floating_point_v<T>)
        if (rng.Chance(0.03)) return NAN;
      if constexpr (std::is_signed_v<T>) return T(rng.Int(-spread, spread) + (x + y) / 4);
      return T(rng.Int(0, spread) + (x + y) / 4);
    });
    T speckle = T(rng.Int(0, 3));
    if constexpr (std::is_floating_point_v<T>)
      if (rng.Chance(0.1)) speckle = NAN;
    const int maxSize = rng.Int(-1, 12);
    T maxDiff = T(rng.Int(0, 8));
    // A negative limit joins nothing and leaves regions of one pixel. Unsigned types are left out
    // because T(-1) would become their largest value and join everything.
    if constexpr (std::is_signed_v<T>)
      if (rng.Chance(0.1)) maxDiff = T(-1);
    Image<T> expected = image;
    Reference(expected, speckle, maxSize, maxDiff);
    int bytes = 0;
    ASSERT_EQ(rukiMarkSpecklesGetBufferSize({w, h}, type, 1, &bytes), StatusOk);
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 63)));
    ASSERT_EQ(call(image.data(), image.step(), image.size(), speckle, maxSize, maxDiff, 1, buffer.bytes()), StatusOk);
    ASSERT_TRUE(rukt::SameImage(image, expected)) << "trial " << trial;
  }
}

TEST(MarkSpeckles, MatchesARegionGrowthForEveryType) {
  CompareWithReference<uint8_t>(ElementType8u, rukiMarkSpeckles_8u_C1IR, 1);
  CompareWithReference<uint16_t>(ElementType16u, rukiMarkSpeckles_16u_C1IR, 2);
  CompareWithReference<int16_t>(ElementType16s, rukiMarkSpeckles_16s_C1IR, 3);
  CompareWithReference<float>(ElementType32f, rukiMarkSpeckles_32f_C1IR, 4);
}

// Rows are flagged a vector at a time (16, 8 or 4 pixels) and their runs numbered and joined 16 pixels at a
// time: every width up to three blocks and one, on ramps with ties, photo-like levels and the type's extremes,
// each call twice with different garbage in the buffer; whole frames in the long sweep.
template <class T>
T SpeckleExtreme(Rng& rng) {
  if constexpr (std::is_floating_point_v<T>) {
    const T options[] = {NAN, -0.0f, 0.0f, INFINITY, -INFINITY, 1e-45f, 3.4028235e38f, -3.4028235e38f, 1.0f};
    return options[rng.Int(0, 8)];
  } else {
    constexpr int kTop = std::numeric_limits<T>::max(), kBottom = std::numeric_limits<T>::min();
    const int options[] = {kBottom, kBottom + 1, kTop - 1, kTop, 1};
    return T(options[rng.Int(0, 4)]);
  }
}

// Both rounds must equal the same reference although the buffer is filled differently, so a result
// that depends on leftover buffer contents shows up. The data argument selects a ramp with ties
// (0), photo-like levels (1) or extremes (2).
template <class T, class Call>
void CheckSpeckles(Rng& rng, int type, Call call, int w, int h, int data) {
  Image<T> image(w, h, 1, rng.Int(0, 3) * int(sizeof(T)), sizeof(T) * rng.Int(0, 1));
  if (data == 0)
    image.Fill([&](int x, int y, int) { return T(rng.Int(0, 3) + (x + y) / 5); });
  else if (data == 1)
    image.PhotoLike(rng, 0, 60);
  else
    image.Fill([&](int, int, int) { return SpeckleExtreme<T>(rng); });
  const T speckle = data == 2 && rng.Chance(0.5) ? SpeckleExtreme<T>(rng) : T(rng.Int(0, 2));
  // One case in three sets the limit to the pixel count, which no region can exceed, so every
  // pixel ends up as the marker value.
  const int maxSize = rng.Int(0, 2) == 0 ? w * h : rng.Int(1, 10);
  T maxDiff = T(rng.Int(0, 3));
  if (data == 2 && rng.Chance(0.3)) maxDiff = std::numeric_limits<T>::max();
  if constexpr (std::is_floating_point_v<T>) {
    const T maxima[] = {-0.0f, INFINITY, NAN};  // joins only equal values; every finite step; nothing
    if (data == 2 && rng.Chance(0.5)) maxDiff = maxima[rng.Int(0, 2)];
  }
  Image<T> expected = image;
  Reference(expected, speckle, maxSize, maxDiff);
  int bytes = 0;
  ASSERT_EQ(rukiMarkSpecklesGetBufferSize({w, h}, type, 1, &bytes), StatusOk);
  for (int garbage = 1; garbage <= 2; ++garbage) {
    Image<T> work = image;
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 63)));
    rukt::FillGarbage(buffer.data(), buffer.size(), garbage);
    ASSERT_EQ(call(work.data(), work.step(), work.size(), speckle, maxSize, maxDiff, 1, buffer.bytes()), StatusOk);
    ASSERT_TRUE(rukt::SameImage(work, expected)) << w << "x" << h << " data " << data << " garbage " << garbage;
  }
}

template <class T, class Call>
void SweepSpeckles(int type, Call call, uint32_t seed) {
  Rng rng(seed);
  for (int w : rukt::EveryWidthUpTo(16))
    for (int h : {1, 2, 3, 7}) {
      CheckSpeckles<T>(rng, type, call, w, h, rng.Int(0, 2));
      // A failed ASSERT leaves only CheckSpeckles, so the sweep has to look for it and stop here.
      if (::testing::Test::HasFatalFailure()) return;
    }
  if (!rukt::FullSweep()) return;
  for (const RoiSize frame : rukt::kWholeFrames) {
    CheckSpeckles<T>(rng, type, call, frame.width, frame.height, 1);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(MarkSpeckles, VectorRowsMatchTheReferenceAtEveryWidth) {
  SweepSpeckles<uint8_t>(ElementType8u, rukiMarkSpeckles_8u_C1IR, 11);
  SweepSpeckles<uint16_t>(ElementType16u, rukiMarkSpeckles_16u_C1IR, 12);
  SweepSpeckles<int16_t>(ElementType16s, rukiMarkSpeckles_16s_C1IR, 13);
  SweepSpeckles<float>(ElementType32f, rukiMarkSpeckles_32f_C1IR, 14);
}

// 32f rows are flagged four pixels at a time: every lane must compare as numbers (-0.0 equals +0.0, NaN nothing)
// and form its difference in double, also for infinite, huge and tiny values and NaN or infinite maxima.
TEST(MarkSpeckles, FloatLanesCompareAsNumbers) {
  Rng rng(5);
  const float values[] = {0.0f, -0.0f, 1.0f, 1.5f, 2.25f, -1.0f, INFINITY, -INFINITY, NAN, 1e-45f, 3e38f, -3e38f};
  const float speckles[] = {0.0f, -0.0f, 1.0f, NAN, INFINITY};
  // Some limits equal a difference exactly, such as 1.25 between 1.0 and 2.25, and such a pair
  // does join. Even with INFINITY as the limit two equal infinities stay apart, because their
  // difference is NaN.
  const float maxima[] = {0.0f, 0.5f, 1.0f, 1.25f, INFINITY, NAN, 1e-45f, -1.0f, -0.0f};
  for (int trial = 0; trial < 120; ++trial) {
    const int w = rng.Int(1, 40), h = rng.Int(1, 8);
    Image<float> image(w, h, 1, rng.Int(0, 3) * 4);
    image.Fill([&](int, int, int) { return values[rng.Int(0, 11)]; });
    const float speckle = speckles[rng.Int(0, 4)], maxDiff = maxima[rng.Int(0, 8)];
    const int maxSize = rng.Int(0, 6);
    Image<float> expected = image;
    Reference(expected, speckle, maxSize, maxDiff);
    int bytes = 0;
    ASSERT_EQ(rukiMarkSpecklesGetBufferSize({w, h}, ElementType32f, 1, &bytes), StatusOk);
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 63)));
    ASSERT_EQ(rukiMarkSpeckles_32f_C1IR(image.data(), image.step(), image.size(), speckle, maxSize, maxDiff, 1,
                                        buffer.bytes()),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(image, expected)) << "trial " << trial;
  }
}

TEST(MarkSpeckles, ServesANegativeStepAndExtremeDifferences) {
  // Rows bottom-up in memory: the two 9s are a speckle, the four 1s are not, and the extremes, 65535 apart,
  // are two speckles of one pixel.
  int16_t rows[2][4] = {{9, 1, -32768, 32767}, {9, 1, 1, 1}};
  std::vector<uint8_t> buffer(13 * 8 + 64);
  // The pointer is at the second row in memory and -8 bytes goes back one row of four 16s pixels,
  // so the picture's top row is {9, 1, 1, 1}.
  ASSERT_EQ(rukiMarkSpeckles_16s_C1IR(rows[1], -8, {4, 2}, 0, 2, 2, 1, buffer.data()), StatusOk);
  const int16_t expected[2][4] = {{0, 1, 0, 0}, {0, 1, 1, 1}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rows[y][x], expected[y][x]) << x << "," << y;
  int16_t wide[2] = {-32768, 32767};
  // In 16 bits the difference 65535 would wrap to -1 and pass the limit of 32767; the pair would
  // then count two pixels, more than maxSize 1, and stay unmarked.
  ASSERT_EQ(rukiMarkSpeckles_16s_C1IR(wide, 4, {2, 1}, 0, 1, 32767, 1, buffer.data()), StatusOk);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(wide[1], 0);
}

TEST(MarkSpeckles, RowsThatOverlapGiveTheSameResultWhateverTheBuffer) {
  // Seven rows of two 16s pixels, each row 3 bytes below the one before it, so that rows share bytes and the
  // marking changes pixels of later rows.
  const uint8_t bytes[22] = {1, 0, 0, 0, 0, 1, 1, 2, 2, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, 2};
  uint8_t results[2][22];
  const RoiSize size{2, 7};
  int bufferSize = 0;
  ASSERT_EQ(rukiMarkSpecklesGetBufferSize(size, ElementType16s, 1, &bufferSize), StatusOk);
  // No reference is computed here; a run over a zeroed buffer is only compared with a run over
  // 0xFF bytes.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<uint8_t> buffer(size_t(bufferSize), pass == 0 ? 0x00 : 0xFF);
    std::memcpy(results[pass], bytes, sizeof bytes);
    // Row 0 starts at byte 18 and six steps of -3 bring row 6 to byte 0, so the seven rows of 4
    // bytes cover exactly the 22 bytes.
    auto* row0 = reinterpret_cast<int16_t*>(results[pass] + 18);
    ASSERT_EQ(rukiMarkSpeckles_16s_C1IR(row0, -3, size, 0, 4, 1, 1, buffer.data()), StatusOk);
  }
  EXPECT_EQ(std::memcmp(results[0], results[1], sizeof bytes), 0);
}

TEST(MarkSpeckles, ReportsTheFirstBadArgument) {
  uint8_t pixels[4] = {1, 2, 3, 4};
  uint8_t buffer[256];
  // Several arguments are bad at once in these calls, which fixes the order of the checks: null
  // pointer, then size, then norm.
  EXPECT_EQ(rukiMarkSpeckles_8u_C1IR(nullptr, 4, {0, 0}, 0, 1, 1, 0, buffer), StatusNullPointer);
  EXPECT_EQ(rukiMarkSpeckles_8u_C1IR(pixels, 4, {0, 1}, 0, 1, 1, 0, buffer), StatusBadSize);
  EXPECT_EQ(rukiMarkSpeckles_8u_C1IR(pixels, 4, {4, 1}, 0, 1, 1, 0, buffer), StatusNormNotSupported);
  EXPECT_EQ(rukiMarkSpeckles_8u_C1IR(pixels, -1, {4, 1}, 0, 0, 1, 1, buffer), StatusOk) << "the step is not checked";
  int size = 0;
  EXPECT_EQ(rukiMarkSpecklesGetBufferSize({2, 3}, ElementType16s, 1, nullptr), StatusNullPointer);
  // The query reports the size before the element type, and the type before the channel count.
  EXPECT_EQ(rukiMarkSpecklesGetBufferSize({2, 0}, 99, 3, &size), StatusBadSize);
  EXPECT_EQ(rukiMarkSpecklesGetBufferSize({2, 3}, ElementType32s, 3, &size), StatusBadElementType);
  EXPECT_EQ(rukiMarkSpecklesGetBufferSize({2, 3}, ElementType16s, 3, &size), StatusBadChannelCount);
  EXPECT_EQ(rukiMarkSpecklesGetBufferSize({2, 3}, ElementType16s, 1, &size), StatusOk);
  EXPECT_EQ(size, 13 * 6 + 64);
  // The preset 77 shows that a failing query leaves the output alone. At the 13 bytes a pixel
  // checked above, 225,000,000 pixels would need 2,925,000,000 bytes, more than the int limit of
  // 2,147,483,647.
  size = 77;
  EXPECT_EQ(rukiMarkSpecklesGetBufferSize({15000, 15000}, ElementType8u, 3, &size), StatusBadChannelCount);
  EXPECT_EQ(rukiMarkSpecklesGetBufferSize({15000, 15000}, ElementType8u, 1, &size), StatusSizeOverflow);
  EXPECT_EQ(size, 77);
}

}  // namespace
