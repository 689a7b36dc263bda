/*
 * Checks the exported reconstruction functions from the outside, by values and status codes.
 * Random scenes are run through them and compared with a slow reference that repeats single-pixel
 * spreading until nothing changes; small fixed cases then pin down connectivity, NaN, signed
 * zeros, argument checks and buffer sizes. The functions overwrite the marker, so the expected
 * image has to be computed before each call. The scratch buffer comes from the caller, who asks
 * for its size by image size and element type first.
 */
#include <cmath>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

template <class T>
struct Api;
// Joins each element type to its two functions and the type constant needed to ask for the buffer
// size, so a templated test cannot pair a buffer size with the wrong type.
#define API(T, type, dilate, erode)                                                                     \
  template <>                                                                                           \
  struct Api<T> {                                                                                       \
    static constexpr int kType = type;                                                                  \
    static Status Run(bool dilation, const T* mask, int maskStep, T* marker, int markerStep, RoiSize r, \
                      uint8_t* buffer, int norm) {                                                      \
      return (dilation ? dilate : erode)(mask, maskStep, marker, markerStep, r, buffer, norm);          \
    }                                                                                                   \
  };
API(uint8_t, ElementType8u, rukiMorphReconstructDilate_8u_C1IR, rukiMorphReconstructErode_8u_C1IR)
API(uint16_t, ElementType16u, rukiMorphReconstructDilate_16u_C1IR, rukiMorphReconstructErode_16u_C1IR)
API(float, ElementType32f, rukiMorphReconstructDilate_32f_C1IR, rukiMorphReconstructErode_32f_C1IR)
API(double, ElementType64f, rukiMorphReconstructDilate_64f_C1IR, rukiMorphReconstructErode_64f_C1IR)
#undef API

int BufferSize(RoiSize roi, int type) {
  int size = -1;
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns int. The third argument is the channel count, 1 for all these functions.
  EXPECT_EQ(rukiMorphReconstructGetBufferSize(roi, type, 1, &size), StatusOk);
  return size;
}

// Reconstruction as its definition states it: the marker limited by the mask, then dilated (eroded) by the
// connectivity's neighbourhood and limited again, until nothing changes.
template <class T>
Image<T> Reference(const Image<T>& mask, const Image<T>& marker, bool dilation, int norm) {
  const int w = mask.width(), h = mask.height();
  Image<T> k(w, h);
  const auto more = [&](T a, T b) { return dilation ? a > b : a < b; };
  // The limit is applied once up front because a marker may start beyond its mask. From then on
  // values only move towards the mask and cannot pass it, so the loop below comes to an end.
  k.Fill([&](int x, int y, int) { return more(marker.at(x, y), mask.at(x, y)) ? mask.at(x, y) : marker.at(x, y); });
  for (bool changed = true; changed;) {
    changed = false;
    // Results go to a second image so that a value moves exactly one pixel per pass and the
    // outcome does not depend on the scan order.
    Image<T> next(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        T best = k.at(x, y);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            // With norm 1 the four diagonal offsets are left out; with norm 0 all eight neighbours
            // count. Neighbours outside the image are skipped, so the border adds no value of its
            // own.
            if ((norm == 1 && dx != 0 && dy != 0) || x + dx < 0 || x + dx >= w || y + dy < 0 || y + dy >= h) continue;
            if (more(k.at(x + dx, y + dy), best)) best = k.at(x + dx, y + dy);
          }
        if (more(best, mask.at(x, y))) best = mask.at(x, y);
        next.at(x, y) = best;
        // A NaN is unequal even to itself and would keep this true forever, so the reference must
        // be given images without NaN, as those of MakeScene are.
        changed |= best != k.at(x, y);
      }
    k = next;
  }
  return k;
}

