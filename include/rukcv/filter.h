/* rukCV filters: the separable row and column pipelines, Sobel kernels, the Gaussian filter, and the Laplacian,
 * low-pass and Sobel-cross filters with fixed 3x3 and 5x5 masks. */
#ifndef RUKCV_FILTER_H
#define RUKCV_FILTER_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* ---- Row filter pipelines ----------------------------------------------------------------------------------
 * Filter roiSize.height source rows horizontally: output x of row y, written to ppDst[y] (width * channels
 * elements, channels interleaved), is the sum over j < kernelSize of pKernel[j] times source pixel
 * x - xAnchor + j of the same channel (tap 0 on the leftmost pixel; the kernel is not mirrored). Pixels beyond
 * the row come from borderType: kind 0 the border value (C3: one per channel), kind 1 the edge pixel, kind 6 both
 * sides read from memory; flags 64 and 128 read the left or right side from memory with kinds 0 and 1 (xAnchor
 * pixels before the row, kernelSize - 1 - xAnchor after it); flags 16 and 32 are accepted without effect.
 * Arithmetic (R = the float nearest to 1 / divisor; saturation to the row type; truncation toward zero):
 *   8u16s: the exact integer sum, rounded to float, times R. The sum is exact at every kernel size: past 257 taps
 *          it can leave the 32-bit range, and it then saturates (or scales) as any other sum does, never wrapping.
 *   16s:   kernel sizes 3 and 5, and C3: the same; other C1 sizes: a float sum rounded after every tap of
 *          pixel times float(tap * R).
 *   16u:   kernel sizes 3 and 5: the exact sum rounded to float, times R; other sizes: a float sum rounded after
 *          every tap, times R. Taps are unsigned.
 *   32f:   the products summed in double precision from tap 0 on (C3 with 3 or 5 taps: tap 0's product added
 *          last; other sizes: starting from +0.0), rounded once to float. No divisor.
 *   Low_16s: no saturation: kernel size 5 with C1: the wrapping 32-bit sum to float, times R, truncated, the low
 *          16 bits; every other case: the wrapping 32-bit sum times M = 16384 / divisor (truncated), shifted
 *          right by 14 (rounding toward minus infinity), the low 16 bits.
 * The rows must not overlap the source or the buffer. pBuffer: the size the matching size function reports.
 * Statuses, in this order: StatusNullPointer (pSrc, ppDst, pKernel, pBuffer); StatusBadSize; StatusNullPointer
 * (any of ppDst[0 .. height - 1]; C3: pBorderValue, whatever the border); StatusBadSize (kernelSize below 1);
 * StatusBadAnchor (xAnchor outside 0 .. kernelSize - 1); StatusBadStep; StatusStepNotMultiple (16-bit and 32f
 * steps); StatusBadArgument (divisor 0; 16u: below 1); StatusBadBorder (anything but kinds 0, 1, 6 with flags 16
 * to 128); 8u16s C1: StatusBadArgument for divisor 0 comes after the border. */
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                                            RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                            int xAnchor, int borderType, int16_t borderValue,
                                                            int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_16s_C3R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                                            RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                            int xAnchor, int borderType, const int16_t* pBorderValue,
                                                            int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t** ppDst,
                                                            RoiSize roiSize, const uint16_t* pKernel, int kernelSize,
                                                            int xAnchor, int borderType, uint16_t borderValue,
                                                            int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t** ppDst,
                                                            RoiSize roiSize, const uint16_t* pKernel, int kernelSize,
                                                            int xAnchor, int borderType, const uint16_t* pBorderValue,
                                                            int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_32f_C1R(const float* pSrc, int srcStep, float** ppDst,
                                                            RoiSize roiSize, const float* pKernel, int kernelSize,
                                                            int xAnchor, int borderType, float borderValue,
                                                            uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_32f_C3R(const float* pSrc, int srcStep, float** ppDst,
                                                            RoiSize roiSize, const float* pKernel, int kernelSize,
                                                            int xAnchor, int borderType, const float* pBorderValue,
                                                            uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t** ppDst,
                                                              RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                              int xAnchor, int borderType, uint8_t borderValue,
                                                              int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_8u16s_C3R(const uint8_t* pSrc, int srcStep, int16_t** ppDst,
                                                              RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                              int xAnchor, int borderType, const uint8_t* pBorderValue,
                                                              int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_Low_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                                                RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                                int xAnchor, int borderType, int16_t borderValue,
                                                                int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterRowBorderPipeline_Low_16s_C3R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                                                RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                                int xAnchor, int borderType,
                                                                const int16_t* pBorderValue, int divisor,
                                                                uint8_t* pBuffer);

/* Row buffer sizes, k = kernelSize: 16s C1 48k + 112, C3 28k + 64; 16u C1 48k + 80, C3 112k + 80; 32f C1
 * 64k + 96, C3 192k + 64; 8u16s C1 4k + 64, C3 12k + 64; Low_16s C1 24k + 96, C3 208k + 96. The region is
 * checked but not used. Statuses: StatusNullPointer, StatusBadSize (width, height or kernelSize below 1),
 * StatusSizeOverflow. */
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_16s_C1R(RoiSize roiSize, int kernelSize,
                                                                         int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_16s_C3R(RoiSize roiSize, int kernelSize,
                                                                         int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_16u_C1R(RoiSize roiSize, int kernelSize,
                                                                         int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_16u_C3R(RoiSize roiSize, int kernelSize,
                                                                         int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_32f_C1R(RoiSize roiSize, int kernelSize,
                                                                         int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_32f_C3R(RoiSize roiSize, int kernelSize,
                                                                         int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_8u16s_C1R(RoiSize roiSize, int kernelSize,
                                                                           int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_8u16s_C3R(RoiSize roiSize, int kernelSize,
                                                                           int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R(RoiSize roiSize, int kernelSize,
                                                                             int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R(RoiSize roiSize, int kernelSize,
                                                                             int* pBufferSize);

/* ---- Column filter pipelines -------------------------------------------------------------------------------
 * Destination row y (width * channels elements) is the element-wise sum over j < kernelSize of pKernel[j] times
 * row ppSrc[y + j]: height + kernelSize - 1 rows are read, and the caller makes the top and bottom border by
 * the rows it lists. Integer families multiply by R (the float nearest to 1 / divisor), saturate to the
 * destination (16s8s: -128..127, 16s8u: 0..255, 16s, 16u) and truncate toward zero:
 *   16s8s, 16s8u: 3 taps: the exact sum rounded to float; other sizes: a float sum rounded after every tap.
 *   16s:          3 and 5 taps: the exact sum rounded to float; other sizes: the float sum rounded per tap.
 *   16u:          the exact sum of the unsigned products rounded to float.
 *   32f:          the products summed in double from tap 0 (other sizes than 3 and 5: from +0.0), rounded
 *                 once to float. No divisor.
 *   Low_16s:      the wrapping 32-bit sum to float, times R, truncated, the low 16 bits (no saturation).
 * Statuses, in this order: StatusNullPointer (ppSrc, pDst, pKernel); StatusBadSize; StatusNullPointer (any of
 * ppSrc[0 .. height + kernelSize - 2]); StatusBadSize (kernelSize below 1); StatusBadStep;
 * StatusStepNotMultiple (16-bit and 32f destinations); StatusNullPointer (pBuffer); StatusBadArgument
 * (divisor 0; negative divisors are accepted). */
RUK_API Status RUK_CALL rukiFilterColumnPipeline_16s8s_C1R(const int16_t* const* ppSrc, int8_t* pDst, int dstStep,
                                                           RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                           int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_16s8s_C3R(const int16_t* const* ppSrc, int8_t* pDst, int dstStep,
                                                           RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                           int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst, int dstStep,
                                                           RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                           int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_16s8u_C3R(const int16_t* const* ppSrc, uint8_t* pDst, int dstStep,
                                                           RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                           int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int dstStep,
                                                         RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                         int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_16s_C3R(const int16_t* const* ppSrc, int16_t* pDst, int dstStep,
                                                         RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                         int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_16u_C1R(const uint16_t* const* ppSrc, uint16_t* pDst, int dstStep,
                                                         RoiSize roiSize, const uint16_t* pKernel, int kernelSize,
                                                         int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_16u_C3R(const uint16_t* const* ppSrc, uint16_t* pDst, int dstStep,
                                                         RoiSize roiSize, const uint16_t* pKernel, int kernelSize,
                                                         int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_32f_C1R(const float* const* ppSrc, float* pDst, int dstStep,
                                                         RoiSize roiSize, const float* pKernel, int kernelSize,
                                                         uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_32f_C3R(const float* const* ppSrc, float* pDst, int dstStep,
                                                         RoiSize roiSize, const float* pKernel, int kernelSize,
                                                         uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_Low_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int dstStep,
                                                             RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                             int divisor, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterColumnPipeline_Low_16s_C3R(const int16_t* const* ppSrc, int16_t* pDst, int dstStep,
                                                             RoiSize roiSize, const int16_t* pKernel, int kernelSize,
                                                             int divisor, uint8_t* pBuffer);

/* Column buffer sizes: 16s8s, 16s8u and 16s 4k + 64; 16u and 32f 32; Low_16s 64. Statuses as for the rows. */
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_16s8s_C1R(RoiSize roiSize, int kernelSize,
                                                                        int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_16s8s_C3R(RoiSize roiSize, int kernelSize,
                                                                        int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_16s8u_C1R(RoiSize roiSize, int kernelSize,
                                                                        int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_16s8u_C3R(RoiSize roiSize, int kernelSize,
                                                                        int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_16s_C1R(RoiSize roiSize, int kernelSize,
                                                                      int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_16s_C3R(RoiSize roiSize, int kernelSize,
                                                                      int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_16u_C1R(RoiSize roiSize, int kernelSize,
                                                                      int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_16u_C3R(RoiSize roiSize, int kernelSize,
                                                                      int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_32f_C1R(RoiSize roiSize, int kernelSize,
                                                                      int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_32f_C3R(RoiSize roiSize, int kernelSize,
                                                                      int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_Low_16s_C1R(RoiSize roiSize, int kernelSize,
                                                                          int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterColumnPipelineGetBufferSize_Low_16s_C3R(RoiSize roiSize, int kernelSize,
                                                                          int* pBufferSize);

/* ---- Sobel kernels -----------------------------------------------------------------------------------------
 * Writes the kernelSize coefficients of (1 + z)^(kernelSize - 1 - order) * (z - 1)^order, element i the
 * coefficient of z^i, negated when sign < 0: size 3 gives (1 2 1), (-1 0 1), (1 -2 1) for orders 0, 1, 2. The
 * 16s coefficients wrap modulo 2^16 from kernel size 19 on (exact up to 17); 32f are exact up to size 27 and a
 * negated 0 is -0.0. Statuses: StatusNullPointer; StatusBadSize (kernelSize below 1 or even, order outside
 * 0 .. kernelSize - 1). */
RUK_API Status RUK_CALL rukiGenSobelKernel_16s(int16_t* pDst, int kernelSize, int order, int sign);
RUK_API Status RUK_CALL rukiGenSobelKernel_32f(float* pDst, int kernelSize, int order, int sign);

/* ---- Gaussian filter ---------------------------------------------------------------------------------------
 * A separable Gaussian of odd length k >= 3 and standard deviation sigma: a row pass, then a column pass with
 * the same taps. Init computes g(i) = exp(-(i - k/2)^2 / (2 sigma^2)) (in double, rounded to float), divides each
 * by their float sum and quantises for the type: 32f keeps the floats; 8u holds round(n * 4096), 16u and 16s
 * round(n * 32768) (a centre tap of 32768, for sigma up to the float 0.206058845, passes the image unchanged). The
 * taps are not corrected to sum to one unit, so a flat image can lose a level or two. Each pass divides by the unit
 * (8u: 4096, 16-bit: 32768) with the arithmetic of the row and column pipelines of its type (truncation toward
 * zero), through int16 rows for 8u and 16s, uint16 rows for 16u, float rows for 32f.
 * Borders come from the border word given to Init: kind 0 pixels outside the region take borderValue (C3: one per
 * channel), kind 1 the nearest edge pixel, kind 6 every side read from memory (k/2 rows and columns beyond the
 * region); flags 16, 32, 64, 128 read the top, bottom, left, right side from memory with kinds 0 and 1. A constant
 * row above or below the region enters the column pass as the border value itself, unfiltered.
 * The destination may be the source (same pointer and step). A Border call takes a spec that Init laid out for its
 * element type and channel count, at the address where Init laid it out (the taps' place follows the address
 * modulo 16), and only reads it, so any number of calls may share it at the same time; each call needs its own
 * work buffer, sized by GetBufferSize for that type and channel count and for a region at least as wide and
 * min(k, height) at least as large. None of this is checked.
 * GetBufferSize statuses, in this order: StatusNullPointer (pSpecSize, pBufferSize), StatusBadSize,
 * StatusBadArgument (k below 3 or even), StatusBadElementType (not 1, 5, 7 or 13), StatusChannelsNotSupported (not
 * 1 or 3), StatusSizeOverflow (either size above 2^31 - 1).
 * Init statuses, in this order: StatusNullPointer (pSpec, pBuffer), those of GetBufferSize from StatusBadSize to
 * StatusChannelsNotSupported, StatusBadArgument (sigma not above 0: +0.0, -0.0, negative or NaN; +infinity gives
 * equal taps), StatusBadBorder (anything but kinds 0, 1, 6 with flags 16 to 128), StatusSizeOverflow (wherever
 * GetBufferSize gives it for the same arguments). Init uses the work buffer as scratch, and writes the spec, so it
 * must not run while a Border call uses that spec.
 * Border statuses, in this order: StatusNullPointer (pSrc, pDst, pSpec, pBuffer); StatusBadStep (a step below the
 * row: before the sizes); StatusBadSize; StatusStepNotMultiple (16-bit and 32f); StatusBadArgument (the spec's
 * kernel size below 3 or even); StatusBadBorder (the spec's border); StatusNullPointer (C3, kind 0 and no border
 * values). */
typedef struct GaussianKernelSpec GaussianKernelSpec;

RUK_API Status RUK_CALL rukiFilterGaussianGetBufferSize(RoiSize roiSize, uint32_t kernelSize, int dataType,
                                                        int numChannels, int* pSpecSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiFilterGaussianInit(RoiSize roiSize, uint32_t kernelSize, float sigma, int borderType,
                                               int dataType, int numChannels, GaussianKernelSpec* pSpec,
                                               uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterGaussianBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                        RoiSize roiSize, uint8_t borderValue,
                                                        const GaussianKernelSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterGaussianBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                        RoiSize roiSize, const uint8_t* pBorderValue,
                                                        const GaussianKernelSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterGaussianBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                                         RoiSize roiSize, int16_t borderValue,
                                                         const GaussianKernelSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterGaussianBorder_16s_C3R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                                         RoiSize roiSize, const int16_t* pBorderValue,
                                                         const GaussianKernelSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterGaussianBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                         RoiSize roiSize, uint16_t borderValue,
                                                         const GaussianKernelSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterGaussianBorder_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                         RoiSize roiSize, const uint16_t* pBorderValue,
                                                         const GaussianKernelSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterGaussianBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                         RoiSize roiSize, float borderValue,
                                                         const GaussianKernelSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFilterGaussianBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                         RoiSize roiSize, const float* pBorderValue,
                                                         const GaussianKernelSpec* pSpec, uint8_t* pBuffer);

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
 * rows or columns beyond the region must then exist). Bits 8 to 15 are ignored when a side flag is set, and bits
 * from 16 on always. A constant row above or below the region enters the vertical pass as borderValue times the
 * sum of the horizontal taps.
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

/* Work-buffer sizes, with a16 the width rounded up to 16 and k = 3 or 5; the height is checked but not used:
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
