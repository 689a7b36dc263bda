// The row kernels of the colour-gradient reduction and the float-to-integer conversion they end with. Steps
// are in elements; each kernel treats rows firstRow .. endRow - 1.
#pragma once

#include <cstdint>

#include "rukcv/types.h"

namespace ruk {

// ConvertVectorScaled_32f8u and _32f16u: each float clamped to the element range and rounded to the nearest
// integer with ties to even; NaN gives 0.
template <class T>
void ConvertVectorScaled(const float* src, T* dst, int len);
// ConvertVector_32f8u_Sfs and _32f16u_Sfs with rounding to nearest and scale factor 0: StatusNullPointer,
// StatusBadSize for a length below 1, else the conversion above.
template <class T>
Status ConvertVector_32f_Sfs(const float* src, T* dst, int len);

// GradientToGrayC_*, GradientToGrayL1_* and GradientToGrayL2_* for uint8_t, uint16_t and float.
template <class T>
void GradientToGrayC(const T* src, int srcStep, T* dst, int dstStep, int width, int firstRow, int endRow);
template <class T>
void GradientToGrayL1(const T* src, int srcStep, T* dst, int dstStep, int width, int firstRow, int endRow);
template <class T>
void GradientToGrayL2(const T* src, int srcStep, T* dst, int dstStep, int width, int firstRow, int endRow);

}  // namespace ruk
