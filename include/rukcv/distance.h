/* rukCV distance: chamfer and exact Euclidean distance transforms, fast marching and inpainting.
 *
 * Every distance function measures, for each pixel of an 8-bit one-channel source, the distance to the nearest
 * pixel of value 0 (a feature pixel, distance 0); any other source value marks a pixel to measure. The float
 * chamfer maps use FLT_MAX (3.4028235e38) for a distance that no feature pixel reaches; the exact transform and
 * fast marching say their own values below. */
#ifndef RUKCV_DISTANCE_H
#define RUKCV_DISTANCE_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* ---- Chamfer mask weights ----------------------------------------------------------------------------------
 * The standard weights of a chamfer mask: entry 0 the cost of an edge step, entry 1 of a corner step and, for
 * 5x5 masks, entry 2 of a knight step (two pixels along one axis, one along the other). kernelSize is 3 or 5,
 * norm a NormCode (0 chessboard, 1 city block, 2 Euclidean approximation):
 *   3x3: norm 0 (1, 1), norm 1 (1, 2), norm 2 (2, 3) or float (0.955, 1.3693)
 *   5x5: norm 0 (1, 1, 2), norm 1 (1, 2, 3), norm 2 (5, 7, 11) or float (1.0, 1.4, 2.1969)
 * A 3x3 mask leaves the third element alone. Checks: null weights StatusNullPointer, then a kernel size other
 * than 3 or 5 StatusBadSize, then a norm other than 0, 1 or 2 StatusBadArgument.
 * rukiGetDistanceTransformMask takes both in one code, 10 * kernelSize + norm (30, 31, 32, 50, 51, 52), split
 * by truncating division; a remainder other than 0, 1 or 2 gives StatusBadArgument before any other check. */
RUK_API Status RUK_CALL rukiGetDistanceTransformMask_32s(int kernelSize, int norm, int32_t* pMetrics);
RUK_API Status RUK_CALL rukiGetDistanceTransformMask_32f(int kernelSize, int norm, float* pMetrics);
RUK_API Status RUK_CALL rukiGetDistanceTransformMask(int maskType, float* pMetrics);

/* ---- Chamfer distance transforms ---------------------------------------------------------------------------
 * The distance along the cheapest path of mask steps to the nearest 0 pixel, in one forward and one backward
 * raster pass (3x3: edge step a = pMetrics[0], corner step b = pMetrics[1]; 5x5 adds the knight step
 * c = pMetrics[2]). The result saturates at S: 255 for 8u, 65535 for 16u, FLT_MAX for 32f; a pixel that no 0
 * pixel reaches gets S. Integer sums are exact; a float candidate is the neighbour's stored value plus the
 * weight, rounded to float. No border: steps that leave the region do not exist.
 * 3x3: with 2a <= b only edge steps are used. With a > b and a height of 2 or more the bottom row also takes two
 * corner steps (2b) to the pixel two places along it.
 * 5x5: b is first lowered to 2a (32f: to a + a, where b is above it). Weights with c >= a + b never profit from
 * the knight step, and the call is the 3x3 transform with the caller's a and b. Other weights are irregular where
 * b <= a, c <= 2a or 2c <= 3b. The 32f tests are made in double precision from the floats, with a relative
 * tolerance: the hand-over where (c - a) - b > -1e-7 |a + b|, irregular where a - b > -1e-7 |b|,
 * (a + a) - c > -1e-7 |c| or 1.5 b - c > -1e-7 |c|; so a NaN weight neither hands over nor makes the weights
 * irregular. On regions of at least 4 x 4 pixels regular weights take the two-pass method and irregular ones
 * relax their passes until nothing changes; narrower or lower regions take twelve-neighbour passes, once each way
 * for regular weights and until nothing changes for irregular ones.
 * The 8u forms work in place (C1IR, or C1R with pDst equal to pSrc). Statuses, in the order checked:
 * StatusNullPointer, StatusBadSize, StatusBadStep (source step below the width, destination step below its row),
 * StatusStepNotMultiple (16u and 32f destination steps), StatusBadMaskWeight (a or b, and for 5x5 also c, below 1
 * as an integer, or 0, -0.0 or below as a float; 3x3 does not read the third element). A NaN float weight passes
 * the check and the call returns StatusOk, but the map it gives is no distance and may hold NaN. */
RUK_API Status RUK_CALL rukiDistanceTransform_3x3_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                         RoiSize roiSize, const int32_t* pMetrics);
RUK_API Status RUK_CALL rukiDistanceTransform_3x3_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                          const int32_t* pMetrics);
RUK_API Status RUK_CALL rukiDistanceTransform_3x3_8u16u_C1R(const uint8_t* pSrc, int srcStep, uint16_t* pDst,
                                                            int dstStep, RoiSize roiSize, const int32_t* pMetrics);
RUK_API Status RUK_CALL rukiDistanceTransform_3x3_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                            RoiSize roiSize, const float* pMetrics);
RUK_API Status RUK_CALL rukiDistanceTransform_5x5_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                         RoiSize roiSize, const int32_t* pMetrics);
RUK_API Status RUK_CALL rukiDistanceTransform_5x5_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                          const int32_t* pMetrics);
RUK_API Status RUK_CALL rukiDistanceTransform_5x5_8u16u_C1R(const uint8_t* pSrc, int srcStep, uint16_t* pDst,
                                                            int dstStep, RoiSize roiSize, const int32_t* pMetrics);
RUK_API Status RUK_CALL rukiDistanceTransform_5x5_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                            RoiSize roiSize, const float* pMetrics);

