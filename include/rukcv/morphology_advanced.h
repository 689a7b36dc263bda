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
 * source; no status refuses a call where it does (pDst equal to pSrc returns StatusOk).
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

/* ---- Opening, closing, top-hat, black-hat and morphological gradient ----------------------------------------
 * With a flat mask of W x H bytes (a member wherever the byte is not 0) anchored at its centre (ax, ay) =
 * ((W - 1) / 2, (H - 1) / 2), as flat dilation and erosion use it:
 *   opening  = erosion by the mask, then dilation by the mask reflected through its centre (anchor
 *              (W - 1 - ax, H - 1 - ay));           top-hat   = source - opening;
 *   closing  = dilation, then erosion by the reflection;  black-hat = closing - source;
 *   gradient = dilation - erosion, both by the mask as given.
 * Differences saturate at 0 for 8u and 16u and at the 16s range; 32f differences with the sign bit set (negative
 * numbers, -0.0 and NaNs with the sign bit) become +0.0, while openings and closings keep theirs.
 *
 * Borders (low four bits of borderType): kind 0 the border value (one per channel for C3 and C4), kind 1 the
 * nearest pixel, kind 6 memory on all four sides; with kinds 0 and 1 the flags 16, 32, 64 and 128 read the top,
 * bottom, left and right sides from memory; the other bits of the word are ignored. Opening and closing compute the
 * first pass over the region enlarged, on each side read from memory, by the reflected mask's reach ((W - 1 - ax)
 * left, ax right, (H - 1 - ay) above, ay below), so that the second pass finds computed pixels there: with kind 6
 * the result is that of the larger image, and the source memory is read up to W - 1 columns and H - 1 rows beyond
 * those sides. On the other sides the second pass borders the intermediate image again by the same rule (its edge
 * replicated, or the value). The gradient takes the caller's border for both passes. Any word whose low four bits
 * are 6 acts as 6.
 *
 * GetSize: the state and buffer sizes for regions up to roiSize and a maskSize mask. Init lays the state out in
 * pState (the mask is copied; neither block needs alignment) and does not touch pBuffer. The state is only read
 * by the operations; each call works in the pBuffer it is given, so calls with one state and separate buffers
 * may run at the same time.
 * Statuses: GetSize and Init: StatusNullPointer (an output; pMask, pState, and pBuffer, which Init requires
 * although it does not touch it), StatusBadSize (a width or height below 1), StatusSizeOverflow. The operations, in
 * order: StatusNullPointer (pSrc, pDst, pState, pBuffer, and the C3/C4 border value), StatusBadSize (region
 * below 1), StatusBadStep, StatusStepNotMultiple (16u, 16s, 32f), StatusBadBorder (kind not 0, 1 or 6),
 * StatusBadSize (region wider than Init's width + W - 1; for constant-border closings and black-hats of 16u, 16s
 * and 32f, + (W | 1) - 1). Then opening and closing, alone or within top-hat and black-hat, count the enlarged
 * region (for kind 0 its flagged right and bottom sides take the reach of the reflection padded to W | 1 by H | 1,
 * one column or row more than is read when W or H is even): StatusBadSize (its rows, rounded up to 32 bytes, hold
 * more bytes than the temporary image of Init's width + W - 1 by Init's height + H - 1 pixels, rows rounded up to
 * 32 bytes, with W | 1 and H | 1 for kind 0), StatusBadStep (the source step is below its row), StatusBadSize (it
 * is wider than Init's width + W - 1, with W | 1 for kind 0; then the region is wider than Init's, except kind 0 in
 * 8u C1 and 32f C1, where Init's + (W | 1) - 1); the gradient instead gives StatusBadSize when the region, its rows
 * rounded up to 32 bytes, holds more bytes than the temporary image with W and H whatever the border. Last,
 * StatusInPlaceNotSupported (top-hat, black-hat and gradient with pSrc equal to pDst). Opening and closing may work
 * in place. Nothing is written on a refused call. */
typedef struct MorphAdvState MorphAdvState;

