/*
 * Checks the Haar classifier functions against a plain scalar model of a classifier stage, then
 * pins down edge cases with small hand-made stages. A random or shaped stage is held as flat
 * arrays; an Init function turns it into an opaque state block, while the model works from the
 * arrays directly. The model has to run before the tested call, because that call rewrites its
 * mask in place. Mask and count of passed pixels must then both agree with the model. Random draws
 * come from one seeded generator per run, so adding, removing or reordering a draw changes all the
 * cases after it.
 */
#include <algorithm>
#include <cmath>

#include "detect/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

// A stage as the flat arrays that the Init functions take. features and weights hold one entry per
// rectangle, classifier after classifier; thresholds, val1, val2 and counts hold one entry per
// classifier. The counts must add up to features.size(), since nothing else marks where one
// classifier ends and the next begins.
template <class Value>
struct Stage {
  std::vector<Rect> features;
  std::vector<Value> weights, thresholds, val1, val2;
  std::vector<int> counts;
  int length() const { return int(counts.size()); }
};

// Float stages get fractional values, integer stages whole ones; the bounds are cut to int there,
// so they should be whole numbers.
template <class Value>
Value RandomValue(Rng& rng, double lo, double hi) {
  if constexpr (std::is_same_v<Value, float>)
    return float(rng.Real(lo, hi));
  else
    return Value(rng.Int(int(lo), int(hi)));
}

// Builds up to 12 classifiers that Init accepts. Most take two or three rectangles; the others
// draw from 1 to maxRects, which is what brings in the one-rectangle and the longer classifiers.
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
      // A tilted rectangle's left corner lies at x - height, and the tilted Init accepts it down
      // to -1. With x = 0 the height is therefore held to 1, with x = 2 to 3.
      if (tilted) r.height = std::min(r.height, r.x + 1);
      s.features.push_back(r);
      s.weights.push_back(RandomValue<Value>(rng, -3, 3));
    }
  }
  return s;
}

// Upright and tilted Init share one signature per value type, so the flag only picks the function;
// the arrays go through unchanged.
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

// The check is an EXPECT because ASSERT returns without a value and can't be used in a function
// that returns int. If the call fails without writing, the result is 0.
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
  // The order matters for float stages, where rounding depends on which value is added first.
  // Counts {3, 2, 1, 2} give the order 1, 3, 0, 2 for an upright stage and 0, 1, 2, 3 for a tilted
  // one.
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
  // The rectangle sum is c0 - c1 - c2 + c3 in both layouts, so c0 is the bottom corner and c3 the
  // top one. Tilted {x 4, y 0, w 2, h 3} gives c0 (3, 5), c1 (1, 3), c2 (6, 2) and c3 (4, 0).
  const int x = r.x, y = r.y, w = r.width, h = r.height;
  const int ux[4] = {x + w, x, x + w, x}, uy[4] = {y + h, y + h, y, y};
  const int tx[4] = {x + w - h, x - h, x + w, x}, ty[4] = {y + w + h, y + h, y + w, y};
  for (int q = 0; q < 4; ++q) {
    cx[q] = tilted ? tx[q] : ux[q];
    cy[q] = tilted ? ty[q] : uy[q];
  }
}

// Where each classifier's rectangles start in the caller's arrays, and where the last one's end.
template <class Value>
std::vector<int> FirstRects(const Stage<Value>& s) {
  // Counts {2, 3} give {0, 2, 5}. The extra last entry lets a caller use first[i + 1] as the end
  // of any classifier, the last one included.
  std::vector<int> first(s.length() + 1, 0);
  for (int i = 0; i < s.length(); ++i) first[i + 1] = first[i] + s.counts[i];
  return first;
}

