// Gradient planes of one-channel images: the horizontal and vertical derivatives with a Scharr 3x3 or a Sobel 3x3
// or 5x5 kernel, and on request the L1 or L2 magnitude and the angle, with the border rule of the derivative
// filters for kinds 0, 1 and 6. Scharr gx grows to the right, Sobel gx to the left; gy grows downwards. 8-bit
// sources give exact 16-bit gradients; float sources sum in double, the 5x5 columns rounded to float first.
//
// Also the row kernels the corner measures share, and the vector magnitudes and arc tangents.
#pragma once

#include <algorithm>
#include <cstdint>

#include "feature/derivative_rows.h"
#include "rukcv/types.h"

namespace ruk {

// ---- Magnitudes and the vector arc tangent -----------------------------------------------------------------------

// |gx| + |gy| in double, rounded to float.
void MagnitudeL1_32f(const float* gx, const float* gy, float* mag, int len);
// The float root of the float sum of squares; StatusNullPointer, then StatusBadSize for len below 1.
Status MagnitudeL2_32f(const float* gx, const float* gy, float* mag, int len);
// |gx| + |gy|, the low 16 bits.
void MagnitudeL1_16s(const int16_t* gx, const int16_t* gy, uint16_t* mag, int len);
// The integer nearest the root of gx^2 + gy^2, at most 32767.
Status MagnitudeL2_16s(const int16_t* gx, const int16_t* gy, int16_t* mag, int len);
// atan2(y, x) in [-pi, pi] rounded to float (-0 counts as negative, a NaN operand gives y + x); StatusBadSize for
// len below 1 before the pointers, then StatusNullPointer.
Status Atan2Vector_32f(const float* y, const float* x, float* dst, int len);
void Atan2Vector_16s32f(const int16_t* gy, const int16_t* gx, float* dst, int len);

// ---- Row kernels ------------------------------------------------------------------------------------------------

enum class GradientKernel { Scharr3, Sobel3, Sobel5 };

constexpr int RadiusOf(GradientKernel kernel) { return kernel == GradientKernel::Sobel5 ? 2 : 1; }

// gx and gy of n pixels of a row from the 2r + 1 extended rows of its window (columns -r .. n - 1 + r).
template <GradientKernel K>
void GradientRow_8u16s(const uint8_t* const* window, int n, int16_t* gx, int16_t* gy) {
  constexpr int R = RadiusOf(K);
  constexpr DerivMode kX = K == GradientKernel::Scharr3 ? DerivMode::ScharrX : DerivMode::SobelNegX;
  constexpr DerivMode kY = K == GradientKernel::Scharr3 ? DerivMode::ScharrY : DerivMode::SobelY;
  DerivRow_8u16s<kX, R>(window, n, gx);
  DerivRow_8u16s<kY, R>(window, n, gy);
}

template <GradientKernel K>
void GradientRow_32f(const float* const* window, int n, float* gx, float* gy) {
  using D = double;
  constexpr int kChunk = 256;
  for (int x0 = 0; x0 < n; x0 += kChunk) {
    const int count = std::min(kChunk, n - x0);
    if constexpr (K == GradientKernel::Sobel5) {
      // Each column's smoothing and difference sums are kept as floats.
      float s[kChunk + 4], d[kChunk + 4];
      for (int c = 0; c < count + 4; ++c) {
        const int x = x0 + c - 2;
        const D a = window[0][x], b = window[1][x], m = window[2][x], e = window[3][x], f = window[4][x];
        s[c] = float((((a + 4.0 * b) + 6.0 * m) + 4.0 * e) + f);
        d[c] = float((f - a) + 2.0 * (e - b));
      }
      for (int c = 0; c < count; ++c) {
        gx[x0 + c] = float((D(s[c]) - D(s[c + 4])) + 2.0 * (D(s[c + 1]) - D(s[c + 3])));
        gy[x0 + c] = float(((D(d[c]) + D(d[c + 4])) + 4.0 * (D(d[c + 1]) + D(d[c + 3]))) + 6.0 * D(d[c + 2]));
      }
    } else {
      D s[kChunk + 2], d[kChunk + 2];
      for (int c = 0; c < count + 2; ++c) {
        const int x = x0 + c - 1;
        const D a = window[0][x], m = window[1][x], b = window[2][x];
        s[c] = K == GradientKernel::Scharr3 ? (3.0 * a + 10.0 * m) + 3.0 * b : (a + 2.0 * m) + b;
        d[c] = b - a;
      }
      for (int c = 0; c < count; ++c) {
        if constexpr (K == GradientKernel::Scharr3) {
          gx[x0 + c] = float(s[c + 2] - s[c]);
          gy[x0 + c] = float((3.0 * d[c] + 10.0 * d[c + 1]) + 3.0 * d[c + 2]);
        } else {
          gx[x0 + c] = float(s[c] - s[c + 2]);
          gy[x0 + c] = float((d[c] + 2.0 * d[c + 1]) + d[c + 2]);
        }
      }
    }
  }
}

// ---- Gradient planes ----------------------------------------------------------------------------------------------

// Any output may be null (not wanted); norm (2 L1, 4 L2) is read only with a magnitude. pBuffer: the size below
// for the same width, height and mask, at an address aligned to the element size of the gradients.
Status GradientPlanesGetBufferSize(int roiWidth, int roiHeight, int mask, int elementType, int channels, int* pSize);
Status GradientPlanesBorderScharr_32f_C1R(const float* pSrc, int srcStep, float* pGx, int gxStep, float* pGy,
                                          int gyStep, float* pMag, int magStep, float* pAngle, int angleStep,
                                          RoiSize roi, int mask, int norm, int border, float borderValue,
                                          void* pBuffer);
Status GradientPlanesBorderSobel_32f_C1R(const float* pSrc, int srcStep, float* pGx, int gxStep, float* pGy, int gyStep,
                                         float* pMag, int magStep, float* pAngle, int angleStep, RoiSize roi, int mask,
                                         int norm, int border, float borderValue, void* pBuffer);
// borderValue: only its low byte is used. The magnitude is 16-bit: L1 as unsigned, L2 as signed.
Status GradientPlanesBorderScharr_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pGx, int gxStep, int16_t* pGy,
                                            int gyStep, int16_t* pMag, int magStep, float* pAngle, int angleStep,
                                            RoiSize roi, int mask, int norm, int border, int borderValue,
                                            void* pBuffer);
Status GradientPlanesBorderSobel_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pGx, int gxStep, int16_t* pGy,
                                           int gyStep, int16_t* pMag, int magStep, float* pAngle, int angleStep,
                                           RoiSize roi, int mask, int norm, int border, int borderValue, void* pBuffer);

}  // namespace ruk
