/* rukCV pyramid: image pyramids, optical flow, sub-pixel sampling, undistortion, line sampling and motion
 * history. */
#ifndef RUKCV_PYRAMID_H
#define RUKCV_PYRAMID_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* ---- Pyramid level sizes ------------------------------------------------------------------------------------
 * A pyramid is level 0, the full image, and levels each shrunk from the one below by a rate above 1 and at most
 * 10 (a NaN rate passes the ordered rate tests).
 *
 * rukiGetPyramidUpROI: the smallest and largest size of the next upper level of srcRoi, per side s:
 *   smallest 1 for s = 1, else max(trunc(float((s - 1) * rate)) + 1, s + 1); largest max(trunc(float(s * rate)),
 *   s + 1), the products formed in double and rounded to float before the truncation.
 *   StatusSizeOverflow when the largest side exceeds 2^31 - 1 (nothing is written).
 * rukiGetPyramidDownROI: the size of the next lower level: per side the one size d whose upper range holds the
 *   source side (rate 2: ceil(s / 2)); layer down accepts exactly this destination.
 * Statuses of both: StatusNullPointer, StatusBadSize (height, then width, below 1), StatusBadArgument (rate). */
RUK_API Status RUK_CALL rukiGetPyramidDownROI(RoiSize srcRoi, RoiSize* pDstRoi, float rate);
RUK_API Status RUK_CALL rukiGetPyramidUpROI(RoiSize srcRoi, RoiSize* pDstRoiMin, RoiSize* pDstRoiMax, float rate);

/* ---- Pyramid descriptor -------------------------------------------------------------------------------------
 * A record at the first byte of the caller's block (no alignment) that lists the levels of a pyramid: per level
 * 0 .. levelCount an image pointer and a row step, which the caller fills (Init sets them to null and 0), the
 * level size and rate^-level. levelCount is the smaller of the requested level and the number of steps down to a
 * 1 x 1 image. The tables lie in the same block: the descriptor is neither moved nor copied.
 *
 * rukiPyramidGetSize writes the block size, 44 * levelCount + 112, and the size of Init's scratch buffer,
 * 8 * max(width, height). rukiPyramidInit lays the descriptor out in pPyrMem and sets *ppPyr to pPyrMem; the
 * rate table holds (1 / rate)^i by repeated multiplication in double.
 * Statuses: StatusNullPointer, StatusBadSize (height, then width), StatusBadArgument (GetSize: level below 1, then
 * the rate; Init: the rate, then the level), StatusSizeOverflow (a size above 2^31 - 1; nothing is written). */
typedef struct PyramidDescriptor {
  void** imageTable;  /* levelCount + 1 pointers to the first pixel of each level; filled by the caller */
  RoiSize* sizeTable; /* levelCount + 1 level sizes */
  double* rateTable;  /* levelCount + 1 factors: entry L is rate^-L */
  int32_t* stepTable; /* levelCount + 1 row steps in bytes; filled by the caller */
  int32_t reserved;   /* 0 */
  int32_t levelCount; /* the index of the top level */
} PyramidDescriptor;

RUK_API Status RUK_CALL rukiPyramidGetSize(int* pPyrSize, int* pBufSize, int level, RoiSize roi, float rate);
RUK_API Status RUK_CALL rukiPyramidInit(PyramidDescriptor** ppPyr, int level, RoiSize roi, float rate, void* pPyrMem,
                                        void* pBuf);

/* ---- Line sampling ------------------------------------------------------------------------------------------
 * Copies into pDst the pixels of the digital line from pt1 to pt2, both included, in order: max(|dx|, |dy|) + 1
 * pixels, channels interleaved, packed. y drives the walk unless |dx| > |dy|; the error term starts at the major
 * length n, drops by twice the minor length each step, and the minor axis moves when it falls below 0 (then it
 * gains 2n), so an exact half-way point stays on the starting side.
 * Statuses: StatusNullPointer, StatusBadSize (width, then height), StatusBadStep, StatusStepNotMultiple,
 * StatusValueOutOfRange (an end point outside the region). */
RUK_API Status RUK_CALL rukiSampleLine_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, uint8_t* pDst,
                                              Point pt1, Point pt2);
RUK_API Status RUK_CALL rukiSampleLine_8u_C3R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, uint8_t* pDst,
                                              Point pt1, Point pt2);
RUK_API Status RUK_CALL rukiSampleLine_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize, uint16_t* pDst,
                                               Point pt1, Point pt2);
RUK_API Status RUK_CALL rukiSampleLine_16u_C3R(const uint16_t* pSrc, int srcStep, RoiSize roiSize, uint16_t* pDst,
                                               Point pt1, Point pt2);
RUK_API Status RUK_CALL rukiSampleLine_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize, float* pDst, Point pt1,
                                               Point pt2);
RUK_API Status RUK_CALL rukiSampleLine_32f_C3R(const float* pSrc, int srcStep, RoiSize roiSize, float* pDst, Point pt1,
                                               Point pt2);

/* ---- Motion history -----------------------------------------------------------------------------------------
 * In place on the float history image: a pixel whose silhouette value is not 0 takes the time stamp; any other
 * pixel whose history lies below timestamp - duration becomes +0.0, else it keeps its value.
 * 8u and 16u silhouettes compare with the limit rounded to float, in the order of the float bit patterns (-0.0
 * below +0.0, a NaN below or above every number by its sign bit). The 32f silhouette marks a pixel when its value
 * is not equal to 0.0 (NaN marks, -0.0 does not) and compares the history with the limit kept in double (a NaN
 * history is kept). Statuses: StatusNullPointer, StatusBadSize, StatusBadStep, StatusStepNotMultiple,
 * StatusValueOutOfRange (a negative duration; 0 and NaN are accepted). */
RUK_API Status RUK_CALL rukiUpdateMotionHistory_8u32f_C1IR(const uint8_t* pSilhouette, int silStep, float* pMHI,
                                                           int mhiStep, RoiSize roiSize, float timestamp,
                                                           float duration);
RUK_API Status RUK_CALL rukiUpdateMotionHistory_16u32f_C1IR(const uint16_t* pSilhouette, int silStep, float* pMHI,
                                                            int mhiStep, RoiSize roiSize, float timestamp,
                                                            float duration);
RUK_API Status RUK_CALL rukiUpdateMotionHistory_32f_C1IR(const float* pSilhouette, int silStep, float* pMHI,
                                                         int mhiStep, RoiSize roiSize, float timestamp, float duration);

RUK_EXTERN_C_END

#endif
