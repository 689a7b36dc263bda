// ErodeBorder exports of the multi-bit types. The work is MorphBorderDriver's; only the operation differs.
#include "morphology/engine/bit_engine.h"
#include "morphology/engine/driver.h"
#include "rukcv/morphology.h"

// Generates the exported erosion entry points, one per element type and channel count, with a
// hand-written one for 1-bit images. No argument is refused here: each export forwards to a driver
// template and returns that driver's Status. The two macros differ in how the border value
// arrives: the scalar form copies it into a one-element array, so that one and many channels alike
// reach the driver as a pointer plus a flag saying whether a value was given.
#define DEFINE_ERODE_C1(name, T)                                                                                       \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, int borderType,              \
                       T borderValue, const MorphologyBorderSpec* pSpec, uint8_t* pBuffer) {                           \
    const T value[1] = {borderValue};                                                                                  \
    return ruk::morph::MorphBorderDriver<ruk::morph::ErodeOp, T, 1>(pSrc, srcStep, pDst, dstStep, roiSize, borderType, \
                                                                    value, true, pSpec, pBuffer);                      \
  }
// A null borderValue is passed on with the flag false, which lets the driver tell a missing value
// from a given one.
#define DEFINE_ERODE_CN(name, T, channels)                                                                       \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, int borderType,        \
                       const T* borderValue, const MorphologyBorderSpec* pSpec, uint8_t* pBuffer) {              \
    return ruk::morph::MorphBorderDriver<ruk::morph::ErodeOp, T, channels>(                                      \
        pSrc, srcStep, pDst, dstStep, roiSize, borderType, borderValue, borderValue != nullptr, pSpec, pBuffer); \
  }

DEFINE_ERODE_C1(rukiErodeBorder_8u_C1R, uint8_t)
DEFINE_ERODE_CN(rukiErodeBorder_8u_C3R, uint8_t, 3)
DEFINE_ERODE_CN(rukiErodeBorder_8u_C4R, uint8_t, 4)
DEFINE_ERODE_C1(rukiErodeBorder_16u_C1R, uint16_t)
DEFINE_ERODE_C1(rukiErodeBorder_16s_C1R, int16_t)
DEFINE_ERODE_C1(rukiErodeBorder_32f_C1R, float)
DEFINE_ERODE_CN(rukiErodeBorder_32f_C3R, float, 3)
DEFINE_ERODE_CN(rukiErodeBorder_32f_C4R, float, 4)

Status RUK_CALL rukiErodeBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst, int dstStep,
                                       int dstBitOffset, RoiSize roiSize, int borderType, uint8_t borderValue,
                                       const MorphologyBorderSpec* pSpec, uint8_t* pBuffer) {
  // The bit offsets travel beside the byte steps because a byte pointer cannot name a pixel inside
  // a byte.
  return ruk::morph::MorphBitDriver<ruk::morph::BitErode>(pSrc, srcStep, srcBitOffset, pDst, dstStep, dstBitOffset,
                                                          roiSize, borderType, borderValue, pSpec, pBuffer);
}
