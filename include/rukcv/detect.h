/* rukCV detect: integral images, window standard deviations, Haar classifier stages, the Gaussian-mixture
 * background model and colour gradients reduced to one channel. */
#ifndef RUKCV_DETECT_H
#define RUKCV_DETECT_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* ---- Integral images --------------------------------------------------------------------------------------
 * From a w x h source, a table of (h+1) rows of (w+1) values: element (Y, X) is val plus the sum of the source
 * pixels in rows 0..Y-1 and columns 0..X-1, so row 0 and column 0 hold val. SqrIntegral also writes the same
 * table of the squares, started at valSqr. Each element is its row sum added to the element above as stored:
 * 32s tables wrap modulo 2^32 (read them back modulo 2^32); 32f tables from 8u add the integer row sum, taken as
 * a float (which rounds it once it passes 2^24), to the float above in double and round once; the 32f table of a
 * 32f image keeps the row sum in double; 64f squares are exact integers added in double. Integral_32f_C1R starts
 * from 0.0.
 * Steps: the source row (w or 4w bytes), 4w + 4 for 32-bit tables and 8w + 8 for 64f tables, else
 * StatusBadStep; then every 32-bit step a multiple of 4 and every 64f step a multiple of 8, else
 * StatusStepNotMultiple. Statuses in order: StatusNullPointer, StatusBadSize, StatusBadStep,
 * StatusStepNotMultiple; nothing is written when one is refused. */
RUK_API Status RUK_CALL rukiIntegral_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                               RoiSize roiSize, float val);
RUK_API Status RUK_CALL rukiIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                               RoiSize roiSize, int32_t val);
RUK_API Status RUK_CALL rukiSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                                  int32_t* pSqr, int sqrStep, RoiSize roiSize, int32_t val,
                                                  int32_t valSqr);
RUK_API Status RUK_CALL rukiSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                                     double* pSqr, int sqrStep, RoiSize roiSize, int32_t val,
                                                     double valSqr);
RUK_API Status RUK_CALL rukiSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                     double* pSqr, int sqrStep, RoiSize roiSize, float val,
                                                     double valSqr);

/* ---- Tilted integral images -------------------------------------------------------------------------------
 * From a w x h 8u source, a table T of (h+2) rows of (w+2) values; rows 0 and 1 hold val, and row y+2 is
 *   T(r, 0) = T(r-1, 1),  T(r, w+1) = T(r-1, w),
 *   T(r, c) = s(y, c-1) + s(y, c) + T(r-1, c-1) + T(r-1, c+1) - T(r-2, c)   (c = 1..w, s(y, w) taken as 0),
 * so that T(r, c) - val sums the upward triangle whose lowest row is source row r-2, columns c-1 and c. Along
 * column 0 the table leaves out some source pixels of column 0; they cancel in every turned rectangle. The
 * squared members build the same table Q of the squares from valSqr. 32s tables wrap modulo 2^32; 32f tables
 * add the five terms in double as ((s(c-1) + ((T(r-1, c-1) - T(r-2, c)) + T(r-1, c+1))) + s(c)) and round once;
 * 64f tables add the exact sum of the two squares to the three stored values in double.
 * Steps: srcStep at least w, 4w + 8 for 32-bit tables and 8w + 16 for 64f tables (StatusBadStep), multiples as
 * for the upright tables (StatusStepNotMultiple). Statuses as for the upright tables. */
RUK_API Status RUK_CALL rukiTiltedIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                     RoiSize roiSize, float val);
RUK_API Status RUK_CALL rukiTiltedIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                                     RoiSize roiSize, int32_t val);
RUK_API Status RUK_CALL rukiTiltedSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                                        int32_t* pSqr, int sqrStep, RoiSize roiSize, int32_t val,
                                                        int32_t valSqr);
RUK_API Status RUK_CALL rukiTiltedSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                                           double* pSqr, int sqrStep, RoiSize roiSize, int32_t val,
                                                           double valSqr);