// The stage at one pixel, straight from the caller's arrays.
template <class Table, class Norm, class Value>
bool Passes(const Stage<Value>& s, const std::vector<int>& first, const std::vector<int>& order, const Image<Table>& up,
            const Image<Table>& tilt, bool readTilted, bool tiltedStage, int j, int r, Norm norm, Value stageThreshold,
            int shift) {
  // Integer stages wrap at fixed widths, while float stages accumulate in double. The two need
  // separate sums, because a double would lose the low bits that wrapping keeps.
  constexpr bool kInteger = std::is_same_v<Value, int32_t>;
  double stage = 0;
  uint32_t stageInt = 0;
  for (int i : order) {
    double sum = 0;
    uint64_t sumInt = 0;
    for (int k = first[i]; k < first[i + 1]; ++k) {
      int cx[4], cy[4];
      CornersOf(s.features[k], tiltedStage, cx, cy);
      const bool fromTilt = readTilted && tiltedStage;
      // The tilted table is read one column and one row further on than the upright one. That
      // shift makes the lowest allowed corner, x = -1, land on column j instead of before the row.
      auto at = [&](int q) { return fromTilt ? tilt.at(j + 1 + cx[q], r + 1 + cy[q]) : up.at(j + cx[q], r + cy[q]); };
      if constexpr (std::is_same_v<Table, float>) {
        // The corners are combined in exactly this order in double; another grouping could round
        // differently and break the comparison with the tested function.
        sum += (((double(at(0)) - double(at(1))) - double(at(2))) + double(at(3))) * double(s.weights[k]);
      } else {
        // Table entries can be any 32-bit pattern, so the difference is taken in unsigned
        // arithmetic, where wrapping is defined, and only then read as signed. The grouping
        // differs from the float branch but is equal modulo 2^32.
        const int32_t d = int32_t((uint32_t(at(0)) - uint32_t(at(1))) - (uint32_t(at(2)) - uint32_t(at(3))));
        if constexpr (kInteger)
          sumInt += uint64_t(int64_t(d) * int64_t(s.weights[k]));
        else
          sum += double(d) * double(s.weights[k]);
      }
    }
    if constexpr (kInteger) {
      // The shift acts on the unsigned pattern, so bits pushed past bit 63 are dropped and the
      // sign is whatever ends up on top. The right side is widened before multiplying, so
      // threshold times norm doesn't overflow.
      const bool below = int64_t(sumInt << shift) < int64_t(s.thresholds[i]) * int64_t(norm);
      // Stage values are added modulo 2^32 and read as signed only at the end, so large values can
      // turn a positive total negative.
      stageInt += uint32_t(below ? s.val1[i] : s.val2[i]);
    } else {
      // The comparison is strict: a sum equal to threshold times norm takes val2. A NaN on either
      // side makes it false and also selects val2.
      stage += double(sum < double(s.thresholds[i]) * double(norm) ? s.val1[i] : s.val2[i]);
    }
  }
  // Written as "not below" and not as "at least", since the two differ for NaN: a NaN stage sum or
  // stage threshold passes the pixel.
  if constexpr (kInteger)
    return !(int32_t(stageInt) < stageThreshold);
  else
    return !(stage < double(stageThreshold));
}

