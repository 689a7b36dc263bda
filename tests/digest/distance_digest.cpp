// Seeded cases of the distance transforms: the chamfer masks' weights, the 3x3 and 5x5 chamfer transforms in
// every output type and in place, the exact Euclidean transform and fast marching with their buffer sizes.
// Each case builds its pictures from its own seed, so that the seed in its parameters rebuilds it.
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "digest/digest.h"
#include "distance_digest.h"

namespace {

using distance_digest::FeatureName;
using distance_digest::Features;
using distance_digest::FillFeatures;
using distance_digest::Nudge;
using rukd::Case;
using rukd::Format;
using rukd::Plane;
using rukd::Rng;
using rukd::Show;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDenorm = std::numeric_limits<float>::denorm_min();

template <class W>
std::string WeightsText(const std::vector<W>& weights) {
  std::string text;
  for (const W& w : weights) text += (text.empty() ? "" : ", ") + Show(w);
  return text;
}

// ---- Chamfer mask weights ----

RUKD_FAMILY(GetDistanceTransformMask) {
  // Every kernel size and norm the functions know, their neighbours and the far ends of int.
  const int kernels[] = {3, 5, 0, 4, 6, -3, INT32_MIN, INT32_MAX};
  const int norms[] = {0, 1, 2, 3, -1, INT32_MAX};
  for (int k : kernels)
    for (int n : norms) {
      {
        Case c(family, "32s kernel %d norm %d", k, n);
        int32_t m[3] = {-7, -7, -7};
        c.Status(rukiGetDistanceTransformMask_32s(k, n, m));
        c.Values("metrics", m, 3);
      }
      {
        Case c(family, "32f kernel %d norm %d", k, n);
        float m[3] = {-7, -7, -7};
        c.Status(rukiGetDistanceTransformMask_32f(k, n, m));
        c.Values("metrics", m, 3);
      }
    }
  for (int k : {3, 5, 4}) {
    Case c(family, "null metrics, kernel %d: 32s norm 0, 32f norm 7", k);
    c.Status(rukiGetDistanceTransformMask_32s(k, 0, nullptr));
    c.Status(rukiGetDistanceTransformMask_32f(k, 7, nullptr));
  }
  // The one-code form: every code around the six valid ones, negative codes (truncating division keeps their
  // remainders negative) and the far ends of int.
  std::vector<int> codes;
  for (int code = -6; code <= 62; ++code) codes.push_back(code);
  for (int code : {-30, -31, -32, -50, -52, 300, 302, 530, INT32_MIN, INT32_MAX, INT32_MIN + 2, INT32_MAX - 5})
    codes.push_back(code);
  for (int code : codes) {
    Case c(family, "code %d", code);
    float m[3] = {-7, -7, -7};
    c.Status(rukiGetDistanceTransformMask(code, m));
    c.Values("metrics", m, 3);
  }
  for (int code : {30, 52, 33, 40}) {
    Case c(family, "code %d, null metrics", code);
    c.Status(rukiGetDistanceTransformMask(code, nullptr));
  }
}

// ---- Chamfer transforms ----

// A chamfer member: its name, its C1R-shaped call and whether it writes into its source.
template <class T, class W, class Call>
struct ChamferMember {
  const char* name;
  Call call;
  bool inPlace;
};

template <class T, class W, class Call>
ChamferMember<T, W, Call> Member(const char* name, Call call, bool inPlace = false) {
  return {name, call, inPlace};
}

// One transform of a seeded source; the destination starts as the plane's fixed pattern.
template <class T, class W, class Call>
void ChamferCase(rukd::Family& family, const ChamferMember<T, W, Call>& m, int w, int h, Features kind, int percent,
                 uint64_t seed, const std::vector<W>& weights) {
  Case c(family, "%s %dx%d %s %d%% seed %llu weights %s", m.name, w, h, FeatureName(kind), percent,
         static_cast<unsigned long long>(seed), WeightsText(weights).c_str());
  Rng rng(seed);
  const int srcPad = rng.Int(0, 3) * 3, dstPad = rng.Int(0, 2) * 8;
  Plane<uint8_t> src(w, h, 1, srcPad);
  FillFeatures(src, rng, kind, percent);
  if (m.inPlace) {
    c.Status(m.call(src.data(), src.step(), reinterpret_cast<T*>(src.data()), src.step(), src.size(), weights.data()));
    src.Digest(c, "dst");
    return;
  }
  Plane<T> dst(w, h, 1, dstPad);
  c.Status(m.call(src.data(), src.step(), dst.data(), dst.step(), dst.size(), weights.data()));
  dst.Digest(c, "dst");
}

// The refusals, one fault at a time and a few together to show which is checked first.
template <class T, class W, class Call>
void ChamferRefusals(rukd::Family& family, const ChamferMember<T, W, Call>& m, const std::vector<W>& good,
                     W badWeight) {
  const int w = 9, h = 5;
  struct Fault {
    const char* what;
    bool nullSrc, nullDst, nullWeights;
    RoiSize roi;
    int srcStepCut, dstStepCut, dstStepPlus;
    int badIndex;
  };
  const Fault faults[] = {
      {"null source", true, false, false, {w, h}, 0, 0, 0, -1},
      {"null destination", false, true, false, {w, h}, 0, 0, 0, -1},
      {"null weights", false, false, true, {w, h}, 0, 0, 0, -1},
      {"width 0", false, false, false, {0, h}, 0, 0, 0, -1},
      {"height -3", false, false, false, {w, -3}, 0, 0, 0, -1},
      {"source step one short", false, false, false, {w, h}, 1, 0, 0, -1},
      {"destination step one element short", false, false, false, {w, h}, 0, 1, 0, -1},
      {"destination step not a whole number of elements", false, false, false, {w, h}, 0, 0, 1, -1},
      {"first weight bad", false, false, false, {w, h}, 0, 0, 0, 0},
      {"last weight bad", false, false, false, {w, h}, 0, 0, 0, int(good.size()) - 1},
      {"width 0 and null weights", false, false, true, {0, h}, 0, 0, 0, -1},
      {"bad weight and short source step", false, false, false, {w, h}, 1, 0, 0, 0},
      {"bad weight and width -1", false, false, false, {-1, h}, 0, 0, 0, 0},
  };
  for (const Fault& f : faults) {
    if (m.inPlace && (f.nullDst || f.dstStepCut || f.dstStepPlus)) continue;
    if (sizeof(T) == 1 && f.dstStepPlus) continue;
    std::vector<W> weights = good;
    if (f.badIndex >= 0) weights[size_t(f.badIndex)] = badWeight;
    Case c(family, "%s refused: %s, region %dx%d, weights %s", m.name, f.what, f.roi.width, f.roi.height,
           WeightsText(weights).c_str());
    Rng rng(uint64_t(w * 1000 + f.roi.width));
    Plane<uint8_t> src(w, h, 1, 4);
    FillFeatures(src, rng, Features::Scattered, 20);
    Plane<T> dst(w, h, 1, 8);
    const int srcStep = src.step() - (f.srcStepCut ? src.step() - w + 1 : 0);
    int dstStep = dst.step() - (f.dstStepCut ? dst.step() - (w - 1) * int(sizeof(T)) : 0);
    if (f.dstStepPlus) dstStep = w * int(sizeof(T)) + 1;
    if (m.inPlace) {
      c.Status(m.call(f.nullSrc ? nullptr : src.data(), srcStep, reinterpret_cast<T*>(src.data()), srcStep, f.roi,
                      f.nullWeights ? nullptr : weights.data()));
      src.Digest(c, "src");
    } else {
      c.Status(m.call(f.nullSrc ? nullptr : src.data(), srcStep, f.nullDst ? nullptr : dst.data(), dstStep, f.roi,
                      f.nullWeights ? nullptr : weights.data()));
      dst.Digest(c, "dst");
    }
  }
}

// Weights for the integer outputs of the 3x3 transform: the standard sets, corner steps worth more than two
// edge steps (edges only), equal to two, cheaper than one edge step (the bottom row's zigzag), and weights at
// and beyond both saturation values and int's end.
const std::vector<std::vector<int32_t>> kInt3x3 = {
    {1, 1},
    {1, 2},
    {2, 3},
    {3, 4},
    {1, 3},
    {2, 4},
    {5, 3},
    {3, 3},
    {7, 13},
    {1, 255},
    {254, 255},
    {255, 255},
    {256, 1},
    {300, 7},
    {100, 141},
    {2, 1},
    {65535, 65535},
    {65536, 2},
    {INT32_MAX, INT32_MAX},
    {INT32_MAX, 1},
    {1, INT32_MAX},
};

// Float weights: the standard pair and the integer ones, exactly two edge steps for the corner step and one
// unit either side of it, infinities, NaN (which passes the check), the largest, the smallest subnormal and the
// smallest normal.
std::vector<std::vector<float>> Float3x3() {
  return {{0.955f, 1.3693f},
          {1, 1},
          {1, 2},
          {2, 3},
          {5, 3},
          {1, 1.4f},
          {0.5f, Nudge(1.0f, -1)},
          {0.5f, Nudge(1.0f, 1)},
          {0.1f, 0.15f},
          {3, 1},
          {FLT_MAX, FLT_MAX},
          {FLT_MAX, 1},
          {1, FLT_MAX},
          {kInf, kInf},
          {1, kInf},
          {kInf, 1},
          {kNaN, 1},
          {1, kNaN},
          {kDenorm, kDenorm},
          {kDenorm, 1},
          {FLT_MIN, 1e-30f},
          {1e30f, 1e-30f},
          {1e38f, 3e38f}};
}

// The feature kinds cycled through a member's cases, with their densities.
struct Kind {
  Features kind;
  int percent;
};
const Kind kKinds[] = {{Features::Scattered, 8}, {Features::Scattered, 40}, {Features::Blobs, 0},
                       {Features::One, 0},       {Features::None, 0},       {Features::Scattered, 2},
                       {Features::LastRow, 0},   {Features::All, 0},        {Features::Scattered, 90}};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);

