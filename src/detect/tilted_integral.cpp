// Tilted integral images: sums over upward 45-degree triangles. Row r depends only on rows r-1 and r-2, so a
// row is computed sixteen, then four columns at a time with no carry along it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "core/simd.h"
#include "detect/table_size.h"
#include "rukcv/detect.h"

namespace ruk {
namespace {

using namespace simd;

struct NoTable {};

// What a table adds for a source pixel: the pixel, or its square.
enum class Term { kPixel, kSquare };

template <Term kTerm>
inline unsigned TermOf(uint8_t s) {
  return kTerm == Term::kSquare ? unsigned(s) * s : s;
}
template <Term kTerm>
inline i32x4 TermsOf(const uint8_t* src) {
  const i32x4 pixels = LoadBytes4(src);
  if constexpr (kTerm == Term::kSquare)
    return MulAddPairs(As<i16x8>(pixels), As<i16x8>(pixels));
  else
    return pixels;
}

// Element c of row r from the two terms of its source pixels and the stored rows above. 32s wraps; 32f adds the
// five terms in double in the one order given; 64f adds the exact sum of the squares to the three values.
inline int32_t Combine(unsigned left, unsigned right, int32_t upLeft, int32_t upRight, int32_t up2) {
  return int32_t(left + right + uint32_t(upLeft) + uint32_t(upRight) - uint32_t(up2));
}
inline float Combine(unsigned left, unsigned right, float upLeft, float upRight, float up2) {
  return float((double(left) + ((double(upLeft) - double(up2)) + double(upRight))) + double(right));
}
inline double Combine(unsigned left, unsigned right, double upLeft, double upRight, double up2) {
  return double(left + right) + ((upLeft - up2) + upRight);
}
// The last column, where only the left pixel lies inside the row.
inline int32_t CombineLast(unsigned left, int32_t upLeft, int32_t upRight, int32_t up2) {
  return Combine(left, 0, upLeft, upRight, up2);
}
inline float CombineLast(unsigned left, float upLeft, float upRight, float up2) {
  return float(((double(left) + double(upLeft)) + double(upRight)) - double(up2));
}
inline double CombineLast(unsigned left, double upLeft, double upRight, double up2) {
  return ((double(left) + upLeft) + upRight) - up2;
}

// Four elements at once, the same arithmetic lane by lane.
inline void Combine4(i32x4 left, i32x4 right, const int32_t* upLeft, const int32_t* upRight, const int32_t* up2,
                     int32_t* out) {
  Store(out, As<u32x4>(left) + As<u32x4>(right) + Load<u32x4>(upLeft) + Load<u32x4>(upRight) - Load<u32x4>(up2));
}
inline void Combine4(i32x4 left, i32x4 right, const float* upLeft, const float* upRight, const float* up2, float* out) {
  const f32x4 a = Load<f32x4>(upLeft), b = Load<f32x4>(upRight), c = Load<f32x4>(up2);
  const f64x2 low = (ToDoubleLow(left) + ((ToDoubleLow(a) - ToDoubleLow(c)) + ToDoubleLow(b))) + ToDoubleLow(right);
  const f64x2 high =
      (ToDoubleHigh(left) + ((ToDoubleHigh(a) - ToDoubleHigh(c)) + ToDoubleHigh(b))) + ToDoubleHigh(right);
  Store(out, ToFloat(low, high));
}
inline void Combine4(i32x4 left, i32x4 right, const double* upLeft, const double* upRight, const double* up2,
                     double* out) {
  const i32x4 terms = left + right;  // at most 2 * 255^2
  Store(out, ToDoubleLow(terms) + ((Load<f64x2>(upLeft) - Load<f64x2>(up2)) + Load<f64x2>(upRight)));
  Store(out + 2, ToDoubleHigh(terms) + ((Load<f64x2>(upLeft + 2) - Load<f64x2>(up2 + 2)) + Load<f64x2>(upRight + 2)));
}

// Sixteen neighbouring pixels from p on, as four vectors of 32-bit lanes.
inline void Widen16(u8x16 v, i32x4 (&t)[4]) {
  const u16x8 low = WidenLow(v), high = WidenHigh(v);
  t[0] = As<i32x4>(WidenLow(low));
  t[1] = As<i32x4>(WidenHigh(low));
  t[2] = As<i32x4>(WidenLow(high));
  t[3] = As<i32x4>(WidenHigh(high));
}

// The two terms of sixteen columns c .. c+15 summed, s(c-1) + s(c) or their squares, from p = src + c - 1:
// pixel sums fit 16-bit lanes, and the squares of a pair of pixels are one multiply-add.
template <Term kTerm>
inline void PairTerms16(const uint8_t* p, i32x4 (&t)[4]) {
  const u8x16 left = Load<u8x16>(p), right = Load<u8x16>(p + 1);
  if constexpr (kTerm == Term::kSquare) {
    const i16x8 halves[2][2] = {{As<i16x8>(WidenLow(left)), As<i16x8>(WidenLow(right))},
                                {As<i16x8>(WidenHigh(left)), As<i16x8>(WidenHigh(right))}};
    for (int h = 0; h < 2; ++h) {
      const i16x8 low = InterleaveLow(halves[h][0], halves[h][1]), high = InterleaveHigh(halves[h][0], halves[h][1]);
      t[2 * h] = MulAddPairs(low, low);
      t[2 * h + 1] = MulAddPairs(high, high);
    }
  } else {
    const u16x8 low = WidenLow(left) + WidenLow(right), high = WidenHigh(left) + WidenHigh(right);
    t[0] = As<i32x4>(WidenLow(low));
    t[1] = As<i32x4>(WidenHigh(low));
    t[2] = As<i32x4>(WidenLow(high));
    t[3] = As<i32x4>(WidenHigh(high));
  }
}

// Four elements from their two terms already summed: 32s wraps in any order; 64f adds the exact integer sum
// of the squares first, as Combine4 does.
inline void CombinePairs4(i32x4 terms, const int32_t* upLeft, const int32_t* upRight, const int32_t* up2,
                          int32_t* out) {
  Store(out, As<u32x4>(terms) + Load<u32x4>(upLeft) + Load<u32x4>(upRight) - Load<u32x4>(up2));
}
inline void CombinePairs4(i32x4 terms, const double* upLeft, const double* upRight, const double* up2, double* out) {
  Store(out, ToDoubleLow(terms) + ((Load<f64x2>(upLeft) - Load<f64x2>(up2)) + Load<f64x2>(upRight)));
  Store(out + 2, ToDoubleHigh(terms) + ((Load<f64x2>(upLeft + 2) - Load<f64x2>(up2 + 2)) + Load<f64x2>(upRight + 2)));
}

// Row r of a table from source row r-2 and the stored rows r-1 (`up`) and r-2 (`up2`).
template <Term kTerm, class Out>
void TiltedRow(const uint8_t* src, int width, const Out* up, const Out* up2, Out* out) {
  out[0] = up[1];
  int c = 1;
  for (; c + 15 < width; c += 16) {              // pixels c-1 .. c+15 all lie inside the row
    if constexpr (std::is_same_v<Out, float>) {  // the float sum adds the two terms apart
      i32x4 left[4], right[4];
      Widen16(Load<u8x16>(src + c - 1), left);
      Widen16(Load<u8x16>(src + c), right);
      for (int k = 0; k < 4; ++k)
        Combine4(left[k], right[k], up + c - 1 + 4 * k, up + c + 1 + 4 * k, up2 + c + 4 * k, out + c + 4 * k);
    } else {
      i32x4 terms[4];
      PairTerms16<kTerm>(src + c - 1, terms);
      for (int k = 0; k < 4; ++k)
        CombinePairs4(terms[k], up + c - 1 + 4 * k, up + c + 1 + 4 * k, up2 + c + 4 * k, out + c + 4 * k);
    }
  }
  for (; c + 3 < width; c += 4)  // pixels c-1 .. c+3 all lie inside the row
    Combine4(TermsOf<kTerm>(src + c - 1), TermsOf<kTerm>(src + c), up + c - 1, up + c + 1, up2 + c, out + c);
  for (; c < width; ++c)
    out[c] = Combine(TermOf<kTerm>(src[c - 1]), TermOf<kTerm>(src[c]), up[c - 1], up[c + 1], up2[c]);
  out[width] = CombineLast(TermOf<kTerm>(src[width - 1]), up[width - 1], up[width + 1], up2[width]);
  out[width + 1] = up[width];
}

template <Term kTerm, class Out>
void TiltedTable(ConstView<uint8_t> src, ImageView<Out> table, Out val) {
  std::fill_n(table.row(0), table.width(), val);
  std::fill_n(table.row(1), table.width(), val);
  for (int y = 0; y < src.height(); ++y)
    TiltedRow<kTerm>(src.row(y), src.width(), table.row(y + 1), table.row(y), table.row(y + 2));
}

template <class Out, class Sqr = NoTable>
Status TiltedIntegral(ConstView<uint8_t> src, ImageView<Out> dst, Out val, ImageView<Sqr> sqr = {}, Sqr valSqr = {}) {
  constexpr bool kSquares = !std::is_same_v<Sqr, NoTable>;
  const RoiSize size = src.size();
  const RoiSize table = TableSize(size, 2);
  dst = {dst.data(), dst.step(), table};
  Status error;
  if constexpr (kSquares) {
    sqr = {sqr.data(), sqr.step(), table};
    error = FirstError(Pointers(src, dst, sqr), Size(size), Steps(src, dst, sqr));
  } else {
    error = FirstError(Pointers(src, dst), Size(size), Steps(src, dst));
  }
  if (error) return error;
  TiltedTable<Term::kPixel>(src, dst, val);
  if constexpr (kSquares) TiltedTable<Term::kSquare>(src, sqr, valSqr);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_TILTED_INTEGRAL(name, Out)                                                                    \
  Status RUK_CALL name(const uint8_t* pSrc, int srcStep, Out* pDst, int dstStep, RoiSize roiSize, Out val) { \
    return ruk::TiltedIntegral<Out>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, val);                \
  }
#define DEFINE_TILTED_SQR_INTEGRAL(name, Out, Sqr)                                                       \
  Status RUK_CALL name(const uint8_t* pSrc, int srcStep, Out* pDst, int dstStep, Sqr* pSqr, int sqrStep, \
                       RoiSize roiSize, Out val, Sqr valSqr) {                                           \
    return ruk::TiltedIntegral<Out, Sqr>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, val,        \
                                         {pSqr, sqrStep, roiSize}, valSqr);                              \
  }

DEFINE_TILTED_INTEGRAL(rukiTiltedIntegral_8u32f_C1R, float)
DEFINE_TILTED_INTEGRAL(rukiTiltedIntegral_8u32s_C1R, int32_t)
DEFINE_TILTED_SQR_INTEGRAL(rukiTiltedSqrIntegral_8u32s_C1R, int32_t, int32_t)
DEFINE_TILTED_SQR_INTEGRAL(rukiTiltedSqrIntegral_8u32s64f_C1R, int32_t, double)
DEFINE_TILTED_SQR_INTEGRAL(rukiTiltedSqrIntegral_8u32f64f_C1R, float, double)
