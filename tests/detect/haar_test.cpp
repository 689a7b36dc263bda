#include <algorithm>
#include <cmath>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

template <class Value>
struct Stage {
  std::vector<Rect> features;
  std::vector<Value> weights, thresholds, val1, val2;
  std::vector<int> counts;
  int length() const { return int(counts.size()); }
};

template <class Value>
Value RandomValue(Rng& rng, double lo, double hi) {
  if constexpr (std::is_same_v<Value, float>)
    return float(rng.Real(lo, hi));
  else
    return Value(rng.Int(int(lo), int(hi)));
}

template <class Value>
Stage<Value> RandomStage(Rng& rng, bool tilted, int maxRects = 5) {
  Stage<Value> s;
  const int length = rng.Int(1, 12);
  for (int i = 0; i < length; ++i) {
    const int n = rng.Chance(0.7) ? rng.Int(2, 3) : rng.Int(1, maxRects);
    s.counts.push_back(n);
    s.thresholds.push_back(RandomValue<Value>(rng, -40, 40));
    s.val1.push_back(RandomValue<Value>(rng, -9, 9));
    s.val2.push_back(RandomValue<Value>(rng, -9, 9));
    for (int k = 0; k < n; ++k) {
      Rect r{rng.Int(0, 5), rng.Int(0, 5), rng.Int(1, 4), rng.Int(1, 4)};
      if (tilted) r.height = std::min(r.height, r.x + 1);
      s.features.push_back(r);
      s.weights.push_back(RandomValue<Value>(rng, -3, 3));
    }
  }
  return s;
}

template <class Value>
Status Init(void* state, const Stage<Value>& s, bool tilted) {
  if constexpr (std::is_same_v<Value, float>)
    return (tilted ? rukiTiltedHaarClassifierInit_32f : rukiHaarClassifierInit_32f)(
        static_cast<HaarClassifierState*>(state), s.features.data(), s.weights.data(), s.thresholds.data(),
        s.val1.data(), s.val2.data(), s.counts.data(), s.length());
  else
    return (tilted ? rukiTiltedHaarClassifierInit_32s : rukiHaarClassifierInit_32s)(
        static_cast<HaarClassifierState*>(state), s.features.data(), s.weights.data(), s.thresholds.data(),
        s.val1.data(), s.val2.data(), s.counts.data(), s.length());
}

template <class Value>
int StateSize(const Stage<Value>& s) {
  int size = 0;
  EXPECT_EQ(rukiHaarClassifierGetSize(std::is_same_v<Value, float> ? ElementType32f : ElementType32s, {1, 1},
                                      s.counts.data(), s.length(), &size),
            StatusOk);
  return size;
}

// The order in which a stage sums its classifiers: after the plain Init, two rectangles, three, the rest.
template <class Value>
std::vector<int> SumOrder(const Stage<Value>& s, bool tilted) {
  std::vector<int> order;
  for (int pass = 0; pass < (tilted ? 1 : 3); ++pass)
    for (int i = 0; i < s.length(); ++i) {
      const int n = s.counts[i];
      if (tilted || (pass == 0 ? n == 2 : pass == 1 ? n == 3 : n != 2 && n != 3)) order.push_back(i);
    }
  return order;
}

// Corners (x, y) c0..c3 of an upright or a tilted rectangle.
void CornersOf(Rect r, bool tilted, int (&cx)[4], int (&cy)[4]) {
  const int x = r.x, y = r.y, w = r.width, h = r.height;
  const int ux[4] = {x + w, x, x + w, x}, uy[4] = {y + h, y + h, y, y};
  const int tx[4] = {x + w - h, x - h, x + w, x}, ty[4] = {y + w + h, y + h, y + w, y};
  for (int q = 0; q < 4; ++q) {
    cx[q] = tilted ? tx[q] : ux[q];
    cy[q] = tilted ? ty[q] : uy[q];
  }
}