// Runs 30 random stages through both the model and apply, which wraps one exported function. With
// mixed set, about half of the stages are tilted; without it they are all upright, as the upright
// members have no tilted table to read.
template <class Table, class Norm, class Value, class Apply>
void CompareWithReference(uint32_t seed, bool mixed, Apply apply) {
  Rng rng(seed);
  for (int trial = 0; trial < 30; ++trial) {
    const bool tiltedStage = mixed && rng.Chance(0.5);
    const Stage<Value> s = RandomStage<Value>(rng, tiltedStage);
    Block state(size_t(StateSize(s)), size_t(rng.Int(0, 7)));
    ASSERT_EQ(Init(state.data(), s, tiltedStage), StatusOk);
    const RoiSize size = {trial < 3 ? 300 : rng.Int(1, 40), rng.Int(1, 4)};
    // Tables must extend past the region by the farthest corner. RandomStage reaches at most y + w
    // + h = 5 + 4 + 4 = 13, plus 1 for the tilted table's shift, so 16 is enough. Larger
    // rectangles there need a larger margin here.
    const int margin = 16;
    Image<Table> up(size.width + margin, size.height + margin, 1, 4 * rng.Int(0, 2));
    Image<Table> tilt(size.width + margin, size.height + margin, 1, 4 * rng.Int(0, 2));
    up.Randomize(rng);
    tilt.Randomize(rng);
    if constexpr (std::is_floating_point_v<Table>) {
      // Multiples of 0.25 no larger than 12.5 are exact in float, and so are the sums of four of
      // them. The corner differences thus come out the same in float and in double.
      up.Fill([&](int, int, int) { return float(rng.Int(-50, 50)) * 0.25f; });
      tilt.Fill([&](int, int, int) { return float(rng.Int(-50, 50)) * 0.25f; });
    }
    Image<Norm> norm(size.width, size.height, 1, 4 * rng.Int(0, 2));
    norm.Fill([&](int, int, int) { return Norm(rng.Int(0, 3)); });
    Image<uint8_t> mask(size.width, size.height, 1, rng.Int(0, 3));
    const double density = rng.Real(0, 1);
    // Set pixels get any nonzero byte, not just 1 or 255, so the image comparison also shows that
    // a passing pixel keeps its own value.
    mask.Fill([&](int, int, int) { return rng.Chance(density) ? rng.Int(1, 255) : 0; });
    const Value threshold = RandomValue<Value>(rng, -20, 20);
    // Scale factors are zero or negative and mean a left shift, so the model receives the negated
    // value. Float stages have no scaling and get 0.
    const int scaleFactor = std::is_same_v<Value, int32_t> ? -rng.Int(0, 3) : 0;

    Image<uint8_t> expected(size.width, size.height);
    int expectedCount = 0;
    const std::vector<int> order = SumOrder(s, tiltedStage), first = FirstRects(s);
    // Runs before apply, while mask still holds the input. The count grows as a side effect, which
    // relies on the fill visiting each pixel once.
    expected.Fill([&](int j, int r, int) -> uint8_t {
      const uint8_t m = mask.at(j, r);
      if (m == 0) return 0;
      if (!Passes(s, first, order, up, tilt, mixed, tiltedStage, j, r, norm.at(j, r), threshold, -scaleFactor))
        return 0;
      ++expectedCount;
      return m;
    });
    // Starts at a value no count can have, so a call that never writes it can't match an expected
    // count of 0.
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

// Each trial's stage is wholly upright or wholly tilted, and the two tables hold unrelated random
// data. A function that reads the wrong table for a tilted stage therefore gives different sums.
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

// The export of a member, by its table and value types and whether it reads the tilted table.
template <class Table, class Value>
Status Apply(bool mixed, const Image<Table>& up, const Image<Table>& tilt, const void* norm, int normStep,
             Image<uint8_t>& mask, int* positive, Value threshold, const void* state, int scale) {
  const auto* st = static_cast<const HaarClassifierState*>(state);
  // The value type alone decides the type of norm: int32_t for integer stages, float for float
  // stages over either table. The caller passes norm untyped, so its Norm parameter must follow
  // the same rule. scale reaches only the integer functions.
  if constexpr (std::is_same_v<Value, int32_t>) {
    const auto* n = static_cast<const int32_t*>(norm);
    return mixed ? rukiApplyMixedHaarClassifier_32s_C1RSfs(up.data(), up.step(), tilt.data(), tilt.step(), n, normStep,
                                                           mask.data(), mask.step(), mask.size(), positive, threshold,
                                                           st, scale)
                 : rukiApplyHaarClassifier_32s_C1RSfs(up.data(), up.step(), n, normStep, mask.data(), mask.step(),
                                                      mask.size(), positive, threshold, st, scale);
  } else if constexpr (std::is_same_v<Table, float>) {
    const auto* n = static_cast<const float*>(norm);
    return mixed ? rukiApplyMixedHaarClassifier_32f_C1R(up.data(), up.step(), tilt.data(), tilt.step(), n, normStep,
                                                        mask.data(), mask.step(), mask.size(), positive, threshold, st)
                 : rukiApplyHaarClassifier_32f_C1R(up.data(), up.step(), n, normStep, mask.data(), mask.step(),
                                                   mask.size(), positive, threshold, st);
  } else {
    const auto* n = static_cast<const float*>(norm);
    return mixed
               ? rukiApplyMixedHaarClassifier_32s32f_C1R(up.data(), up.step(), tilt.data(), tilt.step(), n, normStep,
                                                         mask.data(), mask.step(), mask.size(), positive, threshold, st)
               : rukiApplyHaarClassifier_32s32f_C1R(up.data(), up.step(), n, normStep, mask.data(), mask.step(),
                                                    mask.size(), positive, threshold, st);
  }
}

// Stages that take each of the paths: a short stage of two-rectangle features, short stages of one to three
// rectangles, the longest stage run whole on groups of four pixels and one classifier more, classifiers of
// more rectangles than the inline loops take, and a short stage whose weight and values are too large for an
// integer stage's sums to stay exact in double (its stage sum may wrap).
enum class Shape { kNineTwoRect, kShort, kLongestShort, kOneMore, kManyRects, kHeavy };
constexpr Shape kShapes[] = {Shape::kNineTwoRect, Shape::kShort,     Shape::kLongestShort,
                             Shape::kOneMore,     Shape::kManyRects, Shape::kHeavy};

template <class Value>
Stage<Value> SweepStage(Rng& rng, Shape shape, bool tilted) {
  // The fixed layout is upright only. Its rectangles, six rows high, can start at x = 0, which the
  // tilted Init refuses, so a tilted request would fall through to a random stage.
  if (shape == Shape::kNineTwoRect && !tilted) {
    Stage<Value> s;
    for (int i = 0; i < 9; ++i) {
      // Stepping by 5 and 7 modulo 12 spreads the nine features over the window and keeps both
      // offsets at 11 or less. Each feature is two 12x6 rectangles stacked with weights 1 and -1,
      // so the farthest corner is at 11 + 12 = 23.
      const int x = (i * 5) % 12, y = (i * 7) % 12;
      s.features.push_back({x, y, 12, 6});
      s.features.push_back({x, y + 6, 12, 6});
      s.weights.push_back(Value(1));
      s.weights.push_back(Value(-1));
      s.thresholds.push_back(RandomValue<Value>(rng, -30, 30));
      s.val1.push_back(Value(-1));
      s.val2.push_back(Value(1));
      s.counts.push_back(2);
    }
    return s;
  }
  // Length 0 means that the random stage is used as drawn, because the loop below then never runs.
  const int length = shape == Shape::kLongestShort ? 64 : shape == Shape::kOneMore ? 65 : 0;
  Stage<Value> s = RandomStage<Value>(rng, tilted, shape == Shape::kManyRects ? 5 : 3);
  // A random stage has at most 12 classifiers, so whole classifiers are copied from further stages
  // until the length is exact. The last stage drawn may be used only in part.
  while (s.length() < length) {
    const Stage<Value> more = RandomStage<Value>(rng, tilted, 3);
    for (int i = 0; i < more.length() && s.length() < length; ++i) {
      const int first = FirstRects(more)[i];
      for (int k = 0; k < more.counts[i]; ++k) {
        s.features.push_back(more.features[first + k]);
        s.weights.push_back(more.weights[first + k]);
      }
      s.counts.push_back(more.counts[i]);
      s.thresholds.push_back(more.thresholds[i]);
      s.val1.push_back(more.val1[i]);
      s.val2.push_back(more.val2[i]);
    }
  }
  if (shape == Shape::kHeavy) {
    s.weights[0] = Value(1 << 21);
    // Both outcomes get the same value, so two classifiers always add 3000000000, which wraps to
    // -1294967296 in an integer stage. A stage that saturated or summed in a wider type would
    // decide the pixel differently.
    for (int i = 0; i < s.length() && i < 2; ++i) s.val1[i] = s.val2[i] = Value(1500000000);
  }
  if (shape == Shape::kManyRects && s.counts[0] < 4) {  // the first classifier takes four rectangles
    const int extra = 4 - s.counts[0];
    s.counts[0] = 4;
    // Inserting at the front works because the first classifier's rectangles start at index 0; the
    // others move together and keep their grouping. With a height of 1 at x = 1, the added
    // rectangle is also valid when tilted. The added weights all share one random value.
    s.features.insert(s.features.begin(), size_t(extra), Rect{1, 1, 2, 1});
    s.weights.insert(s.weights.begin(), size_t(extra), RandomValue<Value>(rng, -3, 3));
  }
  return s;
}

// Masks that send a group of four pixels each way: all set, one pixel of each four, half at random, none.
void SweepMask(Image<uint8_t>& mask, Rng& rng, int kind) {
  mask.Fill([&](int x, int, int) -> int {
    switch (kind) {
      case 0:
        return rng.Int(1, 255);
      case 1:
        // The set pixel moves one place further in each group: x = 0, 5, 10, 15, then 16 again. A
        // lone pixel is thus tried at each position of a group of four.
        return x % 4 == (x / 4) % 4 ? rng.Int(1, 255) : 0;
      case 2:
        return rng.Chance(0.5) ? rng.Int(1, 255) : 0;
      default:
        return 0;
    }
  });
}

// Float stages at the extremes: some weights, classifier thresholds, values and the stage threshold become signed
// zeros, infinities or NaN, so that a product of -0.0 or inf with a rectangle sum of 0, an unordered comparison and
// a NaN stage sum all take their paths in the lanes.
template <class Value>
void MakeExtreme(Stage<Value>& s, Value& stageThreshold, Rng& rng) {
  // Integer stages have no such values and are left as they are. This must run before Init, so
  // that the state and the model see the same constants.
  if constexpr (std::is_same_v<Value, float>) {
    const float options[] = {-0.0f, 0.0f, INFINITY, -INFINITY, NAN};
    auto pick = [&](float& v, double chance) {
      if (rng.Chance(chance)) v = options[rng.Int(0, 4)];
    };
    for (float& w : s.weights) pick(w, 0.3);
    for (int i = 0; i < s.length(); ++i) {
      pick(s.thresholds[i], 0.2);
      pick(s.val1[i], 0.1);
      pick(s.val2[i], 0.1);
    }
    pick(stageThreshold, 0.3);
  }
}

// The whole stage or its strips over every width around the groups of four and eight pixels and the strips' cuts, on
// integrals of photographs and on tables of extreme values (float stages there with extreme constants too), with
// the state's work area full of two different garbage patterns. Every member, upright and mixed.
template <class Table, class Norm, class Value>
void SweepMember(uint32_t seed, bool mixed) {
  using rukt::detect::Picture;
  Rng rng(seed);
  constexpr bool kInteger = std::is_same_v<Value, int32_t>;
  // The farthest corner of any sweep stage is 23, from the nine-feature shape; random stages reach
  // 14 with the tilted shift. The margin must stay above both.
  const int margin = 26;
  int round = 0;
  for (const RoiSize size : rukt::detect::SweepSizes(8, {256, 512}, {1, 2})) {
    // Sizes wider than 1000 pixels run only the nine-feature shape on a photograph with a fully
    // set mask, which keeps the sweep from growing too slow.
    const bool frame = size.width > 1000;
    for (Shape shape : kShapes) {
      if (frame && shape != Shape::kNineTwoRect) continue;
      for (Picture picture : {Picture::kPhoto, Picture::kRandom, Picture::kExtremes}) {
        if (frame && picture != Picture::kPhoto) continue;
        // Counts only the cases that run, and picks both the tilt and the mask kind. Skipping or
        // adding a case therefore changes these choices for the later ones.
        const int r = round++;
        const bool tiltedStage = mixed && shape != Shape::kNineTwoRect && r % 2 == 0;
        Stage<Value> s = SweepStage<Value>(rng, shape, tiltedStage);
        Value threshold = RandomValue<Value>(rng, -6, 6);
        if (picture == Picture::kExtremes) MakeExtreme(s, threshold, rng);
        Block state(size_t(StateSize(s)), size_t(rng.Int(0, 63)));
        ASSERT_EQ(Init(state.data(), s, tiltedStage), StatusOk);
        Image<Table> up(size.width + margin, size.height + margin, 1, 4 * rng.Int(0, 2));
        Image<Table> tilt(size.width + margin, size.height + margin, 1, 4 * rng.Int(0, 2));
        Image<Norm> norm(size.width, size.height, 1, 4 * rng.Int(0, 2), 4 * size_t(rng.Int(0, 3)));
        if (picture == Picture::kPhoto) {
          Image<uint8_t> photo(size.width + margin, size.height + margin);
          photo.PhotoLike(rng);
          // Both tables get the same upright integral. That is enough for the tilted one too,
          // since the function and the model only combine its corners and don't need it to be a
          // true tilted sum.
          for (Image<Table>* t : {&up, &tilt}) {  // integrals of the photograph
            for (int x = 0; x < t->width(); ++x) t->at(x, 0) = 0;
            for (int y = 1; y < t->height(); ++y) {
              t->at(0, y) = 0;
              // Each entry is the pixel plus the entries to the left and above, less the one
              // counted twice. Row 0 and column 0 must be zero first. The sum is formed in double,
              // so a float table rounds once per entry.
              for (int x = 1; x < t->width(); ++x)
                t->at(x, y) = Table(double(photo.at(x - 1, y - 1)) + double(t->at(x - 1, y)) + double(t->at(x, y - 1)) -
                                    double(t->at(x - 1, y - 1)));
            }
          }
          norm.Fill([&](int, int, int) { return Norm(rng.Int(0, 60)); });
        } else {
          rukt::detect::Paint(up, rng, picture, -1e6, 1e6);
          rukt::detect::Paint(tilt, rng, picture, -1e6, 1e6);
          // Only float stages get extreme norms. The other cases use small whole norms down to -2,
          // so that a negative norm, which flips the sign of the threshold, is covered as well.
          if (picture == Picture::kExtremes && !kInteger)
            rukt::detect::Paint(norm, rng, picture);
          else
            norm.Fill([&](int, int, int) { return Norm(rng.Int(-2, 3)); });
        }
        Image<uint8_t> mask(size.width, size.height, 1, rng.Int(0, 3));
        SweepMask(mask, rng, frame ? 0 : r % 4);
        // The tested call overwrites its mask, and both garbage patterns have to start from the
        // same input, so the original is kept apart.
        const Image<uint8_t> given = mask;
        const int scaleFactor = kInteger ? -rng.Int(0, 3) : 0;

        Image<uint8_t> expected(size.width, size.height);
        int expectedCount = 0;
        const std::vector<int> order = SumOrder(s, tiltedStage), first = FirstRects(s);
        expected.Fill([&](int j, int y, int) -> uint8_t {
          const uint8_t m = given.at(j, y);
          if (m == 0) return 0;
          if (!Passes(s, first, order, up, tilt, mixed, tiltedStage, j, y, norm.at(j, y), threshold, -scaleFactor))
            return 0;
          ++expectedCount;
          return m;
        });
        // The work area starts at the first 64-byte boundary after the rectangle records.
        const auto start = reinterpret_cast<uintptr_t>(state.bytes());
        // A block of 52 bytes is followed by 24 bytes per classifier and 36 per rectangle. The
        // boundary is one of addresses, not offsets: one classifier with one rectangle ends at
        // offset 112, so the area begins at offset 128 if the state starts on a boundary, but at
        // 172 if it starts 20 bytes after one.
        const uintptr_t records = start + 52 + 24 * uintptr_t(s.length()) + 36 * s.features.size();
        const size_t work = size_t((records + 63) / 64 * 64 - start);
        for (int pattern : {1, 2}) {
          // Overwrites only what follows the records, which Init has already filled in. Equal
          // results for both patterns show that no leftover bytes reach the output. The test on
          // size keeps the unsigned subtraction from wrapping.
          if (work < state.size()) rukt::FillGarbage(state.bytes() + work, state.size() - work, pattern);
          Image<uint8_t> m = given;
          int positive = -1;
          const Status status = Apply<Table, Value>(mixed, up, tilt, norm.data(), norm.step(), m, &positive, threshold,
                                                    state.data(), scaleFactor);
          ASSERT_EQ(status, StatusOk);
          const std::string what = rukt::detect::Describe(size, picture, pattern) + (mixed ? ", mixed" : "") +
                                   ", shape " + std::to_string(int(shape)) + ", mask " + std::to_string(r % 4);
          ASSERT_TRUE(rukt::SameImage(m, expected)) << what;
          ASSERT_EQ(positive, expectedCount) << what;
        }
      }
    }
  }
}

// The seed is the same for the upright and the mixed run of a type, but the draws part ways as
// soon as a stage is tilted.
TEST(HaarClassifier, FastPathsMatchTheStageDefinitionAtEveryCut) {
  for (bool mixed : {false, true}) {
    SweepMember<float, float, float>(48, mixed);
    SweepMember<int32_t, float, float>(49, mixed);
    SweepMember<int32_t, int32_t, int32_t>(50, mixed);
  }
}

TEST(HaarClassifier, MixedIntegerProductsDoNotWrap) {
  // A white 24x24 rectangle sums to 146880; with weight 2^14 the product passes 2^31.
  Image<uint8_t> white(24, 24);
  white.Fill([](int, int, int) { return 255; });
  Image<int32_t> sum(25, 25);
  ASSERT_EQ(rukiIntegral_8u32s_C1R(white.data(), white.step(), sum.data(), sum.step(), white.size(), 0), StatusOk);
  const Rect feature = {0, 0, 24, 24};
  // The true product is 146880 * 16384 = 2406481920, which is not below 1, so val2 = 1 passes the
  // stage threshold 0. Wrapped to 32 bits it would be -1888485376, select val1 = -1 and clear the
  // pixel.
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
  // The same table stands in for the tilted one; the stage is upright, so both calls must give the
  // same answer.
  ASSERT_EQ(rukiApplyMixedHaarClassifier_32s_C1RSfs(sum.data(), sum.step(), sum.data(), sum.step(), &norm, 4, &mixed, 1,
                                                    {1, 1}, &positive, 0, AsState(state.data()), 0),
            StatusOk);
  EXPECT_EQ(positive, 1);
  EXPECT_EQ(mixed, upright);
}

TEST(HaarClassifier, StageEdges) {
  // One 1x1 rectangle of weight 1 over a table whose D is 5 at every pixel.
  Image<float> table(4, 2);
  // For 5xy the four corners of a unit square give 5(x+1)(y+1) - 5x(y+1) - 5(x+1)y + 5xy = 5.
  // Three pixels with a 1x1 rectangle need the 4x2 table.
  table.Fill([](int x, int y, int) { return float(5 * x * y); });
  const Rect feature = {0, 0, 1, 1};
  const float weight = 1, threshold = 5, val1 = 1, val2 = 2;
  const int count = 1;
  Block state(60 + 36 + 500);
  ASSERT_EQ(rukiHaarClassifierInit_32f(static_cast<HaarClassifierState*>(state.data()), &feature, &weight, &threshold,
                                       &val1, &val2, &count, 1),
            StatusOk);
  const float norms[3] = {1.0f, 0.0f, 2.0f};  // sum 5 equals 5 * 1: val2; against 0: val2; below 10: val1
  // The norms make the stage values 2, 2 and 1. Threshold 2 keeps the two that equal it, 1 keeps
  // all three and 2.5 none; NaN keeps all, because no value is below NaN.
  const struct {
    float stageThreshold;
    uint8_t expected[3];
    int passed;
  } cases[] = {{2.0f, {7, 7, 0}, 2}, {1.0f, {7, 7, 7}, 3}, {2.5f, {0, 0, 0}, 0}, {NAN, {7, 7, 7}, 3}};
  for (const auto& c : cases) {
    uint8_t mask[3] = {7, 7, 7};
    int positive = -1;
    ASSERT_EQ(rukiApplyHaarClassifier_32f_C1R(table.data(), table.step(), norms, 12, mask, 3, {3, 1}, &positive,
                                              c.stageThreshold, AsState(state.data())),
              StatusOk);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mask[i], c.expected[i]) << c.stageThreshold << " pixel " << i;
    EXPECT_EQ(positive, c.passed);
  }
  // With no pixel set there is nothing to evaluate, yet the count must still be written as 0.
  uint8_t none[3] = {0, 0, 0};
  int positive = -1;
  ASSERT_EQ(rukiApplyHaarClassifier_32f_C1R(table.data(), table.step(), norms, 12, none, 3, {3, 1}, &positive, 0.f,
                                            AsState(state.data())),
            StatusOk);
  EXPECT_EQ(positive, 0);

  // Sfs: D = 5 against threshold 6 times norm 1 gives val1 = 1, which the stage threshold 1 passes. The sum is
  // shifted as a 64-bit pattern: 5 << 62 keeps only 2^62, 5 << 63 only the sign bit, and a scaleFactor below -63
  // shifts by 63.
  Image<int32_t> sums(2, 2);
  sums.Fill([](int x, int y, int) { return 5 * x * y; });
  const int32_t one = 1, six = 6, zero = 0, norm = 1;
  Block integer(52 + 24 + 116);
  ASSERT_EQ(rukiHaarClassifierInit_32s(static_cast<HaarClassifierState*>(integer.data()), &feature, &one, &six, &one,
                                       &zero, &count, 1),
            StatusOk);
  // Unshifted, 5 is below 6 and passes; shifted by 1 it is 10, takes val2 = 0 and fails. By 62 it
  // is 2^62, which fails; by 63 it is the most negative value, which passes. INT32_MIN can't be
  // negated in an int and must act like -63.
  const struct {
    int scale;
    int passed;
  } shifts[] = {{0, 1}, {-1, 0}, {-62, 0}, {-63, 1}, {-64, 1}, {INT32_MIN, 1}};
  for (const auto& c : shifts) {
    uint8_t mask = 7;
    ASSERT_EQ(rukiApplyHaarClassifier_32s_C1RSfs(sums.data(), sums.step(), &norm, 4, &mask, 1, {1, 1}, &positive, 1,
                                                 AsState(integer.data()), c.scale),
              StatusOk);
    EXPECT_EQ(positive, c.passed) << "scale " << c.scale;
  }
}

// The two families treat a zeroed state differently. The upright members answer StatusNullPointer
// and leave the count alone; the mixed ones run it as a stage without classifiers, whose sum 0
// passes a threshold of 0.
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
  const int32_t workArea = 64;  // the one word the upright members test
  // Offset 48 is the last word of the 52 bytes that come before the classifier records. Once it is
  // nonzero, the upright member also accepts the stage with no classifiers.
  std::memcpy(state.bytes() + 48, &workArea, sizeof workArea);
  positive = -1;
  EXPECT_EQ(rukiApplyHaarClassifier_32f_C1R(table, 8, norm, 4, mask, 1, {1, 1}, &positive, 0.f, AsState(state.data())),
            StatusOk);
  EXPECT_EQ(positive, 1);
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
  // Rows with two bad arguments fix the order of the checks: a short mask row is reported before a
  // step that is not a multiple of 4, and that before a positive scale. A row of two pixels needs
  // 8 bytes in the tables and the norm, and 2 in the mask.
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
  for (const auto& c : cases) {
    std::memset(mask, 0, sizeof mask);  // every pixel skipped, so a call that runs only writes *pPositive
    positive = -1;
    EXPECT_EQ(rukiApplyMixedHaarClassifier_32s_C1RSfs(table, c.srcStep, table, c.tiltStep, norm, c.normStep, mask,
                                                      c.maskStep, c.size, &positive, 0, AsState(state.data()), c.scale),
              c.expected)
        << c.what;
    // A refused call must leave the count untouched, while the accepted one writes 0 because its
    // mask is empty.
    EXPECT_EQ(positive, c.expected == StatusOk ? 0 : -1) << c.what;
  }
  EXPECT_EQ(
      rukiApplyHaarClassifier_32s_C1RSfs(table, 8, norm, 8, mask, 2, {2, 1}, nullptr, 0, AsState(state.data()), 0),
      StatusNullPointer);
}

