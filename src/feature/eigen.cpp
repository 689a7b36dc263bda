// Eigenvalues and eigenvectors, and the minimum eigenvalue, of the local structure matrix: two derivative planes,
// three product planes, the low-pass mean of each product plane in place, and a per-pixel solve.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "core/border.h"
#include "core/byte_count.h"
#include "core/checks.h"
#include "core/image_view.h"
#include "core/simd.h"
#include "core/workspace.h"
#include "feature/derivative.h"
#include "feature/eigen_bands.h"
#include "feature/eigen_solve.h"
#include "rukcv/feature.h"
#include "rukcv/filter.h"

namespace ruk {
namespace {

// The six-float record (l1, l2, x1, y1, x2, y2) of one scaled matrix [a b; b c]; a degenerate pixel gets six
// zeros.
void SolvePixel(float a, float b, float c, int sign, float* out) {
  const double d = (double(a) - c) * (double(a) - c) + 4.0 * b * double(b);
  const float sum = a + c;
  const float l1 = float((double(sum) + std::sqrt(d)) * 0.5), l2 = float((double(sum) - std::sqrt(d)) * 0.5);
  // A NaN fails every comparison, so it reaches the general case.
  const bool unordered = std::isnan(a) || std::isnan(c);
  const float t = unordered ? NAN : 0.01f * (a > c ? a : c);
  const float m = a < c ? a : c;
  if (t > m || double(a) * c - double(b) * b < t) {
    ZeroFill_32s(reinterpret_cast<int32_t*>(out), 6);
    return;
  }
  if (std::fabs(b) < t) {
    const bool first = a >= c;
    const float record[6] = {
        l1, l2, first ? 1.0f : 0.0f, first ? 0.0f : 1.0f, first ? 0.0f : 1.0f, first ? 1.0f : 0.0f};
    std::copy_n(record, 6, out);
    return;
  }
  const float v = float(sign) * b, u1 = l1 - a, u2 = l2 - a;
  const double r1 = std::max(std::sqrt(double(u1) * u1 + double(v) * v), double(FLT_EPSILON));
  const double r2 = std::max(std::sqrt(double(u2) * u2 + double(v) * v), double(FLT_EPSILON));
  const float record[6] = {l1, l2, float(v / r1), float(u1 / r1), float(v / r2), float(u2 / r2)};
  std::copy_n(record, 6, out);
}

// SolvePixel on four neighbouring pixels: every case is computed in every lane, float work in float lanes and
// double work in pairs of double lanes, and each lane keeps its own case's record.
void SolveFour(simd::f32x4 a, simd::f32x4 b, simd::f32x4 c, int sign, float* out) {
  using namespace simd;
  using Halves = f64x2[2];
  const auto widen = [](f32x4 v, Halves& h) { h[0] = ToDoubleLow(v), h[1] = ToDoubleHigh(v); };
  const auto narrow = [](const Halves& h) { return ToFloat(h[0], h[1]); };
  Halves ad, bd, cd;
  widen(a, ad), widen(b, bd), widen(c, cd);
  const f32x4 sum = a + c;
  Halves sd, root, high, low;
  widen(sum, sd);
  for (int k = 0; k < 2; ++k) {
    root[k] = Sqrt((ad[k] - cd[k]) * (ad[k] - cd[k]) + 4.0 * bd[k] * bd[k]);
    high[k] = (sd[k] + root[k]) * 0.5;
    low[k] = (sd[k] - root[k]) * 0.5;
  }
  const f32x4 l1 = narrow(high), l2 = narrow(low);
  const i32x4 unordered = Unordered(a, c);                            // a or c is a NaN
  const f32x4 t = unordered ? Splat<f32x4>(NAN) : 0.01f * Max(a, c);  // Max and Min keep the scalar tests' lanes
  const f32x4 m = Min(a, c);
  Halves td;
  widen(t, td);
  // The determinant test in double lanes, its masks gathered into the four float lanes.
  const auto belowLow = ad[0] * cd[0] - bd[0] * bd[0] < td[0], belowHigh = ad[1] * cd[1] - bd[1] * bd[1] < td[1];
  const i32x4 zero = As<i32x4>(t > m) | NarrowMasks(As<i64x2>(belowLow), As<i64x2>(belowHigh));
  const i32x4 axis = As<i32x4>(Abs(b) < t), first = As<i32x4>(a >= c);
  const f32x4 v = float(sign) * b, u1 = l1 - a, u2 = l2 - a;
  Halves vd, u1d, u2d, x1, y1, x2, y2;
  widen(v, vd), widen(u1, u1d), widen(u2, u2d);
  const f64x2 epsilon = Splat<f64x2>(double(FLT_EPSILON));
  for (int k = 0; k < 2; ++k) {
    const f64x2 s1 = Sqrt(u1d[k] * u1d[k] + vd[k] * vd[k]), s2 = Sqrt(u2d[k] * u2d[k] + vd[k] * vd[k]);
    const f64x2 r1 = s1 < epsilon ? epsilon : s1, r2 = s2 < epsilon ? epsilon : s2;
    x1[k] = vd[k] / r1, y1[k] = u1d[k] / r1, x2[k] = vd[k] / r2, y2[k] = u2d[k] / r2;
  }
  const f32x4 one = Splat<f32x4>(1.0f), none{};
  const auto pick = [&](f32x4 general, f32x4 onAxis) { return zero != 0 ? none : axis != 0 ? onAxis : general; };
  const f32x4 record[6] = {pick(l1, l1),
                           pick(l2, l2),
                           pick(narrow(x1), first != 0 ? one : none),
                           pick(narrow(y1), first != 0 ? none : one),
                           pick(narrow(x2), first != 0 ? none : one),
                           pick(narrow(y2), first != 0 ? one : none)};
  for (int lane = 0; lane < 4; ++lane)
    for (int k = 0; k < 6; ++k) out[6 * lane + k] = record[k][lane];
}

}  // namespace

int EigenSolve2x2_32f(const float* pSumXX, const float* pSumYY, const float* pSumXY, int planeStep, float* pDst,
                      int dstStep, int width, int height, float scale, int sign) {
  for (int y = 0; y < height; ++y) {
    const float* xx = OffsetBytes(pSumXX, ptrdiff_t(y) * planeStep);
    const float* yy = OffsetBytes(pSumYY, ptrdiff_t(y) * planeStep);
    const float* xy = OffsetBytes(pSumXY, ptrdiff_t(y) * planeStep);
    float* out = OffsetBytes(pDst, ptrdiff_t(y) * dstStep);
    int x = 0;
    for (; x + 4 <= width; x += 4)
      SolveFour(simd::Load<simd::f32x4>(xx + x) * scale, simd::Load<simd::f32x4>(xy + x) * scale,
                simd::Load<simd::f32x4>(yy + x) * scale, sign, out + 6 * x);
    for (; x < width; ++x) SolvePixel(xx[x] * scale, xy[x] * scale, yy[x] * scale, sign, out + 6 * x);
  }
  return 0;
}

namespace {

constexpr int kSolveFloats = 6;
// The bytes of planes, source and result rows that one band of rows may touch.
constexpr int64_t kBandBytes = int64_t(1) << 20;

struct EigenKernel {
  int sign;
  float extra;  // 0 for none
};

ByteCount A16(int width) { return ByteCount((uint64_t(width) + 15) & ~uint64_t(15)); }

Status EigenSize(RoiSize roi, int aperture, int window, bool bytes, int* out) {
  if (out == nullptr) return StatusNullPointer;
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (aperture != 3 && aperture != 5) return StatusBadSize;
  if (window != 3 && window != 5) return StatusBadSize;
  int derivatives = 0, lowpass = 0;
  if (Status error = DerivFilterBorderGetBufferSize(roi.width, roi.height, aperture * 11, bytes ? 1 : 13,
                                                    bytes ? 7 : 13, 1, &derivatives))
    return error;
  if (Status error = rukiFilterLowpassGetBufferSize_32f_C1R(roi, window * 11, &lowpass)) return error;
  const ByteCount planes = ByteCount(bytes ? 16 : 20) * A16(roi.width) * ByteCount(uint64_t(roi.height));
  return ReportSize(planes + ByteCount(uint64_t(std::max(derivatives, lowpass))) + ByteCount(224), out);
}

}  // namespace

int EigenBandRows(int width, int height, bool bytes, bool vectors) {
  const int64_t pixelBytes = (bytes ? 1 + 2 * 2 : 4 + 2 * 4) + 12 + (vectors ? 4 * kSolveFloats : 4);
  return int(std::min<int64_t>(std::max<int64_t>(kBandBytes / (int64_t(width) * pixelBytes), 8), height));
}

namespace {

template <class Src, bool Vectors>
Status Eigen(ConstView<Src> src, ImageView<float> dst, int kernelCode, int aperture, int window, bool bordered,
             int borderType, Src borderValue, uint8_t* buffer) {
  constexpr bool kFloat = std::is_same_v<Src, float>;
  using Grad = std::conditional_t<kFloat, float, int16_t>;
  const int w = dst.width(), h = dst.height();
  if (Status error = FirstError(Pointers(src, dst, buffer), Size(dst.size()))) return error;
  const int64_t dstRow = int64_t(w) * (Vectors ? 4 * kSolveFloats : 4);
  if (src.step() < src.rowBytes() || dst.step() < dstRow) return StatusBadStep;
  if ((kFloat && src.step() % 4 != 0) || dst.step() % 4 != 0) return StatusStepNotMultiple;
  if (kernelCode < 0 || kernelCode > 2) return StatusBadArgument;
  if (!(aperture == 3 || (aperture == 5 && kernelCode != 1))) return StatusBadSize;
  if (window != 3 && window != 5) return StatusBadSize;
  if (bordered && (borderType & 15) != BorderConst && (borderType & 15) != BorderReplicate) return StatusBadBorder;

  // The planes, each from a 32-byte boundary; the filters' scratch right after the last.
  const ptrdiff_t pitch = ptrdiff_t(A16(w).value());
  unsigned char* cursor = AlignUp(buffer, 32);
  const auto plane = [&](size_t element) {
    unsigned char* start = AlignUp(cursor, 32);
    cursor = start + size_t(pitch) * size_t(h) * element;
    return start;
  };
  auto* ix = reinterpret_cast<Grad*>(plane(sizeof(Grad)));
  auto* iy = reinterpret_cast<Grad*>(plane(sizeof(Grad)));
  float* products[3];
  for (float*& p : products) p = reinterpret_cast<float*>(plane(4));
  void* scratch = cursor;
  const int gradStep = int(pitch * ptrdiff_t(sizeof(Grad))), floatStep = int(pitch * 4);

  const int word = bordered ? borderType : BorderReplicate;
  const Src value = bordered ? borderValue : Src(0);
  // The product planes hold nothing beyond the region: they take the border kind on every side.
  const int planeWord = bordered ? (borderType & 15) : BorderReplicate;
  const float planeValue = bordered ? float(borderValue) : 0.0f;
  float scale = float(1.0 / double(255 << (2 * aperture - 2)));
  if (kernelCode == 1) scale = scale * 0.6125f;

  // The region goes in bands of rows small enough to stay in cache from the derivatives to the solve. A band's
  // filters read the rows beside it from memory, where the planes hold what a pass over the whole region would
  // read there, so every band gives the whole pass's bits: the derivatives run ahead by the window's reach, and
  // the products of the rows above a band are formed again, since the band before filtered them in place. A
  // destination that shares bytes with the source goes in one band, so that every source row is read before the
  // first result is written.
  const int reach = window / 2;
  const auto span = [&](const void* first, int step, int64_t bytes) {
    const uintptr_t start = AddressValue(first);
    return std::pair<uintptr_t, uintptr_t>{start, start + uintptr_t(int64_t(h - 1) * step + bytes)};
  };
  const auto [srcStart, srcEnd] = span(src.data(), src.step(), src.rowBytes());
  const auto [dstStart, dstEnd] = span(dst.data(), dst.step(), dstRow);
  const bool shared = srcStart < dstEnd && dstStart < srcEnd;
  const int band = shared ? h : EigenBandRows(w, h, !kFloat, Vectors);
  const int mask = aperture * 11;
  const int kernel = kernelCode;
  int derived = 0;  // the derivatives of rows before it are in place
  for (int y0 = 0, y1 = 0; y0 < h; y0 = y1) {
    y1 = std::min(h, y0 + band);
    // The means of a band's last rows read `reach` product rows below them; a band whose means would pass the
    // region's last row takes the region to its end.
    if (y1 < h && y1 + reach > h) y1 = h;
    // The derivatives of a band's last rows read aperture / 2 rows below them from memory; where those would pass
    // the region's last row, the band derives to the end under the caller's own rule.
    int through = std::min(h, y1 + reach);
    if (through < h && through + aperture / 2 > h) through = h;
    if (through > derived) {
      const int bandWord = word | (derived > 0 ? int(Side::Top) : 0) | (through < h ? int(Side::Bottom) : 0);
      const Src* from = src.row(derived);
      Grad* gx = ix + derived * pitch;
      Grad* gy = iy + derived * pitch;
      const int rows = through - derived;
      Status status;
      if constexpr (kFloat) {
        using Filter = Status (*)(const float*, int, float*, int, int, int, int, int, float, void*);
        const Filter xs[3] = {DerivFilterBorderSobelNegX_32f_C1R, DerivFilterBorderScharrX_32f_C1R,
                              DerivFilterBorderSobelX_32f_C1R};
        const Filter ys[3] = {DerivFilterBorderSobelY_32f_C1R, DerivFilterBorderScharrY_32f_C1R,
                              DerivFilterBorderSobelY_32f_C1R};
        status = xs[kernel](from, src.step(), gx, gradStep, w, rows, mask, bandWord, value, scratch);
        if (status == StatusOk)
          status = ys[kernel](from, src.step(), gy, gradStep, w, rows, mask, bandWord, value, scratch);
      } else {
        using Filter = Status (*)(const uint8_t*, int, int16_t*, int, int, int, int, int, int, void*);
        const Filter xs[3] = {DerivFilterBorderSobelNegX_8u16s_C1R, DerivFilterBorderScharrX_8u16s_C1R,
                              DerivFilterBorderSobelX_8u16s_C1R};
        const Filter ys[3] = {DerivFilterBorderSobelY_8u16s_C1R, DerivFilterBorderScharrY_8u16s_C1R,
                              DerivFilterBorderSobelY_8u16s_C1R};
        status = xs[kernel](from, src.step(), gx, gradStep, w, rows, mask, bandWord, value, scratch);
        if (status == StatusOk)
          status = ys[kernel](from, src.step(), gy, gradStep, w, rows, mask, bandWord, value, scratch);
      }
      // Every band's calls take the first's arguments but for rows and side flags, so only the first can refuse.
      if (status != StatusOk) return status;
      derived = through;
    }
    for (int y = std::max(0, y0 - reach); y < through; ++y) {
      const Grad* gx = ix + y * pitch;
      const Grad* gy = iy + y * pitch;
      float* xx = products[0] + y * pitch;
      float* xy = products[1] + y * pitch;
      float* yy = products[2] + y * pitch;
      for (int x = 0; x < w; ++x) {
        if constexpr (kFloat) {
          xx[x] = gx[x] * gx[x], xy[x] = gx[x] * gy[x], yy[x] = gy[x] * gy[x];
        } else {
          xx[x] = float(int32_t(gx[x]) * gx[x]), xy[x] = float(int32_t(gx[x]) * gy[x]);
          yy[x] = float(int32_t(gy[x]) * gy[x]);
        }
      }
    }
    const int bandPlaneWord = planeWord | (y0 > 0 ? int(Side::Top) : 0) | (y1 < h ? int(Side::Bottom) : 0);
    for (float* p : products) {
      float* rows = p + y0 * pitch;
      const Status status = rukiFilterLowpassBorder_32f_C1R(rows, floatStep, rows, floatStep, {w, y1 - y0}, window * 11,
                                                            bandPlaneWord, planeValue, static_cast<uint8_t*>(scratch));
      if (status != StatusOk) return status;
    }
    const ptrdiff_t first = y0 * pitch;
    if constexpr (Vectors) {
      EigenSolve2x2_32f(products[0] + first, products[2] + first, products[1] + first, floatStep, dst.row(y0),
                        dst.step(), w, y1 - y0, scale, kernelCode == 1 ? 1 : -1);
    } else {
      const double half = float(scale * 0.5f);
      for (int y = y0; y < y1; ++y) {
        const float* a = products[0] + y * pitch;
        const float* b = products[1] + y * pitch;
        const float* c = products[2] + y * pitch;
        float* out = dst.row(y);
        for (int x = 0; x < w; ++x) {
          const double A = a[x], B = b[x], C = c[x];
          out[x] = float(((A - std::sqrt((A - C) * (A - C) + 4.0 * B * B)) + C) * half);
        }
      }
    }
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

using ruk::Eigen;

#define DEFINE_EIGEN(name, Src, vectors)                                                                        \
  Status RUK_CALL name(const Src* pSrc, int srcStep, float* pDst, int dstStep, RoiSize roiSize, int kernelCode, \
                       int apertureSize, int avgWindow, uint8_t* pBuffer) {                                     \
    return Eigen<Src, vectors>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, kernelCode, apertureSize,    \
                               avgWindow, false, 0, Src(0), pBuffer);                                           \
  }
#define DEFINE_EIGEN_BORDER(name, Src, vectors)                                                                 \
  Status RUK_CALL name(const Src* pSrc, int srcStep, float* pDst, int dstStep, RoiSize roiSize, int kernelCode, \
                       int apertureSize, int avgWindow, int borderType, Src borderValue, uint8_t* pBuffer) {    \
    return Eigen<Src, vectors>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, kernelCode, apertureSize,    \
                               avgWindow, true, borderType, borderValue, pBuffer);                              \
  }

DEFINE_EIGEN(rukiEigenValsVecs_32f_C1R, float, true)
DEFINE_EIGEN(rukiEigenValsVecs_8u32f_C1R, uint8_t, true)
DEFINE_EIGEN(rukiMinEigenVal_32f_C1R, float, false)
DEFINE_EIGEN(rukiMinEigenVal_8u32f_C1R, uint8_t, false)
DEFINE_EIGEN_BORDER(rukiEigenValsVecsBorder_32f_C1R, float, true)
DEFINE_EIGEN_BORDER(rukiEigenValsVecsBorder_8u32f_C1R, uint8_t, true)
DEFINE_EIGEN_BORDER(rukiMinEigenValBorder_32f_C1R, float, false)
DEFINE_EIGEN_BORDER(rukiMinEigenValBorder_8u32f_C1R, uint8_t, false)

Status RUK_CALL rukiEigenValsVecsGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                       int* pBufferSize) {
  return ruk::EigenSize(roiSize, apertureSize, avgWindow, false, pBufferSize);
}
Status RUK_CALL rukiMinEigenValGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                     int* pBufferSize) {
  return ruk::EigenSize(roiSize, apertureSize, avgWindow, false, pBufferSize);
}
Status RUK_CALL rukiEigenValsVecsGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                         int* pBufferSize) {
  return ruk::EigenSize(roiSize, apertureSize, avgWindow, true, pBufferSize);
}
Status RUK_CALL rukiMinEigenValGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                       int* pBufferSize) {
  return ruk::EigenSize(roiSize, apertureSize, avgWindow, true, pBufferSize);
}