// Masks with plateaus and ridges, markers from seeds, offsets and noise, so that values travel far.
template <class T>
void MakeScene(Rng& rng, Image<T>& mask, Image<T>& marker, bool dilation) {
  const double top = std::is_floating_point_v<T> ? 1000.0 : double(std::numeric_limits<T>::max());
  const int style = rng.Int(0, 3);
  const int levels = rng.Int(2, 6);
  mask.Fill([&](int x, int y, int) {
    const double wave = 0.5 + 0.5 * std::sin(x * 0.7 + y * 0.3) * std::cos(y * 0.45 - x * 0.2);
    // Cuts the wave, which lies between 0 and 1, into flat steps. With 4 levels a wave of 0.6
    // becomes 2 / 4 of the range, 127 for 8 bits after rounding down. One pixel in ten is then
    // replaced by noise, which breaks up the plateaus.
    double v = std::floor(wave * levels) / levels * top;
    if (rng.Chance(0.1)) v = rng.Real(0, top);
    return T(std::is_floating_point_v<T> ? v : std::floor(v));
  });
  // Reads the mask, so the mask has to be filled first. The weak side is 0 for dilation and top
  // for erosion, the value from which nothing spreads.
  marker.Fill([&](int x, int y, int) {
    const double m = double(mask.at(x, y));
    double v;
    switch (style) {
      case 0:  // seeds
        v = rng.Chance(0.03) ? m : (dilation ? 0 : top);
        break;
      case 1:  // the mask moved towards the weak side
        // For 8 bits the shift is 42.5: in dilation a mask of 200 gives 157 after rounding down,
        // and a mask of 30 stops at 0.
        v = dilation ? std::max(0.0, m - top / 6) : std::min(top, m + top / 6);
        break;
      case 2:  // noise, partly beyond the mask
        v = rng.Real(0, top);
        break;
      default:  // the frame
        v = (x == 0 || y == 0) ? m : (dilation ? 0 : top);
    }
    return T(std::is_floating_point_v<T> ? v : std::floor(v));
  });
}

template <class T>
void CompareWithReference() {
  // The seed depends on the element size, so the four types get different scenes, yet each run of
  // the test repeats the same ones. A failed ASSERT ends the trials of its own type only.
  Rng rng(11 + int(sizeof(T)));
  for (int trial = 0; trial < 60; ++trial) {
    const int w = rng.Int(1, 70), h = rng.Int(1, 24);
    const bool dilation = rng.Chance(0.5);
    const int norm = rng.Int(0, 1);
    // The extra step bytes are whole elements, as the functions require. Mask and marker draw
    // theirs separately, so their steps often differ and a mix-up of the two would show.
    Image<T> mask(w, h, 1, rng.Int(0, 3) * int(sizeof(T)), sizeof(T) * rng.Int(0, 3));
    Image<T> marker(w, h, 1, rng.Int(0, 3) * int(sizeof(T)), sizeof(T) * rng.Int(0, 3));
    MakeScene(rng, mask, marker, dilation);
    const Image<T> expected = Reference(mask, marker, dilation, norm);
    Block buffer(size_t(BufferSize({w, h}, Api<T>::kType)), size_t(rng.Int(0, 31)));
    ASSERT_EQ(
        Api<T>::Run(dilation, mask.data(), mask.step(), marker.data(), marker.step(), {w, h}, buffer.bytes(), norm),
        StatusOk);
    ASSERT_TRUE(rukt::SameImage(marker, expected))
        << "trial " << trial << (dilation ? " dilation" : " erosion") << " norm " << norm;
  }
}

TEST(Reconstruct, MatchesTheDefinitionForEveryType) {
  CompareWithReference<uint8_t>();
  CompareWithReference<uint16_t>();
  CompareWithReference<float>();
  CompareWithReference<double>();
}

TEST(Reconstruct, FillsWideImagesThroughEveryVectorPath) {
  // Rows wide enough for whole vectors in both directions, with seeds that travel against each run.
  Rng rng(5);
  for (int trial = 0; trial < 8; ++trial) {
    const int w = rng.Int(90, 200), h = rng.Int(2, 12);
    const bool dilation = trial % 2 == 0;
    Image<uint8_t> mask(w, h), marker(w, h);
    MakeScene(rng, mask, marker, dilation);
    // The norm changes every second trial and the operation every trial, so eight trials go
    // through the four combinations twice.
    const Image<uint8_t> expected = Reference(mask, marker, dilation, trial / 2 % 2);
    Block buffer(size_t(BufferSize({w, h}, ElementType8u)), 7);
    ASSERT_EQ(Api<uint8_t>::Run(dilation, mask.data(), mask.step(), marker.data(), marker.step(), {w, h},
                                buffer.bytes(), trial / 2 % 2),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(marker, expected)) << "trial " << trial;
  }
}

