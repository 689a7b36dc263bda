// Lens undistortion: resampling with the radial terms, and coordinate maps with the radial and tangential terms.
//
// Everything is computed in double. The optional buffer caches the per-column terms as doubles, so a call gives
// the same bits with and without it, and no pixel needs a division.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/simd.h"
#include "core/workspace.h"
#include "rukcv/pyramid.h"

namespace ruk {
namespace {

struct Camera {
  double fx, fy, cx, cy, k1, k2, p1, p2;
};

// Three doubles per column: radial form (xn^2, (k1 + k2 xn^2) xn^2, dx), tangential form (xn, xn^2, dx).
struct ColumnTerms {
  double a, b, dx;
};

inline ColumnTerms RadialColumn(const Camera& c, int x) {
  const double dx = x - c.cx, xn = dx / c.fx, xn2 = xn * xn;
  return {xn2, (c.k1 + c.k2 * xn2) * xn2, dx};
}
inline ColumnTerms TangentialColumn(const Camera& c, int x) {
  const double dx = x - c.cx, xn = dx / c.fx;
  return {xn, xn * xn, dx};
}

// The per-column terms of a row: from the caller's buffer when there is one, else recomputed for each row.
class Columns {
 public:
  Columns(void* buffer, int width, const Camera& camera, bool tangential)
      : table_(buffer != nullptr ? AlignUp(static_cast<ColumnTerms*>(buffer), 32) : nullptr),
        camera_(camera),
        tangential_(tangential) {
    if (table_ != nullptr)
      for (int x = 0; x < width; ++x) table_[x] = Compute(x);
  }
  ColumnTerms operator[](int x) const { return table_ != nullptr ? table_[x] : Compute(x); }