TEST(HaarClassifier, SizesFollowTheCounts) {
  const int counts[2] = {2, 3};
  int size = 0;
  EXPECT_EQ(rukiHaarClassifierGetSize(ElementType32s, {1, 1}, counts, 2, &size), StatusOk);
  // 52 bytes for each of 5 rectangles, 24 for each of 2 classifiers and 116 more: 260 + 48 + 116 =
  // 424. The hand-sized integer blocks in these tests use the same terms.
  EXPECT_EQ(size, 424);
  EXPECT_EQ(rukiHaarClassifierGetSize(ElementType32f, {1, 1}, counts, 2, &size), StatusOk);
  // Float stages take 60 per rectangle, 36 per classifier and 500 more: 300 + 72 + 500 = 872. If
  // the layout changes, the hand-sized blocks must change along with these two numbers.
  EXPECT_EQ(size, 872);
  const int bad[2] = {2, 0}, huge[2] = {INT32_MAX, INT32_MAX};
  // The order of the checks is part of the contract: a zero count is reported before a bad type,
  // and a bad type before an overflowing size. On every error the size must stay unwritten.
  const struct {
    const char* what;
    int type;
    RoiSize roi;
    const int* counts;
    int length;
    Status expected;
  } cases[] = {
      {"null", 13, {1, 1}, nullptr, 2, StatusNullPointer},
      {"length", 13, {1, 1}, counts, 0, StatusBadSize},
      {"roi", 13, {1, 0}, counts, 2, StatusBadSize},
      {"count", 13, {1, 1}, bad, 2, StatusBadSize},
      {"type after counts", 1, {1, 1}, bad, 2, StatusBadSize},
      {"type", 1, {1, 1}, counts, 2, StatusBadElementType},
      {"overflow", 11, {1, 1}, huge, 2, StatusSizeOverflow},
      {"type before overflow", 1, {1, 1}, huge, 2, StatusBadElementType},
  };
  for (const auto& c : cases) {
    size = -1;
    EXPECT_EQ(rukiHaarClassifierGetSize(c.type, c.roi, c.counts, c.length, &size), c.expected) << c.what;
    EXPECT_EQ(size, -1) << c.what;
  }
}

