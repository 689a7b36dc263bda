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
 *   s + 1), the products formed in double and rounded to float before the truncation; a NaN product counts as
 *   below s + 1 (a NaN rate gives s + 1 .. s + 1, and 1 .. 2 for s = 1).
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
 * rate table holds (1 / rate)^i by repeated multiplication in double. The tracker only reads a descriptor and the
 * levels it lists, so tracking calls may share pyramids at the same time.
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
 * StatusValueOutOfRange (a duration below 0; -0.0 and NaN are accepted). */
RUK_API Status RUK_CALL rukiUpdateMotionHistory_8u32f_C1IR(const uint8_t* pSilhouette, int silStep, float* pMHI,
                                                           int mhiStep, RoiSize roiSize, float timestamp,
                                                           float duration);
RUK_API Status RUK_CALL rukiUpdateMotionHistory_16u32f_C1IR(const uint16_t* pSilhouette, int silStep, float* pMHI,
                                                            int mhiStep, RoiSize roiSize, float timestamp,
                                                            float duration);
RUK_API Status RUK_CALL rukiUpdateMotionHistory_32f_C1IR(const float* pSilhouette, int silStep, float* pMHI,
                                                         int mhiStep, RoiSize roiSize, float timestamp, float duration);

/* ---- Sub-pixel copies ---------------------------------------------------------------------------------------
 * dst(x, y) = the bilinear sample of source pixels (x, y), (x+1, y), (x, y+1), (x+1, y+1) with the fractions
 * fx, fy of the offset (dx - floor(dx) in double; an offset that is not finite has fraction 0). The whole parts
 * are ignored: pSrc is the whole-pixel position, and the block read is one column and one row larger than the
 * destination. Integer members: qx = trunc(fx * Q + 0.5) with Q = 16384 (8u sources) or 32768 (16u); weights
 * ((Q - qx)(Q - qy) + 16384) >> s and likewise (s = 14 or 15); a sum above Q loses the excess from the largest
 * weight (ties: top-left, bottom-left, top-right, bottom-right). 8u stores (P + 8192) >> 14, 16u (P + 16384) >> 15,
 * 8u16u (P + 2^(13 + sf)) >> (14 + sf), low 16 bits, with scaleFactor sf clamped to -13 .. 17. Float members
 * work in double and round once: fx is raised to 1e-6f when not above it, and each column's right half, times
 * (1 - fx) / fx, becomes the next pixel's left half, so they never return an exact copy.
 * Statuses: StatusNullPointer, StatusBadSize, StatusBadStep (either step below width elements: the source's
 * extra column is not checked), StatusStepNotMultiple (16u and 32f steps). */
RUK_API Status RUK_CALL rukiCopySubpix_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                              RoiSize roiSize, float dx, float dy);
RUK_API Status RUK_CALL rukiCopySubpix_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                     RoiSize roiSize, float dx, float dy, int scaleFactor);
RUK_API Status RUK_CALL rukiCopySubpix_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                               RoiSize roiSize, float dx, float dy);
RUK_API Status RUK_CALL rukiCopySubpix_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                 RoiSize roiSize, float dx, float dy);
RUK_API Status RUK_CALL rukiCopySubpix_16u32f_C1R(const uint16_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                  RoiSize roiSize, float dx, float dy);
RUK_API Status RUK_CALL rukiCopySubpix_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                               RoiSize roiSize, float dx, float dy);

/* ---- Sub-pixel window copies --------------------------------------------------------------------------------
 * Fills the dstRoiSize window centred at `point` of the whole source image srcRoiSize: window pixel (i, j) samples
 * the source at (ix + i + fx, iy + j + fy), where ix + fx = x - (width - 1) / 2 (floor and fraction, in double;
 * far, infinite or NaN centres are clamped, NaN as minus infinity). *pMin .. *pMax receive the window columns and
 * rows interpolated from inside pixels: pMin.x = min(max(-ix, 0), width), pMax.x = min(width - 1, srcW - 2 - ix),
 * or 0 and -1 when ix >= srcW; likewise in y. Outside that range the first or last source column and row stand
 * in: two-pixel interpolation along the axis in range, the corner pixel where both are out. Weights and rounding
 * are those of the sub-pixel copies without the 1e-6 floor (the two-pixel weights are exactly Q - q and q, the
 * single pixel weighs Q, or (1 - fx) + fx in floating point). The source is read only within srcRoiSize.
 * Statuses: StatusNullPointer, StatusBadSize (either size), StatusBadStep, StatusStepNotMultiple. */
