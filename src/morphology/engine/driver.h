// The dilation and erosion exports of the multi-bit types: their checks, then a copy for an empty mask or the
// engine for everything else.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/checks.h"
#include "core/plane.h"
#include "morphology/engine/engine.h"
#include "morphology/spec/spec.h"

namespace ruk::morph {

template <class T>
constexpr bool kRefusesInPlace = std::is_same_v<T, uint16_t> || std::is_same_v<T, int16_t>;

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
  MorphJob<T> job{pSrc, srcStep, roi, Channels, {}, {border, value}, pSrc == pDst};
  job.mask = {MorphSpecHeader::Mask(pSpec), header.maskWidth, header.maskHeight, header.anchorX, header.anchorY};
  const bool replicated = border.kindBits() == 1 && (borderType & 0xF0) == 0;
  job.clampFloats = !(replicated && header.kind == MorphMaskKind::Rectangle);
  job.engineOrder = engine;
  job.tilingOrder = !engine && !(replicated && header.kind != MorphMaskKind::General);
  ImageSink<T> sink{pDst, dstStep};
  MorphApply<Op>(job, pBuffer, sink);
  return StatusOk;
}

}  // namespace ruk::morph