// The corridor winds inwards from (0, 0) to (6, 8); the seed at either end floods all of it.
TEST(Reconstruct, FloodsASpiralCorridorFromEitherEnd) {
  constexpr int n = 15;
  Image<uint8_t> corridor(n, n);
  corridor.Fill([](int, int, int) { return 0; });
  int x = 0, y = 0;
  corridor.at(0, 0) = 200;
  // Lengths of the straight runs, taken right, down, left and up in turn. The arms lie two pixels
  // apart with a wall of one pixel between them, so even diagonal steps cannot take a short cut
  // and both norms must give the same image.
  const int runs[] = {14, 14, 14, 12, 12, 10, 10, 8, 8, 6, 6, 4, 4, 2, 2};
  const int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
  for (int i = 0; i < 15; ++i)
    for (int s = 0; s < runs[i]; ++s) corridor.at(x += dx[i % 4], y += dy[i % 4]) = 200;
  ASSERT_EQ(x, 6);
  ASSERT_EQ(y, 8);
  for (int norm : {0, 1})
    for (bool inner : {false, true}) {
      Image<float> mask(n, n), marker(n, n);
      mask.Fill([&](int px, int py, int) { return corridor.at(px, py); });
      // A single seed pixel at one end. The expected result is the mask itself: 200 along the
      // corridor and 0 on the walls, where mask and marker are both 0.
      marker.Fill([&](int px, int py, int) { return (inner ? px == 6 && py == 8 : px == 0 && py == 0) ? 200 : 0; });
      Block buffer(size_t(BufferSize({n, n}, ElementType32f)));
      ASSERT_EQ(rukiMorphReconstructDilate_32f_C1IR(mask.data(), mask.step(), marker.data(), marker.step(), {n, n},
                                                    buffer.bytes(), norm),
                StatusOk);
      EXPECT_TRUE(rukt::SameImage(marker, mask)) << "norm " << norm << (inner ? " inner seed" : " outer seed");
      // The complementary erosion fills the same corridor.
      Image<uint16_t> mask16(n, n), marker16(n, n);
      // Turned round, the corridor is 55 and the walls are 255. The marker starts at 255 except
      // for the seed, and erosion has to bring the corridor down to 55 while the walls hold at
      // 255.
      mask16.Fill([&](int px, int py, int) { return 255 - corridor.at(px, py); });
      marker16.Fill([&](int px, int py, int) { return (inner ? px == 6 && py == 8 : px == 0 && py == 0) ? 55 : 255; });
      Block buffer16(size_t(BufferSize({n, n}, ElementType16u)));
      ASSERT_EQ(rukiMorphReconstructErode_16u_C1IR(mask16.data(), mask16.step(), marker16.data(), marker16.step(),
                                                   {n, n}, buffer16.bytes(), norm),
                StatusOk);
      EXPECT_TRUE(rukt::SameImage(marker16, mask16));
    }
}

TEST(Reconstruct, FloatSpecialsFollowTheComparisons) {
  uint8_t buffer[512];
  const float nan = NAN;
  {  // a NaN mask pixel bounds nothing
    const float mask[] = {nan, 5};
    float marker[] = {9, 0};
    ASSERT_EQ(rukiMorphReconstructDilate_32f_C1IR(mask, 8, marker, 8, {2, 1}, buffer, 1), StatusOk);
    // 9 > NaN is false, so 9 is not limited. It then travels to the second pixel, where the mask
    // brings it down to 5.
    EXPECT_EQ(marker[0], 9.0f);
    EXPECT_EQ(marker[1], 5.0f);
  }
  {  // a NaN inside a row is replaced by the running value
    const float mask[] = {5, 5, 5};
    float marker[] = {1, nan, 0};
    ASSERT_EQ(rukiMorphReconstructDilate_32f_C1IR(mask, 12, marker, 12, {3, 1}, buffer, 0), StatusOk);
    EXPECT_EQ(marker[1], 1.0f);
    EXPECT_EQ(marker[2], 1.0f);
  }
  {  // the running value keeps its sign on a tie
    const double mask[] = {1, 1};
    double marker[] = {-0.0, 0.0};
    ASSERT_EQ(rukiMorphReconstructDilate_64f_C1IR(mask, 16, marker, 16, {2, 1}, buffer, 1), StatusOk);
    // 0.0 does not exceed the running -0.0, so -0.0 is written to both pixels. The comparison with
    // 0.0 holds for either sign, hence the separate look at the sign bit.
    EXPECT_TRUE(std::signbit(marker[0]) && std::signbit(marker[1]) && marker[1] == 0.0);
  }
  // A NaN in the first column of an inner row turns that row to NaN, which then lets nothing pass; the call
  // ends. Wide rows take the vector paths.
  for (int w : {3, 40})
    for (int norm : {0, 1}) {
      Image<float> mask(w, 5), marker(w, 5);
      mask.Fill([](int, int, int) { return 5.0f; });
      marker.Fill([](int x, int y, int) { return y == 0 && x == 0 ? 4.0f : 0.0f; });
      // Set after the fill, which would overwrite it. The marker's own NaN survives the join with
      // the row above, and as the first pixel of the run it becomes the running value for the
      // whole row. Row 3 compares its 0 with NaN and keeps the 0.
      marker.at(0, 2) = nan;
      Block block(size_t(BufferSize({w, 5}, ElementType32f)));
      ASSERT_EQ(rukiMorphReconstructDilate_32f_C1IR(mask.data(), mask.step(), marker.data(), marker.step(), {w, 5},
                                                    block.bytes(), norm),
                StatusOk);
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(marker.at(x, 1), 4.0f);
        EXPECT_TRUE(std::isnan(marker.at(x, 2)));
        EXPECT_EQ(marker.at(x, 3), 0.0f) << "the NaN row passes nothing";
      }
      // The marker still holds the result of the dilation, so it is filled again and gets its NaN
      // back. The block is used again with whatever the first call left in it.
      marker.Fill([](int x, int y, int) { return y == 0 && x == 0 ? 6.0f : 9.0f; });
      marker.at(0, 2) = nan;
      ASSERT_EQ(rukiMorphReconstructErode_32f_C1IR(mask.data(), mask.step(), marker.data(), marker.step(), {w, 5},
                                                   block.bytes(), norm),
                StatusOk);
      EXPECT_TRUE(std::isnan(marker.at(w - 1, 2)));
      // The 6 from the first row stops at the NaN row, so the last row keeps its 9 although the
      // mask would let it go down to 5.
      EXPECT_EQ(marker.at(w - 1, 4), 9.0f);
    }
}

