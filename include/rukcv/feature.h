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
 * 1 or 2 pixels beyond the region there); bits above 128 are ignored. norm 2 takes |gx| + |gy|, norm 4 the
 * square root of gx^2 + gy^2 in double; the stored magnitude is that value rounded to float when it exceeds
 * lowThreshold, else 0. The sectors use the float 0.41421357 (bounds 0.41421357 |gx| and 2.41421357 |gx|);
 * suppression and tracing are those of rukiCanny_16s8u_C1R. The destination may be the source.
 * pBuffer: rukiCannyBorderGetSize for the same roiSize and mask; its filterType and dataType are not read.
 * Statuses, in this order: StatusBadMaskSize (mask not 33 or 55, or Scharr with 55, before the pointers);
 * StatusNullPointer; StatusBadSize; StatusBadArgument (filterType not 2 or 5, norm not 2 or 4, lowThreshold below
 * 0 or above highThreshold); StatusBadBorder (kind not 0, 1 or 6). Steps are not checked. The size function checks
 * pBufferSize, the size, then the mask (StatusBadMaskSize), and answers StatusSizeOverflow above 2^31 - 1. */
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
 * side, in float); StatusBadStep (step / 4 below the width); StatusStepNotMultiple; StatusBadArgument (norm). The
 * size functions: StatusNullPointer; StatusBadSize (roiWidth below 1); StatusSizeOverflow above 2^31 - 1. */
RUK_API Status RUK_CALL rukiFindPeaks3x3GetBufferSize_32f_C1R(int roiWidth, int* pBufferSize);
RUK_API Status RUK_CALL rukiFindPeaks3x3GetBufferSize_32s_C1R(int roiWidth, int* pBufferSize);
RUK_API Status RUK_CALL rukiFindPeaks3x3_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize, float threshold,
                                                 Point* pPeak, int maxPeakCount, int* pPeakCount, int norm, int border,
                                                 uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFindPeaks3x3_32s_C1R(const int32_t* pSrc, int srcStep, RoiSize roiSize, int32_t threshold,
                                                 Point* pPeak, int maxPeakCount, int* pPeakCount, int norm, int border,
                                                 uint8_t* pBuffer);

/* ---- FAST-N keypoints ------------------------------------------------------------------------------------------
 * A pixel at least circleRadius away from every image edge is a corner when N consecutive points of its circle
 * (radius 1, 2, 3, 5, 7 or 9: 8, 12, 16, 28, 40 or 52 points; n/2 < N <= n) are all brighter, or all darker,
 * than it by more than the threshold (truncated toward zero; a threshold above 255 acts as 255).
 * option bits: 4 the segment test (required); 32 a score image (the largest, over arcs of N points of the
 * corner's kind, of the arc's smallest absolute difference); 2 keeps only corners whose score is at least that of
 * each of their 8 neighbours (needs 32); 1 an orientation bin (orientationBins 1 to 64) from the first moments of
 * the differences around the circle.
 * Corner image: 0, or 64 (brighter) or 128 (darker) ORed with the bin. Score image: 0 or the score.
 * rukiFastNInit lays the spec out in a block of rukiFastNGetSize bytes (any address; the spec stays where it was
 * laid out) for an image of srcSize. rukiFastN_8u_C1R takes pSrc at the image's first pixel and detects in the
 * region of dstRoiSize at srcRoiOffset, clipped to the image (StatusRoiClipped, a warning; nothing is done when
 * nothing remains); destination pixel (0, 0) is the clipped region's first pixel. pNumCorner receives the number
 * of corners written. pBuffer: rukiFastNGetBufferSize for dstRoiSize. rukiFastN_8u_C1R, rukiFastN2DToVec_8u and
 * rukiFastNGetBufferSize only read the spec, so calls may share it at the same time, each with its own buffer.
 * rukiFastN2DToVec_8u lists the non-zero corner bytes of a region in raster order, at most maxLen records, and
 * reports their total count. A record's bin and angle (bin * 360 / bins) are -1 without option 1, its score -1
 * without option 32.
 * Statuses: StatusNullPointer (also a missing score image with option 32); StatusBadSize (a size below 1, maxLen
 * below 0); StatusBadThreshold (Init: below 0 or not a number); StatusBadElementType (dataType not 1);
 * StatusBadChannelCount (not 1); StatusBadArgument (an option bit other than 1, 2, 4 and 32, no bit 4, or bit 2
 * without 32; a radius not listed); StatusValueOutOfRange (bins, with option 1 only; N); StatusStateTagMismatch
 * (rukiFastN_8u_C1R and rukiFastN2DToVec_8u: not a spec laid out by rukiFastNInit). rukiFastNGetBufferSize checks
 * only its pointers and dstRoiSize, and answers StatusSizeOverflow above 2^31 - 1. */