// The stage at one pixel, straight from the caller's arrays.
template <class Table, class Norm, class Value>
bool Passes(const Stage<Value>& s, const std::vector<int>& order, const Image<Table>& up, const Image<Table>& tilt,
            bool readTilted, bool tiltedStage, int j, int r, Norm norm, Value stageThreshold, int shift) {
  constexpr bool kInteger = std::is_same_v<Value, int32_t>;
  std::vector<int> first(s.length() + 1, 0);
  for (int i = 0; i < s.length(); ++i) first[i + 1] = first[i] + s.counts[i];
  double stage = 0;
  uint32_t stageInt = 0;
  for (int i : order) {
    double sum = 0;
    uint64_t sumInt = 0;
    for (int k = first[i]; k < first[i + 1]; ++k) {
      int cx[4], cy[4];
      CornersOf(s.features[k], tiltedStage, cx, cy);
      const bool fromTilt = readTilted && tiltedStage;
      auto at = [&](int q) { return fromTilt ? tilt.at(j + 1 + cx[q], r + 1 + cy[q]) : up.at(j + cx[q], r + cy[q]); };
      if constexpr (std::is_same_v<Table, float>) {
        sum += (((double(at(0)) - double(at(1))) - double(at(2))) + double(at(3))) * double(s.weights[k]);
      } else {
        const int32_t d = int32_t((uint32_t(at(0)) - uint32_t(at(1))) - (uint32_t(at(2)) - uint32_t(at(3))));
        if constexpr (kInteger)
          sumInt += uint64_t(int64_t(d) * int64_t(s.weights[k]));
        else
          sum += double(d) * double(s.weights[k]);
      }
    }
    if constexpr (kInteger) {
      const bool below = int64_t(sumInt << shift) < int64_t(s.thresholds[i]) * int64_t(norm);
      stageInt += uint32_t(below ? s.val1[i] : s.val2[i]);
    } else {
      stage += double(sum < double(s.thresholds[i]) * double(norm) ? s.val1[i] : s.val2[i]);
    }
  }
  if constexpr (kInteger)
    return !(int32_t(stageInt) < stageThreshold);
  else
    return !(stage < double(stageThreshold));
}

template <class Table, class Norm, class Value, class Apply>
void CompareWithReference(uint32_t seed, bool mixed, Apply apply) {
  Rng rng(seed);
  for (int trial = 0; trial < 30; ++trial) {
    const bool tiltedStage = mixed && rng.Chance(0.5);
    const Stage<Value> s = RandomStage<Value>(rng, tiltedStage);
    Block state(size_t(StateSize(s)), size_t(rng.Int(0, 7)));
    ASSERT_EQ(Init(state.data(), s, tiltedStage), StatusOk);
    const RoiSize size = {trial < 3 ? 300 : rng.Int(1, 40), rng.Int(1, 4)};
    const int margin = 16;
    Image<Table> up(size.width + margin, size.height + margin, 1, 4 * rng.Int(0, 2));
    Image<Table> tilt(size.width + margin, size.height + margin, 1, 4 * rng.Int(0, 2));
    up.Randomize(rng);
    tilt.Randomize(rng);
    if constexpr (std::is_floating_point_v<Table>) {
      up.Fill([&](int, int, int) { return float(rng.Int(-50, 50)) * 0.25f; });
      tilt.Fill([&](int, int, int) { return float(rng.Int(-50, 50)) * 0.25f; });
    }
    Image<Norm> norm(size.width, size.height, 1, 4 * rng.Int(0, 2));
    norm.Fill([&](int, int, int) { return Norm(rng.Int(0, 3)); });
    Image<uint8_t> mask(size.width, size.height, 1, rng.Int(0, 3));
    const double density = rng.Real(0, 1);
    mask.Fill([&](int, int, int) { return rng.Chance(density) ? rng.Int(1, 255) : 0; });
    const Value threshold = RandomValue<Value>(rng, -20, 20);
    const int scaleFactor = std::is_same_v<Value, int32_t> ? -rng.Int(0, 3) : 0;

    Image<uint8_t> expected(size.width, size.height);
    int expectedCount = 0;
    const std::vector<int> order = SumOrder(s, tiltedStage);
    expected.Fill([&](int j, int r, int) -> uint8_t {
      const uint8_t m = mask.at(j, r);
      if (m == 0) return 0;
      if (!Passes(s, order, up, tilt, mixed, tiltedStage, j, r, norm.at(j, r), threshold, -scaleFactor)) return 0;
      ++expectedCount;
      return m;
    });
    int positive = -1;
    ASSERT_EQ(apply(up, tilt, norm, mask, &positive, threshold, state.data(), scaleFactor), StatusOk);
    ASSERT_TRUE(rukt::SameImage(mask, expected)) << "trial " << trial;
    EXPECT_EQ(positive, expectedCount) << "trial " << trial;
  }
}

const HaarClassifierState* AsState(void* p) { return static_cast<const HaarClassifierState*>(p); }

