/*
 * Checks grey-scale dilation and erosion of one-channel 8-bit and float images, where the element
 * carries a value per position that is added to the pixel before the maximum or minimum is taken.
 * Reference works out the expected image from the definition; CompareWithReference holds the
 * library against it on random small cases, SweepCuts on chosen widths and elements. The calls
 * depend on their order: ask for the state size, allocate, initialise with region, values and
 * anchor, and only then dilate and erode with that one state. The last test covers single pixels,
 * NaN, signed zeros and the statuses of refused calls.
 */
#include <cmath>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

// The definition: every position in row-major order, sums in 64-bit integers (8u) or double (32f), a strict
// comparison, the result clamped (8u) or rounded to float (32f).
template <class T, class V>
Image<T> Reference(const Image<T>& src, const std::vector<V>& values, int W, int H, Point anchor, bool dilation) {
  const int w = src.width(), h = src.height();
  Image<T> out(w, h);
  out.Fill([&](int x, int y, int) {
    using Acc = std::conditional_t<std::is_same_v<T, float>, double, int64_t>;
    // The start is what a pixel keeps when no sum beats it. A NaN sum fails both comparisons and
    // is passed over, and a sum of -infinity leaves dilation at the lowest finite float.
    Acc acc =
        std::is_same_v<T, float> ? (dilation ? -3.4028234663852886e38 : 3.4028234663852886e38) : (dilation ? 0 : 255);
    for (int a = 0; a < H; ++a)
      for (int b = 0; b < W; ++b) {
        // A position outside the image takes the nearest edge pixel. With x = 0 and anchor.x = 2,
        // b = 0 asks for column -2 and reads column 0.
        const int cy = std::clamp(y + a - anchor.y, 0, h - 1), cx = std::clamp(x + b - anchor.x, 0, w - 1);
        // Both operations add the value, and neither mirrors the element.
        const Acc s = Acc(src.at(cx, cy)) + Acc(values[size_t(a) * W + b]);
        // Of equal sums the first one met stays, which settles the sign of a zero: a later 0.0
        // does not replace -0.0.
        if (dilation ? s > acc : s < acc) acc = s;
      }
    // For 8u the start already bounds one side, so the clamp acts on the other: dilating 100 with
    // a value of 300 gives 400 and stores 255, while a value of -300 gives -200, which never beats
    // the start 0.
    if constexpr (std::is_same_v<T, float>)
      return float(acc);
    else
      return T(std::clamp<int64_t>(acc, 0, 255));
  });
  return out;
}

// The functions under test come in as arguments, so one body serves both pixel types. V is the
// type of the element's values: int32_t beside uint8_t pixels, float beside float pixels.
template <class T, class V, class GetSize, class Init, class Dilate, class Erode>
void CompareWithReference(GetSize getSize, Init init, Dilate dilate, Erode erode) {
  Rng rng(31);
  for (int trial = 0; trial < 60; ++trial) {
    const int W = rng.Int(1, 9), H = rng.Int(1, 7);
    const Point anchor = {rng.Int(0, W - 1), rng.Int(0, H - 1)};
    const RoiSize initRoi = {rng.Int(1, 90), rng.Int(1, 9)};
    // The state is initialised for initRoi but used on a region that may be smaller, which must
    // give the same pixels as the definition.
    const RoiSize roi = {rng.Int(1, initRoi.width), rng.Int(1, initRoi.height)};
    std::vector<V> values(size_t(W) * H);
    for (auto& v : values) {
      if constexpr (std::is_same_v<V, float>) {
        // One value in ten is a multiple of 1e38, up to 2e38 in size where a float ends near
        // 3.4e38; the others are multiples of 0.5 from -20 to 20.
        v = rng.Chance(0.1) ? float(rng.Int(-2, 2)) * 1e38f : float(rng.Int(-40, 40)) * 0.5f;
        if (rng.Chance(0.05)) v = rng.Chance(0.5) ? -0.0f : NAN;
      } else {
        // Values within 300 of either end of int32_t: INT32_MAX - 10 plus a pixel of 200 does not
        // fit 32 bits, so a plain 32-bit addition would give a wrong extremum.
        v = rng.Chance(0.1) ? (rng.Chance(0.5) ? INT32_MAX - rng.Int(0, 300) : INT32_MIN + rng.Int(0, 300))
                            : rng.Int(-300, 300);
      }
    }
    int size = 0;
    ASSERT_EQ(getSize(initRoi, values.data(), RoiSize{W, H}, &size), StatusOk);
    // Four bytes for each position plus 28, whatever the region: a 3x3 element takes 64.
    ASSERT_EQ(size, 4 * W * H + 28);
    Block state(size_t(size), size_t(rng.Int(0, 7)));
    ASSERT_EQ(init(reinterpret_cast<MorphGrayState*>(state.data()), initRoi, values.data(), RoiSize{W, H}, anchor),
              StatusOk);
    // The extra is a multiple of the pixel size because the float functions refuse a step that is
    // not one, as Edges shows.
    Image<T> src(roi.width, roi.height, 1, rng.Int(0, 3) * int(sizeof(T)));
    src.Randomize(rng, true);
    // One state serves both directions; the calls take it as const.
    for (bool dilation : {true, false}) {
      Image<T> dst(roi.width, roi.height, 1, rng.Int(0, 3) * int(sizeof(T)), sizeof(T));
      const auto* s = reinterpret_cast<const MorphGrayState*>(state.data());
      ASSERT_EQ((dilation ? dilate : erode)(src.data(), src.step(), dst.data(), dst.step(), roi, 1, s), StatusOk);
      ASSERT_TRUE(rukt::SameImage(dst, Reference(src, values, W, H, anchor, dilation)))
          << "trial " << trial << (dilation ? " dilation " : " erosion ") << W << "x" << H << " anchor " << anchor.x
          << "," << anchor.y;
    }
  }
}