 private:
  ColumnTerms Compute(int x) const { return tangential_ ? TangentialColumn(camera_, x) : RadialColumn(camera_, x); }
  ColumnTerms* table_;
  Camera camera_;
  bool tangential_;
};

ByteCount BufferBytes(int width) { return ByteCount(uint64_t(width)).RoundUp(4) * ByteCount(24) + ByteCount(32); }

// 8-bit pixels become doubles through a table: a load in place of a conversion that waits on its register.
struct ByteValues {
  double v[256];
  constexpr ByteValues() : v() {
    for (int i = 0; i < 256; ++i) v[i] = i;
  }
};
constexpr ByteValues kByteValues;

template <class T>
inline double Value(T v) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return kByteValues.v[v];
  else
    return double(v);
}

// Integer members round half up; their values never leave the type's range.
template <class T>
inline void Store(T& out, double value) {
  if constexpr (std::is_floating_point_v<T>)
    out = T(value);
  else
    out = T(int(value + 0.5));
}

constexpr Status FocalLengths(float fx, float fy) { return fx == 0 || fy == 0 ? StatusBadArgument : StatusOk; }

template <class T, int Channels>
Status UndistortRadial(ConstView<T, Channels> src, ImageView<T, Channels> dst, const Camera& camera, void* buffer) {
  if (Status error = FirstError(Pointers(src, dst), Size(dst.size()), StepsCover(src, dst), StepsMultiple(src, dst),
                                FocalLengths(float(camera.fx), float(camera.fy))))
    return error;
  const int w = dst.width(), h = dst.height();
  const Columns columns(buffer, w, camera, false);
  const double xLimit = w - 1, yLimit = h - 1;
  // Positions are formed for a run of columns first, in a loop without branches, then sampled.
  constexpr int kRun = 256;
  double sxs[kRun], sys[kRun], as[kRun], bs[kRun], dxs[kRun];
  for (int y = 0; y < h; ++y) {
    const double dy = y - camera.cy, yn = dy / camera.fy, yn2 = yn * yn;
    const double rowTerm = (camera.k1 + camera.k2 * yn2) * yn2, cross = 2 * camera.k2 * yn2;
    T* out = dst.row(y);
    for (int x0 = 0; x0 < w; x0 += kRun) {
      const int n = std::min(kRun, w - x0);
      for (int i = 0; i < n; ++i) {
        const ColumnTerms col = columns[x0 + i];
        as[i] = col.a;
        bs[i] = col.b;
        dxs[i] = col.dx;
      }
      for (int i = 0; i < n; ++i) {
        const double t = bs[i] + rowTerm + cross * as[i];
        sxs[i] = (x0 + i) + dxs[i] * t;
        sys[i] = y + dy * t;
      }
      for (int i = 0; i < n; ++i) {
        const double sx = sxs[i], sy = sys[i];
        if (!(sx >= 0 && sx < xLimit && sy >= 0 && sy < yLimit)) continue;
        const int ix = int(sx), iy = int(sy);
        const double u = sx - ix, v = sy - iy;
        const T* p0 = &src.at(ix, iy);
        const T* p1 = OffsetBytes(p0, src.step());
        T* o = out + std::ptrdiff_t(x0 + i) * Channels;
        if constexpr (Channels == 1) {
          Store(o[0], (Value(p0[0]) * (1 - v) + Value(p1[0]) * v) * (1 - u) +
                          (Value(p0[1]) * (1 - v) + Value(p1[1]) * v) * u);
        } else {
          const double w00 = (1 - u) * (1 - v), w10 = u * (1 - v), w01 = (1 - u) * v, w11 = u * v;
          double values[Channels];  // all read before any is stored: a byte store may alias the source
          // Channels 0 and 1 in the two lanes of a vector, each lane the same sum in the same order.
          const auto pair = [](const T* p) { return simd::f64x2{Value(p[0]), Value(p[1])}; };
          const simd::f64x2 sum =
              pair(p0) * w00 + pair(p0 + Channels) * w10 + pair(p1) * w01 + pair(p1 + Channels) * w11;
          simd::Store(values, sum);
          for (int c = 2; c < Channels; ++c)
            values[c] =
                Value(p0[c]) * w00 + Value(p0[c + Channels]) * w10 + Value(p1[c]) * w01 + Value(p1[c + Channels]) * w11;
          for (int c = 0; c < Channels; ++c) Store(o[c], values[c]);
        }
      }
    }
  }
  return StatusOk;
}

Status CreateMap(ImageView<float> xMap, ImageView<float> yMap, const Camera& c, void* buffer) {
  if (Status error = FirstError(Pointers(xMap, yMap), Size(xMap.size()), StepsCover(xMap, yMap),
                                StepsMultiple(xMap, yMap), FocalLengths(float(c.fx), float(c.fy))))
    return error;
  const bool tangential = c.p1 != 0 || c.p2 != 0;
  const int w = xMap.width();
  const Columns columns(buffer, w, c, tangential);
  // Column terms for a run of columns, then a loop without branches over the run.
  constexpr int kRun = 256;
  double a[kRun], b[kRun], dxs[kRun];
  for (int y = 0; y < xMap.height(); ++y) {
    const double dy = y - c.cy, yn = dy / c.fy, yn2 = yn * yn;
    for (int x0 = 0; x0 < w; x0 += kRun) {
      const int n = std::min(kRun, w - x0);
      for (int i = 0; i < n; ++i) {
        const ColumnTerms col = columns[x0 + i];
        a[i] = col.a;
        b[i] = col.b;
        dxs[i] = col.dx;
      }
      float* mx = xMap.row(y) + x0;
      float* my = yMap.row(y) + x0;
      if (!tangential) {
        const double rowTerm = (c.k1 + c.k2 * yn2) * yn2, cross = 2 * c.k2 * yn2;
        for (int i = 0; i < n; ++i) {
          const double t = b[i] + rowTerm + cross * a[i];
          mx[i] = float((x0 + i) + dxs[i] * t);
          my[i] = float(y + dy * t);
        }
      } else {
        const double rowTangent = 2 * c.p1 * yn, k1 = c.k1, k2 = c.k2, p2x2 = 2 * c.p2;
        const double fxp2 = c.fx * c.p2, fyp1 = c.fy * c.p1;
        for (int i = 0; i < n; ++i) {
          const double r2 = b[i] + yn2;
          const double t = k1 * r2 + k2 * r2 * r2 + rowTangent + p2x2 * a[i];
          mx[i] = float((x0 + i) + dxs[i] * t + fxp2 * r2);
          my[i] = float(y + dy * t + fyp1 * r2);
        }
      }
    }
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiUndistortGetSize(RoiSize roiSize, int* pBufSize) {
  using namespace ruk;
  if (Status error = FirstError(Pointers(pBufSize), Size(roiSize))) return error;
  return ReportSize(BufferBytes(roiSize.width), pBufSize);
}

Status RUK_CALL rukiCreateMapCameraUndistort_32f_C1R(float* xMap, int xMapStep, float* yMap, int yMapStep,
                                                     RoiSize roiSize, float fx, float fy, float cx, float cy, float k1,
                                                     float k2, float p1, float p2, uint8_t* pBuffer) {
  return ruk::CreateMap({xMap, xMapStep, roiSize}, {yMap, yMapStep, roiSize}, {fx, fy, cx, cy, k1, k2, p1, p2},
                        pBuffer);
}

#define DEFINE_UNDISTORT_RADIAL(name, T, channels)                                                            \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, float fx, float fy, \
                       float cx, float cy, float k1, float k2, uint8_t* pBuffer) {                            \
    return ruk::UndistortRadial<T, channels>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize},              \
                                             {fx, fy, cx, cy, k1, k2, 0, 0}, pBuffer);                        \
  }

DEFINE_UNDISTORT_RADIAL(rukiUndistortRadial_8u_C1R, uint8_t, 1)
DEFINE_UNDISTORT_RADIAL(rukiUndistortRadial_8u_C3R, uint8_t, 3)
DEFINE_UNDISTORT_RADIAL(rukiUndistortRadial_16u_C1R, uint16_t, 1)
DEFINE_UNDISTORT_RADIAL(rukiUndistortRadial_16u_C3R, uint16_t, 3)
DEFINE_UNDISTORT_RADIAL(rukiUndistortRadial_32f_C1R, float, 1)
DEFINE_UNDISTORT_RADIAL(rukiUndistortRadial_32f_C3R, float, 3)