RUK_API Status RUK_CALL rukiCopySubpixIntersect_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                                       uint8_t* pDst, int dstStep, RoiSize dstRoiSize, PointF point,
                                                       Point* pMin, Point* pMax);
RUK_API Status RUK_CALL rukiCopySubpixIntersect_8u16u_C1R_Sfs(const uint8_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                                              uint16_t* pDst, int dstStep, RoiSize dstRoiSize,
                                                              PointF point, Point* pMin, Point* pMax, int scaleFactor);
RUK_API Status RUK_CALL rukiCopySubpixIntersect_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                                        uint16_t* pDst, int dstStep, RoiSize dstRoiSize, PointF point,
                                                        Point* pMin, Point* pMax);
RUK_API Status RUK_CALL rukiCopySubpixIntersect_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                                          float* pDst, int dstStep, RoiSize dstRoiSize, PointF point,
                                                          Point* pMin, Point* pMax);
RUK_API Status RUK_CALL rukiCopySubpixIntersect_16u32f_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoiSize,
                                                           float* pDst, int dstStep, RoiSize dstRoiSize, PointF point,
                                                           Point* pMin, Point* pMax);
RUK_API Status RUK_CALL rukiCopySubpixIntersect_32f_C1R(const float* pSrc, int srcStep, RoiSize srcRoiSize, float* pDst,
                                                        int dstStep, RoiSize dstRoiSize, PointF point, Point* pMin,
                                                        Point* pMax);

/* ---- Lens undistortion --------------------------------------------------------------------------------------
 * For a pixel (x, y) of the corrected image, with dx = x - cx, dy = y - cy, xn = dx / fx, yn = dy / fy,
 * r2 = xn^2 + yn^2 and t = k1 r2 + k2 r2^2 + 2 p1 yn + 2 p2 xn, the distorted position is
 * (x + dx t + fx p2 r2, y + dy t + fy p1 r2). Everything is computed in double; the optional buffer (sized by
 * rukiUndistortGetSize: 24 * (width rounded up to a multiple of 4) + 32 bytes) caches per-column terms, and a call
 * gives the same result with and without it. A call rewrites the buffer, so calls at the same time need their own.
 * rukiCreateMapCameraUndistort_32f_C1R writes the two coordinates of the distorted position of every pixel into
 * xMap and yMap (rounded to float); with p1 = p2 = 0 the tangential terms are left out.
 * rukiUndistortRadial_* resample the distorted source with the radial terms only: a destination pixel is written
 * only when 0 <= sx < width - 1 and 0 <= sy < height - 1 (others, and NaN positions, keep their contents), as the
 * bilinear mean of the four pixels at (trunc(sx), trunc(sy)); integer members store trunc(v + 0.5).
 * Statuses: StatusNullPointer, StatusBadSize, StatusBadStep, StatusStepNotMultiple, StatusBadArgument (fx or fy
 * equal to 0, -0.0 included; NaN and infinities pass), and StatusSizeOverflow from the size function. */
RUK_API Status RUK_CALL rukiUndistortGetSize(RoiSize roiSize, int* pBufSize);
RUK_API Status RUK_CALL rukiCreateMapCameraUndistort_32f_C1R(float* xMap, int xMapStep, float* yMap, int yMapStep,
                                                             RoiSize roiSize, float fx, float fy, float cx, float cy,
                                                             float k1, float k2, float p1, float p2, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiUndistortRadial_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                   RoiSize roiSize, float fx, float fy, float cx, float cy, float k1,
                                                   float k2, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiUndistortRadial_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                   RoiSize roiSize, float fx, float fy, float cx, float cy, float k1,
                                                   float k2, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiUndistortRadial_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                    RoiSize roiSize, float fx, float fy, float cx, float cy, float k1,
                                                    float k2, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiUndistortRadial_16u_C3R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                    RoiSize roiSize, float fx, float fy, float cx, float cy, float k1,
                                                    float k2, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiUndistortRadial_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RoiSize roiSize, float fx, float fy, float cx, float cy, float k1,
                                                    float k2, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiUndistortRadial_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RoiSize roiSize, float fx, float fy, float cx, float cy, float k1,
                                                    float k2, uint8_t* pBuffer);