// A member's cases for a list of weight sets: two seeded sources of random size for each, a width sweep over
// every vector cut with one or two rows either side of the row counts that change the method, a few long
// rows and columns, and the refusals.
template <class T, class W, class Call>
void ChamferMemberCases(rukd::Family& family, const ChamferMember<T, W, Call>& m,
                        const std::vector<std::vector<W>>& weightSets, int reach, uint64_t seedBase, W badWeight,
                        int perSet = 2) {
  uint64_t seed = seedBase;
  for (const std::vector<W>& weights : weightSets)
    for (int i = 0; i < perSet; ++i, ++seed) {
      Rng pick(seed);
      const int w = pick.Int(1, 40), h = pick.Int(1, 22);
      const Kind& k = kKinds[seed % kKindCount];
      ChamferCase(family, m, w, h, k.kind, k.percent, seed * 7919, weights);
    }
  // The vector paths cut each row at 2 * reach + k lanes; the widths run to three lanes past the first cut.
  const int lanes = 16 / int(sizeof(T));
  for (int w = 1; w <= 2 * reach + 3 * lanes + 1; ++w, ++seed) {
    const int h = 1 + (w * 5) % 7;
    ChamferCase(family, m, w, h, Features::Scattered, 6 + w % 3 * 10, seed * 7919, weightSets[0]);
    if (w % 4 == 0) ChamferCase(family, m, w, h, Features::One, 0, seed * 7919 + 1, weightSets[1]);
  }
  // Long runs: distances that pass 255 along a row, and a column that outgrows a vector's worth of rows.
  ChamferCase(family, m, 300, 2, Features::One, 0, seed * 7919, weightSets[0]);
  ChamferCase(family, m, 3, 70, Features::One, 0, seed * 7919 + 1, weightSets[1]);
  ChamferCase(family, m, 64, 20, Features::Blobs, 0, seed * 7919 + 2, weightSets[2]);
  ChamferRefusals(family, m, weightSets[1], badWeight);
}

