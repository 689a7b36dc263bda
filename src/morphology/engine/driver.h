// The dilation and erosion exports of the multi-bit types: their checks, then a copy for an empty mask or the
// engine for everything else.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/checks.h"
#include "core/plane.h"
#include "morphology/engine/engine.h"
#include "morphology/spec/spec.h"

namespace ruk::morph {

template <class T>
constexpr bool kRefusesInPlace = std::is_same_v<T, uint16_t> || std::is_same_v<T, int16_t>;

// Rectangles on small one-channel float regions: a window of 8, 10, 12 or 14 whose anchor ends it is served by
// the kernel one shorter, which starts the region's first output from the finite extreme. The region and the
// rectangle are those after the clip to what the region can feel; the clipped-off columns left of that output
// repeat it. Answers how many leading columns of every row stay finite.
inline int SmallRowClampColumns(const MorphSpecHeader& spec, RoiSize roi) {
  int rw = spec.rect.width, rax = spec.anchorX - spec.rect.x, width = roi.width, start = 0;
  if (rax < 0) {
    width -= std::min(-rax, roi.width - 1), rax = 0;
  } else if (rax >= rw) {
    start = std::min(rax - rw + 1, roi.width - 1), width -= start, rax = rw - 1;
  }
  int rh = spec.rect.height, ray = spec.anchorY - spec.rect.y, height = roi.height;
  if (ray < 0)
    height -= std::min(-ray, roi.height - 1);
  else if (ray >= rh)
    height -= std::min(ray - rh + 1, roi.height - 1);
  if (rax >= width) rw -= rax - width + 1, rax = width - 1;
  if (rw - rax > width) rw = rax + width;
  const bool small = uint32_t(width) * 4u * uint32_t(height) < 16385u;
  const bool served = small && width >= 2 * rw && (rw == 8 || rw == 10 || rw == 12 || rw == 14) && rax == rw - 1;
  return served ? start + 1 : 0;
}

// The engine job of one flat pass with the mask of `header` (its kind, rectangle, size and anchor) and the mask
// bytes `mask`, set up as the exported dilation and erosion run it: which floats are clamped, and the order in
// which windows with NaN or -0.0 are compared (the engine's for constant and in-memory borders, the tiling order
// for replicated borders with a general mask or side flags, the rectangle path's for float replicated
// rectangles, whose leading columns on small one-channel regions stay finite).
template <class T>
MorphJob<T> FlatPassJob(const T* src, int srcStep, RoiSize roi, int channels, const MorphSpecHeader& header,
                        const uint8_t* mask, int borderType, const T* value, bool inPlace) {
  const Border border{borderType};
  const bool engine = border.kindBits() != 1;
  const bool replicated = border.kindBits() == 1 && (borderType & 0xF0) == 0;
  const bool rectangle = header.kind == MorphMaskKind::Rectangle;
  MorphJob<T> job{src,
                  srcStep,
                  roi,
                  channels,
                  {mask, header.maskWidth, header.maskHeight, header.anchorX, header.anchorY},
                  {border, value},
                  inPlace};
  job.clampFloats = !(replicated && rectangle);
  job.engineOrder = engine;
  job.rectangleOrder = std::is_floating_point_v<T> && replicated && rectangle;
  job.tilingOrder = !engine && !(replicated && header.kind != MorphMaskKind::General);
  if (job.rectangleOrder && channels == 1) job.clampColumns = SmallRowClampColumns(header, roi);
  return job;
}

// `value` holds the border value of every channel; `valueGiven` is false for a null C3 or C4 value pointer.
template <class Op, class T, int Channels>
Status MorphBorderDriver(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, int borderType, const T* value,
                         bool valueGiven, const void* pSpec, uint8_t* pBuffer) {
  const ConstView<T, Channels> src(pSrc, srcStep, roi);
  const ImageView<T, Channels> dst(pDst, dstStep, roi);
  const Border border{borderType};
  const auto borderCheck = [&] {
    const int kind = border.kindBits();
    return kind == 0 || kind == 1 || kind == 6 ? StatusOk : StatusBadBorder;
  };
  const auto widthCheck = [&] {
    return roi.width > MorphSpecHeader::Read(pSpec).maxRoiWidth ? StatusBadSize : StatusOk;
  };
  const auto inPlaceCheck = [&] {
    return kRefusesInPlace<T> && static_cast<const void*>(pSrc) == pDst ? StatusInPlaceNotSupported : StatusOk;
  };
  const Status multiple = std::is_same_v<T, uint8_t> ? StatusOk : StepsMultiple(src, dst);
  if (Status error = FirstError(Pointers(pSrc, pDst, pSpec, pBuffer), valueGiven ? StatusOk : StatusNullPointer,
                                Size(roi), StepsCover(src, dst), multiple, borderCheck, widthCheck, inPlaceCheck))
    return error;

  const MorphSpecHeader header = MorphSpecHeader::Read(pSpec);
  // Constant and in-memory borders copy for a 1 x 1 mask too, so its floats are not clamped.
  const bool engine = border.kindBits() != 1;
  if (header.kind == MorphMaskKind::Empty || (engine && header.maskWidth == 1 && header.maskHeight == 1)) {
    if (pSrc == pDst && srcStep == dstStep) return StatusOk;
    return CopyImage(pSrc, srcStep, pDst, dstStep, roi.width * Channels, roi.height);
  }
  MorphJob<T> job =
      FlatPassJob(pSrc, srcStep, roi, Channels, header, MorphSpecHeader::Mask(pSpec), borderType, value, pSrc == pDst);
  ImageSink<T> sink{pDst, dstStep};
  MorphApply<Op>(job, pBuffer, sink);
  return StatusOk;
}

}  // namespace ruk::morph
