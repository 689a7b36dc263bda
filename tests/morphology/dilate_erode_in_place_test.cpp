// In place, float rectangles that lie beside their anchor give the out-of-place result, NaN and -0.0 included.
#include <cmath>
#include <cstring>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Rng;

using FloatMorph = Status(RUK_CALL*)(const float*, int, float*, int, RoiSize, int, float, const MorphologyBorderSpec*,
                                     uint8_t*);
using FloatMorphC3 = Status(RUK_CALL*)(const float*, int, float*, int, RoiSize, int, const float*,
                                       const MorphologyBorderSpec*, uint8_t*);

// The mask is stored row by row, width * height bytes, nonzero for a member. The anchor is at
// ((width - 1) / 2, (height - 1) / 2), so in a 7 x 1 mask it is column 3 and members 4 to 6 lie
// one to three columns to its right.
struct Shape {
  int width, height;
  std::vector<uint8_t> mask;
};

TEST(DilateErodeInPlace, FloatRectanglesBesideTheirAnchorMatchTheOutOfPlaceResult) {
  const Shape shapes[] = {
      {3, 1, {0, 0, 1}},                    // right of the anchor: one column, the copy kernel
      {3, 1, {1, 0, 0}},                    // left of the anchor
      {5, 1, {1, 1, 0, 0, 0}},              // two columns left
      {7, 1, {0, 0, 0, 0, 1, 1, 1}},        // three columns right
      {1, 3, {1, 0, 0}},                    // the row above the anchor row
      {1, 3, {0, 0, 1}},                    // the row below
      {1, 5, {1, 1, 0, 0, 0}},              // two rows above
      {3, 3, {1, 1, 0, 1, 1, 0, 0, 0, 0}},  // above and left
      {3, 3, {0, 0, 0, 0, 1, 1, 0, 1, 1}},  // the anchor's corner down and right
  };
  Rng rng(77);
  // Larger than every mask above, so each shape has interior pixels as well as ones whose window
  // crosses an edge.
  const int w = 13, h = 9;
  for (const Shape& s : shapes)
    for (int channels : {1, 3})
      for (int op = 0; op < 2; ++op) {
        const RoiSize roi{w, h}, maskSize{s.width, s.height};
        int specSize = 0, bufferSize = 0;
        const bool c1 = channels == 1;
        ASSERT_EQ((c1 ? rukiMorphologyBorderGetSize_32f_C1R : rukiMorphologyBorderGetSize_32f_C3R)(
                      roi, maskSize, &specSize, &bufferSize),
                  StatusOk);
        Block spec(size_t(specSize), 3), buffer(size_t(bufferSize), 5);
        auto* pSpec = static_cast<MorphologyBorderSpec*>(spec.data());
        ASSERT_EQ((c1 ? rukiMorphologyBorderInit_32f_C1R : rukiMorphologyBorderInit_32f_C3R)(
                      roi, s.mask.data(), maskSize, pSpec, buffer.bytes()),
                  StatusOk);
        // Steps are in bytes and rows are packed: 13 * 3 * 4 = 156 for three channels.
        const int n = w * h * channels, step = w * channels * int(sizeof(float));
        std::vector<float> image(static_cast<size_t>(n));
        for (float& v : image) {
          // About one value in ten each is NaN, -0.0 and 0.0; with these, the order of comparisons
          // can change the result.
          const int pick = rng.Int(0, 9);
          v = pick == 0 ? std::nanf("") : pick == 1 ? -0.0f : pick == 2 ? 0.0f : float(rng.Int(-50, 50));
        }
        std::vector<float> expected(static_cast<size_t>(n)), inPlace = image;
        const float value[3] = {0, 0, 0};
        // Border kind 1 without side flags repeats the edge pixels, so the image needs no margin
        // and the border value does not matter.
        const auto run = [&](const float* src, float* dst) {
          if (c1) {
            const FloatMorph f = op == 0 ? rukiDilateBorder_32f_C1R : rukiErodeBorder_32f_C1R;
            return f(src, step, dst, step, roi, 1, 0.0f, pSpec, buffer.bytes());
          }
          const FloatMorphC3 f = op == 0 ? rukiDilateBorder_32f_C3R : rukiErodeBorder_32f_C3R;
          return f(src, step, dst, step, roi, 1, value, pSpec, buffer.bytes());
        };
        ASSERT_EQ(run(image.data(), expected.data()), StatusOk);
        // With the mask {1, 0, 0} of height 3, output row y needs source row y - 1, which a plain
        // top-down pass would already have overwritten here.
        ASSERT_EQ(run(inPlace.data(), inPlace.data()), StatusOk);
        // Bytes are compared because a float comparison would reject equal NaNs and accept -0.0
        // for 0.0.
        EXPECT_EQ(std::memcmp(expected.data(), inPlace.data(), sizeof(float) * size_t(n)), 0)
            << s.width << "x" << s.height << " mask, " << channels << " channels, " << (op ? "erode" : "dilate");
      }
}

}  // namespace