// The C1IR forms, shaped like C1R so that one runner serves both.
Status RUK_CALL InPlace3x3(const uint8_t* src, int srcStep, uint8_t*, int, RoiSize roi, const int32_t* metrics) {
  return rukiDistanceTransform_3x3_8u_C1IR(const_cast<uint8_t*>(src), srcStep, roi, metrics);
}
Status RUK_CALL InPlace5x5(const uint8_t* src, int srcStep, uint8_t*, int, RoiSize roi, const int32_t* metrics) {
  return rukiDistanceTransform_5x5_8u_C1IR(const_cast<uint8_t*>(src), srcStep, roi, metrics);
}

RUKD_FAMILY(DistanceTransform_3x3) {
  const int32_t badInt = 0;
  ChamferMemberCases(family, Member<uint8_t, int32_t>("8u C1R", &rukiDistanceTransform_3x3_8u_C1R), kInt3x3, 1, 100,
                     badInt);
  ChamferMemberCases(family, Member<uint8_t, int32_t>("8u C1R in place", &rukiDistanceTransform_3x3_8u_C1R, true),
                     kInt3x3, 1, 200, int32_t(-1), 1);
  ChamferMemberCases(family, Member<uint8_t, int32_t>("8u C1IR", &InPlace3x3, true), kInt3x3, 1, 300, INT32_MIN, 1);
  ChamferMemberCases(family, Member<uint16_t, int32_t>("8u16u C1R", &rukiDistanceTransform_3x3_8u16u_C1R), kInt3x3, 1,
                     400, badInt);
  ChamferMemberCases(family, Member<float, float>("8u32f C1R", &rukiDistanceTransform_3x3_8u32f_C1R), Float3x3(), 1,
                     500, -0.0f);
  // Every float weight that is not above 0 is refused, in either place.
  for (float bad : {0.0f, -kDenorm, -1.0f, -kInf, -FLT_MAX})
    for (int at = 0; at < 2; ++at) {
      std::vector<float> weights = {1.0f, 1.5f};
      weights[size_t(at)] = bad;
      Case c(family, "8u32f C1R refused: weights %s, region 9x5", WeightsText(weights).c_str());
      Rng rng(17 + uint64_t(at));
      Plane<uint8_t> src(9, 5, 1, 4);
      FillFeatures(src, rng, Features::Scattered, 20);
      Plane<float> dst(9, 5, 1, 8);
      c.Status(rukiDistanceTransform_3x3_8u32f_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(),
                                                   weights.data()));
      dst.Digest(c, "dst");
    }
}

