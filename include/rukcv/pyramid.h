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

RUK_EXTERN_C_END

#endif