// The vector columns between the edge columns, four vectors at a time and the overlapping last one, and the
// batches of 256 positions: every width up to three vector lengths plus one (and the width where the inner
// columns first fill a vector), elements one batch long and one position either side, on extreme and
// photo-like data; whole frames in the long sweep.
template <class T, class V, class GetSize, class Init, class Dilate, class Erode>
void SweepCuts(GetSize getSize, Init init, Dilate dilate, Erode erode) {
  // Pixels in a 16-byte vector: 16 for uint8_t, 4 for float.
  constexpr int kLanes = 16 / int(sizeof(T));
  const bool full = rukt::FullSweep();
  Rng rng(32);
  // 16x16 is 256 positions, 257x1 one more and 15x17 one fewer.
  const struct { int W, H; } shapes[] = {{1, 1}, {3, 3}, {5, 5}, {16, 16}, {257, 1}, {15, 17}};
  // Element values of -0.0, NaN and infinities on two calls in three, a whole element of -0.0 now and then.
  const auto check = [&](int W, int H, RoiSize roi, bool photo, int turn) {
    const Point anchor = {rng.Int(0, W - 1), rng.Int(0, H - 1)};
    std::vector<V> values(size_t(W) * H);
    for (auto& v : values) v = V(rng.Int(-40, 40));
    if constexpr (std::is_same_v<V, float>) {
      const float specials[] = {-0.0f, NAN, INFINITY, -INFINITY, 0.0f};
      if (turn % 3 != 0)
        for (auto& v : values) v = rng.Chance(0.3) ? specials[rng.Int(0, 4)] : v;
      // Comes after the mixing above because it replaces all of it, on turns 3, 8, 13 and so on.
      if (turn % 5 == 3) std::fill(values.begin(), values.end(), -0.0f);
    }
    int size = 0;
    ASSERT_EQ(getSize(roi, values.data(), RoiSize{W, H}, &size), StatusOk);
    Block state(size_t(size), size_t(rng.Int(0, 7)));
    ASSERT_EQ(init(reinterpret_cast<MorphGrayState*>(state.data()), roi, values.data(), RoiSize{W, H}, anchor),
              StatusOk);
    Image<T> src(roi.width, roi.height, 1, rng.Int(0, 3) * int(sizeof(T)));
    if (photo)
      src.PhotoLike(rng, std::is_same_v<T, float> ? -500.0 : 0.0, 255.0);
    else
      src.Randomize(rng, true);
    // Under an element of -0.0, windows of -0.0 whose sums keep the sign.
    if constexpr (std::is_same_v<V, float>)
      if (turn % 5 == 3) src.Fill([&](int x, int y, int c) { return rng.Chance(0.7) ? -0.0f : src.at(x, y, c); });
    for (bool dilation : {true, false}) {
      Image<T> dst(roi.width, roi.height, 1, rng.Int(0, 3) * int(sizeof(T)), sizeof(T));
      const auto* s = reinterpret_cast<const MorphGrayState*>(state.data());
      ASSERT_EQ((dilation ? dilate : erode)(src.data(), src.step(), dst.data(), dst.step(), roi, 1, s), StatusOk);
      ASSERT_TRUE(rukt::SameImage(dst, Reference(src, values, W, H, anchor, dilation)))
          << (dilation ? "dilation " : "erosion ") << W << "x" << H << " anchor " << anchor.x << "," << anchor.y
          << " region " << roi.width << "x" << roi.height;
    }
  };
  int turn = 0;
  for (const auto& shape : shapes) {
    std::vector<int> widths = rukt::EveryWidthUpTo(kLanes);
    // An element W wide leaves W - 1 edge columns, so the inner ones fill one vector at W - 1 +
    // kLanes and four at W - 1 + 4 * kLanes. For W = 5 and uint8_t these are widths 20 and 68.
    for (int w : rukt::AroundCuts({shape.W - 1 + kLanes, shape.W - 1 + 4 * kLanes}, 1 << 20)) widths.push_back(w);
    for (int w : widths) {
      // turn grows only when a case runs, so it moves the sum as well as w does: after a hit, the
      // next hit among consecutive widths is three further on, not four.
      if (!full && shape.W * shape.H > 9 && (w + turn) % 4 != 0) continue;
      check(shape.W, shape.H, {w, 1 + turn % 3}, turn % 2 == 0, turn);
      ++turn;
      // A failed ASSERT inside check leaves only the lambda, so the loop has to look for it or it
      // would carry on with the remaining widths.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  if (!full) return;
  for (const RoiSize frame : rukt::kWholeFrames) {
    check(5, 5, frame, true, turn++);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(GrayMorphology, MatchesTheDefinitionAtEveryCut) {
  SweepCuts<uint8_t, int32_t>(rukiMorphGrayGetSize_8u_C1R, rukiMorphGrayInit_8u_C1R, rukiGrayDilateBorder_8u_C1R,
                              rukiGrayErodeBorder_8u_C1R);
  SweepCuts<float, float>(rukiMorphGrayGetSize_32f_C1R, rukiMorphGrayInit_32f_C1R, rukiGrayDilateBorder_32f_C1R,
                          rukiGrayErodeBorder_32f_C1R);
}

TEST(GrayMorphology, MatchesTheDefinition) {
  CompareWithReference<uint8_t, int32_t>(rukiMorphGrayGetSize_8u_C1R, rukiMorphGrayInit_8u_C1R,
                                         rukiGrayDilateBorder_8u_C1R, rukiGrayErodeBorder_8u_C1R);
  CompareWithReference<float, float>(rukiMorphGrayGetSize_32f_C1R, rukiMorphGrayInit_32f_C1R,
                                     rukiGrayDilateBorder_32f_C1R, rukiGrayErodeBorder_32f_C1R);
}

TEST(GrayMorphology, Edges) {
  // Room for the 3x3 element below; the parts that follow initialise the same bytes again, for
  // either pixel type.
  std::vector<uint8_t> state(4 * 9 + 28);
  auto* s = reinterpret_cast<MorphGrayState*>(state.data());
  {  // a 3x3 element anchored at its corner on one pixel reads that pixel everywhere
    const int32_t values[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(rukiMorphGrayInit_8u_C1R(s, {1, 1}, values, {3, 3}, {2, 2}), StatusOk);
    const uint8_t src = 100;
    uint8_t dst = 0;
    ASSERT_EQ(rukiGrayDilateBorder_8u_C1R(&src, 1, &dst, 1, {1, 1}, 1, s), StatusOk);
    // All nine reads clamp to the one pixel, so the largest sum is 100 + 8.
    EXPECT_EQ(dst, 108);
    ASSERT_EQ(rukiGrayErodeBorder_8u_C1R(&src, 1, &dst, 1, {1, 1}, 1, s), StatusOk);
    // Subtracting the values would give 100 - 8 = 92 instead.
    EXPECT_EQ(dst, 100) << "erosion adds the value too";
  }
  {  // every source NaN: erosion keeps its start
    const float values[1] = {0};
    ASSERT_EQ(rukiMorphGrayInit_32f_C1R(s, {2, 1}, values, {1, 1}, {0, 0}), StatusOk);
    const float src[2] = {NAN, NAN};
    float dst[2];
    ASSERT_EQ(rukiGrayErodeBorder_32f_C1R(src, 8, dst, 8, {2, 1}, 1, s), StatusOk);
    EXPECT_EQ(dst[0], 3.4028235e38f);
    ASSERT_EQ(rukiGrayDilateBorder_32f_C1R(src, 8, dst, 8, {2, 1}, 1, s), StatusOk);
    EXPECT_EQ(dst[1], -3.4028235e38f);
  }
  {  // -0.0 + -0.0 is -0.0, also in whole vectors
    const float values[1] = {-0.0f};
    ASSERT_EQ(rukiMorphGrayInit_32f_C1R(s, {40, 1}, values, {1, 1}, {0, 0}), StatusOk);
    float src[40], dst[40];
    for (float& v : src) v = -0.0f;
    ASSERT_EQ(rukiGrayDilateBorder_32f_C1R(src, 160, dst, 160, {40, 1}, 1, s), StatusOk);
    // -0.0 == 0.0f holds, so the sign bit needs its own test.
    for (float v : dst) ASSERT_TRUE(v == 0.0f && std::signbit(v));
  }
  const int32_t one[1] = {0};
  ASSERT_EQ(rukiMorphGrayInit_8u_C1R(s, {4, 2}, one, {1, 1}, {0, 0}), StatusOk);
  uint8_t pixels[16] = {};
  // Some rows break several rules at once and so fix the order of the checks: the null pointer is
  // reported before the empty region, and size and step before the border, which is 0 in those
  // rows.
  const struct {
    const char* what;
    const uint8_t* src;
    int step;
    RoiSize roi;
    int border;
    Status expected;
  } cases[] = {
      {"null", nullptr, 4, {0, 0}, 0, StatusNullPointer},
      {"size", pixels, 4, {0, 1}, 0, StatusBadSize},
      {"step", pixels, 3, {4, 1}, 0, StatusBadStep},
      {"constant border", pixels, 4, {4, 1}, 0, StatusBadArgument},
      {"in-memory border", pixels, 4, {4, 1}, 6, StatusBadArgument},
      {"side flag", pixels, 4, {4, 1}, 0x11, StatusBadArgument},
      {"wider than Init's", pixels, 8, {5, 1}, 1, StatusBadSize},
      {"taller than Init's", pixels, 4, {4, 3}, 1, StatusBadSize},
      {"smaller is fine", pixels, 4, {3, 2}, 1, StatusOk},
  };
  for (const auto& c : cases) {
    uint8_t dst[16];
    // The source pixels and the element's value are 0, so a pixel written by mistake would show as
    // 0 against this marker.
    std::fill(std::begin(dst), std::end(dst), uint8_t(0x5C));
    EXPECT_EQ(rukiGrayDilateBorder_8u_C1R(c.src, c.step, dst, c.step, c.roi, c.border, s), c.expected) << c.what;
    if (c.expected != StatusOk) {
      for (uint8_t d : dst) ASSERT_EQ(d, 0x5C) << c.what << ": a refused call wrote";
    }
  }
  EXPECT_EQ(rukiGrayDilateBorder_8u_C1R(pixels, 4, pixels, 4, {4, 2}, 1, s), StatusOk)
      << "no status refuses a destination that overlaps the source";
  float floats[4] = {};
  const float zero[1] = {0};
  ASSERT_EQ(rukiMorphGrayInit_32f_C1R(s, {4, 2}, zero, {1, 1}, {0, 0}), StatusOk);
  // Ten bytes hold the two floats of a row but are not a multiple of 4.
  EXPECT_EQ(rukiGrayErodeBorder_32f_C1R(floats, 10, floats, 16, {2, 1}, 1, s), StatusStepNotMultiple);
  int size = 0;
  EXPECT_EQ(rukiMorphGrayGetSize_8u_C1R({1, 1}, nullptr, {1, 1}, &size), StatusNullPointer);
  EXPECT_EQ(rukiMorphGrayGetSize_32f_C1R({1, 1}, zero, {0, 1}, &size), StatusBadSize);
  // 2^15 x 2^14 is 2^29 positions, and at 4 bytes each 2^31 bytes, which is already more than an
  // int can hold.
  EXPECT_EQ(rukiMorphGrayGetSize_32f_C1R({1, 1}, zero, {1 << 15, 1 << 14}, &size), StatusSizeOverflow);
  EXPECT_EQ(rukiMorphGrayInit_32f_C1R(s, {1, 1}, zero, {1, 1}, {1, 0}), StatusBadAnchor);
  EXPECT_EQ(rukiMorphGrayInit_32f_C1R(s, {1, 1}, zero, {1, 1}, {0, -1}), StatusBadAnchor);
  EXPECT_EQ(rukiMorphGrayInit_32f_C1R(nullptr, {0, 1}, zero, {1, 1}, {0, 0}), StatusNullPointer);
  // The array holds a single value, so Init has to refuse this size before it reads the values.
  EXPECT_EQ(rukiMorphGrayInit_32f_C1R(s, {1, 1}, zero, {1 << 15, 1 << 14}, {0, 0}), StatusSizeOverflow);
}

}  // namespace
