// Accumulation into a float image: Add, AddSquare, AddProduct and AddWeighted, plain and masked, and the
// weighted average of two float images.
//
// Every formula is evaluated in double and rounded to float on the store. Where the double form cannot differ
// from float arithmetic (a sum of two floats, or a square or product that is an exact float), float lanes give
// the same bits; the other forms run in double lanes.
#include <type_traits>

#include "core/checks.h"
#include "core/lanes.h"
#include "rukcv/core.h"

namespace ruk {
namespace {

using namespace simd;

// Each operation computes the new accumulator from the old one `d` and the sources; `V` is float, double, or a
// vector of either. kDouble says whether the float form would round differently.
template <class Source>
struct AddOp {
  static constexpr bool kDouble = false;
  template <class V>
  V operator()(V d, V s, V) const {
    return d + s;
  }
};
template <class Source>
struct SquareOp {
  // 8u squares are exact floats (below 2^16); 16u squares and float squares are not.
  static constexpr bool kDouble = !std::is_same_v<Source, uint8_t>;
  template <class V>
  V operator()(V d, V s, V) const {
    return d + s * s;
  }
};
template <class Source>
struct ProductOp {
  static constexpr bool kDouble = !std::is_same_v<Source, uint8_t>;
  static constexpr bool kTwoSources = true;
  template <class V>
  V operator()(V d, V s1, V s2) const {
    return d + s1 * s2;
  }
};
template <class Source>
struct WeightedOp {
  static constexpr bool kDouble = true;
  double alpha;
  template <class V>
  V operator()(V d, V s, V) const {
    if constexpr (std::is_same_v<V, double>)
      return (s - d) * alpha + d;
    else
      return (s - d) * alpha + d;
  }
};

struct Rows {
  const void* first;
  const void* second;   // the second source of AddProduct, else unused
  const uint8_t* mask;  // null when every pixel is selected
  const float* accumulator;
  float* out;
};

template <class Op, class = void>
constexpr bool kTwoSources = false;
template <class Op>
constexpr bool kTwoSources<Op, std::void_t<decltype(Op::kTwoSources)>> = Op::kTwoSources;

template <class Op>
f32x4 Apply(const Op& op, f32x4 d, f32x4 a, f32x4 b) {
  if constexpr (Op::kDouble)
    return ToFloat(op(ToDoubleLow(d), ToDoubleLow(a), ToDoubleLow(b)),
                   op(ToDoubleHigh(d), ToDoubleHigh(a), ToDoubleHigh(b)));
  else
    return op(d, a, b);
}

// Eight source values as four pairs of double lanes, each converted exactly; integers take no conversion
// instruction, which is what the double forms are bound by.
struct EightDoubles {
  f64x2 pairs[4];
};
inline EightDoubles LoadEightDoubles(const uint8_t* p) {
  const u16x8 words = WidenLow(LoadLow<u8x16>(p));
  const u32x4 low = WidenLow(words), high = WidenHigh(words);
  return {{ExactDoubleLow(low), ExactDoubleHigh(low), ExactDoubleLow(high), ExactDoubleHigh(high)}};
}
inline EightDoubles LoadEightDoubles(const uint16_t* p) {
  const u16x8 words = Load<u16x8>(p);
  const u32x4 low = WidenLow(words), high = WidenHigh(words);
  return {{ExactDoubleLow(low), ExactDoubleHigh(low), ExactDoubleLow(high), ExactDoubleHigh(high)}};
}
inline EightDoubles LoadEightDoubles(const float* p) {
  return {{LoadTwoAsDouble(p), LoadTwoAsDouble(p + 2), LoadTwoAsDouble(p + 4), LoadTwoAsDouble(p + 6)}};
}

// The double forms, eight pixels a step; returns where the row's remaining pixels start.
template <class Source, bool Masked, class Op>
int AccumulateEightInDouble(const Rows& rows, int width, const Op& shared, const Source* s1, const Source* s2) {
  const Op op = shared;  // a local copy stays in registers: the stores cannot reach it
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const EightDoubles a = LoadEightDoubles(s1 + x);
    const EightDoubles b = kTwoSources<Op> ? LoadEightDoubles(s2 + x) : a;
    const EightDoubles d = LoadEightDoubles(rows.accumulator + x);
    for (int half = 0; half < 2; ++half) {
      const int k = 2 * half;
      f32x4 result =
          ToFloat(op(d.pairs[k], a.pairs[k], b.pairs[k]), op(d.pairs[k + 1], a.pairs[k + 1], b.pairs[k + 1]));
      if constexpr (Masked)
        result = Blend(MaskFour(rows.mask + x + 4 * half), result, Load<f32x4>(rows.accumulator + x + 4 * half));
      Store(rows.out + x + 4 * half, result);
    }
  }
  return x;
}

template <class Source, bool Masked, class Op>
void AccumulateRow(const Rows& rows, int width, const Op& op) {
  const auto* s1 = static_cast<const Source*>(rows.first);
  const auto* s2 = static_cast<const Source*>(kTwoSources<Op> ? rows.second : rows.first);
  int x = 0;
  if constexpr (Op::kDouble) {
    x = AccumulateEightInDouble<Source, Masked>(rows, width, op, s1, s2);
  } else if constexpr (sizeof(Source) == 1) {
    // Sixteen pixels a step: one load of each source and of the mask.
    for (; x + 16 <= width; x += 16) {
      const Sixteen a = LoadSixteenValues(s1 + x);
      const Sixteen b = kTwoSources<Op> ? LoadSixteenValues(s2 + x) : a;
      SixteenMasks take;
      if constexpr (Masked) take = LoadSixteenMasks(rows.mask + x);
      for (int k = 0; k < 4; ++k) {
        const f32x4 d = Load<f32x4>(rows.accumulator + x + 4 * k);
        f32x4 result = Apply(op, d, a.lanes[k], b.lanes[k]);
        if constexpr (Masked) result = Blend(take.lanes[k], result, d);
        Store(rows.out + x + 4 * k, result);
      }
    }
  }
  for (; x + 4 <= width; x += 4) {
    const f32x4 d = Load<f32x4>(rows.accumulator + x);
    const f32x4 a = LoadFour(s1 + x), b = kTwoSources<Op> ? LoadFour(s2 + x) : a;
    f32x4 result = Apply(op, d, a, b);
    if constexpr (Masked) result = Blend(MaskFour(rows.mask + x), result, d);
    Store(rows.out + x, result);
  }
  for (; x < width; ++x) {
    if (Masked && rows.mask[x] == 0) {
      rows.out[x] = rows.accumulator[x];
      continue;
    }
    using Scalar = std::conditional_t<Op::kDouble, double, float>;
    rows.out[x] = float(op(Scalar(rows.accumulator[x]), Scalar(s1[x]), Scalar(s2[x])));
  }
}

// The images of one call; `second` and `mask` take part only where the operation has them.
template <class Source>
struct Accumulation {
  ConstView<Source> first;
  ConstView<Source> second;
  MaskView mask;
  ConstView<float> accumulator;
  ImageView<float> out;
  bool hasSecond = false;
  bool hasMask = false;
};

// Step tests follow the argument order, grouped by source type: 16u sources are tested for length and then for a
// whole number of elements before the mask and the accumulator.
template <class Source>
Status CheckSteps(const Accumulation<Source>& a) {
  const Status first = StepCovers(a.first), second = a.hasSecond ? StepCovers(a.second) : StatusOk;
  const Status firstWhole = StepMultiple(a.first), secondWhole = a.hasSecond ? StepMultiple(a.second) : StatusOk;
  const Status mask = a.hasMask ? StepCovers(a.mask) : StatusOk;
  const Status floats = StepsCover(a.accumulator, a.out), floatsWhole = StepsMultiple(a.accumulator, a.out);
  if constexpr (std::is_same_v<Source, uint16_t>)
    return FirstError(first, second, firstWhole, secondWhole, mask, floats, floatsWhole);
  else
    return FirstError(first, second, mask, floats, firstWhole, secondWhole, floatsWhole);
}

template <class Source, class Op>
Status Accumulate(const Accumulation<Source>& a, const Op& op) {
  const auto pointers = [&] {
    const bool missing = a.first.data() == nullptr || (a.hasSecond && a.second.data() == nullptr) ||
                         (a.hasMask && a.mask.data() == nullptr) || a.accumulator.data() == nullptr ||
                         a.out.data() == nullptr;
    return missing ? StatusNullPointer : StatusOk;
  };
  if (Status error = FirstError(pointers, Size(a.out.size()), [&] { return CheckSteps(a); })) return error;
  for (int y = 0; y < a.out.height(); ++y) {
    const Rows rows{a.first.row(y), a.hasSecond ? a.second.row(y) : nullptr, a.hasMask ? a.mask.row(y) : nullptr,
                    a.accumulator.row(y), a.out.row(y)};
    if (a.hasMask)
      AccumulateRow<Source, true>(rows, a.out.width(), op);
    else
      AccumulateRow<Source, false>(rows, a.out.width(), op);
  }
  return StatusOk;
}

// The in-place forms: the accumulator is read and written.
template <class Source>
Accumulation<Source> InPlace(const Source* src, int srcStep, const Source* src2, int src2Step, bool hasSecond,
                             const uint8_t* mask, int maskStep, bool hasMask, float* acc, int accStep, RoiSize roi) {
  return {{src, srcStep, roi},
          {src2, src2Step, roi},
          {mask, maskStep, roi},
          {acc, accStep, roi},
          {acc, accStep, roi},
          hasSecond,
          hasMask};
}

}  // namespace
}  // namespace ruk