// 5x5 weights: the standard sets; knight steps that never help (c >= a + b), handed to the 3x3 transform;
// regular weights (b > a, c > 2a, 2c > 3b) and each of the three ways to miss them; a corner step above two
// edge steps, which is lowered first; and saturating weights.
const std::vector<std::vector<int32_t>> kInt5x5 = {{1, 1, 2},
                                                   {1, 2, 3},
                                                   {5, 7, 11},
                                                   {4, 5, 9},
                                                   {4, 5, 10},
                                                   {3, 4, 6},
                                                   {4, 5, 8},
                                                   {4, 7, 9},
                                                   {4, 6, 9},
                                                   {10, 14, 22},
                                                   {10, 11, 15},
                                                   {2, 3, 4},
                                                   {1, 3, 2},
                                                   {2, 9, 5},
                                                   {1, 1, 1},
                                                   {2, 1, 1},
                                                   {3, 1, 1},
                                                   {100, 141, 224},
                                                   {255, 255, 255},
                                                   {60, 90, 130},
                                                   {300, 400, 600},
                                                   {65535, 65535, 65535},
                                                   {1, INT32_MAX, INT32_MAX},
                                                   {INT32_MAX, INT32_MAX, INT32_MAX},
                                                   {7, 10, INT32_MAX},
                                                   {5, INT32_MAX, 11}};

// Float 5x5 weights, with the knight step one unit either side of a + b (the relative 1e-7 tolerance) and of
// the regular bounds 2a and 1.5b, and the extremes.
std::vector<std::vector<float>> Float5x5() {
  const float a = 1.0f, b = 1.5f;
  const float ab = a + b;
  return {{1.0f, 1.4f, 2.1969f},
          {0.955f, 1.3693f, 2.1969f},
          {1, 1, 2},
          {1, 2, 3},
          {5, 7, 11},
          {a, b, ab},
          {a, b, Nudge(ab, -1)},
          {a, b, Nudge(ab, -2)},
          {a, b, ab * (1.0f - 1e-7f)},
          {a, b, ab * (1.0f - 3e-7f)},
          {a, b, Nudge(ab, 1)},
          {a, b, Nudge(2 * a, 1)},
          {a, b, 2 * a},
          {a, Nudge(b, -1), 2.24f},
          {1.0f, 1.4f, Nudge(2.1f, 1)},
          {1.0f, 1.4f, 2.1f},
          {a, Nudge(a, 1), 2.05f},
          {a, a, 2.05f},
          {1, 5, 2.5f},
          {3, 1, 1},
          {FLT_MAX, FLT_MAX, FLT_MAX},
          {1, FLT_MAX, FLT_MAX},
          {kInf, kInf, kInf},
          {1, 1.4f, kInf},
          {1, kInf, 2.2f},
          {kNaN, 1.4f, 2.2f},
          {1, 1.4f, kNaN},
          {kDenorm, kDenorm, kDenorm},
          {kDenorm, 2 * kDenorm, 3 * kDenorm},
          {FLT_MIN, 1.4f * FLT_MIN, 2.2f * FLT_MIN},
          {1e30f, 1.4e30f, 2.2e30f}};
}