/* ---- Exact Euclidean distance transform --------------------------------------------------------------------
 * pDst = sqrtf of the exact squared Euclidean distance (an integer) to the nearest 0 pixel, converted to float;
 * 0 on 0 pixels, and sqrtf(FLT_MAX) = 1.8446743e19 everywhere when the image has no 0 pixel. The work buffer
 * holds max(W4, H4) * 24 + 56 bytes, W4 and H4 the width and height rounded up to a multiple of 4; it may start
 * at any address and need not be initialised. Statuses: StatusNullPointer, StatusBadSize, StatusBadStep,
 * StatusStepNotMultiple (destination), and StatusSizeOverflow from the size function. */
RUK_API Status RUK_CALL rukiTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiTrueDistanceTransform_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                            RoiSize roiSize, uint8_t* pBuffer);

/* ---- Fast marching -----------------------------------------------------------------------------------------
 * The first-order eikonal distance with unit speed, by raster sweeps in alternating directions until nothing
 * changes. Pixels whose mask value is not 0 get their distance to the nearest 0 pixel (about the Euclidean one;
 * 999999 plus the distance from the top-left pixel when the mask has no 0). Pixels of value 0 stay 0, unless
 * radius > 0 (or NaN): then those with an edge neighbour (left, right, above or below) of mask value not 0 get
 * -1e-10f, and those further in get minus their distance from them where that is at least -T, T the float
 * nearest to radius + 1e-5f summed in double precision; deeper ones stay 0, and with a NaN radius all of them do.
 * All arithmetic is in double precision from the stored floats. The work buffer holds (h + 34) * (W + 5) + 40
 * bytes, W the width rounded up to a multiple of 32; it may start at any address and carries nothing between
 * calls. Statuses: StatusNullPointer, StatusBadSize, StatusBadStep, StatusStepNotMultiple (destination),
 * StatusBadArgument (radius below 0), and StatusSizeOverflow from the size function. */
RUK_API Status RUK_CALL rukiFastMarchingGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiFastMarching_8u32f_C1R(const uint8_t* pMask, int maskStep, float* pDst, int dstStep,
                                                   RoiSize roiSize, float radius, uint8_t* pBuffer);

/* ---- Inpainting -------------------------------------------------------------------------------------------
 * Fills the pixels that pMask marks (not 0) from the known pixels within `radius` around them, one pixel at a
 * time in ascending order of pDist (ties in raster order), each filled pixel counting as known for the later
 * ones. pDist must be positive exactly at the marked pixels of the mask's bounding box grown by the radius plus
 * one (fast marching of the same mask gives such a map; NaN counts as 0 where the mask is 0). Within the radius
 * means a squared distance of at most radius * radius rounded to float, or of at most R * R, R the radius
 * truncated, for a pixel whose square window of side 2R + 1 leaves that box or the region.
 * flags 0: a neighbour weighs by its distance, the direction of the map's gradient and the difference of map
 *   values, and a term of the neighbours' image gradients is added; the value is rounded and clamped to 0..255.
 * flags 1: a neighbour weighs by its distance and most across its own image gradient; the value is rounded.
 * Where the weights sum below 0.0001f (for flags 1 per channel), the known edge neighbours give the value, if
 * there are any.
 * rukiInpaintGetSize reports the state and work-buffer sizes for a mask, radius, flags and channel count (1 or
 * 3); a mask without a marked pixel needs 128 and 0 bytes, whatever the radius, and pBuffer may then be null
 * (pDist may not). InpaintInit lays the state out from the start of pStateMem (any alignment) and returns that
 * address in *ppState; the state and pBuffer serve any number of Inpaint calls on images of the region's size and
 * must not move. A call writes into both, so one state serves one call at a time; calls with different states and
 * buffers may run together. pSrc may equal pDst.
 * Statuses, in the order checked. GetSize: StatusNullPointer (pMask), StatusBadStep (mask step below the width),
 * StatusBadSize, StatusNullPointer (pStateSize, pBufferSize), StatusBadArgument (radius below 1 or NaN, flags
 * other than 0 or 1), StatusChannelsNotSupported (channels other than 1 or 3), StatusSizeOverflow (only with a
 * marked pixel: a radius of 16777216 or more, +inf included, or a size above 2147483647).
 * Init: StatusNullPointer (pMask), StatusBadSize, StatusBadStep (mask step), StatusNullPointer (pDist, ppState),
 * StatusBadStep (distStep below the row's bytes), StatusStepNotMultiple (distStep), StatusNullPointer (pStateMem,
 * and pBuffer where the mask has a marked pixel), StatusBadArgument (radius and flags as in GetSize),
 * StatusSizeOverflow (as in GetSize), StatusBadArgument (a map that is not positive exactly at the marked pixels).
 * Inpaint: StatusNullPointer (pSrc, pDst, pState), StatusBadSize (also a region other than Init's), StatusBadStep,
 * StatusNullPointer (pBuffer, for a state with a marked pixel), StatusBadChannelCount (a state laid out for the
 * other channel count). */
typedef struct InpaintState InpaintState;
RUK_API Status RUK_CALL rukiInpaintGetSize(const uint8_t* pMask, int maskStep, RoiSize roiSize, float radius, int flags,
                                           int channels, int* pStateSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiInpaintInit_8u_C1R(InpaintState** ppState, const float* pDist, int distStep,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize, float radius,
                                               int flags, uint8_t* pStateMem, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiInpaintInit_8u_C3R(InpaintState** ppState, const float* pDist, int distStep,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize, float radius,
                                               int flags, uint8_t* pStateMem, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiInpaint_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                           RoiSize roiSize, InpaintState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiInpaint_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                           RoiSize roiSize, InpaintState* pState, uint8_t* pBuffer);

RUK_EXTERN_C_END

#endif
