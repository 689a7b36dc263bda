// Window standard deviations read from an integral and a squared integral image: four corners each, for an
// upright window or one turned by 45 degrees.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "core/simd.h"
#include "rukcv/detect.h"

namespace ruk {
namespace {

using namespace simd;

// The four corners of a window, as byte offsets of a row-and-column position from the result pixel's element:
// the sum is ((corner[0] - corner[1]) - corner[2]) + corner[3].
struct Corners {
  std::ptrdiff_t bytes[4];
};
struct Position {
  int64_t row, column;
};

Corners CornersAt(const Position (&at)[4], int step, int elementSize) {
  Corners corners;
  for (int k = 0; k < 4; ++k) corners.bytes[k] = std::ptrdiff_t(at[k].row * step + at[k].column * elementSize);
  return corners;
}

// Upright: bottom-right, top-right, bottom-left, top-left. Tilted: top, right, left, bottom.
void UprightPositions(Rect rect, Position (&at)[4]) {
  const int64_t top = rect.y, left = rect.x, bottom = top + rect.height, right = left + rect.width;
  at[0] = {bottom, right};
  at[1] = {top, right};
  at[2] = {bottom, left};
  at[3] = {top, left};
}
void TiltedPositions(Rect rect, Position (&at)[4]) {
  const int64_t row = int64_t(rect.x) + rect.y, column = int64_t(rect.x) - rect.y;
  at[0] = {row, column};
  at[1] = {row + rect.width, column + rect.width};
  at[2] = {row + rect.height, column - rect.height};
  at[3] = {row + rect.width + rect.height, column + rect.width - rect.height};
}

template <class T>
T At(const T* base, std::ptrdiff_t bytes) {
  T value;
  std::memcpy(&value, OffsetBytes(base, bytes), sizeof value);
  return value;
}

// The window sum of one pixel: 32s tables combine with wrapping and give the signed result.
template <class T>
double WindowSum(const T* base, const Corners& c) {
  if constexpr (std::is_same_v<T, int32_t>) {
    const uint32_t sum = uint32_t(At(base, c.bytes[0])) - uint32_t(At(base, c.bytes[1])) -
                         uint32_t(At(base, c.bytes[2])) + uint32_t(At(base, c.bytes[3]));
    return double(int32_t(sum));
  } else {
    return ((double(At(base, c.bytes[0])) - double(At(base, c.bytes[1]))) - double(At(base, c.bytes[2]))) +
           double(At(base, c.bytes[3]));
  }
}

// Two neighbouring pixels' window sums, the same arithmetic lane by lane.
template <class T>
f64x2 LoadPair(const T* p) {
  if constexpr (std::is_same_v<T, double>) {
    return Load<f64x2>(p);
  } else {
    if constexpr (std::is_same_v<T, float>)
      return ToDoubleLow(LoadLow<f32x4>(p));
    else
      return ToDoubleLow(LoadLow<i32x4>(p));
  }
}
template <class T>
f64x2 WindowSums(const T* base, const Corners& c) {
  if constexpr (std::is_same_v<T, int32_t>) {
    auto pair = [&](int k) { return LoadLow<u32x4>(OffsetBytes(base, c.bytes[k])); };
    return ToDoubleLow(As<i32x4>(pair(0) - pair(1) - pair(2) + pair(3)));
  } else {
    return ((LoadPair(OffsetBytes(base, c.bytes[0])) - LoadPair(OffsetBytes(base, c.bytes[1]))) -
            LoadPair(OffsetBytes(base, c.bytes[2]))) +
           LoadPair(OffsetBytes(base, c.bytes[3]));
  }
}

// How the window's pixel count n enters the mean: one member multiplies by 1/n in double, the others divide by
// n held as a float or a double.
struct Divisor {
  double value;
  bool reciprocal;
};

template <class V>
V Deviation(V sum, V squares, Divisor n) {
  // n is a positive pixel count or its reciprocal; it is set into the lanes as it stands.
  V divisor;
  if constexpr (std::is_same_v<V, double>)
    divisor = n.value;
  else
    divisor = Splat<V>(n.value);
  const V mean = n.reciprocal ? sum * divisor : sum / divisor;
  V var = (n.reciprocal ? squares * divisor : squares / divisor) - mean * mean;
  var = var < 0.0 ? V{} : var;  // a NaN stays
  if constexpr (std::is_same_v<V, double>)
    return std::sqrt(var);
  else
    return Sqrt(var);
}

// sd * f + 0.5 truncated, saturated to the 32-bit range; NaN (an infinite factor times 0) gives 0.
int32_t ScaledResult(double sd, float factor) {
  const double scaled = sd * double(factor) + 0.5;
  if (!(scaled < 2147483648.0)) return scaled >= 2147483648.0 ? INT32_MAX : 0;
  return int32_t(scaled);
}

template <class Out>
struct ResultPolicy {
  float factor = 1.0f;
  Out operator()(double sd) const {
    if constexpr (std::is_same_v<Out, float>)
      return float(sd);
    else
      return ScaledResult(sd, factor);
  }
};

template <class Src, class Sqr, class Out>
void DeviationRow(const Src* src, const Sqr* sqr, Out* dst, int width, const Corners& s, const Corners& q, Divisor n,
                  ResultPolicy<Out> result) {
  int j = 0;
  for (; j + 4 <= width; j += 4) {
    const f64x2 low = Deviation(WindowSums(src + j, s), WindowSums(sqr + j, q), n);
    const f64x2 high = Deviation(WindowSums(src + j + 2, s), WindowSums(sqr + j + 2, q), n);
    if constexpr (std::is_same_v<Out, float>) {
      Store(dst + j, ToFloat(low, high));
    } else {
      const double sd[4] = {low[0], low[1], high[0], high[1]};
      for (int k = 0; k < 4; ++k) dst[j + k] = result(sd[k]);
    }
  }
  for (; j < width; ++j) dst[j] = result(Deviation(WindowSum(src + j, s), WindowSum(sqr + j, q), n));
}

enum class Window { kUpright, kTilted };

template <Window kWindow, class Src, class Sqr, class Out>
Status RectStdDev(ConstView<Src> src, ConstView<Sqr> sqr, ImageView<Out> dst, Rect rect, Divisor n,
                  ResultPolicy<Out> result = {}) {
  const RoiSize size = dst.size();
  // The widest row a window reads, formed without overflow.
  const int64_t reach = kWindow == Window::kUpright
                            ? int64_t(rect.x) + size.width + rect.width
                            : int64_t(rect.x) + rect.y + rect.width + rect.height + size.width - 1;
  auto steps = [&] {
    if (Status e = FirstError(StepCovers(src.step(), reach * int64_t(sizeof(Src))), StepCovers(dst),
                              StepCovers(sqr.step(), reach * int64_t(sizeof(Sqr)))))
      return e;
    return FirstError(StepMultiple(src), StepMultiple(dst), StepMultiple(sqr));
  };
  auto window = [&] {
    return rect.x < 0 || rect.y < 0 || rect.width < 1 || rect.height < 1 ? StatusBadSize : StatusOk;
  };
  if (Status error = FirstError(Pointers(src, dst, sqr), Size(size), steps, window)) return error;
  Position at[4];
  if constexpr (kWindow == Window::kUpright)
    UprightPositions(rect, at);
  else
    TiltedPositions(rect, at);
  const Corners s = CornersAt(at, src.step(), sizeof(Src)), q = CornersAt(at, sqr.step(), sizeof(Sqr));
  for (int r = 0; r < size.height; ++r) DeviationRow(src.row(r), sqr.row(r), dst.row(r), size.width, s, q, n, result);
  return StatusOk;
}

// A window that the checks refuse counts no pixels (its sides' product could pass 2^63).
int64_t PixelCount(Rect rect, Window window) {
  if (rect.width < 1 || rect.height < 1) return 0;
  return int64_t(rect.width) * rect.height * (window == Window::kTilted ? 2 : 1);
}
Divisor AsFloat(Rect rect, Window window) { return {double(float(PixelCount(rect, window))), false}; }

// 2^-scaleFactor as a float; beyond the float range it is 0 or infinity.
float ScaleOf(int scaleFactor) {
  const int clamped = scaleFactor < -1000 ? -1000 : scaleFactor > 1000 ? 1000 : scaleFactor;
  return std::ldexp(1.0f, -clamped);
}

}  // namespace
}  // namespace ruk