RUKD_FAMILY(DistanceTransform_5x5) {
  ChamferMemberCases(family, Member<uint8_t, int32_t>("8u C1R", &rukiDistanceTransform_5x5_8u_C1R), kInt5x5, 2, 600,
                     int32_t(0));
  ChamferMemberCases(family, Member<uint8_t, int32_t>("8u C1R in place", &rukiDistanceTransform_5x5_8u_C1R, true),
                     kInt5x5, 2, 700, int32_t(-5), 1);
  ChamferMemberCases(family, Member<uint8_t, int32_t>("8u C1IR", &InPlace5x5, true), kInt5x5, 2, 800, int32_t(0), 1);
  ChamferMemberCases(family, Member<uint16_t, int32_t>("8u16u C1R", &rukiDistanceTransform_5x5_8u16u_C1R), kInt5x5, 2,
                     900, INT32_MIN);
  ChamferMemberCases(family, Member<float, float>("8u32f C1R", &rukiDistanceTransform_5x5_8u32f_C1R), Float5x5(), 2,
                     1000, -0.0f);
  // Below 4 rows or columns the passes relax over small regions; every pair of sides 1 to 5 under a regular and
  // an irregular set of weights.
  uint64_t seed = 1100;
  for (int h = 1; h <= 5; ++h)
    for (int w = 1; w <= 5; ++w, ++seed) {
      const auto& regular = kInt5x5[2];
      const auto& irregular = kInt5x5[10];
      ChamferCase(family, Member<uint16_t, int32_t>("8u16u C1R", &rukiDistanceTransform_5x5_8u16u_C1R), w, h,
                  Features::Scattered, 20, seed, w % 2 ? regular : irregular);
      ChamferCase(family, Member<float, float>("8u32f C1R", &rukiDistanceTransform_5x5_8u32f_C1R), w, h, Features::One,
                  0, seed, h % 2 ? std::vector<float>{1, 1.4f, 2.1969f} : std::vector<float>{1, 2, 3});
    }
}

// ---- Exact Euclidean distance ----

// Sizes for the size functions: ordinary ones, each side alone at its largest, and refusals.
const RoiSize kSizes[] = {{1, 1},        {3, 5},         {40, 24},        {4, 4},          {5, 1},
                          {1, 7},        {1920, 1080},   {INT32_MAX, 1},  {1, INT32_MAX},  {65536, 65536},
                          {89478484, 1}, {89478485, 1},  {1, 89478485},   {0, 5},          {5, 0},
                          {-1, 3},       {3, INT32_MIN}, {46341, 46341},  {2147483616, 2}, {1, 63161283},
                          {63161283, 1}, {1, 63161280},  {100000, 100000}};