#define DEFINE_ACCUMULATE(name, S, Op)                                                                      \
  Status RUK_CALL name(const S* pSrc, int srcStep, float* pSrcDst, int srcDstStep, RoiSize roiSize) {       \
    return ruk::Accumulate<S>(                                                                              \
        ruk::InPlace<S>(pSrc, srcStep, nullptr, 0, false, nullptr, 0, false, pSrcDst, srcDstStep, roiSize), \
        ruk::Op<S>{});                                                                                      \
  }
#define DEFINE_ACCUMULATE_MASKED(name, S, Op)                                                                          \
  Status RUK_CALL name(const S* pSrc, int srcStep, const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, \
                       RoiSize roiSize) {                                                                              \
    return ruk::Accumulate<S>(                                                                                         \
        ruk::InPlace<S>(pSrc, srcStep, nullptr, 0, false, pMask, maskStep, true, pSrcDst, srcDstStep, roiSize),        \
        ruk::Op<S>{});                                                                                                 \
  }
#define DEFINE_ADD_PRODUCT(name, S)                                                                                \
  Status RUK_CALL name(const S* pSrc1, int src1Step, const S* pSrc2, int src2Step, float* pSrcDst, int srcDstStep, \
                       RoiSize roiSize) {                                                                          \
    return ruk::Accumulate<S>(                                                                                     \
        ruk::InPlace<S>(pSrc1, src1Step, pSrc2, src2Step, true, nullptr, 0, false, pSrcDst, srcDstStep, roiSize),  \
        ruk::ProductOp<S>{});                                                                                      \
  }