RUK_API Status RUK_CALL rukiMorphAdvGetSize_8u_C1R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphAdvGetSize_8u_C3R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphAdvGetSize_8u_C4R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphAdvGetSize_16u_C1R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphAdvGetSize_16s_C1R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphAdvGetSize_32f_C1R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphAdvGetSize_32f_C3R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphAdvGetSize_32f_C4R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphAdvInit_8u_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphAdvInit_8u_C3R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphAdvInit_8u_C4R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphAdvInit_16u_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                 MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphAdvInit_16s_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                 MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphAdvInit_32f_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                 MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphAdvInit_32f_C3R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                 MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphAdvInit_32f_C4R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                 MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphOpenBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                   RoiSize roiSize, int borderType, uint8_t borderValue,
                                                   const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphOpenBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                   RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                   const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphOpenBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                   RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                   const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphOpenBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, uint16_t borderValue,
                                                    const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphOpenBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, int16_t borderValue,
                                                    const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphOpenBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, float borderValue,
                                                    const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphOpenBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, const float* borderValue,
                                                    const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphOpenBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, const float* borderValue,
                                                    const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphCloseBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, uint8_t borderValue,
                                                    const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphCloseBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                    const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphCloseBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                    RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                    const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphCloseBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                     RoiSize roiSize, int borderType, uint16_t borderValue,
                                                     const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphCloseBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                                     RoiSize roiSize, int borderType, int16_t borderValue,
                                                     const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphCloseBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                     RoiSize roiSize, int borderType, float borderValue,
                                                     const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphCloseBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                     RoiSize roiSize, int borderType, const float* borderValue,
                                                     const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphCloseBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                     RoiSize roiSize, int borderType, const float* borderValue,
                                                     const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphTophatBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                     RoiSize roiSize, int borderType, uint8_t borderValue,
                                                     const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphTophatBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                     RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                     const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphTophatBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                     RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                     const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphTophatBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                      RoiSize roiSize, int borderType, uint16_t borderValue,
                                                      const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphTophatBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                                      RoiSize roiSize, int borderType, int16_t borderValue,
                                                      const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphTophatBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                      RoiSize roiSize, int borderType, float borderValue,
                                                      const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphTophatBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                      RoiSize roiSize, int borderType, const float* borderValue,
                                                      const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphTophatBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                      RoiSize roiSize, int borderType, const float* borderValue,
                                                      const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphBlackhatBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                       RoiSize roiSize, int borderType, uint8_t borderValue,
                                                       const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphBlackhatBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                       RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                       const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphBlackhatBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                       RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                       const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphBlackhatBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, uint16_t borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphBlackhatBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, int16_t borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphBlackhatBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, float borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphBlackhatBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, const float* borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphBlackhatBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, const float* borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphGradientBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                       RoiSize roiSize, int borderType, uint8_t borderValue,
                                                       const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphGradientBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                       RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                       const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphGradientBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                       RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                       const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphGradientBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, uint16_t borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphGradientBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, int16_t borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphGradientBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, float borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphGradientBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, const float* borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphGradientBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                        RoiSize roiSize, int borderType, const float* borderValue,
                                                        const MorphAdvState* pState, uint8_t* pBuffer);

/* 1-bit images: eight pixels to a byte, pixel x of a row at bit (offset + x) & 7, counted from the least
 * significant bit, of byte (offset + x) >> 3. Dilation is the OR and erosion the AND over the members; a kind-0
 * border value makes outside pixels 1 when it is not 0; top-hat is source AND NOT opening, black-hat closing AND
 * NOT source, the gradient dilation AND NOT erosion. Only the region's bits of the destination change. The same
 * checks, with steps compared with (width + 7) / 8 bytes and negative bit offsets refused with StatusBadSize
 * (opening, top-hat and gradient together with the sizes, closing and black-hat after the steps); the width is
 * limited by Init's + W - 1 alone, and the temporary image counts one byte per pixel and W and H for every border
 * kind (the enlarged region adds the reflected mask's reach without padding). */
RUK_API Status RUK_CALL rukiMorphAdvGetSize_1u_C1R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphAdvInit_1u_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphOpenBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst,
                                                   int dstStep, int dstBitOffset, RoiSize roiSize, int borderType,
                                                   uint8_t borderValue, const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphCloseBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst,
                                                    int dstStep, int dstBitOffset, RoiSize roiSize, int borderType,
                                                    uint8_t borderValue, const MorphAdvState* pState, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphTophatBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst,
                                                     int dstStep, int dstBitOffset, RoiSize roiSize, int borderType,
                                                     uint8_t borderValue, const MorphAdvState* pState,
                                                     uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphBlackhatBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset,
                                                       uint8_t* pDst, int dstStep, int dstBitOffset, RoiSize roiSize,
                                                       int borderType, uint8_t borderValue, const MorphAdvState* pState,
                                                       uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphGradientBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset,
                                                       uint8_t* pDst, int dstStep, int dstBitOffset, RoiSize roiSize,
                                                       int borderType, uint8_t borderValue, const MorphAdvState* pState,
                                                       uint8_t* pBuffer);

RUK_EXTERN_C_END

#endif