RUKD_FAMILY(TrueDistanceTransform) {
  for (const RoiSize& s : kSizes) {
    Case c(family, "buffer size %dx%d", s.width, s.height);
    int size = -7;
    c.Status(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R(s, &size));
    c.Scalar("size", size);
  }
  {
    Case c(family, "buffer size 3x3, null size");
    c.Status(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({3, 3}, nullptr));
    c.Status(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R({0, 3}, nullptr));
  }
  const auto run = [&](int w, int h, Features kind, int percent, uint64_t seed) {
    Case c(family, "8u32f C1R %dx%d %s %d%% seed %llu", w, h, FeatureName(kind), percent,
           static_cast<unsigned long long>(seed));
    Rng rng(seed);
    Plane<uint8_t> src(w, h, 1, rng.Int(0, 5));
    FillFeatures(src, rng, kind, percent);
    Plane<float> dst(w, h, 1, rng.Int(0, 2) * 4);
    int size = -7;
    c.Status(rukiTrueDistanceTransformGetBufferSize_8u32f_C1R(src.size(), &size));
    c.Scalar("buffer size", size);
    // The buffer's exact size at an odd address, holding a fixed pattern.
    const int offset = rng.Int(0, 3);
    std::vector<uint8_t> buffer(size_t(size > 0 ? size : 0) + size_t(offset) + 1, 0xA7);
    c.Status(rukiTrueDistanceTransform_8u32f_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(),
                                                 buffer.data() + offset));
    dst.Digest(c, "dst");
  };
  // The column pass goes four columns at a time and the buffer follows the sides rounded up to 4.
  uint64_t seed = 2000;
  for (int w = 1; w <= 17; ++w, ++seed) run(w, 1 + (w * 5) % 9, Features::Scattered, 5 + w % 4 * 10, seed);
  for (int h = 1; h <= 17; ++h, ++seed) run(5 + h % 3, h, Features::Scattered, 15, seed);
  for (int i = 0; i < 36; ++i, ++seed) {
    Rng pick(seed);
    const Kind& k = kKinds[i % kKindCount];
    const int w = pick.Int(1, 40), h = pick.Int(1, 24);
    run(w, h, k.kind, k.percent, seed);
  }
  run(1, 1, Features::All, 0, seed++);
  run(1, 1, Features::None, 0, seed++);
  run(130, 3, Features::One, 0, seed++);
  run(3, 90, Features::One, 0, seed++);
  run(64, 40, Features::Blobs, 0, seed++);
  run(200, 7, Features::Scattered, 1, seed++);

  // Refusals, with the destination after each.
  struct Fault {
    const char* what;
    bool nullSrc, nullDst, nullBuffer;
    RoiSize roi;
    int srcStep, dstStep;  // 0: the plane's own
  };
  const int w = 7, h = 4;
  const Fault faults[] = {
      {"null source", true, false, false, {w, h}, 0, 0},
      {"null destination", false, true, false, {w, h}, 0, 0},
      {"null buffer", false, false, true, {w, h}, 0, 0},
      {"width 0", false, false, false, {0, h}, 0, 0},
      {"height -1", false, false, false, {w, -1}, 0, 0},
      {"source step one short", false, false, false, {w, h}, w - 1, 0},
      {"destination step one element short", false, false, false, {w, h}, 0, 4 * (w - 1)},
      {"destination step not a whole number of floats", false, false, false, {w, h}, 0, 4 * w + 2},
      {"null buffer and width 0", false, false, true, {0, h}, 0, 0},
      {"width 0 and short step", false, false, false, {0, h}, w - 1, 0},
  };
  for (const Fault& f : faults) {
    Case c(family, "8u32f C1R refused: %s, region %dx%d", f.what, f.roi.width, f.roi.height);
    Rng rng(77);
    Plane<uint8_t> src(w, h, 1, 4);
    FillFeatures(src, rng, Features::Scattered, 20);
    Plane<float> dst(w, h, 1, 8);
    std::vector<uint8_t> buffer(4096, 0xA7);
    c.Status(rukiTrueDistanceTransform_8u32f_C1R(f.nullSrc ? nullptr : src.data(), f.srcStep ? f.srcStep : src.step(),
                                                 f.nullDst ? nullptr : dst.data(), f.dstStep ? f.dstStep : dst.step(),
                                                 f.roi, f.nullBuffer ? nullptr : buffer.data()));
    dst.Digest(c, "dst");
  }
}

// ---- Fast marching ----

// Radii: none, -0.0 (no band), tiny and subnormal bands, whole and half pixels, the largest, infinity and NaN
// (a band without end); below 0 is refused.
const float kRadii[] = {0.0f, -0.0f, 1.0f, 2.5f, 3.0f, 0.5f, 1e-5f, kDenorm, 100.0f, FLT_MAX, kInf, kNaN, 1.4142135f};

