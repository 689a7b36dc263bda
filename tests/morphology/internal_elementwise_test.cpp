// Element-wise maximum and minimum in place.
#include <cmath>

#include "morphology/engine/elementwise.h"
#include "support/rukcv_test.h"

namespace {

using namespace ruk::morph;

// Checks which operand survives a tie or a NaN by comparing bits, then compares 16-bit runs with
// std::max and std::min, and ends with refused arguments. The second array is both input and
// output, so expected values come from constants or recomputed inputs.
TEST(Elementwise, KeepTheSecondVectorUnlessTheFirstIsStrictlyBeyond) {
  const float nan = std::nanf("");
  const float a[5] = {1, nan, 3, 0.0f, -0.0f};
  float b[5] = {2, 4, nan, -0.0f, 0.0f};
  ASSERT_EQ(ElementwiseMaxInPlace(a, b, 5), StatusOk);
  const float max[5] = {2, 4, nan, -0.0f, 0.0f};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(rukt::SameBits(b[i], max[i])) << i;

  const float c[4] = {1, nan, 3, 0.0f};
  float d[4] = {2, 4, nan, -0.0f};
  ASSERT_EQ(ElementwiseMinInPlace(c, d, 4), StatusOk);
  const float min[4] = {1, 4, nan, -0.0f};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(rukt::SameBits(d[i], min[i])) << i;

  // Whole vectors and the tail agree, at the ends of the ranges.
  int16_t s[19], t[19];
  uint16_t u[19], v[19];
  // With 16-byte vectors, 19 elements make two groups of eight and a tail of three.
  for (int i = 0; i < 19; ++i)
    s[i] = int16_t(i % 2 ? -32768 : i), t[i] = int16_t(-i), u[i] = uint16_t(i % 3 ? 65535 : i), v[i] = uint16_t(7);
  ASSERT_EQ(ElementwiseMaxInPlace(s, t, 19), StatusOk);
  ASSERT_EQ(ElementwiseMinInPlace(u, v, 19), StatusOk);
  for (int i = 0; i < 19; ++i) {
    // t already holds the result, so its starting value -i is computed again.
    EXPECT_EQ(t[i], std::max<int16_t>(s[i], int16_t(-i))) << i;
    EXPECT_EQ(v[i], std::min<uint16_t>(u[i], 7)) << i;
  }

  uint8_t x[1] = {9}, y[1] = {3};
  EXPECT_EQ(ElementwiseMaxInPlace<uint8_t>(nullptr, y, 1), StatusNullPointer);
  EXPECT_EQ(ElementwiseMaxInPlace(x, y, 0), StatusBadSize);
  // The refused zero-length call must leave 3 in place.
  EXPECT_EQ(y[0], 3);
  EXPECT_EQ(ElementwiseMaxInPlace(x, y, 1), StatusOk);
  EXPECT_EQ(y[0], 9);
}

}  // namespace