TEST(HaarClassifier, UprightMembersMatchTheStageDefinition) {
  CompareWithReference<float, float, float>(
      41, false, [](auto& up, auto&, auto& norm, auto& mask, int* positive, float threshold, void* state, int) {
        return rukiApplyHaarClassifier_32f_C1R(up.data(), up.step(), norm.data(), norm.step(), mask.data(), mask.step(),
                                               mask.size(), positive, threshold, AsState(state));
      });
  CompareWithReference<int32_t, float, float>(
      42, false, [](auto& up, auto&, auto& norm, auto& mask, int* positive, float threshold, void* state, int) {
        return rukiApplyHaarClassifier_32s32f_C1R(up.data(), up.step(), norm.data(), norm.step(), mask.data(),
                                                  mask.step(), mask.size(), positive, threshold, AsState(state));
      });
  CompareWithReference<int32_t, int32_t, int32_t>(
      43, false, [](auto& up, auto&, auto& norm, auto& mask, int* positive, int32_t threshold, void* state, int scale) {
        return rukiApplyHaarClassifier_32s_C1RSfs(up.data(), up.step(), norm.data(), norm.step(), mask.data(),
                                                  mask.step(), mask.size(), positive, threshold, AsState(state), scale);
      });
}

TEST(HaarClassifier, MixedMembersReadTiltedClassifiersFromTheTiltedTable) {
  CompareWithReference<float, float, float>(
      44, true, [](auto& up, auto& tilt, auto& norm, auto& mask, int* positive, float threshold, void* state, int) {
        return rukiApplyMixedHaarClassifier_32f_C1R(up.data(), up.step(), tilt.data(), tilt.step(), norm.data(),
                                                    norm.step(), mask.data(), mask.step(), mask.size(), positive,
                                                    threshold, AsState(state));
      });
  CompareWithReference<int32_t, float, float>(
      45, true, [](auto& up, auto& tilt, auto& norm, auto& mask, int* positive, float threshold, void* state, int) {
        return rukiApplyMixedHaarClassifier_32s32f_C1R(up.data(), up.step(), tilt.data(), tilt.step(), norm.data(),
                                                       norm.step(), mask.data(), mask.step(), mask.size(), positive,
                                                       threshold, AsState(state));
      });
  CompareWithReference<int32_t, int32_t, int32_t>(
      46, true,
      [](auto& up, auto& tilt, auto& norm, auto& mask, int* positive, int32_t threshold, void* state, int scale) {
        return rukiApplyMixedHaarClassifier_32s_C1RSfs(up.data(), up.step(), tilt.data(), tilt.step(), norm.data(),
                                                       norm.step(), mask.data(), mask.step(), mask.size(), positive,
                                                       threshold, AsState(state), scale);
      });
}

TEST(HaarClassifier, MixedIntegerProductsDoNotWrap) {
  // A white 24x24 rectangle sums to 146880; with weight 2^14 the product passes 2^31.
  Image<uint8_t> white(24, 24);
  white.Fill([](int, int, int) { return 255; });
  Image<int32_t> sum(25, 25);
  ASSERT_EQ(rukiIntegral_8u32s_C1R(white.data(), white.step(), sum.data(), sum.step(), white.size(), 0), StatusOk);
  const Rect feature = {0, 0, 24, 24};
  const int32_t weight = 1 << 14, threshold = 1, val1 = -1, val2 = 1;
  const int count = 1;
  Block state(52 + 24 + 116);
  ASSERT_EQ(rukiHaarClassifierInit_32s(static_cast<HaarClassifierState*>(state.data()), &feature, &weight, &threshold,
                                       &val1, &val2, &count, 1),
            StatusOk);
  const int32_t norm = 1;
  uint8_t upright = 1, mixed = 1;
  int positive = 0;
  ASSERT_EQ(rukiApplyHaarClassifier_32s_C1RSfs(sum.data(), sum.step(), &norm, 4, &upright, 1, {1, 1}, &positive, 0,
                                               AsState(state.data()), 0),
            StatusOk);
  EXPECT_EQ(positive, 1);
  ASSERT_EQ(rukiApplyMixedHaarClassifier_32s_C1RSfs(sum.data(), sum.step(), sum.data(), sum.step(), &norm, 4, &mixed, 1,
                                                    {1, 1}, &positive, 0, AsState(state.data()), 0),
            StatusOk);
  EXPECT_EQ(positive, 1);
  EXPECT_EQ(mixed, upright);
}

