/* rukCV filters: the separable row and column pipelines, Sobel kernels, the Gaussian filter, and the Laplacian,
 * low-pass and Sobel-cross filters with fixed 3x3 and 5x5 masks. */
#ifndef RUKCV_FILTER_H
#define RUKCV_FILTER_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* ---- Laplacian, low-pass and Sobel-cross filters -------------------------------------------------------------
 * One-channel images, a centred mask: mask 33 (3x3) or 55 (5x5). out(x, y) = sum of M[i][j] * src(x + j - k/2,
 * y + i - k/2), mask rows top to bottom:
 *   Laplacian 3x3:   2 0 2 / 0 -8 0 / 2 0 2
 *   Laplacian 5x5:   2 4 4 4 2 / 4 0 -8 0 4 / 4 -8 -24 -8 4 / 4 0 -8 0 4 / 2 4 4 4 2
 *   Low-pass:        the mean of the 3x3 or 5x5 window
 *   Sobel cross 3x3: -1 0 1 / 0 0 0 / 1 0 -1
 *   Sobel cross 5x5: the outer product of the vertical (-1 -2 0 2 1) and the horizontal (1 2 0 -2 -1)
 * Each filter is a horizontal pass followed by a vertical one. 32f: each pass's output is formed in double
 * precision and rounded once to float; the mean is the box sum times the float nearest to 1/9 or 1/25. 8u16s:
 * exact integers (at most 56*255 in magnitude). Low-pass 8u: the box sum divided by 9 or 25, rounded to nearest.
 * The 5x5 Laplacian is the sum of two passes: the vertical second difference of the horizontally smoothed image
 * (1 4 6 4 1), whose result is rounded to float first, then the horizontal second difference of the vertically
 * smoothed image.
 * borderType: kind 0 (borderValue outside the region), 1 (the nearest edge pixel) or 6 (every side read from
 * memory); with kinds 0 and 1 the flags 16, 32, 64, 128 read the top, bottom, left, right side from memory (k/2
 * rows or columns beyond the region must then exist). Bits from 16 on are ignored. A constant row above or below
 * the region enters the vertical pass as borderValue times the sum of the horizontal taps.
 * The destination may be the source (same pointer and step). pBuffer: the size that the matching
 * ...GetBufferSize reports for a region at least as wide and the same mask.
 * Statuses, in this order: StatusNullPointer; StatusBadSize; StatusBadStep (a step below its row's bytes);
 * StatusStepNotMultiple (a float step not a multiple of 4, an odd 16-bit destination step); StatusBadArgument
 * (a kind other than 0, 1, 6, or bits 4 to 15 set without any of the four side flags); StatusBadMaskSize. */
RUK_API Status RUK_CALL rukiFilterLaplacianBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                          RoiSize roiSize, int mask, int borderType, float borderValue,
                                                          uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterLaplacianBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                            int dstStep, RoiSize roiSize, int mask, int borderType,
                                                            uint8_t borderValue, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterLowpassBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                        RoiSize roiSize, int mask, int borderType, float borderValue,
                                                        uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterLowpassBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                       RoiSize roiSize, int mask, int borderType, uint8_t borderValue,
                                                       uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterSobelCrossBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                           RoiSize roiSize, int mask, int borderType, float borderValue,
                                                           uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterSobelCrossBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                             int dstStep, RoiSize roiSize, int mask, int borderType,
                                                             uint8_t borderValue, uint8_t* pBuffer);

/* Work-buffer sizes, with a16 the width rounded up to 16 and k = 3 or 5; the height does not matter:
 *   Laplacian 32f               168*a16 + 728  (k = 3)   200*a16 + 904  (k = 5)
 *   Laplacian 8u16s              84*a16 + 560            100*a16 + 624
 *   Low-pass 32f                 84*a16 + 540            100*a16 + 692
 *   Sobel cross 32f              84*a16 + 604            100*a16 + 756
 *   Low-pass 8u, Sobel cross 8u16s (one size)  42*a16 + 436  50*a16 + 476
 * Statuses: StatusNullPointer, StatusBadSize, StatusBadMaskSize, StatusSizeOverflow (above 2^31 - 1). */
RUK_API Status RUK_CALL rukiFilterLaplacianGetBufferSize_32f_C1R(RoiSize roiSize, int mask, int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterLaplacianGetBufferSize_8u16s_C1R(RoiSize roiSize, int mask, int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterLowpassGetBufferSize_32f_C1R(RoiSize roiSize, int mask, int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterLowpassGetBufferSize_8u_C1R(RoiSize roiSize, int mask, int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterSobelCrossGetBufferSize_32f_C1R(RoiSize roiSize, int mask, int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterSobelCrossGetBufferSize_8u16s_C1R(RoiSize roiSize, int mask, int* pBufferSize);

RUK_EXTERN_C_END

#endif /* RUKCV_FILTER_H */
