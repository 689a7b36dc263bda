// DilateBorder exports of the multi-bit types. The work is MorphBorderDriver's; only the operation differs.
#include "morphology/engine/bit_engine.h"
#include "morphology/engine/driver.h"
#include "rukcv/morphology.h"

// Stamps out exported entry points that do no checking or pixel work themselves and return the
// shared driver's status unchanged. One-channel exports take the border value by value and wrap it
// in a local array, which outlives the synchronous call, so their value always counts as given.
// Multi-channel exports forward a caller's pointer instead.
#define DEFINE_DILATE_C1(name, T)                                                                              \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, int borderType,      \
                       T borderValue, const MorphologyBorderSpec* pSpec, uint8_t* pBuffer) {                   \
    const T value[1] = {borderValue};                                                                          \
    return ruk::morph::MorphBorderDriver<ruk::morph::DilateOp, T, 1>(pSrc, srcStep, pDst, dstStep, roiSize,    \
                                                                     borderType, value, true, pSpec, pBuffer); \
  }
// A null borderValue is refused with StatusNullPointer whatever the border type, even when no side
// is constant.
#define DEFINE_DILATE_CN(name, T, channels)                                                                      \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, int borderType,        \
                       const T* borderValue, const MorphologyBorderSpec* pSpec, uint8_t* pBuffer) {              \
    return ruk::morph::MorphBorderDriver<ruk::morph::DilateOp, T, channels>(                                     \
        pSrc, srcStep, pDst, dstStep, roiSize, borderType, borderValue, borderValue != nullptr, pSpec, pBuffer); \
  }

// The element type alters the checks: 16u and 16s refuse pSrc == pDst, while 8u and 32f accept it,
// and only 8u skips the step-multiple check.
DEFINE_DILATE_C1(rukiDilateBorder_8u_C1R, uint8_t)
DEFINE_DILATE_CN(rukiDilateBorder_8u_C3R, uint8_t, 3)
DEFINE_DILATE_CN(rukiDilateBorder_8u_C4R, uint8_t, 4)
DEFINE_DILATE_C1(rukiDilateBorder_16u_C1R, uint16_t)
DEFINE_DILATE_C1(rukiDilateBorder_16s_C1R, int16_t)
DEFINE_DILATE_C1(rukiDilateBorder_32f_C1R, float)
DEFINE_DILATE_CN(rukiDilateBorder_32f_C3R, float, 3)
DEFINE_DILATE_CN(rukiDilateBorder_32f_C4R, float, 4)

Status RUK_CALL rukiDilateBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst, int dstStep,
                                        int dstBitOffset, RoiSize roiSize, int borderType, uint8_t borderValue,
                                        const MorphologyBorderSpec* pSpec, uint8_t* pBuffer) {
  // Any nonzero borderValue counts as a set bit. Offsets may exceed 7: 11 becomes one byte plus
  // bit 3. Unlike the multi-bit exports, a region wider than the spec's maximum can pass: maximum
  // 20 gives a 32-byte stride, so a mask 3 wide allows 254 pixels.
  return ruk::morph::MorphBitDriver<ruk::morph::BitDilate>(pSrc, srcStep, srcBitOffset, pDst, dstStep, dstBitOffset,
                                                           roiSize, borderType, borderValue, pSpec, pBuffer);
}