typedef struct FastNDetectorSpec FastNDetectorSpec;

typedef struct FastNCornerEntry {
  int32_t x;    /* column in the corner image */
  int32_t y;    /* row */
  int32_t kind; /* 0 brighter, 1 darker */
  int32_t bin;  /* orientation bin, or -1 */
  float angle;  /* bin * 360 / bins degrees, or -1 */
  float score;  /* the score, or -1 */
} FastNCornerEntry;

RUK_API Status RUK_CALL rukiFastNGetSize(RoiSize srcSize, int circleRadius, int N, int orientationBins, int option,
                                         int dataType, int nChannels, int* pSpecSize);
RUK_API Status RUK_CALL rukiFastNInit(RoiSize srcSize, int circleRadius, int N, int orientationBins, int option,
                                      float threshold, int dataType, int nChannels, FastNDetectorSpec* pSpec);
RUK_API Status RUK_CALL rukiFastNGetBufferSize(const FastNDetectorSpec* pSpec, RoiSize dstRoiSize, int* pBufSize);
RUK_API Status RUK_CALL rukiFastN_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDstCorner, int dstCornerStep,
                                         uint8_t* pDstScore, int dstScoreStep, int* pNumCorner, Point srcRoiOffset,
                                         RoiSize dstRoiSize, const FastNDetectorSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFastN2DToVec_8u(const uint8_t* pSrcCorner, int srcCornerStep, const uint8_t* pSrcScore,
                                            int srcScoreStep, FastNCornerEntry* pDst, RoiSize roiSize, int maxLen,
                                            int* pNumCorner, const FastNDetectorSpec* pSpec);

/* ---- Hough lines -----------------------------------------------------------------------------------------------
 * Every non-zero pixel (x, y) votes, for NT = trunc(3.14159 / dTheta) + 1 angles t (theta t * dTheta, the angle
 * accumulated in float), for the distance index r = ((C x + S y + 512) >> 10) + offset, where C and S are
 * trunc(1024 cos(theta) / dRho) and trunc(1024 sin(theta) / dRho) (1 / dRho rounded to float) and offset =
 * (NR - 1) / 2 with NR = trunc((2 (w + h) + 1) / dRho). A cell is a line when its votes exceed threshold, are
 * strictly more than those of the cells of the smaller distance and the smaller angle and at least those of the
 * larger ones. The best maxLineCount lines are kept in order of votes (ties in the order found: angle, then
 * distance) and written as (rho, theta) = ((r - offset) * dRho, t * dTheta); pLineCount receives their number and
 * StatusOutputTruncated tells that more were found.
 * The region form votes only for angles in [dstRoi[0].theta, dstRoi[1].theta] (clamped to [0, 3.14159012], the
 * float 3.14159f, and written back) and distances between trunc(rho / dRho + offset) of dstRoi[0].rho and of
 * dstRoi[1].rho; an inverted or NaN range gives StatusEmptyRange with pLineCount 0 and dstRoi unchanged.
 * pBuffer: rukiHoughLineGetSize_8u_C1R for the same roiSize, delta and maxLineCount; it answers
 * StatusSizeTruncated (a warning) with the wrapped 32-bit sum when the exact size exceeds 2^31 - 1.
 * Statuses of the size function, in this order: StatusNullPointer; StatusBadSize (a size or maxLineCount below 1);
 * StatusBadArgument (dRho or dTheta not above 0, or NaN). It takes any larger dRho and dTheta, infinities too.
 * Statuses of the working functions, in this order: StatusNullPointer (also a null dstRoi); StatusBadStep (srcStep
 * below 1); StatusBadSize (a size or maxLineCount below 1); StatusBadArgument (dRho or dTheta not above 0, or
 * NaN; dRho above w + h; dTheta above the double 3.14159, which refuses the float 3.14159f (3.14159012) and takes
 * 3.14158988; threshold below 1); StatusEmptyRange (the region form); StatusSizeOverflow (the exact buffer size
 * exceeds 2^31 - 1). */