RUK_API Status RUK_CALL rukiTiltedSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                           double* pSqr, int sqrStep, RoiSize roiSize, float val,
                                                           double valSqr);

/* ---- Window standard deviations ---------------------------------------------------------------------------
 * For every pixel (j, r) of the roiSize result, the standard deviation of the source values in the window rect
 * placed relative to it, read from an integral pSrc and a squared integral pSqr that point at the elements of
 * result pixel (0, 0). Upright: the window's top-left source pixel is (j + x, r + y), n = width * height.
 * Tilted: the turned window's top corner is at tilted row r + x + y, column j + x - y, with sides width (down
 * and right) and height (down and left), n = 2 * width * height; its corners A, B, C, D (top, right, left,
 * bottom) may lie left of column 0 and are not checked: the caller places the pointers so that every corner
 * lies inside the tables. With S and Q2 the window sums (32s tables combined with wrapping), in double:
 * mean = S / n, var = Q2 / n - mean * mean, negative var taken as 0 (NaN kept), sd = sqrt(var). RectStdDev_32f
 * multiplies by 1/n instead of dividing; the 32s32f and Sfs members take n as a float, which rounds above 2^24
 * (2^24 + 1 counts as 2^24). 32f results are sd rounded to float; Sfs results are trunc(sd * f + 0.5) with f
 * the float 2^-scaleFactor, saturated to the 32-bit range (NaN gives 0).
 * Checks in order: StatusNullPointer; roiSize below 1 (StatusBadSize); srcStep below 4L, dstStep below 4w or
 * sqrStep below 8L (64f) or 4L (32s), with L = x + w + width upright and x + y + width + height + w - 1 tilted
 * (StatusBadStep); a step not a whole element (StatusStepNotMultiple); then rect x or y below 0 or width or
 * height below 1 (StatusBadSize). */
RUK_API Status RUK_CALL rukiRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr, int sqrStep,
                                               float* pDst, int dstStep, RoiSize roiSize, Rect rect);
RUK_API Status RUK_CALL rukiRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep, const double* pSqr, int sqrStep,
                                                  float* pDst, int dstStep, RoiSize roiSize, Rect rect);
RUK_API Status RUK_CALL rukiRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pSqr, int sqrStep,
                                                  int32_t* pDst, int dstStep, RoiSize roiSize, Rect rect,
                                                  int scaleFactor);
RUK_API Status RUK_CALL rukiTiltedRectStdDev_32f_C1R(const float* pSrc, int srcStep, const double* pSqr, int sqrStep,
                                                     float* pDst, int dstStep, RoiSize roiSize, Rect rect);
RUK_API Status RUK_CALL rukiTiltedRectStdDev_32s32f_C1R(const int32_t* pSrc, int srcStep, const double* pSqr,
                                                        int sqrStep, float* pDst, int dstStep, RoiSize roiSize,
                                                        Rect rect);
RUK_API Status RUK_CALL rukiTiltedRectStdDev_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pSqr,
                                                        int sqrStep, int32_t* pDst, int dstStep, RoiSize roiSize,
                                                        Rect rect, int scaleFactor);