using ruk::Window;

Status RUK_CALL rukiRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr, int sqrStep, float* pDst,
                                       int dstStep, RoiSize roiSize, Rect rect) {
  const ruk::Divisor n = {1.0 / double(ruk::PixelCount(rect, Window::kUpright)), true};
  return ruk::RectStdDev<Window::kUpright>(ruk::ConstView<float>{pSrc, srcStep, roiSize},
                                           ruk::ConstView<double>{pSqr, sqrStep, roiSize},
                                           ruk::ImageView<float>{pDst, dstStep, roiSize}, rect, n);
}

Status RUK_CALL rukiTiltedRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr, int sqrStep,
                                             float* pDst, int dstStep, RoiSize roiSize, Rect rect) {
  const ruk::Divisor n = {double(ruk::PixelCount(rect, Window::kTilted)), false};
  return ruk::RectStdDev<Window::kTilted>(ruk::ConstView<float>{pSrc, srcStep, roiSize},
                                          ruk::ConstView<double>{pSqr, sqrStep, roiSize},
                                          ruk::ImageView<float>{pDst, dstStep, roiSize}, rect, n);
}

#define DEFINE_RECT_STD_DEV_32S32F(name, window)                                                                     \
  Status RUK_CALL name(const int32_t* pSrc, int srcStep, const double* pSqr, int sqrStep, float* pDst, int dstStep,  \
                       RoiSize roiSize, Rect rect) {                                                                 \
    return ruk::RectStdDev<window>(ruk::ConstView<int32_t>{pSrc, srcStep, roiSize},                                  \
                                   ruk::ConstView<double>{pSqr, sqrStep, roiSize},                                   \
                                   ruk::ImageView<float>{pDst, dstStep, roiSize}, rect, ruk::AsFloat(rect, window)); \
  }