TEST(HaarClassifier, StageEdges) {
  // One 1x1 rectangle of weight 1 over a table whose D is 5 at every pixel.
  Image<float> table(4, 2);
  table.Fill([](int x, int y, int) { return float(5 * x * y); });
  const Rect feature = {0, 0, 1, 1};
  const float weight = 1, threshold = 5, val1 = 1, val2 = 2;
  const int count = 1;
  Block state(60 + 36 + 500);
  ASSERT_EQ(rukiHaarClassifierInit_32f(static_cast<HaarClassifierState*>(state.data()), &feature, &weight, &threshold,
                                       &val1, &val2, &count, 1),
            StatusOk);
  const float norms[3] = {1.0f, 0.0f, 2.0f};  // sum 5 equals 5 * 1: val2; against 0: val2; below 10: val1
  const struct {
    float stageThreshold;
    uint8_t expected[3];
    int passed;
  } cases[] = {{2.0f, {7, 7, 0}, 2}, {1.0f, {7, 7, 7}, 3}, {2.5f, {0, 0, 0}, 0}};
  for (const auto& c : cases) {
    uint8_t mask[3] = {7, 7, 7};
    int positive = -1;
    ASSERT_EQ(rukiApplyHaarClassifier_32f_C1R(table.data(), table.step(), norms, 12, mask, 3, {3, 1}, &positive,
                                              c.stageThreshold, AsState(state.data())),
              StatusOk);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mask[i], c.expected[i]) << c.stageThreshold << " pixel " << i;
    EXPECT_EQ(positive, c.passed);
  }
  uint8_t none[3] = {0, 0, 0};
  int positive = -1;
  ASSERT_EQ(rukiApplyHaarClassifier_32f_C1R(table.data(), table.step(), norms, 12, none, 3, {3, 1}, &positive, 0.f,
                                            AsState(state.data())),
            StatusOk);
  EXPECT_EQ(positive, 0);
}

TEST(HaarClassifier, AnEmptyBlockIsAnEmptyStageOnlyForTheMixedMembers) {
  Block state(64, 0, 0);
  const float table[4] = {}, norm[1] = {1.0f};
  uint8_t mask[1] = {3};
  int positive = -1;
  EXPECT_EQ(rukiApplyHaarClassifier_32f_C1R(table, 8, norm, 4, mask, 1, {1, 1}, &positive, 0.f, AsState(state.data())),
            StatusNullPointer);
  EXPECT_EQ(positive, -1);
  EXPECT_EQ(rukiApplyMixedHaarClassifier_32f_C1R(table, 8, table, 8, norm, 4, mask, 1, {1, 1}, &positive, 0.f,
                                                 AsState(state.data())),
            StatusOk);
  EXPECT_EQ(positive, 1);  // S = 0 is not below 0
  EXPECT_EQ(mask[0], 3);
}

