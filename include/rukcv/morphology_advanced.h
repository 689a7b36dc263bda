/* rukCV morphology_advanced: opening, closing, top-hat, black-hat and morphological gradient with flat masks,
 * and grey-level dilation and erosion with valued structuring elements. */
#ifndef RUKCV_MORPHOLOGY_ADVANCED_H
#define RUKCV_MORPHOLOGY_ADVANCED_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* ---- Grey-level (non-flat) dilation and erosion --------------------------------------------------------------
 * A structuring element of W x H values (pMask, row after row: 32-bit integers for 8u, floats for 32f) with an
 * anchor inside it. For every output pixel (x, y) and every element position (a, b), rows a in order and within a
 * row b in order, the sum s = src(y + a - anchor.y, x + b - anchor.x) + value(a, b) is formed, coordinates
 * clamped to the region (pixels outside it repeat the nearest edge pixel; nothing outside the region is read).
 * Dilation keeps the largest sum, starting from 0 (8u) or -3.4028235e38 (32f); erosion the smallest, starting
 * from 255 or +3.4028235e38, and it adds the value just as dilation does. 8u results are the exact extremes
 * clamped to 0..255. 32f sums are rounded to float; a NaN sum never replaces the running extreme and an equal
 * one (such as -0.0 against +0.0) does not, so the earlier position wins. The destination must not overlap the
 * source.
 *
 * rukiMorphGrayGetSize_*: the state size, 4 W H + 28 bytes. StatusNullPointer (values or size), StatusBadSize
 * (region or element side below 1), StatusSizeOverflow.
 * rukiMorphGrayInit_*: lays the state out at pState, any alignment, for regions up to roiSize. StatusNullPointer,
 * StatusBadSize, StatusBadAnchor (anchor outside the element), StatusSizeOverflow. The state is only read by the
 * working functions, so it may serve concurrent calls; it holds no pointers and may be copied.
 * rukiGrayDilateBorder_*, rukiGrayErodeBorder_*: StatusNullPointer, StatusBadSize, StatusBadStep (a step below the
 * row's bytes), StatusStepNotMultiple (32f), StatusBadArgument (borderType other than exactly 1, replicate),
 * StatusBadSize (region wider or taller than the one given to Init). */
typedef struct MorphGrayState MorphGrayState;

RUK_API Status RUK_CALL rukiMorphGrayGetSize_8u_C1R(RoiSize roiSize, const int32_t* pMask, RoiSize maskSize,
                                                    int* pSize);
RUK_API Status RUK_CALL rukiMorphGrayGetSize_32f_C1R(RoiSize roiSize, const float* pMask, RoiSize maskSize, int* pSize);
RUK_API Status RUK_CALL rukiMorphGrayInit_8u_C1R(MorphGrayState* pState, RoiSize roiSize, const int32_t* pMask,
                                                 RoiSize maskSize, Point anchor);
RUK_API Status RUK_CALL rukiMorphGrayInit_32f_C1R(MorphGrayState* pState, RoiSize roiSize, const float* pMask,
                                                  RoiSize maskSize, Point anchor);
RUK_API Status RUK_CALL rukiGrayDilateBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, const MorphGrayState* pState);
RUK_API Status RUK_CALL rukiGrayDilateBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                     RoiSize roiSize, int borderType, const MorphGrayState* pState);
RUK_API Status RUK_CALL rukiGrayErodeBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                   RoiSize roiSize, int borderType, const MorphGrayState* pState);
RUK_API Status RUK_CALL rukiGrayErodeBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, const MorphGrayState* pState);

RUK_EXTERN_C_END

#endif
