// Three-channel gradients reduced to one channel: the largest channel, the channel mean or the root mean
// square of the channels.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/checks.h"
#include "core/simd.h"
#include "core/transform.h"
#include "core/vector_utils.h"
#include "detect/gradient_to_gray.h"
#include "rukcv/detect.h"

namespace ruk {

namespace {

using namespace simd;

// Four floats clamped to [0, top] (NaN to 0) and rounded to the nearest integer with ties to even. Below 2^23 a
// float's fraction is exact, so the test of the half is exact too.
inline i32x4 NearestInRange(f32x4 v, float top) {
  const f32x4 clamped = Min(As<f32x4>(As<i32x4>(v) & (v > 0.0f)), Splat<f32x4>(top));
  const i32x4 whole = Truncate(clamped);
  const f32x4 fraction = clamped - ToFloat(whole);
  const i32x4 up = (fraction > 0.5f) | ((fraction == 0.5f) & ((whole & 1) == 1));
  return whole - up;
}

}  // namespace

// Clamped to the element range, then rounded to the nearest integer with ties to even; NaN gives 0. Eight at a
// time, then one by one with the same arithmetic.
template <class T>
void ConvertVectorScaled(const float* src, T* dst, int len) {
  constexpr float kMax = float(std::numeric_limits<T>::max());
  int i = 0;
  for (; i + 8 <= len; i += 8) {
    const i32x4 low = NearestInRange(Load<f32x4>(src + i), kMax), high = NearestInRange(Load<f32x4>(src + i + 4), kMax);
    if constexpr (std::is_same_v<T, uint8_t>) {
      StoreLow(dst + i, PackUnsigned(PackSigned(low, high), i16x8{}));
    } else {
      // Signed packing saturates at 32767: the values go through it less 32768, and the top bit comes back.
      const i32x4 half = Splat<i32x4>(32768);
      Store(dst + i, As<u16x8>(PackSigned(low - half, high - half)) ^ uint16_t(0x8000));
    }
  }
  for (; i < len; ++i) {
    const float v = src[i];
    if (!(v > 0.0f)) {
      dst[i] = 0;
      continue;
    }
    const float clamped = v < kMax ? v : kMax;
    const int whole = int(clamped);
    const float fraction = clamped - float(whole);
    dst[i] = T(whole + ((fraction > 0.5f || (fraction == 0.5f && (whole & 1))) ? 1 : 0));
  }
}
template void ConvertVectorScaled<uint8_t>(const float*, uint8_t*, int);
template void ConvertVectorScaled<uint16_t>(const float*, uint16_t*, int);

template <class T>
Status ConvertVector_32f_Sfs(const float* src, T* dst, int len) {
  if (Status error = FirstError(Pointers(src, dst), Positive(len))) return error;
  ConvertVectorScaled(src, dst, len);
  return StatusOk;
}
template Status ConvertVector_32f_Sfs<uint8_t>(const float*, uint8_t*, int);
template Status ConvertVector_32f_Sfs<uint16_t>(const float*, uint16_t*, int);

namespace {

// Norm 0 of an 8u row, 32 pixels at a time. Five rounds of interleaving the first three vectors with the last
// three take 96 interleaved bytes apart into the three channels, each of 32 pixels in order; then two maxima.
void LargestChannelRow_8u(const uint8_t* src, uint8_t* dst, int width) {
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    u8x16 v[6];
    for (int k = 0; k < 6; ++k) v[k] = Load<u8x16>(src + 3 * x + 16 * k);
    for (int round = 0; round < 5; ++round) {
      const u8x16 a[6] = {v[0], v[1], v[2], v[3], v[4], v[5]};
      for (int k = 0; k < 3; ++k) {
        v[2 * k] = InterleaveLow(a[k], a[k + 3]);
        v[2 * k + 1] = InterleaveHigh(a[k], a[k + 3]);
      }
    }
    Store(dst + x, Max(Max(v[0], v[2]), v[4]));
    Store(dst + x + 16, Max(Max(v[1], v[3]), v[5]));
  }
  for (; x < width; ++x) {
    const uint8_t* p = src + 3 * x;
    dst[x] = Max(Max(p[0], p[1]), p[2]);
  }
}

}  // namespace

template <class T>
void GradientToGrayC(const T* src, int srcStep, T* dst, int dstStep, int width, int firstRow, int endRow) {
  for (int y = firstRow; y < endRow; ++y) {
    const T* s = src + std::ptrdiff_t(y) * srcStep;
    T* d = dst + std::ptrdiff_t(y) * dstStep;
    if constexpr (std::is_same_v<T, uint8_t>) {
      LargestChannelRow_8u(s, d, width);
    } else if constexpr (std::is_same_v<T, float>) {
      for (int x = 0; x < width; ++x) {
        const float a = simd::Abs(s[3 * x]), b = simd::Abs(s[3 * x + 1]), c = simd::Abs(s[3 * x + 2]);
        const float m = a < b ? b : a;
        d[x] = m < c ? c : m;
      }
    } else {
      for (int x = 0; x < width; ++x) d[x] = simd::Max(simd::Max(s[3 * x], s[3 * x + 1]), s[3 * x + 2]);
    }
  }
}

