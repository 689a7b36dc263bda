// Whole-plane routines of the tracker: a 16u to 32f conversion, a 32f scaling and a saturating 16s multiplication
// with a scale factor.
#pragma once

#include <cstdint>

#include "rukcv/types.h"

namespace ruk {

Status ConvertImage_16u32f_C1(const uint16_t* pSrc, int srcStep, float* pDst, int dstStep, int width, int height);
// dst = src * value in double, rounded to float; source and destination may be the same plane.
Status ScaleImage_32f_C1(const float* pSrc, int srcStep, float value, float* pDst, int dstStep, int width, int height);
// dst = src * value scaled by 2^-scaleFactor (ties to even), saturated; in place allowed.
Status MulConstImage_16s_C1Sfs(const int16_t* pSrc, int srcStep, int16_t value, int16_t* pDst, int dstStep, int width,
                               int height, int scaleFactor);

}  // namespace ruk