typedef struct PolarLineEntry {
  float rho;
  float theta;
} PolarLineEntry;

RUK_API Status RUK_CALL rukiHoughLineGetSize_8u_C1R(RoiSize roiSize, PolarLineEntry delta, int maxLineCount,
                                                    int* pBufSize);
RUK_API Status RUK_CALL rukiHoughLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, PolarLineEntry delta,
                                                int threshold, PolarLineEntry* pLine, int maxLineCount, int* pLineCount,
                                                uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiHoughLine_Region_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize,
                                                       PolarLineEntry* pLine, PolarLineEntry dstRoi[2],
                                                       int maxLineCount, int* pLineCount, PolarLineEntry delta,
                                                       int threshold, uint8_t* pBuffer);

/* ---- Probabilistic Hough lines ---------------------------------------------------------------------------------
 * Lit pixels are drawn in a fixed pseudo-random order (the same in every call) and vote, for every angle, for
 * the distance trunc(x cos(theta) / dRho + y sin(theta) / dRho) + offset (NT and NR as for rukiHoughLine). When
 * a count reaches threshold, the segment through the pixel is traced along the winning direction in both
 * directions until it leaves the region or meets more than lineGap unlit pixels in a row; its pixels are then
 * withdrawn, and when it is at least lineLength long along x or y it is written (the end of the first walk, then
 * of the second) and its votes are taken back. At most maxLineCount segments are written (a negative count acts
 * as 0); one more gives StatusOutputTruncated. pLineCount receives the number written.
 * The spec (rukiHoughProbLineInit_8u32f_C1R, pSpecSize bytes) holds the steps and the table of the angles; it is
 * only read by the working function, which takes a buffer of pBufSize bytes for the same roiSize and delta, so
 * calls may share one spec at the same time, each with its own buffer.
 * Statuses of the size function, in this order: StatusNullPointer; StatusBadSize (a size below 1);
 * StatusBadArgument (dRho or dTheta not above 0, or NaN: larger values pass, infinities too); StatusSizeOverflow
 * (either size above 2^31 - 1). Init: StatusBadSize and StatusBadArgument as the size function, then
 * StatusNullPointer (pSpec), then StatusSizeOverflow (the spec's size above 2^31 - 1); it takes any threshold,
 * which the working function does not read. The working function: StatusNullPointer; StatusBadSize;
 * StatusBadArgument (threshold below 1, lineLength or lineGap below 0; then the spec's dRho or dTheta not above 0
 * or NaN; then a dRho above 2 (w + h) + 1, which leaves no distance cell). It checks no step and no buffer size. */
typedef struct LineSegmentEntry {
  int32_t x1, y1, x2, y2;
} LineSegmentEntry;
typedef struct HoughProbLineTable HoughProbLineTable;

RUK_API Status RUK_CALL rukiHoughProbLineGetSize_8u_C1R(RoiSize roiSize, PolarLineEntry delta, int* pSpecSize,
                                                        int* pBufSize);
RUK_API Status RUK_CALL rukiHoughProbLineInit_8u32f_C1R(RoiSize roiSize, PolarLineEntry delta, int threshold,
                                                        HoughProbLineTable* pSpec);
RUK_API Status RUK_CALL rukiHoughProbLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, int threshold,
                                                    int lineLength, int lineGap, LineSegmentEntry* pLine,
                                                    int maxLineCount, int* pLineCount, uint8_t* pBuffer,
                                                    const HoughProbLineTable* pSpec);

