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

// Takes interleaved three-channel pixels apart: each round interleaves the first three vectors with the last
// three, and log2(lanes) + 1 rounds leave the three channels, each of twice a vector's pixels in order, in
// v[0..1], v[2..3] and v[4..5].
template <class V>
void Deinterleave3(const void* src, V (&v)[6]) {
  constexpr int kRounds = kLanes<V> == 16 ? 5 : 4;
  for (int k = 0; k < 6; ++k) v[k] = Load<V>(static_cast<const uint8_t*>(src) + 16 * k);
  for (int round = 0; round < kRounds; ++round) {
    const V a[6] = {v[0], v[1], v[2], v[3], v[4], v[5]};
    for (int k = 0; k < 3; ++k) {
      v[2 * k] = InterleaveLow(a[k], a[k + 3]);
      v[2 * k + 1] = InterleaveHigh(a[k], a[k + 3]);
    }
  }
}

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

// The fixed-point third of eight 8u channel sums (at most 765): (sum * 1365 + 2048) >> 12 is the high half of
// sum * 21840, plus one where its low half reaches 2^15.
inline u16x8 Third_8u(u16x8 sum) {
  const u16x8 factor = Splat<u16x8>(21840);
  return MulHigh(sum, factor) + ((sum * factor) >> 15);
}

// Norms 0 and 1 of a row of integer pixels, two vectors of pixels at a time; the scalar tail does the same.
template <int kNorm, class T>
void IntegerRow(const T* src, T* dst, int width) {
  constexpr int kBlock = 32 / int(sizeof(T));
  int x = 0;
  for (; x + kBlock <= width; x += kBlock) {
    if constexpr (std::is_same_v<T, uint8_t>) {
      u8x16 v[6];
      Deinterleave3(src + 3 * x, v);
      if constexpr (kNorm == 0) {
        Store(dst + x, Max(Max(v[0], v[2]), v[4]));
        Store(dst + x + 16, Max(Max(v[1], v[3]), v[5]));
      } else {
        for (int half = 0; half < 2; ++half) {
          const u16x8 low = WidenLow(v[half]) + WidenLow(v[2 + half]) + WidenLow(v[4 + half]);
          const u16x8 high = WidenHigh(v[half]) + WidenHigh(v[2 + half]) + WidenHigh(v[4 + half]);
          Store(dst + x + 16 * half, PackUnsigned(As<i16x8>(Third_8u(low)), As<i16x8>(Third_8u(high))));
        }
      }
    } else {
      i16x8 v[6];
      Deinterleave3(src + 3 * x, v);
      for (int half = 0; half < 2; ++half) {
        const u16x8 c0 = As<u16x8>(v[half]), c1 = As<u16x8>(v[2 + half]), c2 = As<u16x8>(v[4 + half]);
        if constexpr (kNorm == 0) {
          Store(dst + x + 8 * half, Max(Max(c0, c1), c2));
        } else {
          // In unsigned 32-bit lanes: the sum times 5461 stays below 2^31.
          const u32x4 low = ((WidenLow(c0) + WidenLow(c1) + WidenLow(c2)) * 5461u + 8192u) >> 14;
          const u32x4 high = ((WidenHigh(c0) + WidenHigh(c1) + WidenHigh(c2)) * 5461u + 8192u) >> 14;
          // Signed packing saturates at 32767: the values go through it less 32768, and the top bit comes back.
          const i32x4 half32 = Splat<i32x4>(32768);
          Store(dst + x + 8 * half,
                As<u16x8>(PackSigned(As<i32x4>(low) - half32, As<i32x4>(high) - half32)) ^ uint16_t(0x8000));
        }
      }
    }
  }
  for (; x < width; ++x) {
    const T* p = src + 3 * x;
    if constexpr (kNorm == 0) {
      dst[x] = Max(Max(p[0], p[1]), p[2]);
    } else {
      const uint32_t sum = uint32_t(p[0]) + p[1] + p[2];
      dst[x] = std::is_same_v<T, uint8_t> ? T((sum * 1365u + 2048u) >> 12) : T((sum * 5461u + 8192u) >> 14);
    }
  }
}

}  // namespace

namespace {

// Channel c of four neighbouring float pixels, as lanes.
inline f32x4 Channel4(const float* p, int c) { return f32x4{p[c], p[3 + c], p[6 + c], p[9 + c]}; }

// Norm 0 of four float pixels: abs(c1) if abs(c0) < abs(c1), else abs(c0), then abs(c2) if that is below
// abs(c2). maxps(b, a) is b > a ? b : a, the same choice, NaNs included.
inline void LargestChannel4(const float* p, float* d) {
  const f32x4 a = Abs(Channel4(p, 0)), b = Abs(Channel4(p, 1)), c = Abs(Channel4(p, 2));
  Store(d, Max(c, Max(b, a)));
}

// Norm 1 of four float pixels: the absolute values summed left to right in double, over 3.0, rounded to float.
inline void Mean4(const float* p, float* d) {
  const f32x4 a = Abs(Channel4(p, 0)), b = Abs(Channel4(p, 1)), c = Abs(Channel4(p, 2));
  const f64x2 third = Splat<f64x2>(3.0);
  const f64x2 low = ((ToDoubleLow(a) + ToDoubleLow(b)) + ToDoubleLow(c)) / third;
  const f64x2 high = ((ToDoubleHigh(a) + ToDoubleHigh(b)) + ToDoubleHigh(c)) / third;
  Store(d, ToFloat(low, high));
}

}  // namespace