/* ---- Haar classifier stages --------------------------------------------------------------------------------
 * A stage is L weak classifiers; classifier i has pNum[i] rectangles (pFeature, pWeight, in caller order), a
 * threshold and the values pVal1 (weighted sum below threshold times the pixel's norm) and pVal2 (otherwise).
 * A _32f state holds floats and serves the 32f and 32s32f apply functions; a _32s state holds 32-bit integers
 * and serves the Sfs members (no function checks which kind it is given). The state lives in the caller's
 * block, at any address, of the size that HaarClassifierGetSize reports (type ElementType32s or ElementType32f;
 * roiSize only has to be positive): 52F + 24L + 116 bytes for 32s and 60F + 36L + 500 for 32f, F = the sum of
 * pNum. HaarClassifierGetSize checks in order: StatusNullPointer; length or roiSize below 1, or the first
 * pNum[i] below 1 (StatusBadSize); the type (StatusBadElementType); then StatusSizeOverflow when the size
 * exceeds 2^31 - 1.
 *
 * The Init functions check in order: any of their seven pointers null (StatusNullPointer); length or the first
 * pNum[i] below 1 (StatusBadSize); every rectangle, before they write: x or y below 0, width or height below 1
 * (and, tilted, a height above x + 1) give StatusBadArgument; then the size as HaarClassifierGetSize reports it
 * (StatusSizeOverflow). Weights, thresholds and values are copied bit for bit and not checked: NaN, infinities
 * and any integer are kept. The plain Init stores the classifiers with 2 rectangles first, then those with 3,
 * then the rest, and the stage sums them in that order; the tilted Init keeps the caller's order and marks every
 * classifier tilted: its rectangle (x, y, width, height) is then the turned one with top corner (x, y), side
 * width down and right and side height down and left.
 *
 * TiltHaarFeatures turns the upright classifiers i whose pMask[i] is not 0 by 45 degrees (flag not 0: top corner
 * at the rectangle's top-left; flag 0: bottom corner at its bottom-left, sides exchanged) and marks them tilted;
 * a second turn, or one on a tilted Init's state, is refused with StatusBadArgument. It reads pMask[0] to
 * pMask[L - 1]. TiltHaarFeatures and GetHaarClassifierSize answer StatusNullPointer for a null pointer.
 * The apply functions and GetHaarClassifierSize only read a state, so any number of calls may share it at the same
 * time; TiltHaarFeatures writes it, and must not run while another call uses the state.
 * GetHaarClassifierSize reports the window the rectangles span: the largest right and bottom corner. */
typedef struct HaarClassifierState HaarClassifierState;

RUK_API Status RUK_CALL rukiHaarClassifierGetSize(int type, RoiSize roiSize, const int* pNum, int length, int* pSize);
RUK_API Status RUK_CALL rukiHaarClassifierInit_32f(HaarClassifierState* pState, const Rect* pFeature,
                                                   const float* pWeight, const float* pThreshold, const float* pVal1,
                                                   const float* pVal2, const int* pNum, int length);
RUK_API Status RUK_CALL rukiHaarClassifierInit_32s(HaarClassifierState* pState, const Rect* pFeature,
                                                   const int32_t* pWeight, const int32_t* pThreshold,
                                                   const int32_t* pVal1, const int32_t* pVal2, const int* pNum,
                                                   int length);
RUK_API Status RUK_CALL rukiTiltedHaarClassifierInit_32f(HaarClassifierState* pState, const Rect* pFeature,
                                                         const float* pWeight, const float* pThreshold,
                                                         const float* pVal1, const float* pVal2, const int* pNum,
                                                         int length);
RUK_API Status RUK_CALL rukiTiltedHaarClassifierInit_32s(HaarClassifierState* pState, const Rect* pFeature,
                                                         const int32_t* pWeight, const int32_t* pThreshold,
                                                         const int32_t* pVal1, const int32_t* pVal2, const int* pNum,
                                                         int length);
RUK_API Status RUK_CALL rukiTiltHaarFeatures_32f(const uint8_t* pMask, int flag, HaarClassifierState* pState);
RUK_API Status RUK_CALL rukiTiltHaarFeatures_32s(const uint8_t* pMask, int flag, HaarClassifierState* pState);
RUK_API Status RUK_CALL rukiGetHaarClassifierSize_32f(const HaarClassifierState* pState, RoiSize* pSize);
RUK_API Status RUK_CALL rukiGetHaarClassifierSize_32s(const HaarClassifierState* pState, RoiSize* pSize);

