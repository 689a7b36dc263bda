/* rukCV feature detection: Canny edges, corner measures, FAST keypoints, 3x3 peaks and Hough lines. */
#ifndef RUKCV_FEATURE_H
#define RUKCV_FEATURE_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* ---- Canny edges from derivative planes ---------------------------------------------------------------------
 * pDst receives 255 on edge pixels and 0 elsewhere. dx grows to the right, dy downwards. The magnitude is
 * |dx| + |dy| (16s: an exact integer; 32f: formed in double, rounded to float when stored); magnitudes at or
 * below lowThreshold count as 0. A pixel survives when its magnitude beats its two neighbours across the gradient
 * direction, quantised to four sectors with the bounds 2.414213562373095 and 0.41421356237309503 times |dx|
 * (a value on a bound is diagonal): vertical and horizontal sectors need strictly more than the upper (left)
 * neighbour and at least the lower (right) one, diagonal sectors strictly more than both. Positions outside the
 * region count as 0. Survivors above highThreshold are strong; the edges are the survivors 8-connected through
 * survivors to a strong pixel. Thresholds that are not numbers give no edges.
 * pBuffer: rukiCannyGetSize for the same roiSize (either working function).
 * Statuses: StatusNullPointer; StatusBadSize; StatusBadStep (derivative steps below the row, dstStep below the
 * width); StatusStepNotMultiple (derivative steps); StatusBadArgument (lowThreshold below 0 or above
 * highThreshold); StatusSizeOverflow from the size function when the size exceeds 2^31 - 1. */
RUK_API Status RUK_CALL rukiCannyGetSize(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiCanny_16s8u_C1R(const int16_t* pSrcDx, int srcDxStep, const int16_t* pSrcDy, int srcDyStep,
                                            uint8_t* pDst, int dstStep, RoiSize roiSize, float lowThreshold,
                                            float highThreshold, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiCanny_32f8u_C1R(const float* pSrcDx, int srcDxStep, const float* pSrcDy, int srcDyStep,
                                            uint8_t* pDst, int dstStep, RoiSize roiSize, float lowThreshold,
                                            float highThreshold, uint8_t* pBuffer);

/* ---- Canny edges of an 8-bit image --------------------------------------------------------------------------
 * The derivatives come from filterType 2 (Sobel, mask 33 or 55) or 5 (Scharr, mask 33), without normalisation
 * (a ramp of 1 per pixel gives 8, 128 or 32), with the pixels around the region supplied by borderType: kind
 * (borderType & 15) 0 uses borderValue, 1 replicates the edge, 6 reads every side from memory; with kinds 0 and
 * 1 the flags 16, 32, 64 and 128 read the top, bottom, left and right side from memory (the image must extend
 * 1 or 2 pixels beyond the region there). norm 2 takes |gx| + |gy|, norm 4 the square root of gx^2 + gy^2 in
 * double; the stored magnitude is that value rounded to float when it exceeds lowThreshold, else 0. The sectors
 * use the float 0.41421357 (bounds 0.41421357 |gx| and 2.41421357 |gx|); suppression and tracing are those of
 * rukiCanny_16s8u_C1R. The destination may be the source.
 * pBuffer: rukiCannyBorderGetSize for the same roiSize and mask; its filterType and dataType are not read.
 * Statuses, in this order: StatusBadMaskSize (mask not 33 or 55, or Scharr with 55, before the pointers);
 * StatusNullPointer; StatusBadSize; StatusBadArgument (filterType not 2 or 5, norm not 2 or 4, lowThreshold below
 * 0 or above highThreshold); StatusBadBorder (kind not 0, 1 or 6). Steps are not checked. */
RUK_API Status RUK_CALL rukiCannyBorderGetSize(RoiSize roiSize, int filterType, int mask, int dataType,
                                               int* pBufferSize);
RUK_API Status RUK_CALL rukiCannyBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                               RoiSize roiSize, int filterType, int mask, int borderType,
                                               uint8_t borderValue, float lowThreshold, float highThreshold, int norm,
                                               uint8_t* pBuffer);

/* ---- 3x3 peaks -------------------------------------------------------------------------------------------------
 * Lists, in raster order, the pixels at least `border` rows and columns inside the region (1 <= border <= half
 * the width and half the height) whose magnitude exceeds threshold and that are the extreme of their
 * neighbourhood: a positive pixel its maximum, a pixel at or below 0 its minimum. norm 0 takes the 3x3 square,
 * norm 1 the four edge neighbours. Floats count as equal within FLT_MIN; a NaN pixel is never a peak and a NaN
 * neighbour is ignored. The search stops, with StatusOk, when maxPeakCount peaks are written; pPeakCount receives
 * the number written. pBuffer: the buffer-size function for the region width.
 * Statuses: StatusNullPointer; StatusBadSize (a size, maxPeakCount or border below 1, or border above half a
 * side); StatusBadStep (step / 4 below the width); StatusStepNotMultiple; StatusBadArgument (norm). */
RUK_API Status RUK_CALL rukiFindPeaks3x3GetBufferSize_32f_C1R(int roiWidth, int* pBufferSize);
RUK_API Status RUK_CALL rukiFindPeaks3x3GetBufferSize_32s_C1R(int roiWidth, int* pBufferSize);
RUK_API Status RUK_CALL rukiFindPeaks3x3_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize, float threshold,
                                                 Point* pPeak, int maxPeakCount, int* pPeakCount, int norm, int border,
                                                 uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFindPeaks3x3_32s_C1R(const int32_t* pSrc, int srcStep, RoiSize roiSize, int32_t threshold,
                                                 Point* pPeak, int maxPeakCount, int* pPeakCount, int norm, int border,
                                                 uint8_t* pBuffer);

RUK_EXTERN_C_END

#endif