/* ---- Harris corner measure and line suppression ----------------------------------------------------------------
 * gx and gy come from filterType 2 (Sobel, filterMask 33 or 55: left minus right, downwards), 5 (Scharr, 33) or
 * 8 (central differences I(x+1) - I(x-1) and I(x, y-1) - I(x, y+1), 33) over the source extended by borderType:
 * kind (borderType & 7) 0 uses borderValue, 1 replicates the edge, 6 reads every side from memory; with kinds 0
 * and 1 the flags 16, 32, 64 and 128 read the top, bottom, left and right side from memory, where the image must
 * extend (avgWndSize - 1) / 2 + d rows or columns above and left and avgWndSize / 2 + d below and right (d = 2 for
 * Sobel 5x5, else 1); bit 8 and the bits above 128 are ignored. The products gx*gx, gx*gy and gy*gy are rounded
 * to float; beyond a side not read from memory they repeat the nearest product inside (kind 1) or are 0 (kind 0).
 * A, B and C are their means over the avgWndSize square window of each pixel (columns x - (avgWndSize - 1) / 2 to
 * x + avgWndSize / 2, rows alike): float(S * (1.0 / avgWndSize^2)) with S the double sum of the window's rows from
 * the top, each summed from the left.
 * Harris: pDst = ((A*C - (A + C)*(k*(A + C))) - B*B) * avgWndSize^4 * scale in double, rounded to float.
 * Line suppression: pDst is pFeature where (A + C)^2 <= (A*C - B*B) * threshold or the test is unordered (a NaN
 * threshold, or an infinite one where A*C - B*B is 0), else 0: a finite threshold of 4 or less keeps only A = C,
 * B = 0.
 * pBuffer: rukiHarrisCornerGetBufferSize (also named rukiLineSuppressionGetBufferSize) for the same roiSize,
 * filterMask and avgWndSize, dataType 13 (32f) or 1 (8u) and one channel.
 * Statuses, in this order: StatusNullPointer; StatusBadSize; StatusStepNotMultiple (Harris: dstStep, and srcStep
 * of the 32f form; line suppression checks none); StatusBadFilterType; StatusBadMaskSize; StatusBadBorder;
 * StatusBadSize (avgWndSize below 1); StatusBadStep (a negative step; steps are not compared with the row);
 * StatusInPlaceNotSupported (32f source equal to pDst, pFeature equal to pDst); StatusSizeOverflow (the buffer
 * size for roiSize, filterMask and avgWndSize would exceed 2^31 - 1). The size function answers StatusBadMaskSize
 * for a negative window and StatusSizeOverflow above 2^31 - 1. */
RUK_API Status RUK_CALL rukiHarrisCornerGetBufferSize(RoiSize roiSize, int filterMask, int avgWndSize, int dataType,
                                                      int numChannels, int* pBufferSize);
RUK_API Status RUK_CALL rukiLineSuppressionGetBufferSize(RoiSize roiSize, int filterMask, int avgWndSize, int dataType,
                                                         int numChannels, int* pBufferSize);
RUK_API Status RUK_CALL rukiHarrisCorner_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                 RoiSize roiSize, int filterType, int filterMask, int avgWndSize,
                                                 float k, float scale, int borderType, float borderValue,
                                                 uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiHarrisCorner_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                   RoiSize roiSize, int filterType, int filterMask, int avgWndSize,
                                                   float k, float scale, int borderType, uint8_t borderValue,
                                                   uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiLineSuppression_8u_C1R(const uint8_t* pSrc, int srcStep, const uint8_t* pFeature,
                                                   int featureStep, uint8_t* pDst, int dstStep, RoiSize roiSize,
                                                   int filterType, int filterMask, int avgWndSize, float threshold,
                                                   int borderType, uint8_t borderValue, uint8_t* pBuffer);