TEST(Reconstruct, SingleRowsColumnsAndPixels) {
  uint8_t buffer[512];
  {  // one pixel: the marker clamped by its mask
    const uint16_t mask[] = {7};
    uint16_t marker[] = {9};
    ASSERT_EQ(rukiMorphReconstructDilate_16u_C1IR(mask, 2, marker, 2, {1, 1}, buffer, 0), StatusOk);
    EXPECT_EQ(marker[0], 7);
  }
  {  // one column: values travel down, clamped
    const uint8_t mask[] = {10, 7, 30};
    uint8_t marker[] = {9, 0, 0};
    ASSERT_EQ(rukiMorphReconstructDilate_8u_C1IR(mask, 1, marker, 1, {1, 3}, buffer, 1), StatusOk);
    EXPECT_EQ(marker[1], 7);
    // The 9 is cut to 7 in the second row, and 7 is what goes on. The last mask value of 30 would
    // have let 9 through.
    EXPECT_EQ(marker[2], 7);
  }
  {  // one row: the clamped value is what travels
    const uint8_t mask[] = {50, 255, 255};
    uint8_t marker[] = {200, 0, 0};
    ASSERT_EQ(rukiMorphReconstructDilate_8u_C1IR(mask, 3, marker, 3, {3, 1}, buffer, 0), StatusOk);
    EXPECT_EQ(marker[2], 50);
  }
  {  // diagonal neighbours count only with norm 0
    // The seed's right and lower neighbours have mask 0, so the only way out is the diagonal to
    // index 4. From there the value reaches index 2 by another diagonal or through index 5.
    const uint8_t mask[] = {9, 0, 255, 0, 255, 255};
    uint8_t marker[] = {9, 0, 0, 0, 0, 0};
    ASSERT_EQ(rukiMorphReconstructDilate_8u_C1IR(mask, 3, marker, 3, {3, 2}, buffer, 1), StatusOk);
    EXPECT_EQ(marker[4], 0);
    // The first call left the marker as it was, so this one starts from the same single seed.
    ASSERT_EQ(rukiMorphReconstructDilate_8u_C1IR(mask, 3, marker, 3, {3, 2}, buffer, 0), StatusOk);
    EXPECT_EQ(marker[2], 9);
    EXPECT_EQ(marker[4], 9);
  }
}

