// Element-wise differences of two images, dst = b - a (the first image is subtracted from the second), with
// the scale factor and saturation of the integer types, and the threshold replacement that clamps float
// differences at zero. Steps are the caller's and are not checked; the destination may be either operand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/image_view.h"
#include "core/simd.h"
#include "core/threshold.h"
#include "core/transform.h"
#include "rukcv/types.h"

namespace ruk {

namespace detail {

// b - a times 2^-scaleFactor, rounded to nearest with ties to even, saturated to T.
template <class T>
T ScaledDifference(int64_t d, int scaleFactor) {
  constexpr int64_t lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
  if (std::is_unsigned_v<T> && d < 0) d = 0;  // unsigned types clamp the difference at 0 first
  int64_t r;
  if (scaleFactor > 17) {
    r = 0;  // |d| < 2^16, so the scaled value lies below one half
  } else if (scaleFactor > 0) {
    r = (d + (int64_t(1) << (scaleFactor - 1)) - 1 + ((d >> scaleFactor) & 1)) >> scaleFactor;
  } else if (scaleFactor < -16) {
    r = d > 0 ? hi : d < 0 ? lo : 0;  // any nonzero difference times 2^17 saturates
  } else {
    r = d * (int64_t(1) << -scaleFactor);
  }
  return T(r < lo ? lo : r > hi ? hi : r);
}

}  // namespace detail

// SubRow_16u and its siblings: one row of len elements, no checks.
template <class T>
void SubRow(const T* a, const T* b, T* dst, int len, int scaleFactor) {
  if constexpr (std::is_floating_point_v<T>) {
    // A float difference rounded through double is rounded once.
    Transform(len, a, b, dst, [](auto x, auto y) { return y - x; });
  } else if (scaleFactor == 0) {
    Transform(len, a, b, dst, [](auto x, auto y) {
      if constexpr (std::is_same_v<decltype(x), T>)
        return detail::ScaledDifference<T>(int64_t(y) - int64_t(x), 0);
      else
        return simd::SubSat(y, x);
    });
  } else {
    for (int i = 0; i < len; ++i) dst[i] = detail::ScaledDifference<T>(int64_t(b[i]) - int64_t(a[i]), scaleFactor);
  }
}

// SubImage_8u_C1, _C3, _C4, SubImage_16s_C1, SubImage_16u_C1 and SubImage_32f_C1, _C3, _C4 (which take no scale
// factor: theirs is ignored). The channel entries refuse a width below 1 before the one-channel checks.
template <class T, int Channels = 1>
Status SubImage(const T* a, int aStep, const T* b, int bStep, T* dst, int dstStep, int width, int height,
                int scaleFactor = 0) {
  if (Channels > 1 && width < 1) return StatusBadSize;
  if (a == nullptr || b == nullptr || dst == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  const int len = width * Channels;
  for (int y = 0; y < height; ++y)
    SubRow(OffsetBytes(a, std::ptrdiff_t(y) * aStep), OffsetBytes(b, std::ptrdiff_t(y) * bStep),
           OffsetBytes(dst, std::ptrdiff_t(y) * dstStep), len, scaleFactor);
  return StatusOk;
}

// ReplaceBeyondThreshold_32f_C1: value where the element lies beyond the threshold (code 0: below, code 4:
// above), compared on the 32-bit patterns. For a threshold that is a number not below 0 (-0.0 too) the patterns
// compare as signed integers; otherwise as unsigned integers with the sense reversed. For numbers that is the
// plain comparison; with +0.0 and code 0 every element with its sign bit set, NaNs included, becomes +0.0.
// Steps are used rounded down to whole elements; source and destination may be the same.
inline Status ReplaceBeyondThreshold(const float* src, int srcStep, float* dst, int dstStep, int width, int height,
                                     float threshold, float value, int compareCode) {
  if (compareCode != ThresholdLess && compareCode != ThresholdGreater) return StatusModeNotSupported;
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  if (srcStep < 1 || dstStep < 1) return StatusBadStep;
  uint32_t t;
  std::memcpy(&t, &threshold, sizeof t);
  const bool signedOrder = threshold >= 0.0f;
  // Below (code 0 with the signed order, code 4 with the reversed unsigned one) or above.
  const bool below = (compareCode == ThresholdLess) == signedOrder;
  using namespace simd;
  const i32x4 signedT = Splat<i32x4>(int32_t(t));
  const i32x4 bias = Splat<i32x4>(int32_t(0x80000000u));
  const i32x4 key = signedOrder ? signedT : signedT ^ bias;  // unsigned order, as signed lanes
  const f32x4 fill = Splat<f32x4>(value);
  const auto replace = [&](auto x) {
    if constexpr (std::is_same_v<decltype(x), float>) {
      uint32_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      const bool beyond = signedOrder ? (below ? int32_t(bits) < int32_t(t) : int32_t(bits) > int32_t(t))
                                      : (below ? bits < t : bits > t);
      return beyond ? value : x;
    } else {
      i32x4 p = As<i32x4>(x);
      if (!signedOrder) p ^= bias;
      const i32x4 beyond = below ? p < key : p > key;
      return As<f32x4>((beyond & As<i32x4>(fill)) | (~beyond & As<i32x4>(x)));
    }
  };
  const std::ptrdiff_t srcPitch = srcStep / 4 * 4, dstPitch = dstStep / 4 * 4;
  for (int y = 0; y < height; ++y)
    Transform(width, OffsetBytes(src, y * srcPitch), OffsetBytes(dst, y * dstPitch), replace);
  return StatusOk;
}

// ClampToThreshold_32f_C1: elements beyond the threshold become the threshold.
inline Status ClampToThreshold(const float* src, int srcStep, float* dst, int dstStep, int width, int height,
                               float threshold, int compareCode) {
  return ReplaceBeyondThreshold(src, srcStep, dst, dstStep, width, height, threshold, threshold, compareCode);
}

// ClampBelowThreshold_32f_C1.
inline Status ClampBelowThreshold(const float* src, int srcStep, float* dst, int dstStep, int width, int height,
                                  float threshold) {
  return ClampToThreshold(src, srcStep, dst, dstStep, width, height, threshold, ThresholdLess);
}

}  // namespace ruk
