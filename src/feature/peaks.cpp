// 3x3 peaks: positive pixels that are the maximum of their neighbourhood and non-positive pixels that are its
// minimum, above a threshold in magnitude, listed in raster order.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/image_view.h"
#include "rukcv/feature.h"

namespace ruk {
namespace {

// The magnitude test; 64 bits hold |INT_MIN|.
inline bool Above(float v, float threshold) { return std::fabs(v) > threshold; }
inline bool Above(int32_t v, int32_t threshold) {
  const int64_t wide = v;
  // The comparison is strict, so a pixel whose magnitude equals the threshold is no peak.
  return (wide < 0 ? -wide : wide) > threshold;
}

// The extreme of the pixel and its neighbours, a NaN neighbour ignored, and whether v equals it: floats within
// the smallest normal value.
template <class T>
inline bool IsExtreme(T v, const T* neighbours, int count) {
  // Starting from v means equal neighbours do not disqualify it: every pixel of a plateau passes
  // if nothing around it is more extreme. With v = 5 a neighbour of 5 passes and one of 6 fails.
  T extreme = v;
  if (v > 0) {
    for (int i = 0; i < count; ++i)
      if (neighbours[i] > extreme) extreme = neighbours[i];
  } else {
    for (int i = 0; i < count; ++i)
      if (neighbours[i] < extreme) extreme = neighbours[i];
  }
  if constexpr (std::is_floating_point_v<T>)
    return std::fabs(v - extreme) <= FLT_MIN;
  else
    return v == extreme;
}

template <class T>
Status FindPeaks(ConstView<T> src, T threshold, Point* peaks, int maxCount, int* count, int norm, int border,
                 const void* buffer) {
  const int w = src.width(), h = src.height();
  if (Status error = Pointers(src, peaks, count, buffer)) return error;
  if (h < 1 || w < 1 || maxCount < 1 || border < 1) return StatusBadSize;
  // A border of exactly half the size is accepted and leaves nothing to scan: with border 2, width
  // 3 is refused, width 4 gives no columns and width 5 gives column 2 alone.
  if (0.5f * float(w) < float(border) || 0.5f * float(h) < float(border)) return StatusBadSize;
  // Both element types take 4 bytes. For a width of 10, step 39 holds only 9 elements and is
  // StatusBadStep, while step 41 passes here and is then StatusStepNotMultiple.
  if (src.step() / 4 < w) return StatusBadStep;
  if (src.step() % 4 != 0) return StatusStepNotMultiple;
  if (norm != NormInf && norm != NormL1) return StatusBadArgument;
  *count = 0;
  // border is at least 1, so the rows y - 1 and y + 1 and the columns beside x stay inside the
  // image.
  for (int y = border; y < h - border; ++y) {
    const T* up = src.row(y - 1);
    const T* row = src.row(y);
    const T* down = src.row(y + 1);
    for (int x = border; x < w - border; ++x) {
      const T v = row[x];
      if (!Above(v, threshold)) continue;
      bool peak;
      if (norm == NormInf) {
        const T around[8] = {up[x - 1], up[x], up[x + 1], row[x - 1], row[x + 1], down[x - 1], down[x], down[x + 1]};
        peak = IsExtreme(v, around, 8);
      } else {
        const T around[4] = {up[x], row[x - 1], row[x + 1], down[x]};
        peak = IsExtreme(v, around, 4);
      }
      if (!peak) continue;
      peaks[*count] = Point{x, y};
      // The scan stops when the list is full and still returns StatusOk, so a count equal to
      // maxCount may mean that more peaks follow.
      if (++*count == maxCount) return StatusOk;
    }
  }
  return StatusOk;
}

Status PeaksBufferSize(int width, int* size) {
  if (size == nullptr) return StatusNullPointer;
  if (width < 1) return StatusBadSize;
  // Widening before the addition keeps a width near 2^31 from overflowing. Width 10 gives (15 >>
  // 2) * 128 + 32 = 416 bytes.
  return ReportSize(ByteCount((uint64_t(width) + 5) >> 2) * ByteCount(128) + ByteCount(32), size);
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiFindPeaks3x3GetBufferSize_32f_C1R(int roiWidth, int* pBufferSize) {
  return ruk::PeaksBufferSize(roiWidth, pBufferSize);
}
Status RUK_CALL rukiFindPeaks3x3GetBufferSize_32s_C1R(int roiWidth, int* pBufferSize) {
  return ruk::PeaksBufferSize(roiWidth, pBufferSize);
}

// Only the element type varies. FindPeaks divides the step by 4, so a type of another size would
// need that changed first.
#define DEFINE_FIND_PEAKS(name, T)                                                                               \
  Status RUK_CALL name(const T* pSrc, int srcStep, RoiSize roiSize, T threshold, Point* pPeak, int maxPeakCount, \
                       int* pPeakCount, int norm, int border, uint8_t* pBuffer) {                                \
    return ruk::FindPeaks<T>({pSrc, srcStep, roiSize}, threshold, pPeak, maxPeakCount, pPeakCount, norm, border, \
                             pBuffer);                                                                           \
  }

DEFINE_FIND_PEAKS(rukiFindPeaks3x3_32f_C1R, float)
DEFINE_FIND_PEAKS(rukiFindPeaks3x3_32s_C1R, int32_t)