/* ---- Eigenvalues, eigenvectors and the minimum eigenvalue ------------------------------------------------------
 * The structure matrix of each pixel from window means of the derivative products. kernelCode 0: x derivative
 * Sobel left minus right, 1: Scharr (apertureSize 3 only, scale times 0.6125),
 * 2: Sobel right minus left; y derivatives grow downwards; apertureSize 3 or 5. The products (16-bit derivatives
 * of 8-bit sources multiply exactly) are averaged by rukiFilterLowpassBorder_32f_C1R over avgWindow 3 or 5. The
 * border forms take borderType kind 0 or 1 (flags 16 to 128 read the source's sides from memory; the product
 * planes take the kind on every side, kind 0 with borderValue) and the others replicate.
 * With s = 1 / (255 * 4^(apertureSize - 1)) rounded to float and a, b, c the means of Ix*Ix, Ix*Iy, Iy*Iy times
 * s: the eigenvector records hold l1 >= l2 and the unit eigenvectors (x1, y1) of l1 and (x2, y2) of l2, six
 * floats a pixel; a pixel whose smaller diagonal entry is below 0.01 times the larger, or whose determinant is,
 * gets six zeros. The minimum eigenvalue is ((A - sqrt((A - C)^2 + 4 B^2)) + C) * (s / 2) of the means A, B, C.
 * The destination may be the source of the minimum-eigenvalue functions.
 * pBuffer: the buffer-size function of the source type (both names give one size) for the same roiSize,
 * apertureSize and avgWindow.
 * Statuses, in this order: StatusNullPointer; StatusBadSize; StatusBadStep (steps below the source row or the
 * destination row: 24 bytes a pixel for the records, 4 for the minimum); StatusStepNotMultiple (float steps);
 * StatusBadArgument (kernelCode); StatusBadSize (apertureSize, then avgWindow); StatusBadBorder (kind not 0 or
 * 1); StatusBadArgument (a border word above 255 or below 0); StatusSizeOverflow from the size functions. */
RUK_API Status RUK_CALL rukiEigenValsVecsGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                               int* pBufferSize);
RUK_API Status RUK_CALL rukiEigenValsVecsGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                                 int* pBufferSize);
RUK_API Status RUK_CALL rukiMinEigenValGetBufferSize_32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                             int* pBufferSize);
RUK_API Status RUK_CALL rukiMinEigenValGetBufferSize_8u32f_C1R(RoiSize roiSize, int apertureSize, int avgWindow,
                                                               int* pBufferSize);
RUK_API Status RUK_CALL rukiEigenValsVecs_32f_C1R(const float* pSrc, int srcStep, float* pEigenVV, int eigStep,
                                                  RoiSize roiSize, int kernelCode, int apertureSize, int avgWindow,
                                                  uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiEigenValsVecs_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pEigenVV, int eigStep,
                                                    RoiSize roiSize, int kernelCode, int apertureSize, int avgWindow,
                                                    uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiEigenValsVecsBorder_32f_C1R(const float* pSrc, int srcStep, float* pEigenVV, int eigStep,
                                                        RoiSize roiSize, int kernelCode, int apertureSize,
                                                        int avgWindow, int borderType, float borderValue,
                                                        uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiEigenValsVecsBorder_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pEigenVV,
                                                          int eigStep, RoiSize roiSize, int kernelCode,
                                                          int apertureSize, int avgWindow, int borderType,
                                                          uint8_t borderValue, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMinEigenVal_32f_C1R(const float* pSrc, int srcStep, float* pMinEigenVal, int minValStep,
                                                RoiSize roiSize, int kernelCode, int apertureSize, int avgWindow,
                                                uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMinEigenVal_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pMinEigenVal, int minValStep,
                                                  RoiSize roiSize, int kernelCode, int apertureSize, int avgWindow,
                                                  uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMinEigenValBorder_32f_C1R(const float* pSrc, int srcStep, float* pMinEigenVal,
                                                      int minValStep, RoiSize roiSize, int kernelCode, int apertureSize,
                                                      int avgWindow, int borderType, float borderValue,
                                                      uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMinEigenValBorder_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pMinEigenVal,
                                                        int minValStep, RoiSize roiSize, int kernelCode,
                                                        int apertureSize, int avgWindow, int borderType,
                                                        uint8_t borderValue, uint8_t* pBuffer);

RUK_EXTERN_C_END

#endif
