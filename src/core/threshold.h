// Copies a one-channel 8u or 16u plane, replacing every element beyond a threshold: below it (compare code 0)
// or above it (compare code 4). Elements equal to the threshold are copied. Source and destination may be the
// same plane. The 16u member moves by whole elements: an odd byte step acts as the even step below it.
#pragma once

#include <cstddef>

#include "core/image_view.h"
#include "rukcv/types.h"

namespace ruk {

enum ThresholdCompareCode { ThresholdLess = 0, ThresholdGreater = 4 };

// ReplaceBeyondThreshold_8u_C1, ReplaceBeyondThreshold_16u_C1.
template <class T>
Status ReplaceBeyondThreshold(const T* src, int srcStep, T* dst, int dstStep, int width, int height, T threshold,
                              T value, int compareCode) {
  if (compareCode != ThresholdLess && compareCode != ThresholdGreater) return StatusModeNotSupported;
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  if (srcStep < 1 || dstStep < 1) return StatusBadStep;
  const std::ptrdiff_t srcPitch = srcStep / std::ptrdiff_t(sizeof(T)) * std::ptrdiff_t(sizeof(T));
  const std::ptrdiff_t dstPitch = dstStep / std::ptrdiff_t(sizeof(T)) * std::ptrdiff_t(sizeof(T));
  const bool below = compareCode == ThresholdLess;
  for (int y = 0; y < height; ++y) {
    const T* from = OffsetBytes(src, y * srcPitch);
    T* to = OffsetBytes(dst, y * dstPitch);
    for (int x = 0; x < width; ++x) {
      const T s = from[x];
      to[x] = (below ? s < threshold : s > threshold) ? value : s;
    }
  }
  return StatusOk;
}

// ReplaceAboveThreshold_8u_C1, ReplaceAboveThreshold_16u_C1.
template <class T>
Status ReplaceAboveThreshold(const T* src, int srcStep, T* dst, int dstStep, int width, int height, T threshold,
                             T value) {
  return ReplaceBeyondThreshold(src, srcStep, dst, dstStep, width, height, threshold, value, ThresholdGreater);
}

}  // namespace ruk