#define DEFINE_ADD_PRODUCT_MASKED(name, S)                                                                             \
  Status RUK_CALL name(const S* pSrc1, int src1Step, const S* pSrc2, int src2Step, const uint8_t* pMask, int maskStep, \
                       float* pSrcDst, int srcDstStep, RoiSize roiSize) {                                              \
    return ruk::Accumulate<S>(                                                                                         \
        ruk::InPlace<S>(pSrc1, src1Step, pSrc2, src2Step, true, pMask, maskStep, true, pSrcDst, srcDstStep, roiSize),  \
        ruk::ProductOp<S>{});                                                                                          \
  }
#define DEFINE_ADD_WEIGHTED(name, S)                                                                               \
  Status RUK_CALL name(const S* pSrc, int srcStep, float* pSrcDst, int srcDstStep, RoiSize roiSize, float alpha) { \
    return ruk::Accumulate<S>(                                                                                     \
        ruk::InPlace<S>(pSrc, srcStep, nullptr, 0, false, nullptr, 0, false, pSrcDst, srcDstStep, roiSize),        \
        ruk::WeightedOp<S>{alpha});                                                                                \
  }
#define DEFINE_ADD_WEIGHTED_MASKED(name, S)                                                                            \
  Status RUK_CALL name(const S* pSrc, int srcStep, const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep, \
                       RoiSize roiSize, float alpha) {                                                                 \
    return ruk::Accumulate<S>(                                                                                         \
        ruk::InPlace<S>(pSrc, srcStep, nullptr, 0, false, pMask, maskStep, true, pSrcDst, srcDstStep, roiSize),        \
        ruk::WeightedOp<S>{alpha});                                                                                    \
  }