TEST(HaarClassifier, InitChecksEveryRectangleBeforeWriting) {
  // Only the last rectangle is bad when tilted: its left corner is 0 - 2 = -2, while the first
  // one's, 0 - 1 = -1, is still allowed. An Init that wrote as it checked would already have
  // stored the first two.
  const Rect features[3] = {{0, 0, 2, 1}, {1, 1, 1, 1}, {0, 0, 2, 2}};
  const float w[3] = {1, 1, 1}, t[2] = {0, 0}, v[2] = {0, 0};
  const int counts[2] = {1, 2};
  Block state(60 * 3 + 36 * 2 + 500);
  auto* s = static_cast<HaarClassifierState*>(state.data());
  EXPECT_EQ(rukiTiltedHaarClassifierInit_32f(s, features, w, t, v, v, counts, 2), StatusBadArgument);
  // A fresh block is filled with 0xCD, so any other byte here would be a write made before the
  // refusal.
  for (size_t i = 0; i < state.size(); ++i) ASSERT_EQ(state.bytes()[i], 0xCD) << "byte " << i << " written";
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, features, w, t, v, v, counts, 2), StatusOk);
  // With a length of 1 only the first count and the first rectangle are read, so the bad third one
  // no longer matters.
  EXPECT_EQ(rukiTiltedHaarClassifierInit_32f(s, features, w, t, v, v, counts, 1), StatusOk);
  const Rect negative = {-1, 0, 1, 1}, empty = {0, 0, 1, 0};
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, &negative, w, t, v, v, counts, 1), StatusBadArgument);
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, &empty, w, t, v, v, counts, 1), StatusBadArgument);
  const int zero = 0;
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, features, w, t, v, v, &zero, 1), StatusBadSize);
  const float odd[2] = {NAN, INFINITY};  // values are kept as given
  EXPECT_EQ(rukiHaarClassifierInit_32f(s, features, odd, odd, odd + 1, odd, counts, 1), StatusOk);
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
  // An upright window reaches the far edges of the rectangle: 2 + 4 = 6 wide and 3 + 5 = 8 high.
  EXPECT_EQ(window.width, 6);
  EXPECT_EQ(window.height, 8);
  const uint8_t off = 0, on = 1;
  EXPECT_EQ(rukiTiltHaarFeatures_32f(nullptr, 1, s), StatusNullPointer);
  // The mask holds one byte per classifier, and a zero leaves that classifier upright, so the
  // window stays the same.
  EXPECT_EQ(rukiTiltHaarFeatures_32f(&off, 1, s), StatusOk);
  ASSERT_EQ(rukiGetHaarClassifierSize_32f(s, &window), StatusOk);
  EXPECT_EQ(window.width, 6);
  EXPECT_EQ(rukiTiltHaarFeatures_32f(&on, 1, s), StatusOk);  // still allowed after an empty mask
  ASSERT_EQ(rukiGetHaarClassifierSize_32f(s, &window), StatusOk);
  EXPECT_EQ(window.width, 6);    // right corner (x + w, y + w)
  EXPECT_EQ(window.height, 12);  // bottom corner y + w + h
  // A state that has been turned can't be turned a second time; a new Init is needed first.
  EXPECT_EQ(rukiTiltHaarFeatures_32f(&on, 1, s), StatusBadArgument);
  // Height 5 exceeds x + 1 = 3, so the tilted Init refuses this rectangle. The next one has height
  // 3 at x = 4 and fits.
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
  // All three rectangles also satisfy the tilted Init, the last one just barely: its left corner
  // is at 2 - 3 = -1. Otherwise the second state could not be built for the comparison.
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
  // The possible stage sums are 1, 3 and 5. The first two thresholds pass every pixel, 2 drops
  // those with sum 1, and 5 keeps only those with sum 5.
  for (float threshold : {-3.f, 0.f, 2.f, 5.f}) {
    Image<uint8_t> a(8, 4), b(8, 4);
    a.Fill([](int x, int, int) { return x + 1; });
    b.Fill([](int x, int, int) { return x + 1; });
    // The counts start out different, so two calls that both failed to write them would not
    // compare equal.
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
