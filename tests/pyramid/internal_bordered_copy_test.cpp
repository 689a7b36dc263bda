/*
 * Each case fills a small image with values that encode row, column and channel, copies it with a
 * border of r pixels on all four sides, and compares every output element with the source pixel
 * its mirrored coordinates name.
 */
#include <vector>

#include "pyramid/bordered_copy.h"
#include "support/rukcv_test.h"

namespace {

template <class T, int C>
void Check(int w, int h, int r) {
  rukt::Image<T> src(w, h, C, int(sizeof(T)) * 3);
  src.Fill([](int x, int y, int c) { return T(100 * y + 10 * x + c); });
  const int W = w + 2 * r, H = h + 2 * r;
  // One spare element follows the W * H * C packed ones, so a write just past the end changes its
  // 77.
  std::vector<T> dst(size_t(W) * H * C + 1, T(77));
  ruk::CopyWithBorderLayerUp<T, C>(src.data(), src.step(), w, h, dst.data(), r, r, r, r);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < C; ++c)
        ASSERT_EQ(dst[(size_t(y) * W + x) * C + c], src.at(rukt::MirrorIndex(x - r, w), rukt::MirrorIndex(y - r, h), c))
            << w << "x" << h << " r " << r << " at " << x << "," << y;
  EXPECT_EQ(dst.back(), T(77)) << "wrote past the buffer";
}

TEST(LayerUpBorderedCopy, MirrorsWithoutTheEdgeAsOftenAsNeeded) {
  Check<uint8_t, 1>(3, 3, 1);   // rows 1 0 1 2 1
  Check<uint8_t, 1>(1, 1, 2);   // every pixel the only one
  Check<uint16_t, 1>(2, 5, 3);  // columns 1 0 1 0 1 0 1 0
  Check<uint8_t, 3>(4, 2, 2);
  Check<uint16_t, 3>(5, 4, 4);
  Check<float, 1>(7, 3, 2);
  Check<float, 3>(2, 2, 5);
}

}  // namespace