/* ---- Haar classifier application ---------------------------------------------------------------------------
 * Runs one stage at every pixel (j, r) of roiSize whose mask byte is not 0; the pixel is the top-left corner of
 * the window. Each rectangle gives D = I(c0) - I(c1) - I(c2) + I(c3) from the integral pSrc (corner (cx, cy) at
 * row r + cy, column j + cx) or, in the mixed members for a tilted classifier, from the tilted integral pTilt at
 * row r + 1 + cy, column j + 1 + cx. A classifier gives val1 when the sum of D * weight is below its threshold
 * times the pixel's norm, else val2 (also for NaN); S is the sum of the values, and a pixel whose S is below
 * threshold gets mask 0, the others count in *pPositive (a NaN S or threshold passes). 32f and 32s32f work in
 * double (32s32f forms D with wrapping 32-bit arithmetic); Sfs works in 64-bit integers: the weighted sum
 * shifted left by -scaleFactor (by 63 for a scaleFactor below -63; bits shifted out are lost) against norm
 * times threshold, S a wrapping 32-bit sum. Upright members read every classifier from pSrc. The state is only
 * read, so threads may share it. The caller passes tables that cover every window.
 * Checks: StatusNullPointer; roiSize below 1 (StatusBadSize); srcStep, tiltStep or normStep below 4w or maskStep
 * below w (StatusBadStep); srcStep, tiltStep or normStep not a multiple of 4 (StatusStepNotMultiple; maskStep may
 * be odd); Sfs scaleFactor above 0 (StatusBadArgument); upright members, a block whose bytes 48 to 51 are 0, as
 * in a zero-filled block (StatusNullPointer). Nothing else tells whether an Init laid the block out; the mixed
 * members run a zero-filled block as a stage of no classifiers (S = 0). */
RUK_API Status RUK_CALL rukiApplyHaarClassifier_32f_C1R(const float* pSrc, int srcStep, const float* pNorm,
                                                        int normStep, uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                        int* pPositive, float threshold,
                                                        const HaarClassifierState* pState);
RUK_API Status RUK_CALL rukiApplyHaarClassifier_32s32f_C1R(const int32_t* pSrc, int srcStep, const float* pNorm,
                                                           int normStep, uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                           int* pPositive, float threshold,
                                                           const HaarClassifierState* pState);
RUK_API Status RUK_CALL rukiApplyHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pNorm,
                                                           int normStep, uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                           int* pPositive, int32_t threshold,
                                                           const HaarClassifierState* pState, int scaleFactor);
RUK_API Status RUK_CALL rukiApplyMixedHaarClassifier_32f_C1R(const float* pSrc, int srcStep, const float* pTilt,
                                                             int tiltStep, const float* pNorm, int normStep,
                                                             uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                             int* pPositive, float threshold,
                                                             const HaarClassifierState* pState);
RUK_API Status RUK_CALL rukiApplyMixedHaarClassifier_32s32f_C1R(const int32_t* pSrc, int srcStep, const int32_t* pTilt,
                                                                int tiltStep, const float* pNorm, int normStep,
                                                                uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                                int* pPositive, float threshold,
                                                                const HaarClassifierState* pState);
RUK_API Status RUK_CALL rukiApplyMixedHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pTilt,
                                                                int tiltStep, const int32_t* pNorm, int normStep,
                                                                uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                                int* pPositive, int32_t threshold,
                                                                const HaarClassifierState* pState, int scaleFactor);

/* ---- Gaussian-mixture background model ---------------------------------------------------------------------
 * A per-pixel mixture of at most 255 Gaussian components models the background of 8u three-channel video.
 * GetBufferSize reports the buffer for the frame size and the capacity K (a K above 255 is accepted and sized,
 * though a pixel never holds more than 255 components); Init lays the model out in it, with no components and
 * every parameter of the model but componentCount (K' = K). Both check in order: StatusNullPointer
 * (GetBufferSize: pSize; Init: pModel, pState), roiSize below 1 (StatusBadSize), K below 1 (StatusBadArgument),
 * then a size above 2^31 - 1 (StatusSizeOverflow). Foreground updates the mixtures with a frame and writes a
 * mask: 0 background, 255 foreground, shadowValue for a shadow when shadowEnabled is not 0. A model passed with a
 * frame replaces the parameters (StatusBadArgument, after the other checks, for a componentCount of 0, below 0
 * or above K, with nothing changed); a null pModel keeps them. No other parameter of the model is checked, at
 * Init or at any call: NaN, infinities, 0 and negative values are used as they stand. learningRate below 0 or
 * NaN, and the first frame, use 1 / min(2 * frames, historyLength); other rates, 0 and +inf included, are used
 * as they stand. Background renders the weighted mean of the leading components up to backgroundWeight, clamped
 * to 0 .. 255 (NaN to 0) and rounded to nearest with ties to even (0 where a pixel has none). The frame size may
 * be smaller than Init's, never larger; pixel (x, y) of a w-wide frame takes the model of pixel y * w + x in
 * Init's row order, so a narrower frame does not take Init's top-left pixels. Foreground and Background check in order:
 * StatusNullPointer; a step below 1 (StatusBadStep); roiSize below 1 or larger than Init's (StatusBadSize); a step
 * below the row's bytes (StatusBadStep). Foreground updates the model in the buffer, so it serves one Foreground call
 * at a time, and none while a Background call reads it; Background only reads the buffer, so Background calls may share
 * it at the same time. */
