// First-derivative filters of one-channel images with the library's border handling: Sobel 3x3 and 5x5 (both x
// signs and y) and Scharr 3x3 (x and y), from 32f to 32f and from 8u to 16s, with no normalisation. A ramp rising
// by 1 per pixel gives 8 (Sobel 3x3), 128 (Sobel 5x5) and 32 (Scharr).
//
// Border word: the low nibble is 0 (the value given), 1 (replicate), 3 (mirror without the edge pixel), 4 (mirror
// repeating it) or 6 (every side from memory); with kinds 0, 1, 3 and 4 the flags 16, 32, 64 and 128 read the top,
// bottom, left and right side from memory. Each coordinate is judged by its own side; a kind 0 pixel is the value
// when its row or column lies beyond a side not read from memory. Mirrors fold again on regions of one or two
// lines, unless the opposite side is read from memory.
//
// The work buffer comes from a DerivFilterBorderGetBufferSize* function for the same width, height and mask.
// The 32f filters may work in place (pDst equal to pSrc with equal steps).
#pragma once

#include <cstdint>

#include "rukcv/types.h"

namespace ruk {

// Index into the derivative kernel tables.
enum class DerivMode {
  SobelNegX = 0,
  SobelY = 1,
  ScharrX = 2,
  ScharrY = 3,
  PrewittNegX = 4,
  PrewittY = 5,
  DiagUpLeft = 6,
  DiagUpRight = 7,
  SecondX = 8,
  SecondY = 9,
  SobelX = 10,
};
inline constexpr int kDerivModes = 11;

// A kernel filters a width x height rectangle whose neighbourhood (r = 1 or 2 rows and columns, by the mask) lies
// in memory. The 32f kernels use a work area of 2r rows of a32(4 * width) bytes, 32-aligned.
using DerivKernel_32f = void (*)(const float* pSrc, int srcStep, float* pDst, int dstStep, int width, int height,
                                 int mask, float* pWork);
using DerivKernel_8u16s = void (*)(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, int width, int height,
                                   int mask);
extern const DerivKernel_32f kDerivRowKernelTable_32f[kDerivModes];
extern const DerivKernel_8u16s kDerivRowKernelTable_8u16s[kDerivModes];

Status DerivFilterBorderSobelNegX_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, int roiWidth,
                                          int roiHeight, int mask, int borderType, float borderValue, void* pBuffer);
Status DerivFilterBorderSobelY_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, int roiWidth,
                                       int roiHeight, int mask, int borderType, float borderValue, void* pBuffer);
Status DerivFilterBorderSobelX_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, int roiWidth,
                                       int roiHeight, int mask, int borderType, float borderValue, void* pBuffer);
Status DerivFilterBorderScharrX_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, int roiWidth,
                                        int roiHeight, int mask, int borderType, float borderValue, void* pBuffer);
Status DerivFilterBorderScharrY_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, int roiWidth,
                                        int roiHeight, int mask, int borderType, float borderValue, void* pBuffer);

// borderValue: only its low byte is used.
Status DerivFilterBorderSobelNegX_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, int roiWidth,
                                            int roiHeight, int mask, int borderType, int borderValue, void* pBuffer);
Status DerivFilterBorderSobelY_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, int roiWidth,
                                         int roiHeight, int mask, int borderType, int borderValue, void* pBuffer);
Status DerivFilterBorderSobelX_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, int roiWidth,
                                         int roiHeight, int mask, int borderType, int borderValue, void* pBuffer);
Status DerivFilterBorderScharrX_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, int roiWidth,
                                          int roiHeight, int mask, int borderType, int borderValue, void* pBuffer);
Status DerivFilterBorderScharrY_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, int roiWidth,
                                          int roiHeight, int mask, int borderType, int borderValue, void* pBuffer);

// Work-buffer sizes. Types are ElementTypeCodes: 8u to 16s (1, 7), 16s to 16s (7, 7) or 32f to 32f (13, 13); one
// channel. A size above 2^31 - 1 answers StatusSizeOverflow and writes nothing.
Status DerivFilterBorderGetBufferSize(int roiWidth, int roiHeight, int mask, int srcType, int dstType, int channels,
                                      int* pSize);
// The same, refusing a 16s source first.
Status DerivFilterBorderGetBufferSizeNo16s(int roiWidth, int roiHeight, int mask, int srcType, int dstType,
                                           int channels, int* pSize);
Status DerivFilterBorderGetBufferSizeAny(int roiWidth, int roiHeight, int mask, int srcType, int dstType, int channels,
                                         int* pSize);
// The same, refusing any mask but 3x3 first.
Status DerivFilterBorderGetBufferSize3x3(int roiWidth, int roiHeight, int mask, int srcType, int dstType, int channels,
                                         int* pSize);

// Zero `length` 16-bit or 32-bit elements: StatusNullPointer, then StatusBadSize for a length below 1.
Status ZeroFill_16s(int16_t* pDst, int length);
Status ZeroFill_32s(int32_t* pDst, int length);

}  // namespace ruk