TEST(Reconstruct, ReportsTheFirstBadArgumentAndWritesNothing) {
  uint16_t mask[8] = {}, marker[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t buffer[512];
  std::memset(buffer, 0x5A, sizeof buffer);
  // Several rows break more than one rule at once, and the expected status shows which is
  // reported: null pointers before the size, the size before the norm, and a short step before one
  // that is not a multiple of the element size. Four 16-bit pixels need a step of at least 8
  // bytes.
  const struct {
    const char* what;
    const uint16_t* mask;
    int maskStep, markerStep;
    uint8_t* buffer;
    RoiSize size;
    int norm;
    Status expected;
  } cases[] = {
      {"null buffer", mask, 8, 8, nullptr, {0, 1}, 0, StatusNullPointer},
      {"null mask before size", nullptr, 8, 8, buffer, {0, 1}, 2, StatusNullPointer},
      {"size before norm", mask, 8, 8, buffer, {0, 1}, 2, StatusBadSize},
      {"short mask step", mask, 7, 8, buffer, {4, 1}, 0, StatusBadStep},
      {"short mask step before odd marker step", mask, 6, 9, buffer, {4, 1}, 0, StatusBadStep},
      {"negative step", mask, 8, -8, buffer, {4, 1}, 0, StatusBadStep},
      {"odd marker step", mask, 8, 9, buffer, {4, 1}, 0, StatusStepNotMultiple},
      {"odd mask step", mask, 9, 8, buffer, {4, 1}, 0, StatusStepNotMultiple},
      {"norm 2", mask, 8, 8, buffer, {4, 1}, 2, StatusBadArgument},
      {"norm -1", mask, 8, 8, buffer, {4, 1}, -1, StatusBadArgument},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rukiMorphReconstructDilate_16u_C1IR(c.mask, c.maskStep, marker, c.markerStep, c.size, c.buffer, c.norm),
              c.expected)
        << c.what;
    EXPECT_EQ(rukiMorphReconstructErode_16u_C1IR(c.mask, c.maskStep, marker, c.markerStep, c.size, c.buffer, c.norm),
              c.expected)
        << c.what;
  }
  // Marker and buffer must be exactly as they were filled, for both operations. This has to come
  // before the call with steps 5 and 7 below, which succeeds and may use the buffer.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(marker[i], i + 1);
  for (uint8_t b : buffer) ASSERT_EQ(b, 0x5A);
  uint8_t bytes[8] = {};
  EXPECT_EQ(rukiMorphReconstructDilate_8u_C1IR(bytes, 3, bytes, 4, {4, 1}, buffer, 0), StatusBadStep);
  EXPECT_EQ(rukiMorphReconstructDilate_8u_C1IR(bytes, 5, bytes, 7, {4, 1}, buffer, 0), StatusOk) << "8u: odd steps";
  float floats[4] = {};
  // A step of 18 is long enough for four floats but not a multiple of 4; likewise 36 for doubles,
  // which need a multiple of 8.
  EXPECT_EQ(rukiMorphReconstructErode_32f_C1IR(floats, 16, floats, 18, {4, 1}, buffer, 0), StatusStepNotMultiple);
  double doubles[4] = {};
  EXPECT_EQ(rukiMorphReconstructErode_64f_C1IR(doubles, 36, doubles, 32, {4, 1}, buffer, 0), StatusStepNotMultiple);
}

TEST(Reconstruct, BufferSizes) {
  const struct {
    int type;
    int expected;
  } sizes[] = {{ElementType8u, 206}, {ElementType16u, 412}, {ElementType32f, 329}, {ElementType64f, 493}};
  for (const auto& s : sizes) EXPECT_EQ(BufferSize({10, 5}, s.type), s.expected) << s.type;
  int size = 123;
  EXPECT_EQ(rukiMorphReconstructGetBufferSize({10, 5}, ElementType16s, 1, &size), StatusBadElementType);
  EXPECT_EQ(rukiMorphReconstructGetBufferSize({10, 5}, ElementType8u, 3, &size), StatusBadChannelCount);
  EXPECT_EQ(rukiMorphReconstructGetBufferSize({0, 5}, ElementType8u, 3, &size), StatusBadSize);
  // The width, type and channel count are wrong too, but the null pointer is what is reported. The
  // line above shows the size coming before the channel count.
  EXPECT_EQ(rukiMorphReconstructGetBufferSize({0, 5}, 7, 3, nullptr), StatusNullPointer);
  // Four rows of 0x4000000 doubles are already 2^31 bytes, one more than an int can hold. In the
  // next case four rows of the width still fit, and the height pushes the sum over.
  EXPECT_EQ(rukiMorphReconstructGetBufferSize({0x4000000, 1}, ElementType64f, 1, &size), StatusSizeOverflow);
  EXPECT_EQ(rukiMorphReconstructGetBufferSize({0x1FFFFF00, 0x7FFFFFFF}, ElementType8u, 1, &size), StatusSizeOverflow);
  // The failed calls must leave the output alone, so it still holds its first value.
  EXPECT_EQ(size, 123);
  // The same sum gives 4 * 10 + 5 + 161 = 206 for the 10 by 5 image above. Here it comes to
  // 2147468425, which is 15222 below the largest int, so a size close to the limit must still be
  // accepted.
  EXPECT_EQ(BufferSize({0x1FFFF000, 1000}, ElementType8u), 4 * 0x1FFFF000 + 1000 + 161);
}

}  // namespace