typedef struct FGMMModel {
  int32_t historyLength;  /* bounds the automatic learning rate, taken as unsigned; 0 acts as 1 */
  int32_t componentCount; /* components per pixel in use, 1 to K (at most 255 are used) */
  float initialVariance;  /* variance of a new component */
  float minVariance;      /* bounds of an updated variance */
  float maxVariance;
  float backgroundFactor; /* background: squared distance below backgroundFactor times variance; shadow test */
  float backgroundWeight; /* cumulative weight up to which components count as background */
  float matchFactor;      /* match: squared distance below matchFactor times variance */
  float pruneFactor;      /* each frame lowers every weight by the rate times pruneFactor */
  uint8_t shadowValue;    /* mask value of a shadow pixel */
  uint8_t shadowEnabled;  /* not 0: shadow detection on */
  uint8_t reserved[2];
  float shadowRatio; /* lowest brightness ratio that can be a shadow */
} FGMMModel;

typedef struct FGMMState FGMMState;

RUK_API Status RUK_CALL rukiFGMMGetBufferSize_8u_C3R(RoiSize roiSize, int componentCount, int* pSize);
RUK_API Status RUK_CALL rukiFGMMInit_8u_C3R(RoiSize roiSize, int componentCount, const FGMMModel* pModel,
                                            FGMMState* pState);
RUK_API Status RUK_CALL rukiFGMMForeground_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                  RoiSize roiSize, FGMMState* pState, const FGMMModel* pModel,
                                                  double learningRate);
RUK_API Status RUK_CALL rukiFGMMBackground_8u_C3R(uint8_t* pDst, int dstStep, RoiSize roiSize, FGMMState* pState);

/* ---- Colour gradient to grey -------------------------------------------------------------------------------
 * One value per three-channel pixel c0, c1, c2 under norm 0 (largest channel; 32f: largest absolute value, a
 * NaN in c0 gives NaN, one in c1 or c2 is passed over), 1 (channel mean: 8u ((c0+c1+c2) * 1365 + 2048) >> 12,
 * 16u ((c0+c1+c2) * 5461 + 8192) >> 14, which falls up to 4 short near 65535; 32f the mean of the absolute
 * values in double, rounded once) or 2 (root mean square: the exact sum of squares divided by 3.0, rounded to
 * float, then its square root; 8u and 16u round that to nearest with ties to even).
 * Checks in order: StatusNullPointer, StatusBadSize, StatusBadStep (srcStep below 3w or dstStep below w
 * elements), StatusStepNotMultiple (16u odd steps, 32f steps not a multiple of 4), then a norm other than 0, 1
 * or 2 (StatusBadArgument). */
RUK_API Status RUK_CALL rukiGradientColorToGray_8u_C3C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                         RoiSize roiSize, int norm);
RUK_API Status RUK_CALL rukiGradientColorToGray_16u_C3C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                                          int dstStep, RoiSize roiSize, int norm);
RUK_API Status RUK_CALL rukiGradientColorToGray_32f_C3C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                          RoiSize roiSize, int norm);

RUK_EXTERN_C_END

#endif