/* ---- Pyramid layer down -------------------------------------------------------------------------------------
 * The next lower level: the source smoothed with a symmetric kernel of odd size K (mirrored at every edge without
 * repeating the edge pixel, as often as a small region needs), then shrunk to exactly rukiGetPyramidDownROI of
 * the source at the state's rate.
 *
 * GetSize reports the state size and *pBufSize = 4. Init normalises the centre and left half of the kernel (the
 * right half is only compared: StatusKernelNotSymmetric, a warning, when it differs, for 32f by more than
 * FLT_MIN in double, a NaN difference not counting; the state is built all the same): integer taps become
 * (k * 16384) / S shifted right by 1 (8u, Q13) or 2 (16u, Q12), float taps k / S, with S = k[c] + 2 (k[0] + ... +
 * k[c-1]), the kernel's sum only when it is symmetric; a kernel whose S is 0 (32f: not above FLT_MIN in magnitude,
 * or NaN) keeps its taps unnormalised. A normalised tap outside 16 bits is refused. pInitBuf is not touched; it
 * may be null unless the region is wider and taller than K. *ppState receives pStateBuf.
 * Every layer-down call writes its filtered rows into the state, so one state serves one call at a time; calls
 * with different states may run together.
 *
 * Smoothing. Regions wider and taller than K: the row value is the sum of q[c] v[c] and q[i] (v[i] + v[K-1-i]),
 * shifted right by 10 (16u) or 8 (8u); the filtered value is the column sum of q[i] times the row values, plus
 * 2^(s-1) (not for 16u C3), shifted right by s = 11 (16u) or 15 (8u, clamped to 16 bits). Smaller regions shift
 * each product of the row instead, and their three-channel members add no rounding term. 32f works in double:
 * the large filter rounds each row value to float, the small one keeps it in double. Integer filtered values are
 * eight times the smoothed value; sums that could leave 32 bits are formed in 64 and saturate.
 * Resampling. A rate within the doubles 1.99998 and 2.00002 (the floats 1.99998009 .. 2.00001979; 1.99998f and
 * 2.00002f lie outside) takes filtered pixel (min(2x, w - 1), min(2y, h - 1)); other rates interpolate bilinearly
 * at x * rate, first along rows, then along columns, integers as trunc((1 - f) a + (f b + 0.5)). Integer members
 * store (v + 4) >> 3, clamped to the element.
 * Statuses: GetSize: StatusNullPointer, StatusBadSize (height, then width), StatusBadArgument (rate, kernel size:
 * odd and at least 3), StatusSizeOverflow. Init: StatusBadArgument (mode other than 2, first), StatusNullPointer,
 * StatusBadSize, StatusBadArgument (rate, kernel size, a tap out of range), StatusSizeOverflow. GetSize and Init
 * accept a NaN rate. Layer down: StatusNullPointer, StatusBadSize (source height, then width), StatusBadStep,
 * StatusStepNotMultiple, StatusBadArgument (the state's rate is NaN), StatusBadSize (the destination is not the
 * down size), StatusBadArgument (a state that Init did not finish), StatusBadSize (a source wider or taller than
 * Init's region). */
RUK_API Status RUK_CALL rukiPyramidLayerDownGetSize_8u_C1R(RoiSize roi, float rate, int kernelSize, int* pStateSize,
                                                           int* pBufSize);
RUK_API Status RUK_CALL rukiPyramidLayerDownInit_8u_C1R(void** ppState, RoiSize roi, float rate, const int16_t* pKernel,
                                                        int kernelSize, int mode, void* pStateBuf, void* pInitBuf);