#define DEFINE_RECT_STD_DEV_32S_SFS(name, window)                                                                      \
  Status RUK_CALL name(const int32_t* pSrc, int srcStep, const int32_t* pSqr, int sqrStep, int32_t* pDst, int dstStep, \
                       RoiSize roiSize, Rect rect, int scaleFactor) {                                                  \
    return ruk::RectStdDev<window>(ruk::ConstView<int32_t>{pSrc, srcStep, roiSize},                                    \
                                   ruk::ConstView<int32_t>{pSqr, sqrStep, roiSize},                                    \
                                   ruk::ImageView<int32_t>{pDst, dstStep, roiSize}, rect, ruk::AsFloat(rect, window),  \
                                   {ruk::ScaleOf(scaleFactor)});                                                       \
  }

DEFINE_RECT_STD_DEV_32S32F(rukiRectStdDev_32s32f_C1R, Window::kUpright)
DEFINE_RECT_STD_DEV_32S32F(rukiTiltedRectStdDev_32s32f_C1R, Window::kTilted)
DEFINE_RECT_STD_DEV_32S_SFS(rukiRectStdDev_32s_C1RSfs, Window::kUpright)
DEFINE_RECT_STD_DEV_32S_SFS(rukiTiltedRectStdDev_32s_C1RSfs, Window::kTilted)