template <class T>
void GradientToGrayC(const T* src, int srcStep, T* dst, int dstStep, int width, int firstRow, int endRow) {
  for (int y = firstRow; y < endRow; ++y) {
    const T* s = src + std::ptrdiff_t(y) * srcStep;
    T* d = dst + std::ptrdiff_t(y) * dstStep;
    if constexpr (std::is_same_v<T, float>) {
      int x = 0;
      for (; x + 4 <= width; x += 4) LargestChannel4(s + 3 * x, d + x);
      for (; x < width; ++x) {
        const float a = simd::Abs(s[3 * x]), b = simd::Abs(s[3 * x + 1]), c = simd::Abs(s[3 * x + 2]);
        const float m = a < b ? b : a;
        d[x] = m < c ? c : m;
      }
    } else if constexpr (std::is_same_v<T, uint8_t>) {
      LargestChannelRow_8u(s, d, width);
    } else {
      IntegerRow<0>(s, d, width);
    }
  }
}

// The mean through a fixed-point third: ((sum) * 1365 + 2048) >> 12 for 8u, * 5461 + 8192 >> 14 for 16u; four
// pixels at a time, then one by one.
template <class T>
void GradientToGrayL1(const T* src, int srcStep, T* dst, int dstStep, int width, int firstRow, int endRow) {
  for (int y = firstRow; y < endRow; ++y) {
    const T* s = src + std::ptrdiff_t(y) * srcStep;
    T* d = dst + std::ptrdiff_t(y) * dstStep;
    if constexpr (std::is_same_v<T, float>) {
      int x = 0;
      for (; x + 4 <= width; x += 4) Mean4(s + 3 * x, d + x);
      for (; x < width; ++x)
        d[x] = float(
            ((double(simd::Abs(s[3 * x])) + double(simd::Abs(s[3 * x + 1]))) + double(simd::Abs(s[3 * x + 2]))) / 3.0);
    } else {
      IntegerRow<1>(s, d, width);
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
  // Integer pixels are first taken apart two vectors at a time.
  if constexpr (!std::is_same_v<T, float>) {
    constexpr int kBlock = 32 / int(sizeof(T));
    const f64x2 third = Splat<f64x2>(3.0);
    // 8u sums of squares stay below 3 * 255^2 < 2^18, where x * (1/3) rounded to float is float(x / 3): x / 3 is
    // an integer, exact as a float, or lies at least 2^-26 of its size from every point where rounding to float
    // turns, far beyond the product's error of 2^-52 of its size.
    const f64x2 oneThird = Splat<f64x2>(1.0 / 3.0);
    auto store = [&](i32x4 squares, float* at) {
      Store(at, ToFloat(ToDoubleLow(squares) * oneThird, ToDoubleHigh(squares) * oneThird));
    };
    auto storeWide = [&](u32x4 c0, u32x4 c1, u32x4 c2, float* at) {  // squares of up to 65535, exact in double
      auto square = [](f64x2 c) { return c * c; };
      const i32x4 a = As<i32x4>(c0), b = As<i32x4>(c1), c = As<i32x4>(c2);
      const f64x2 low = (square(ToDoubleLow(a)) + square(ToDoubleLow(b))) + square(ToDoubleLow(c));
      const f64x2 high = (square(ToDoubleHigh(a)) + square(ToDoubleHigh(b))) + square(ToDoubleHigh(c));
      Store(at, ToFloat(low / third, high / third));
    };
    for (; i + kBlock <= n; i += kBlock, p += 3 * kBlock) {
      if constexpr (std::is_same_v<T, uint8_t>) {
        u8x16 v[6];
        Deinterleave3(p, v);
        for (int q = 0; q < 4; ++q) {  // eight pixels: c0^2 + c1^2 from pairs, and c2^2
          const int half = q / 2;
          const i16x8 c0 = As<i16x8>(q % 2 ? WidenHigh(v[half]) : WidenLow(v[half]));
          const i16x8 c1 = As<i16x8>(q % 2 ? WidenHigh(v[2 + half]) : WidenLow(v[2 + half]));
          const i16x8 c2 = As<i16x8>(q % 2 ? WidenHigh(v[4 + half]) : WidenLow(v[4 + half]));
          const i16x8 pairsLow = InterleaveLow(c0, c1), pairsHigh = InterleaveHigh(c0, c1);
          const i16x8 lastLow = InterleaveLow(c2, i16x8{}), lastHigh = InterleaveHigh(c2, i16x8{});
          store(MulAddPairs(pairsLow, pairsLow) + MulAddPairs(lastLow, lastLow), out + i + 8 * q);
          store(MulAddPairs(pairsHigh, pairsHigh) + MulAddPairs(lastHigh, lastHigh), out + i + 8 * q + 4);
        }
      } else {
        i16x8 v[6];
        Deinterleave3(p, v);
        for (int half = 0; half < 2; ++half) {
          const u16x8 c0 = As<u16x8>(v[half]), c1 = As<u16x8>(v[2 + half]), c2 = As<u16x8>(v[4 + half]);
          storeWide(WidenLow(c0), WidenLow(c1), WidenLow(c2), out + i + 8 * half);
          storeWide(WidenHigh(c0), WidenHigh(c1), WidenHigh(c2), out + i + 8 * half + 4);
        }
      }
    }
  }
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