// The mean through a fixed-point third: ((sum) * 1365 + 2048) >> 12 for 8u, * 5461 + 8192 >> 14 for 16u.
template <class T>
void GradientToGrayL1(const T* src, int srcStep, T* dst, int dstStep, int width, int firstRow, int endRow) {
  for (int y = firstRow; y < endRow; ++y) {
    const T* s = src + std::ptrdiff_t(y) * srcStep;
    T* d = dst + std::ptrdiff_t(y) * dstStep;
    for (int x = 0; x < width; ++x) {
      if constexpr (std::is_same_v<T, float>) {
        d[x] = float(
            ((double(simd::Abs(s[3 * x])) + double(simd::Abs(s[3 * x + 1]))) + double(simd::Abs(s[3 * x + 2]))) / 3.0);
      } else {
        const uint32_t sum = uint32_t(s[3 * x]) + s[3 * x + 1] + s[3 * x + 2];
        d[x] = std::is_same_v<T, uint8_t> ? T((sum * 1365u + 2048u) >> 12) : T((sum * 5461u + 8192u) >> 14);
      }
    }
  }
}

namespace {

// The sums of the three squares of n pixels, ((c0^2 + c1^2) + c2^2) in double, over 3.0 and rounded to float. For
// integer pixels the double sum is the exact integer sum (below 2^53), so four pixels at a time in double lanes
// give the same bits as one at a time.
template <class T>
void MeanSquares(const T* p, float* out, int n) {
  using Lanes = std::conditional_t<std::is_same_v<T, float>, f32x4, i32x4>;
  int i = 0;
  for (; i + 4 <= n; i += 4, p += 12) {
    f64x2 low{}, high{};
    for (int c = 0; c < 3; ++c) {
      const Lanes v = {p[c], p[3 + c], p[6 + c], p[9 + c]};
      const f64x2 a = ToDoubleLow(v), b = ToDoubleHigh(v);
      low = c == 0 ? a * a : low + a * a;
      high = c == 0 ? b * b : high + b * b;
    }
    const f64x2 third = Splat<f64x2>(3.0);
    Store(out + i, ToFloat(low / third, high / third));
  }
  for (; i < n; ++i, p += 3) {
    if constexpr (std::is_same_v<T, float>) {
      const double a = p[0], b = p[1], c = p[2];
      out[i] = float(((a * a + b * b) + c * c) / 3.0);
    } else {
      const uint64_t squares = uint64_t(p[0]) * p[0] + uint64_t(p[1]) * p[1] + uint64_t(p[2]) * p[2];
      out[i] = float(double(int64_t(squares)) / 3.0);
    }
  }
}

}  // namespace

// The root mean square: the exact sum of squares over 3.0 rounded to float, its square root, and for integer
// types the nearest integer; 256 pixels at a time through a stack buffer (32f: through the destination row).
template <class T>
void GradientToGrayL2(const T* src, int srcStep, T* dst, int dstStep, int width, int firstRow, int endRow) {
  constexpr int kChunk = 256;
  for (int y = firstRow; y < endRow; ++y) {
    const T* s = src + std::ptrdiff_t(y) * srcStep;
    T* d = dst + std::ptrdiff_t(y) * dstStep;
    if constexpr (std::is_same_v<T, float>) {
      MeanSquares(s, d, width);
      SqrtVectorInPlace_32f(d, width);
    } else {
      float buffer[kChunk];
      for (int x0 = 0; x0 < width; x0 += kChunk) {
        const int n = width - x0 < kChunk ? width - x0 : kChunk;
        MeanSquares(s + 3 * x0, buffer, n);
        SqrtVectorInPlace_32f(buffer, n);
        ConvertVector_32f_Sfs(buffer, d + x0, n);
      }
    }
  }
}

namespace {

template <class T>
Status GradientColorToGray(ConstView<T, 3> src, ImageView<T> dst, int norm) {
  auto normCode = [&] { return norm < 0 || norm > 2 ? StatusBadArgument : StatusOk; };
  if (Status error = FirstError(Pointers(src, dst), Size(dst.size()), Steps(src, dst), normCode)) return error;
  const int srcElements = src.step() / int(sizeof(T)), dstElements = dst.step() / int(sizeof(T));
  using Kernel = void (*)(const T*, int, T*, int, int, int, int);
  const Kernel kernels[3] = {GradientToGrayC<T>, GradientToGrayL1<T>, GradientToGrayL2<T>};
  kernels[norm](src.data(), srcElements, dst.data(), dstElements, dst.width(), 0, dst.height());
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_GRADIENT_TO_GRAY(name, T)                                                              \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, int norm) { \
    return ruk::GradientColorToGray<T>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, norm);     \
  }

DEFINE_GRADIENT_TO_GRAY(rukiGradientColorToGray_8u_C3C1R, uint8_t)
DEFINE_GRADIENT_TO_GRAY(rukiGradientColorToGray_16u_C3C1R, uint16_t)
DEFINE_GRADIENT_TO_GRAY(rukiGradientColorToGray_32f_C3C1R, float)