TEST(HaarClassifier, ApplyReportsTheFirstBadArgument) {
  Block state(60 + 36 + 500);
  const Rect feature = {0, 0, 1, 1};
  const int32_t one = 1;
  const int count = 1;
  ASSERT_EQ(rukiHaarClassifierInit_32s(static_cast<HaarClassifierState*>(state.data()), &feature, &one, &one, &one,
                                       &one, &count, 1),
            StatusOk);
  const int32_t table[64] = {}, norm[8] = {};
  uint8_t mask[8] = {};
  int positive = 0;
  const struct {
    const char* what;
    int srcStep, tiltStep, normStep, maskStep, scale;
    RoiSize size;
    Status expected;
  } cases[] = {
      {"size", 8, 8, 8, 2, 0, {2, 0}, StatusBadSize},
      {"table row", 4, 8, 8, 2, 0, {2, 1}, StatusBadStep},
      {"tilted row", 8, 4, 8, 2, 0, {2, 1}, StatusBadStep},
      {"norm row", 8, 8, 4, 2, 0, {2, 1}, StatusBadStep},
      {"mask row", 8, 8, 8, 1, 0, {2, 1}, StatusBadStep},
      {"mask row before a multiple", 10, 8, 8, 1, 0, {2, 1}, StatusBadStep},
      {"multiple", 10, 8, 8, 2, 0, {2, 1}, StatusStepNotMultiple},
      {"tilted multiple", 8, 10, 8, 2, 0, {2, 1}, StatusStepNotMultiple},
      {"scale after steps", 8, 8, 10, 2, 1, {2, 1}, StatusStepNotMultiple},
      {"scale", 8, 8, 8, 2, 1, {2, 1}, StatusBadArgument},
      {"odd mask step", 8, 8, 8, 3, -64, {2, 1}, StatusOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiApplyMixedHaarClassifier_32s_C1RSfs(table, c.srcStep, table, c.tiltStep, norm, c.normStep, mask,
                                                      c.maskStep, c.size, &positive, 0, AsState(state.data()), c.scale),
              c.expected)
        << c.what;
  EXPECT_EQ(
      rukiApplyHaarClassifier_32s_C1RSfs(table, 8, norm, 8, mask, 2, {2, 1}, nullptr, 0, AsState(state.data()), 0),
      StatusNullPointer);
}

TEST(HaarClassifier, SizesFollowTheCounts) {
  const int counts[2] = {2, 3};
  int size = 0;
  EXPECT_EQ(rukiHaarClassifierGetSize(ElementType32s, {1, 1}, counts, 2, &size), StatusOk);
  EXPECT_EQ(size, 424);
  EXPECT_EQ(rukiHaarClassifierGetSize(ElementType32f, {1, 1}, counts, 2, &size), StatusOk);
  EXPECT_EQ(size, 872);
  const int bad[2] = {2, 0}, huge[2] = {INT32_MAX, INT32_MAX};
  const struct {
    const char* what;
    int type;
    RoiSize roi;
    const int* counts;
    int length;
    Status expected;
  } cases[] = {
      {"null", 13, {1, 1}, nullptr, 2, StatusNullPointer},     {"length", 13, {1, 1}, counts, 0, StatusBadSize},
      {"roi", 13, {1, 0}, counts, 2, StatusBadSize},           {"count", 13, {1, 1}, bad, 2, StatusBadSize},
      {"type after counts", 1, {1, 1}, bad, 2, StatusBadSize}, {"type", 1, {1, 1}, counts, 2, StatusBadElementType},
      {"overflow", 11, {1, 1}, huge, 2, StatusSizeOverflow},
  };
  for (const auto& c : cases) {
    size = -1;
    EXPECT_EQ(rukiHaarClassifierGetSize(c.type, c.roi, c.counts, c.length, &size), c.expected) << c.what;
    EXPECT_EQ(size, -1) << c.what;
  }
}

TEST(HaarClassifier, InitChecksEveryRectangleBeforeWriting) {
  const Rect features[3] = {{0, 0, 2, 1}, {1, 1, 1, 1}, {0, 0, 2, 2}};
  const float w[3] = {1, 1, 1}, t[2] = {0, 0}, v[2] = {0, 0};
  const int counts[2] = {1, 2};
  Block state(60 * 3 + 36 * 2 + 500);
  auto* s = static_cast<HaarClassifierState*>(state.data());
  EXPECT_EQ(rukiTiltedHaarClassifierInit_32f(s, features, w, t, v, v, counts, 2), StatusBadArgument);
  for (size_t i = 0; i < state.size(); ++i) ASSERT_EQ(state.bytes()[i], 0xCD) << "byte " << i << " written";
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, features, w, t, v, v, counts, 2), StatusOk);
  EXPECT_EQ(rukiTiltedHaarClassifierInit_32f(s, features, w, t, v, v, counts, 1), StatusOk);
  const Rect negative = {-1, 0, 1, 1}, empty = {0, 0, 1, 0};
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, &negative, w, t, v, v, counts, 1), StatusBadArgument);
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, &empty, w, t, v, v, counts, 1), StatusBadArgument);
  const int zero = 0;
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, features, w, t, v, v, &zero, 1), StatusBadSize);
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, features, w, t, v, nullptr, counts, 1), StatusNullPointer);
}

