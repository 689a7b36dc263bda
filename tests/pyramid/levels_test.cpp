/*
 * Checks the pyramid size functions and the descriptor block laid out with their help. Down
 * reduces a source side to its next level, rukiGetPyramidUpROI gives the range of sources for a
 * level, and random trials tie the two together. LayOut makes the two descriptor calls in their
 * required order, sizes first and then initialisation in caller memory, and returns copies of the
 * tables for comparison.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "support/rukcv_test.h"

namespace {

int Down(int side, float rate) {
  RoiSize d{};
  EXPECT_EQ(rukiGetPyramidDownROI({side, side}, &d, rate), StatusOk);
  EXPECT_EQ(d.width, d.height);
  return d.width;
}

// Division rounded up explains rows such as 1081 / 2 = 540.5 giving 541, but not 2 at 1.1, where
// 1.82 gives 1: a side above 1 has to shrink. A NaN rate takes one off the side.
TEST(PyramidLevels, DownSizesAreTheSizesWhoseUpRangeHoldsTheSource) {
  const struct {
    int side;
    float rate;
    int expected;
  } cases[] = {
      {5, 2, 3},   {4, 2, 2},    {2, 2, 1},    {1, 2, 1},     {1081, 2, 541}, {4, 3, 2},
      {11, 10, 2}, {2, 1.1f, 1}, {5, 1.5f, 4}, {11, 1.5f, 8}, {13, 1.5f, 9},  {2147483647, NAN, 2147483646},
      {7, NAN, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(Down(c.side, c.rate), c.expected) << c.side << " at " << c.rate;
  const int at15[] = {1, 1, 2, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9};
  for (int s = 1; s <= 13; ++s) EXPECT_EQ(Down(s, 1.5f), at15[s - 1]) << s;
  // Every down size's range holds its source, for every rate.
  rukt::Rng rng(3);
  for (int trial = 0; trial < 300; ++trial) {
    const float rate = float(rng.Real(1.0001, 10));
    // Small sides crowd the rounding cases together; the later trials reach sides that a float can
    // no longer hold exactly.
    const int s = trial < 150 ? rng.Int(1, 3000) : rng.Int(1, 2147483647);
    RoiSize d{}, lo{}, hi{};
    ASSERT_EQ(rukiGetPyramidDownROI({s, 1}, &d, rate), StatusOk);
    ASSERT_EQ(rukiGetPyramidUpROI(d, &lo, &hi, rate), StatusOk);
    EXPECT_TRUE(lo.width <= s && s <= hi.width) << s << " at " << rate << " gives " << d.width;
    EXPECT_EQ(d.height, 1);
  }
}

// Ranges of neighbouring sides meet without overlap: at rate 2, side 3 covers 5 to 6 and side 4
// covers 7 to 8. At 1.5, side 7 has one source, since 6 * 1.5 + 1 = 10 and 10.5 truncates to 10.
TEST(PyramidLevels, UpRanges) {
  const struct {
    int side;
    float rate;
    int min, max;
  } cases[] = {
      {1, 2, 1, 2},
      {3, 2, 5, 6},
      {7, 1.5f, 10, 10},
      {4, 2, 7, 8},
      {3, NAN, 4, 4},
      {1, NAN, 1, 2},
      {1000000, 2, 1999999, 2000000},
  };
  for (const auto& c : cases) {
    RoiSize lo{}, hi{};
    ASSERT_EQ(rukiGetPyramidUpROI({c.side, 2}, &lo, &hi, c.rate), StatusOk);
    EXPECT_EQ(lo.width, c.min) << c.side;
    EXPECT_EQ(hi.width, c.max) << c.side;
    // At 1.5, truncating 1 * 1.5 and adding 1 would give 2, but a source of 2 goes down to 1, so
    // the range of side 2 still starts at 3.
    EXPECT_EQ(lo.height, 3);
  }
  RoiSize lo{-1, -1}, hi{-1, -1};
  EXPECT_EQ(rukiGetPyramidUpROI({2147483647, 1}, &lo, &hi, 1.5f), StatusSizeOverflow);
  EXPECT_EQ(rukiGetPyramidUpROI({5, 1073741824}, &lo, &hi, 2), StatusSizeOverflow);
  // 2 (2^30 - 1) fits, but rounds to the float 2^31 before the truncation.
  EXPECT_EQ(rukiGetPyramidUpROI({1073741823, 1}, &lo, &hi, 2), StatusSizeOverflow);
  EXPECT_EQ(lo.width, -1);
  EXPECT_EQ(hi.height, -1);
}

// Calls with several bad arguments fix the order of the checks: pointers, then sizes, then level
// and rate. The rate must exceed 1 and may equal 10.
TEST(PyramidLevels, ReportsTheFirstBadArgument) {
  RoiSize r{}, r2{};
  int a = 0, b = 0;
  EXPECT_EQ(rukiGetPyramidDownROI({0, 0}, nullptr, 0), StatusNullPointer);
  EXPECT_EQ(rukiGetPyramidDownROI({0, 1}, &r, 0), StatusBadSize);
  EXPECT_EQ(rukiGetPyramidDownROI({1, 1}, &r, 1.0f), StatusBadArgument);
  EXPECT_EQ(rukiGetPyramidDownROI({1, 1}, &r, 10.000001f), StatusBadArgument);
  EXPECT_EQ(rukiGetPyramidDownROI({1, 1}, &r, 10.0f), StatusOk);
  EXPECT_EQ(rukiGetPyramidUpROI({1, 1}, &r, nullptr, 2), StatusNullPointer);
  EXPECT_EQ(rukiGetPyramidUpROI({1, 0}, &r, &r2, 2), StatusBadSize);
  EXPECT_EQ(rukiGetPyramidUpROI({1, 1}, &r, &r2, 0.5f), StatusBadArgument);
  EXPECT_EQ(rukiPyramidGetSize(&a, nullptr, 0, {0, 0}, 0), StatusNullPointer);
  EXPECT_EQ(rukiPyramidGetSize(&a, &b, 0, {1, 0}, 0), StatusBadSize);
  EXPECT_EQ(rukiPyramidGetSize(&a, &b, 0, {1, 1}, 2), StatusBadArgument);
  EXPECT_EQ(rukiPyramidGetSize(&a, &b, 1, {1, 1}, 11), StatusBadArgument);
  // The work buffer needs 8 bytes per pixel of the longer side, and 8 * 2^28 = 2^31 is one more
  // than an int holds.
  EXPECT_EQ(rukiPyramidGetSize(&a, &b, 2, {1 << 28, 1}, 2), StatusSizeOverflow);
  EXPECT_EQ(a, 0);
  PyramidDescriptor* pyr = nullptr;
  unsigned char mem[256], buf[64];
  EXPECT_EQ(rukiPyramidInit(&pyr, 0, {2, 2}, 2, nullptr, buf), StatusNullPointer);
  EXPECT_EQ(rukiPyramidInit(&pyr, 0, {2, 0}, 2, mem, buf), StatusBadSize);
  EXPECT_EQ(rukiPyramidInit(&pyr, 0, {2, 2}, 1, mem, buf), StatusBadArgument);
  EXPECT_EQ(rukiPyramidInit(&pyr, -1, {2, 2}, 2, mem, buf), StatusBadArgument);
  EXPECT_EQ(pyr, nullptr);
}

struct Laid {
  std::vector<RoiSize> sizes;
  std::vector<double> rates;
  int levelCount;
};

// The tables lie inside mem, which is gone on return, so their entries are copied into the result.
Laid LayOut(int level, RoiSize roi, float rate, int expectedSize, size_t misalign) {
  int pyrSize = 0, bufSize = 0;
  EXPECT_EQ(rukiPyramidGetSize(&pyrSize, &bufSize, level, roi, rate), StatusOk);
  EXPECT_EQ(pyrSize, expectedSize);
  EXPECT_EQ(bufSize, 8 * std::max(roi.width, roi.height));
  rukt::Block mem(size_t(pyrSize), misalign), buf(size_t(bufSize), 5);
  PyramidDescriptor* pyr = nullptr;
  EXPECT_EQ(rukiPyramidInit(&pyr, level, roi, rate, mem.data(), buf.data()), StatusOk);
  EXPECT_EQ(static_cast<void*>(pyr), mem.data());
  PyramidDescriptor d;
  // The block may start at an odd address, so the header is copied out instead of being read in
  // place. Its table pointers still lead into the block.
  std::memcpy(&d, mem.data(), sizeof d);
  Laid laid{{}, {}, d.levelCount};
  EXPECT_EQ(d.reserved, 0);
  for (int i = 0; i <= d.levelCount; ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.sizeTable) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.rateTable) % 8, 0u);
    EXPECT_EQ(d.imageTable[i], nullptr);
    EXPECT_EQ(d.stepTable[i], 0);
    laid.sizes.push_back(d.sizeTable[i]);
    laid.rates.push_back(d.rateTable[i]);
    for (auto* p :
         {reinterpret_cast<unsigned char*>(d.imageTable + i), reinterpret_cast<unsigned char*>(d.sizeTable + i),
          reinterpret_cast<unsigned char*>(d.rateTable + i), reinterpret_cast<unsigned char*>(d.stepTable + i)})
      EXPECT_TRUE(p >= mem.bytes() + sizeof d && p < mem.bytes() + mem.size()) << "table entry outside the block";
  }
  return laid;
}

TEST(PyramidDescriptor, ListsTheLevelsDownToOnePixel) {
  for (size_t misalign : {0, 1, 3, 4, 7}) {
    // Ten levels are requested, but 16 halves to 1 in four steps, and the size follows the real
    // count: 44 * 4 + 112 = 288.
    Laid a = LayOut(10, {16, 16}, 2, 288, misalign);
    ASSERT_EQ(a.levelCount, 4);
    for (int i = 0; i <= 4; ++i) {
      EXPECT_EQ(a.sizes[i].width, 16 >> i);
      EXPECT_EQ(a.rates[i], std::pow(0.5, i));
    }
    Laid one = LayOut(3, {1, 1}, 2, 112, misalign);
    EXPECT_EQ(one.levelCount, 0);
    EXPECT_EQ(one.rates[0], 1.0);
  }
  Laid flat = LayOut(2, {9, 2}, 2, 44 * 2 + 112, 1);
  EXPECT_EQ(flat.sizes[1].width, 5);
  EXPECT_EQ(flat.sizes[1].height, 1);
  EXPECT_EQ(flat.sizes[2].width, 3);
  EXPECT_EQ(flat.sizes[2].height, 1);
  Laid odd = LayOut(50, {7, 3}, 1.5f, 44 * 5 + 112, 2);  // 7 5 4 3 2 1 by 3 2 2 1 1 1
  ASSERT_EQ(odd.levelCount, 5);
  double running = 1.0;
  // The comparison is exact, so the expected rate is built by the same repeated multiplication;
  // another route could differ in the last bit.
  for (int i = 0; i <= 5; ++i, running *= 1.0 / double(1.5f)) EXPECT_EQ(odd.rates[i], running);
  Laid nan = LayOut(100, {5, 2}, NAN, 44 * 4 + 112, 0);
  EXPECT_EQ(nan.levelCount, 4);
  EXPECT_TRUE(std::isnan(nan.rates[1]));
}

}  // namespace