DEFINE_ACCUMULATE(rukiAdd_8u32f_C1IR, uint8_t, AddOp)
DEFINE_ACCUMULATE_MASKED(rukiAdd_8u32f_C1IMR, uint8_t, AddOp)
DEFINE_ACCUMULATE(rukiAdd_16u32f_C1IR, uint16_t, AddOp)
DEFINE_ACCUMULATE_MASKED(rukiAdd_16u32f_C1IMR, uint16_t, AddOp)
DEFINE_ACCUMULATE_MASKED(rukiAdd_32f_C1IMR, float, AddOp)
DEFINE_ACCUMULATE(rukiAddSquare_8u32f_C1IR, uint8_t, SquareOp)
DEFINE_ACCUMULATE_MASKED(rukiAddSquare_8u32f_C1IMR, uint8_t, SquareOp)
DEFINE_ACCUMULATE(rukiAddSquare_16u32f_C1IR, uint16_t, SquareOp)
DEFINE_ACCUMULATE_MASKED(rukiAddSquare_16u32f_C1IMR, uint16_t, SquareOp)
DEFINE_ACCUMULATE(rukiAddSquare_32f_C1IR, float, SquareOp)
DEFINE_ACCUMULATE_MASKED(rukiAddSquare_32f_C1IMR, float, SquareOp)
DEFINE_ADD_PRODUCT(rukiAddProduct_8u32f_C1IR, uint8_t)
DEFINE_ADD_PRODUCT_MASKED(rukiAddProduct_8u32f_C1IMR, uint8_t)
DEFINE_ADD_PRODUCT(rukiAddProduct_16u32f_C1IR, uint16_t)
DEFINE_ADD_PRODUCT_MASKED(rukiAddProduct_16u32f_C1IMR, uint16_t)
DEFINE_ADD_PRODUCT(rukiAddProduct_32f_C1IR, float)
DEFINE_ADD_PRODUCT_MASKED(rukiAddProduct_32f_C1IMR, float)
DEFINE_ADD_WEIGHTED(rukiAddWeighted_8u32f_C1IR, uint8_t)
DEFINE_ADD_WEIGHTED_MASKED(rukiAddWeighted_8u32f_C1IMR, uint8_t)
DEFINE_ADD_WEIGHTED(rukiAddWeighted_16u32f_C1IR, uint16_t)
DEFINE_ADD_WEIGHTED_MASKED(rukiAddWeighted_16u32f_C1IMR, uint16_t)
DEFINE_ADD_WEIGHTED(rukiAddWeighted_32f_C1IR, float)
DEFINE_ADD_WEIGHTED_MASKED(rukiAddWeighted_32f_C1IMR, float)

// The weighted average pDst = s2 + (s1 - s2) * alpha: an AddWeighted whose accumulator is the second image.
Status RUK_CALL rukiAddWeighted_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step, float* pDst,
                                        int dstStep, RoiSize roiSize, float alpha) {
  const ruk::Accumulation<float> images{{pSrc1, src1Step, roiSize}, {},    {},   {pSrc2, src2Step, roiSize},
                                        {pDst, dstStep, roiSize},   false, false};
  return ruk::Accumulate<float>(images, ruk::WeightedOp<float>{alpha});
}