RUK_API Status RUK_CALL rukiPyramidLayerDown_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi, uint8_t* pDst,
                                                    int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerDownGetSize_8u_C3R(RoiSize roi, float rate, int kernelSize, int* pStateSize,
                                                           int* pBufSize);
RUK_API Status RUK_CALL rukiPyramidLayerDownInit_8u_C3R(void** ppState, RoiSize roi, float rate, const int16_t* pKernel,
                                                        int kernelSize, int mode, void* pStateBuf, void* pInitBuf);
RUK_API Status RUK_CALL rukiPyramidLayerDown_8u_C3R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi, uint8_t* pDst,
                                                    int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerDownGetSize_16u_C1R(RoiSize roi, float rate, int kernelSize, int* pStateSize,
                                                            int* pBufSize);
RUK_API Status RUK_CALL rukiPyramidLayerDownInit_16u_C1R(void** ppState, RoiSize roi, float rate,
                                                         const int16_t* pKernel, int kernelSize, int mode,
                                                         void* pStateBuf, void* pInitBuf);
RUK_API Status RUK_CALL rukiPyramidLayerDown_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi, uint16_t* pDst,
                                                     int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerDownGetSize_16u_C3R(RoiSize roi, float rate, int kernelSize, int* pStateSize,
                                                            int* pBufSize);
RUK_API Status RUK_CALL rukiPyramidLayerDownInit_16u_C3R(void** ppState, RoiSize roi, float rate,
                                                         const int16_t* pKernel, int kernelSize, int mode,
                                                         void* pStateBuf, void* pInitBuf);
RUK_API Status RUK_CALL rukiPyramidLayerDown_16u_C3R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi, uint16_t* pDst,
                                                     int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerDownGetSize_32f_C1R(RoiSize roi, float rate, int kernelSize, int* pStateSize,
                                                            int* pBufSize);
RUK_API Status RUK_CALL rukiPyramidLayerDownInit_32f_C1R(void** ppState, RoiSize roi, float rate, const float* pKernel,
                                                         int kernelSize, int mode, void* pStateBuf, void* pInitBuf);
