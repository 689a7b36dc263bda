// The pixels of a digital straight line between two points of an image.
#include <cstdint>
#include <cstdlib>

#include "core/checks.h"
#include "rukcv/pyramid.h"

namespace ruk {
namespace {

constexpr Status WidthThenHeight(RoiSize roi) { return roi.width < 1 || roi.height < 1 ? StatusBadSize : StatusOk; }
constexpr bool Inside(Point p, RoiSize roi) { return p.x >= 0 && p.y >= 0 && p.x < roi.width && p.y < roi.height; }

// Bresenham's walk: y drives unless |dx| > |dy|; the minor axis moves only when the error term falls below 0,
// so a point exactly half way stays on the starting side.
template <class T, int Channels>
Status SampleLine(ConstView<T, Channels> src, T* dst, Point from, Point to) {
  if (Status error = FirstError(Pointers(src, dst), WidthThenHeight(src.size()), StepCovers(src), StepMultiple(src),
                                Inside(from, src.size()) && Inside(to, src.size()) ? StatusOk : StatusValueOutOfRange))
    return error;
  const int dx = to.x - from.x, dy = to.y - from.y;
  const bool yMajor = std::abs(dx) <= std::abs(dy);
  const int n = yMajor ? std::abs(dy) : std::abs(dx), m = yMajor ? std::abs(dx) : std::abs(dy);
  const std::ptrdiff_t xStep = (dx < 0 ? -1 : 1) * std::ptrdiff_t(Channels);
  const std::ptrdiff_t yStep = (dy < 0 ? -1 : 1) * std::ptrdiff_t(src.step());
  const std::ptrdiff_t majorStep = yMajor ? yStep : xStep, minorStep = yMajor ? xStep : yStep;
  // Moves in bytes along y and in elements along x, so both are kept as a byte offset.
  const std::ptrdiff_t majorBytes = yMajor ? majorStep : majorStep * std::ptrdiff_t(sizeof(T));
  const std::ptrdiff_t minorBytes = yMajor ? minorStep * std::ptrdiff_t(sizeof(T)) : minorStep;
  const T* p = &src.at(from.x, from.y);
  // The error term in 64 bits: twice a length of 2^30 pixels or more does not fit 32.
  const int64_t twiceN = 2 * int64_t(n), twiceM = 2 * int64_t(m);
  int64_t e = n;
  for (int k = 0;; ++k) {
    for (int c = 0; c < Channels; ++c) dst[std::ptrdiff_t(k) * Channels + c] = p[c];
    if (k == n) break;
    e -= twiceM;
    if (e < 0) {
      p = OffsetBytes(p, minorBytes);
      e += twiceN;
    }
    p = OffsetBytes(p, majorBytes);
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_SAMPLE_LINE(name, T, channels)                                                        \
  Status RUK_CALL name(const T* pSrc, int srcStep, RoiSize roiSize, T* pDst, Point pt1, Point pt2) { \
    return ruk::SampleLine<T, channels>({pSrc, srcStep, roiSize}, pDst, pt1, pt2);                   \
  }

DEFINE_SAMPLE_LINE(rukiSampleLine_8u_C1R, uint8_t, 1)
DEFINE_SAMPLE_LINE(rukiSampleLine_8u_C3R, uint8_t, 3)
DEFINE_SAMPLE_LINE(rukiSampleLine_16u_C1R, uint16_t, 1)
DEFINE_SAMPLE_LINE(rukiSampleLine_16u_C3R, uint16_t, 3)
DEFINE_SAMPLE_LINE(rukiSampleLine_32f_C1R, float, 1)
DEFINE_SAMPLE_LINE(rukiSampleLine_32f_C3R, float, 3)
