#include <cmath>

#include "detect/gradient_to_gray.h"
#include "support/rukcv_test.h"

namespace {

TEST(ConvertVectorScaled, ClampsAndRoundsHalfToEven) {
  const float in[] = {-1.0f, NAN, 0.5f, 1.5f, 2.5f, 2.4999998f, 254.5f, 255.49f, 1e30f, 65534.5f, 65535.7f, INFINITY};
  const int n = int(sizeof in / sizeof in[0]);
  uint8_t small[n];
  uint16_t wide[n];
  ASSERT_EQ(ruk::ConvertVector_32f_Sfs(in, small, n), StatusOk);
  ASSERT_EQ(ruk::ConvertVector_32f_Sfs(in, wide, n), StatusOk);
  const uint8_t expectedSmall[n] = {0, 0, 0, 2, 2, 2, 254, 255, 255, 255, 255, 255};
  const uint16_t expectedWide[n] = {0, 0, 0, 2, 2, 2, 254, 255, 65535, 65534, 65535, 65535};
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(small[i], expectedSmall[i]) << in[i];
    EXPECT_EQ(wide[i], expectedWide[i]) << in[i];
  }
  EXPECT_EQ(ruk::ConvertVector_32f_Sfs<uint8_t>(nullptr, small, 1), StatusNullPointer);
  EXPECT_EQ(ruk::ConvertVector_32f_Sfs(in, small, 0), StatusBadSize);
}

// The 8u root mean square multiplies its sums of squares by a third: every sum it can meet gives the float of
// the division.
TEST(GradientToGray, AThirdOfEvery8uSumOfSquaresRoundsAsTheDivision) {
  const double oneThird = 1.0 / 3.0;
  for (int x = 0; x <= 3 * 255 * 255; ++x) ASSERT_EQ(float(double(x) * oneThird), float(double(x) / 3.0)) << x;
}

}  // namespace
