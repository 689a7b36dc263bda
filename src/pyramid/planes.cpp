/*
 * Applies one per-pixel operation to a whole single-channel plane, row by row. Each routine
 * rejects null pointers, then empty sizes, before it touches a pixel. Steps count bytes, so rows
 * are found by byte offset, multiplied in ptrdiff_t because the product can exceed int. The 16-bit
 * products share one helper that rounds and saturates.
 */
#include "pyramid/planes.h"

#include <algorithm>
#include <cstring>

#include "core/image_view.h"
#include "core/plane.h"

namespace ruk {

Status ConvertImage_16u32f_C1(const uint16_t* pSrc, int srcStep, float* pDst, int dstStep, int width, int height) {
  if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  if (srcStep < 1 || dstStep < 1) return StatusBadStep;
  for (int y = 0; y < height; ++y) {
    const uint16_t* s = OffsetBytes(pSrc, std::ptrdiff_t(y) * srcStep);
    float* d = OffsetBytes(pDst, std::ptrdiff_t(y) * dstStep);
    for (int x = 0; x < width; ++x) d[x] = float(s[x]);
  }
  return StatusOk;
}

Status ScaleImage_32f_C1(const float* pSrc, int srcStep, float value, float* pDst, int dstStep, int width, int height) {
  if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  for (int y = 0; y < height; ++y) {
    const float* s = OffsetBytes(pSrc, std::ptrdiff_t(y) * srcStep);
    float* d = OffsetBytes(pDst, std::ptrdiff_t(y) * dstStep);
    // The product of two 24-bit significands fits the 53 bits of a double, so the conversion to
    // float is the only rounding.
    for (int x = 0; x < width; ++x) d[x] = float(double(s[x]) * double(value));
  }
  return StatusOk;
}

namespace {
int16_t Saturate(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

int16_t Scaled(int32_t p, int scaleFactor) {
  if (scaleFactor == 0) return Saturate(p);
  if (scaleFactor < -14) return p > 0 ? INT16_MAX : p < 0 ? INT16_MIN : 0;
  // Clamping p first does not change the result: a p outside the 16-bit range still saturates once
  // it is doubled or more.
  if (scaleFactor < 0) return Saturate(int64_t(Saturate(p)) * (int64_t(1) << -scaleFactor));
  // Ties to the even result: the last kept bit decides whether the half rounds up.
  const int64_t half = int64_t(1) << (scaleFactor - 1);
  // With scaleFactor 1, p = 5 (2.5) gives 5 >> 1 = 2 and p = 7 (3.5) gives 8 >> 1 = 4.
  return Saturate((int64_t(p) + half - 1 + ((p >> scaleFactor) & 1)) >> scaleFactor);
}
}  // namespace

Status MulConstImage_16s_C1Sfs(const int16_t* pSrc, int srcStep, int16_t value, int16_t* pDst, int dstStep, int width,
                               int height, int scaleFactor) {
  if (pSrc == nullptr || pDst == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  // The largest product, 32768 * 32768 = 2^30, over 2^31 is 0.5 and ties to 0, so above 30 every
  // pixel is 0.
  if (value == 0 || scaleFactor > 30)
    return SetImage<uint16_t>(0, reinterpret_cast<uint16_t*>(pDst), dstStep, width, height);
  if (scaleFactor == 0 && value == 1) return CopyImage<int16_t>(pSrc, srcStep, pDst, dstStep, width, height);
  for (int y = 0; y < height; ++y) {
    const int16_t* s = OffsetBytes(pSrc, std::ptrdiff_t(y) * srcStep);
    int16_t* d = OffsetBytes(pDst, std::ptrdiff_t(y) * dstStep);
    for (int x = 0; x < width; ++x) d[x] = Scaled(int32_t(s[x]) * value, scaleFactor);
  }
  return StatusOk;
}

}  // namespace ruk
