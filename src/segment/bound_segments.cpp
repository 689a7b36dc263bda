// Segment boundaries drawn into a label image, one pixel thick, on the later side of every seam.
#include "segment/bound_segments.h"

#include "core/checks.h"
#include "rukcv/segment.h"

namespace ruk {
namespace {

template <class T>
Status BoundSegments(ImageView<T> image, T boundary, int norm) {
  // These checks come before any pixel is touched, so a rejected call leaves the image as it was.
  if (Status error = FirstError(Pointers(image), Size(image.size()), StepCovers(image), StepMultiple(image),
                                norm != NormInf && norm != NormL1 ? StatusBadArgument : StatusOk))
    return error;
  const std::ptrdiff_t step = image.step() / std::ptrdiff_t(sizeof(T));
  // In a column one pixel wide the upper corners do not exist, so the four-neighbour pass gives
  // the same result for either norm. Starting at row 0 also means that no row above the image is
  // read.
  if (norm == NormInf && image.width() > 1)
    BoundSegmentsRows<true>(image.data(), step, image.width(), boundary, 0, image.height());
  else
    BoundSegmentsRows<false>(image.data(), step, image.width(), boundary, 0, image.height());
  return StatusOk;
}

}  // namespace
}  // namespace ruk

// The boundary value has the pixel type itself, so it compares with labels without any narrowing.
#define DEFINE_BOUND_SEGMENTS(name, T)                                                 \
  Status RUK_CALL name(T* pMarker, int markerStep, RoiSize roiSize, T val, int norm) { \
    return ruk::BoundSegments<T>({pMarker, markerStep, roiSize}, val, norm);           \
  }

DEFINE_BOUND_SEGMENTS(rukiBoundSegments_8u_C1IR, uint8_t)
DEFINE_BOUND_SEGMENTS(rukiBoundSegments_16u_C1IR, uint16_t)