TEST(HaarClassifier, WindowSizeAndTurning) {
  const Rect feature = {2, 3, 4, 5};
  const float one = 1;
  const int count = 1;
  Block state(60 + 36 + 500);
  auto* s = static_cast<HaarClassifierState*>(state.data());
  ASSERT_EQ(rukiHaarClassifierInit_32f(s, &feature, &one, &one, &one, &one, &count, 1), StatusOk);
  RoiSize window{};
  ASSERT_EQ(rukiGetHaarClassifierSize_32f(s, &window), StatusOk);
  EXPECT_EQ(window.width, 6);
  EXPECT_EQ(window.height, 8);
  const uint8_t off = 0, on = 1;
  EXPECT_EQ(rukiTiltHaarFeatures_32f(&off, 1, s), StatusOk);
  ASSERT_EQ(rukiGetHaarClassifierSize_32f(s, &window), StatusOk);
  EXPECT_EQ(window.width, 6);
  EXPECT_EQ(rukiTiltHaarFeatures_32f(&on, 1, s), StatusOk);  // still allowed after an empty mask
  ASSERT_EQ(rukiGetHaarClassifierSize_32f(s, &window), StatusOk);
  EXPECT_EQ(window.width, 6);    // right corner (x + w, y + w)
  EXPECT_EQ(window.height, 12);  // bottom corner y + w + h
  EXPECT_EQ(rukiTiltHaarFeatures_32f(&on, 1, s), StatusBadArgument);
  ASSERT_EQ(rukiTiltedHaarClassifierInit_32f(s, &feature, &one, &one, &one, &one, &count, 1), StatusBadArgument);
  const Rect fits = {4, 0, 2, 3};
  ASSERT_EQ(rukiTiltedHaarClassifierInit_32f(s, &fits, &one, &one, &one, &one, &count, 1), StatusOk);
  EXPECT_EQ(rukiTiltHaarFeatures_32s(&on, 0, s), StatusBadArgument);
  Block empty(64, 0, 0);
  ASSERT_EQ(rukiGetHaarClassifierSize_32s(static_cast<HaarClassifierState*>(empty.data()), &window), StatusOk);
  EXPECT_EQ(window.width, 0);
  EXPECT_EQ(window.height, 0);
  EXPECT_EQ(rukiGetHaarClassifierSize_32s(s, nullptr), StatusNullPointer);
}

// A turned classifier reads the tilted table through the mixed members like one laid out tilted.
TEST(HaarClassifier, TurnedClassifiersReadLikeTiltedOnes) {
  Rng rng(47);
  Image<int32_t> up(30, 20), tilt(30, 20);
  up.Randomize(rng);
  tilt.Randomize(rng);
  Image<float> norm(8, 4);
  norm.Fill([&](int, int, int) { return float(rng.Int(0, 2)); });
  const Rect features[3] = {{3, 1, 2, 2}, {5, 0, 2, 1}, {2, 2, 3, 3}};
  const float weights[3] = {1.5f, -2.f, 0.5f}, thresholds[2] = {3.f, -1.f}, val1[2] = {1, 2}, val2[2] = {-1, 4};
  const int counts[2] = {2, 1};
  Block turned(60 * 3 + 36 * 2 + 500), laid(60 * 3 + 36 * 2 + 500);
  ASSERT_EQ(rukiHaarClassifierInit_32f(static_cast<HaarClassifierState*>(turned.data()), features, weights, thresholds,
                                       val1, val2, counts, 2),
            StatusOk);
  const uint8_t all[2] = {1, 1};
  ASSERT_EQ(rukiTiltHaarFeatures_32f(all, 1, static_cast<HaarClassifierState*>(turned.data())), StatusOk);
  ASSERT_EQ(rukiTiltedHaarClassifierInit_32f(static_cast<HaarClassifierState*>(laid.data()), features, weights,
                                             thresholds, val1, val2, counts, 2),
            StatusOk);
  for (float threshold : {-3.f, 0.f, 2.f, 5.f}) {
    Image<uint8_t> a(8, 4), b(8, 4);
    a.Fill([](int x, int, int) { return x + 1; });
    b.Fill([](int x, int, int) { return x + 1; });
    int pa = -1, pb = -2;
    ASSERT_EQ(rukiApplyMixedHaarClassifier_32s32f_C1R(up.data(), up.step(), tilt.data(), tilt.step(), norm.data(),
                                                      norm.step(), a.data(), a.step(), a.size(), &pa, threshold,
                                                      AsState(turned.data())),
              StatusOk);
    ASSERT_EQ(rukiApplyMixedHaarClassifier_32s32f_C1R(up.data(), up.step(), tilt.data(), tilt.step(), norm.data(),
                                                      norm.step(), b.data(), b.step(), b.size(), &pb, threshold,
                                                      AsState(laid.data())),
              StatusOk);
    EXPECT_TRUE(rukt::SameImage(a, b)) << threshold;
    EXPECT_EQ(pa, pb);
  }
}

}  // namespace