RUK_API Status RUK_CALL rukiPyramidLayerDown_32f_C1R(const float* pSrc, int srcStep, RoiSize srcRoi, float* pDst,
                                                     int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerDownGetSize_32f_C3R(RoiSize roi, float rate, int kernelSize, int* pStateSize,
                                                            int* pBufSize);
RUK_API Status RUK_CALL rukiPyramidLayerDownInit_32f_C3R(void** ppState, RoiSize roi, float rate, const float* pKernel,
                                                         int kernelSize, int mode, void* pStateBuf, void* pInitBuf);
RUK_API Status RUK_CALL rukiPyramidLayerDown_32f_C3R(const float* pSrc, int srcStep, RoiSize srcRoi, float* pDst,
                                                     int dstStep, RoiSize dstRoi, void* pState);

/* ---- Pyramid layer up ---------------------------------------------------------------------------------------
 * The next upper level: source index i sits at destination coordinate i * rate and adds itself to every
 * destination index its kernel reaches, with the kernel value at that distance (interpolated between the two
 * nearest taps when the position is not whole); every destination value is then divided by the total weight of
 * its index. Rows first, then columns; source indices beyond the edges are mirrored without repeating the edge.
 * The destination may take any size within rukiGetPyramidUpROI of the source, up to the region given to Init.
 *
 * GetSize and Init check the region (height, then width), the rate (a NaN rate passes) and the kernel size (odd,
 * at least 3) before any pointer; Init then checks its pointers, then refuses a mode other than 2. Init
 * normalises the centre and left half: integer taps trunc(k / S * 16384 + 0.5) >> 1 (Q13; one that leaves 16 bits
 * is refused with StatusBadArgument), float taps k / S, with S = k[c] + 2 k[0] + ... + 2 k[c-1]; a kernel whose S
 * is 0 (32f: not above FLT_MIN in magnitude, or NaN) keeps its taps unnormalised. A kernel whose right half
 * differs from the left (32f: by more than FLT_MIN in double, a NaN difference not counting) gives the warning
 * StatusKernelNotSymmetric.
 * Every layer-up call writes its enlarged rows into the state, so one state serves one call at a time; calls with
 * different states may run together.
 * 8u keeps integer sums and rounds (saturating to 0 .. 255); 16u forms float sums and truncates the result
 * (saturating); 32f stores its float result. A destination index that nothing reaches comes out 0.
 * Statuses of the layer up: StatusNullPointer, StatusBadSize (source), StatusBadStep, StatusStepNotMultiple,
 * StatusBadArgument (the state's rate, NaN included), StatusBadSize (destination outside the up range, or wider or
 * taller than Init's region); StatusSizeOverflow from GetSize and Init. */
RUK_API Status RUK_CALL rukiPyramidLayerUpGetSize_8u_C1R(RoiSize roi, float rate, int kernelSize, int* pStateSize);
RUK_API Status RUK_CALL rukiPyramidLayerUpInit_8u_C1R(void** ppState, RoiSize roi, float rate, const int16_t* pKernel,
                                                      int kernelSize, int mode, void* pStateBuf);
RUK_API Status RUK_CALL rukiPyramidLayerUp_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi, uint8_t* pDst,
                                                  int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerUpGetSize_8u_C3R(RoiSize roi, float rate, int kernelSize, int* pStateSize);
RUK_API Status RUK_CALL rukiPyramidLayerUpInit_8u_C3R(void** ppState, RoiSize roi, float rate, const int16_t* pKernel,
                                                      int kernelSize, int mode, void* pStateBuf);
RUK_API Status RUK_CALL rukiPyramidLayerUp_8u_C3R(const uint8_t* pSrc, int srcStep, RoiSize srcRoi, uint8_t* pDst,
                                                  int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerUpGetSize_16u_C1R(RoiSize roi, float rate, int kernelSize, int* pStateSize);
RUK_API Status RUK_CALL rukiPyramidLayerUpInit_16u_C1R(void** ppState, RoiSize roi, float rate, const int16_t* pKernel,
                                                       int kernelSize, int mode, void* pStateBuf);
RUK_API Status RUK_CALL rukiPyramidLayerUp_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi, uint16_t* pDst,
                                                   int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerUpGetSize_16u_C3R(RoiSize roi, float rate, int kernelSize, int* pStateSize);
RUK_API Status RUK_CALL rukiPyramidLayerUpInit_16u_C3R(void** ppState, RoiSize roi, float rate, const int16_t* pKernel,
                                                       int kernelSize, int mode, void* pStateBuf);
RUK_API Status RUK_CALL rukiPyramidLayerUp_16u_C3R(const uint16_t* pSrc, int srcStep, RoiSize srcRoi, uint16_t* pDst,
                                                   int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerUpGetSize_32f_C1R(RoiSize roi, float rate, int kernelSize, int* pStateSize);
RUK_API Status RUK_CALL rukiPyramidLayerUpInit_32f_C1R(void** ppState, RoiSize roi, float rate, const float* pKernel,
                                                       int kernelSize, int mode, void* pStateBuf);
RUK_API Status RUK_CALL rukiPyramidLayerUp_32f_C1R(const float* pSrc, int srcStep, RoiSize srcRoi, float* pDst,
                                                   int dstStep, RoiSize dstRoi, void* pState);
RUK_API Status RUK_CALL rukiPyramidLayerUpGetSize_32f_C3R(RoiSize roi, float rate, int kernelSize, int* pStateSize);
RUK_API Status RUK_CALL rukiPyramidLayerUpInit_32f_C3R(void** ppState, RoiSize roi, float rate, const float* pKernel,
                                                       int kernelSize, int mode, void* pStateBuf);
RUK_API Status RUK_CALL rukiPyramidLayerUp_32f_C3R(const float* pSrc, int srcStep, RoiSize srcRoi, float* pDst,
                                                   int dstStep, RoiSize dstRoi, void* pState);

/* ---- Pyramidal Lucas-Kanade optical flow -------------------------------------------------------------------
 * Tracks numFeat points from the first image to the second, both given as pyramids laid out by rukiPyramidInit
 * and filled by the caller (the second pyramid's levels take the sizes of the first). pPrev holds the points and
 * pNext the initial estimates, in level-0 coordinates; pNext receives the tracked positions. Each point follows
 * the levels from maxLev down to 0: the window of the first image around it (winSize square) is compared with the
 * window of the second around the estimate, which moves by the solution of the 2x2 gradient system until the
 * squared step is below float(threshold^2) (never for a NaN threshold), reverses (both of its components within
 * sqrt(FLT_EPSILON) of minus the previous step's: the estimate then moves back by half the step), or maxIter steps
 * were taken. Derivatives are the 3x3 Scharr response / 32.
 * pStatus: 0 tracked, s > 0 lost at level s - 1 (the windows no longer overlap: pNext holds the estimate then; or
 * the determinant of the gradient matrix, in double and in the member's units (8u: derivatives times 128), is
 * below DBL_EPSILON, or the step is not finite: pNext keeps what it held). pError: the root mean square
 * difference of the final windows in grey levels, 0 for lost points. Levels smaller than the state's region in
 * both directions are differentiated whole; the state is sized for a region, window and element type, and the
 * tracker compares only its window with Init's (a state of another element type is not detected); hint is
 * ignored. A tracking call writes its windows and derivative planes into the state, so one state serves one call
 * at a time; calls with separate states and output arrays may run together, also on the same pyramids.
 * Statuses: GetSize: StatusBadSize (window, height, width), StatusBadElementType, StatusNullPointer,
 * StatusSizeOverflow. Init: StatusBadSize, StatusNullPointer, StatusSizeOverflow. Tracking: StatusNullPointer,
 * StatusBadSize (numFeat, winSize, a window size other than Init's), StatusBadArgument (maxLev below 0, above 126
 * or above either pyramid's levelCount; maxIter below 1; a threshold below 0, where -0.0 and NaN pass), then for
 * the levels visited StatusNullPointer (an image), StatusBadStep, StatusStepNotMultiple; then StatusOk whatever
 * the points do. */
RUK_API Status RUK_CALL rukiOpticalFlowPyrLKGetSize(int winSize, RoiSize roiSize, int dataType, int hint,
                                                    int* pStateSize);
RUK_API Status RUK_CALL rukiOpticalFlowPyrLKInit_8u_C1R(void** ppState, RoiSize roiSize, int winSize, int hint,
                                                        void* pStateBuf);
RUK_API Status RUK_CALL rukiOpticalFlowPyrLKInit_16u_C1R(void** ppState, RoiSize roiSize, int winSize, int hint,
                                                         void* pStateBuf);
RUK_API Status RUK_CALL rukiOpticalFlowPyrLKInit_32f_C1R(void** ppState, RoiSize roiSize, int winSize, int hint,
                                                         void* pStateBuf);
RUK_API Status RUK_CALL rukiOpticalFlowPyrLK_8u_C1R(const PyramidDescriptor* pPyr1, const PyramidDescriptor* pPyr2,
                                                    const PointF* pPrev, PointF* pNext, int8_t* pStatus, float* pError,
                                                    int numFeat, int winSize, int maxLev, int maxIter, float threshold,
                                                    void* pState);
RUK_API Status RUK_CALL rukiOpticalFlowPyrLK_16u_C1R(const PyramidDescriptor* pPyr1, const PyramidDescriptor* pPyr2,
                                                     const PointF* pPrev, PointF* pNext, int8_t* pStatus, float* pError,
                                                     int numFeat, int winSize, int maxLev, int maxIter, float threshold,
                                                     void* pState);
RUK_API Status RUK_CALL rukiOpticalFlowPyrLK_32f_C1R(const PyramidDescriptor* pPyr1, const PyramidDescriptor* pPyr2,
                                                     const PointF* pPrev, PointF* pNext, int8_t* pStatus, float* pError,
                                                     int numFeat, int winSize, int maxLev, int maxIter, float threshold,
                                                     void* pState);

RUK_EXTERN_C_END

#endif