RUKD_FAMILY(FastMarching) {
  for (const RoiSize& s : kSizes) {
    Case c(family, "buffer size %dx%d", s.width, s.height);
    int size = -7;
    c.Status(rukiFastMarchingGetBufferSize_8u32f_C1R(s, &size));
    c.Scalar("size", size);
  }
  {
    Case c(family, "buffer size 3x3, null size");
    c.Status(rukiFastMarchingGetBufferSize_8u32f_C1R({3, 3}, nullptr));
  }
  const auto run = [&](int w, int h, Features kind, int percent, float radius, uint64_t seed) {
    Case c(family, "8u32f C1R %dx%d %s %d%% radius %s seed %llu", w, h, FeatureName(kind), percent,
           Show(radius).c_str(), static_cast<unsigned long long>(seed));
    Rng rng(seed);
    Plane<uint8_t> mask(w, h, 1, rng.Int(0, 5));
    FillFeatures(mask, rng, kind, percent);
    Plane<float> dst(w, h, 1, rng.Int(0, 2) * 4);
    int size = -7;
    c.Status(rukiFastMarchingGetBufferSize_8u32f_C1R(mask.size(), &size));
    c.Scalar("buffer size", size);
    const int offset = rng.Int(0, 31);
    std::vector<uint8_t> buffer(size_t(size > 0 ? size : 0) + size_t(offset) + 1, 0xC3);
    c.Status(rukiFastMarching_8u32f_C1R(mask.data(), mask.step(), dst.data(), dst.step(), mask.size(), radius,
                                        buffer.data() + offset));
    dst.Digest(c, "dst");
  };
  uint64_t seed = 3000;
  // The flags' rows are 32 wide: widths up to three of them and one.
  for (int w = 1; w <= 33; ++w, ++seed)
    run(w, 1 + w % 6, Features::Scattered, 10 + w % 5 * 15, w % 3 ? 0.0f : 2.0f, seed);
  for (int w : {63, 64, 65, 97}) run(w, 3, Features::Blobs, 0, 1.5f, seed++);
  for (float r : kRadii)
    for (int i = 0; i < 4; ++i, ++seed) {
      Rng pick(seed);
      const Kind k = i == 3 ? Kind{Features::Blobs, 0} : kKinds[(seed + 3) % kKindCount];
      const int w = pick.Int(1, 40), h = pick.Int(1, 22);
      run(w, h, k.kind, k.percent, r, seed);
    }
  for (int i = 0; i < 24; ++i, ++seed) {
    Rng pick(seed);
    const Kind& k = kKinds[i % kKindCount];
    const int w = pick.Int(1, 40), h = pick.Int(1, 22);
    const float radius = float(pick.Int(0, 12)) * 0.5f;
    run(w, h, k.kind, k.percent, radius, seed);
  }
  run(1, 1, Features::All, 0, 1.0f, seed++);
  run(1, 1, Features::None, 0, 0.0f, seed++);
  run(120, 2, Features::One, 0, 0.0f, seed++);
  run(2, 60, Features::LastRow, 0, 3.0f, seed++);

  struct Fault {
    const char* what;
    bool nullMask, nullDst, nullBuffer;
    RoiSize roi;
    int maskStep, dstStep;
    float radius;
  };
  const int w = 7, h = 4;
  const Fault faults[] = {
      {"null mask", true, false, false, {w, h}, 0, 0, 1},
      {"null destination", false, true, false, {w, h}, 0, 0, 1},
      {"null buffer", false, false, true, {w, h}, 0, 0, 1},
      {"width 0", false, false, false, {0, h}, 0, 0, 1},
      {"height -2", false, false, false, {w, -2}, 0, 0, 1},
      {"mask step one short", false, false, false, {w, h}, w - 1, 0, 1},
      {"destination step one element short", false, false, false, {w, h}, 0, 4 * (w - 1), 1},
      {"destination step not a whole number of floats", false, false, false, {w, h}, 0, 4 * w + 1, 1},
      {"radius -1", false, false, false, {w, h}, 0, 0, -1},
      {"radius below 0 by a subnormal", false, false, false, {w, h}, 0, 0, -kDenorm},
      {"radius -infinity", false, false, false, {w, h}, 0, 0, -kInf},
      {"radius -1 and short step", false, false, false, {w, h}, w - 1, 0, -1},
      {"radius -1 and null buffer", false, false, true, {w, h}, 0, 0, -1},
  };
  for (const Fault& f : faults) {
    Case c(family, "8u32f C1R refused: %s, region %dx%d, radius %s", f.what, f.roi.width, f.roi.height,
           Show(f.radius).c_str());
    Rng rng(78);
    Plane<uint8_t> mask(w, h, 1, 4);
    FillFeatures(mask, rng, Features::Scattered, 30);
    Plane<float> dst(w, h, 1, 8);
    std::vector<uint8_t> buffer(8192, 0xC3);
    c.Status(rukiFastMarching_8u32f_C1R(f.nullMask ? nullptr : mask.data(), f.maskStep ? f.maskStep : mask.step(),
                                        f.nullDst ? nullptr : dst.data(), f.dstStep ? f.dstStep : dst.step(), f.roi,
                                        f.radius, f.nullBuffer ? nullptr : buffer.data()));
    dst.Digest(c, "dst");
  }
}

}  // namespace
