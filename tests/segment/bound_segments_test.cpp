// Segment boundaries: the fixtures that show on which side a seam is marked.
#include <limits>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;

constexpr uint8_t B = 200;

// Runs one drawn case through the 8u call and again through the 16u call, so both must give the
// same marking. The array sizes fix W and H at compile time, which lets a mismatched label or
// expected grid fail to compile.
template <int W, int H>
void Check(const char* what, const uint8_t (&labels)[H][W], int norm, const uint8_t (&expected)[H][W]) {
  Image<uint8_t> image(W, H, 1, 3);
  image.Fill([&](int x, int y, int) { return labels[y][x]; });
  ASSERT_EQ(rukiBoundSegments_8u_C1IR(image.data(), image.step(), image.size(), B, norm), StatusOk) << what;
  Image<uint16_t> wide(W, H, 1, 2);
  // The boundary value becomes 60000 here, which does not fit in 8 bits, so a 16u path that cut
  // values to a byte would show up.
  wide.Fill([&](int x, int y, int) { return labels[y][x] == B ? 60000 : labels[y][x]; });
  ASSERT_EQ(rukiBoundSegments_16u_C1IR(wide.data(), wide.step(), wide.size(), 60000, norm), StatusOk) << what;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      EXPECT_EQ(image.at(x, y), expected[y][x]) << what << " at " << x << "," << y << " norm " << norm;
      EXPECT_EQ(wide.at(x, y), expected[y][x] == B ? 60000 : expected[y][x]) << what << " 16u";
    }
  EXPECT_TRUE(image.PaddingIntact());
}

TEST(BoundSegments, MarksTheLaterSideOfEachSeam) {
  // At x = 2 the left neighbour is 5, so that 7 turns into B. At x = 3 the left neighbour is now
  // B, which does not separate, so the 7 stays.
  const uint8_t columns[2][4] = {{5, 5, 7, 7}, {5, 5, 7, 7}};
  const uint8_t columnsMarked[2][4] = {{5, 5, B, 7}, {5, 5, B, 7}};
  const uint8_t rows[3][3] = {{5, 5, 5}, {7, 7, 7}, {7, 7, 7}};
  const uint8_t rowsMarked[3][3] = {{5, 5, 5}, {B, B, B}, {7, 7, 7}};
  for (int norm : {0, 1}) {
    Check("columns", columns, norm, columnsMarked);
    Check("rows", rows, norm, rowsMarked);
  }
  // A diagonal step: label 5 where x >= y, 7 below it.
  const uint8_t diagonal[4][4] = {{5, 5, 5, 5}, {7, 5, 5, 5}, {7, 7, 5, 5}, {7, 7, 7, 5}};
  // Norm 0 also looks at the upper diagonals. At (0, 2) the pixel above is already B, but the one
  // above and to the right is 5, so it is marked; under norm 1 it keeps its 7.
  const uint8_t diagonal8[4][4] = {{5, 5, 5, 5}, {B, 5, 5, 5}, {B, B, 5, 5}, {7, B, B, 5}};
  const uint8_t diagonal4[4][4] = {{5, 5, 5, 5}, {B, 5, 5, 5}, {7, B, 5, 5}, {7, 7, B, 5}};
  Check("diagonal", diagonal, 0, diagonal8);
  Check("diagonal", diagonal, 1, diagonal4);
  // Boundary values in the input never separate; width 1 tests only the pixel above.
  const uint8_t drawn[2][3] = {{5, B, 7}, {5, B, 7}};
  Check("drawn", drawn, 0, drawn);
  const uint8_t column[3][1] = {{1}, {2}, {2}};
  const uint8_t columnMarked[3][1] = {{1}, {B}, {2}};
  Check("width 1", column, 0, columnMarked);
}

// A plain raster pass: a pixel is marked when an earlier neighbour that exists is neither the boundary value nor
// the pixel's own label, reading the neighbours as they stand.
template <class T>
void BoundReference(Image<T>& image, T b, bool eight) {
  const int w = image.width(), h = image.height();
  eight = eight && w > 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const T p = image.at(x, y);
      bool mark = false;
      for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // Of the current row just the left pixel counts, which leaves four earlier neighbours
          // with norm 0 and two with norm 1.
          if (dy == 0 && dx != -1) continue;
          if (!eight && dx != 0 && dy != 0) continue;
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w) continue;
          const T n = image.at(nx, ny);
          mark = mark || (n != b && n != p);
        }
      // Writing in place matters: later pixels see b here and ignore it, which keeps a straight
      // seam one pixel thick.
      if (mark) image.at(x, y) = b;
    }
}

template <class T, class Call>
void CompareBoundaries(Call call, uint32_t seed) {
  rukt::Rng rng(seed);
  for (int w : rukt::EveryWidthUpTo(16))
    for (int h : {1, 2, 5}) {
      Image<T> image(w, h, 1, rng.Int(0, 3) * int(sizeof(T)));
      const int labels = rng.Int(1, 4);
      const bool top = rng.Chance(0.3);
      // The boundary value is either the type's maximum or one of the labels 0 to `labels`, so the
      // input often holds boundary pixels from the start.
      const T b = top ? std::numeric_limits<T>::max() : T(rng.Int(0, labels));
      image.Fill(
          [&](int x, int y, int) { return T(rng.Chance(0.7) ? (x / 3 + y / 2) % (labels + 1) : rng.Int(0, labels)); });
      for (int norm : {0, 1}) {
        Image<T> work = image, expected = image;
        BoundReference(expected, b, norm == 0);
        ASSERT_EQ(call(work.data(), work.step(), work.size(), b, norm), StatusOk);
        ASSERT_TRUE(rukt::SameImage(work, expected)) << w << "x" << h << " norm " << norm;
      }
    }
}

TEST(BoundSegments, MatchesAPlainRasterPass) {
  CompareBoundaries<uint8_t>(rukiBoundSegments_8u_C1IR, 1);
  CompareBoundaries<uint16_t>(rukiBoundSegments_16u_C1IR, 2);
}

TEST(BoundSegments, ReportsTheFirstBadArgument) {
  uint16_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Each call breaks several rules at once, and the status shows which is tested first: pointer,
  // size, step length, step multiple, then norm. Four 16u pixels need 8 bytes, so step 7 is too
  // short and step 9 is long enough but odd.
  EXPECT_EQ(rukiBoundSegments_16u_C1IR(nullptr, 0, {0, 0}, 0, 5), StatusNullPointer);
  EXPECT_EQ(rukiBoundSegments_16u_C1IR(pixels, 0, {0, 1}, 0, 5), StatusBadSize);
  EXPECT_EQ(rukiBoundSegments_16u_C1IR(pixels, 7, {4, 1}, 0, 5), StatusBadStep);
  EXPECT_EQ(rukiBoundSegments_16u_C1IR(pixels, 9, {4, 1}, 0, 5), StatusStepNotMultiple);
  EXPECT_EQ(rukiBoundSegments_16u_C1IR(pixels, 8, {4, 1}, 0, 2), StatusBadArgument);
  EXPECT_EQ(rukiBoundSegments_8u_C1IR(reinterpret_cast<uint8_t*>(pixels), 3, {4, 1}, 0, 1), StatusBadStep);
  EXPECT_EQ(pixels[1], 2);
}

}  // namespace
