/* rukCV morphology: flat dilation and erosion by a binary mask, with the spec that describes the mask. */
#ifndef RUKCV_MORPHOLOGY_H
#define RUKCV_MORPHOLOGY_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* The laid-out description of a mask; opaque. It lives in a block the caller provides, is written only by
 * rukiMorphologyBorderInit_* and only read afterwards, so any number of calls may share it at the same time, each
 * with its own work buffer. */
typedef struct MorphologyBorderSpec MorphologyBorderSpec;

/* ---- Spec sizes and initialisation ---------------------------------------------------------------------------
 * GetSize reports the bytes of the spec block and of the work buffer that serve regions up to roiSize.width wide
 * (of any height) with a maskSize.width x maskSize.height mask. Init analyses the mask (W x H bytes row by row,
 * a member wherever the byte is not 0) and lays the spec out in pSpec; the mask is anchored at its centre,
 * ((W - 1) / 2, (H - 1) / 2), so an even mask reaches one pixel further right and down. Neither block needs any
 * alignment. The mask may be empty (no member): the operations then copy.
 * Statuses, in this order: StatusNullPointer (an output, pMask, pSpec or pBuffer), StatusBadSize (a width or
 * height below 1), StatusSizeOverflow (a size above 2^31 - 1; nothing is written). */
RUK_API Status RUK_CALL rukiMorphologyBorderGetSize_8u_C1R(RoiSize roiSize, RoiSize maskSize, int* pSpecSize,
                                                           int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphologyBorderGetSize_8u_C3R(RoiSize roiSize, RoiSize maskSize, int* pSpecSize,
                                                           int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphologyBorderGetSize_8u_C4R(RoiSize roiSize, RoiSize maskSize, int* pSpecSize,
                                                           int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphologyBorderGetSize_16u_C1R(RoiSize roiSize, RoiSize maskSize, int* pSpecSize,
                                                            int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphologyBorderGetSize_16s_C1R(RoiSize roiSize, RoiSize maskSize, int* pSpecSize,
                                                            int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphologyBorderGetSize_32f_C1R(RoiSize roiSize, RoiSize maskSize, int* pSpecSize,
                                                            int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphologyBorderGetSize_32f_C3R(RoiSize roiSize, RoiSize maskSize, int* pSpecSize,
                                                            int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphologyBorderGetSize_32f_C4R(RoiSize roiSize, RoiSize maskSize, int* pSpecSize,
                                                            int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphologyBorderGetSize_1u_C1R(RoiSize roiSize, RoiSize maskSize, int* pSpecSize,
                                                           int* pBufferSize);
RUK_API Status RUK_CALL rukiMorphologyBorderInit_8u_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                        MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphologyBorderInit_8u_C3R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                        MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphologyBorderInit_8u_C4R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                        MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphologyBorderInit_16u_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                         MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphologyBorderInit_16s_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                         MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphologyBorderInit_32f_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                         MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphologyBorderInit_32f_C3R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                         MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphologyBorderInit_32f_C4R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                         MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMorphologyBorderInit_1u_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize,
                                                        MorphologyBorderSpec* pSpec, uint8_t* pBuffer);

/* ---- Dilation and erosion --------------------------------------------------------------------------------------
 * Dilation writes to each destination pixel (x, y), channel by channel, the maximum, and erosion the minimum, of
 * the source pixels (x + i - ax, y + j - ay) over the mask members (i, j); the mask is not reflected. Pixels
 * beyond the region come from the border word: kind 0 the border value (one per channel for C3 and C4), kind 1
 * the nearest pixel of the region, kind 6 the memory around the region; with kinds 0 and 1 the flags 16, 32, 64
 * and 128 read the top, bottom, left and right side from memory instead (a pixel beyond two sides comes from
 * memory only when both are flagged); the other bits of the word are ignored. Memory is read only as far as the
 * mask reaches: (H - 1) / 2 rows above, H / 2 below, (W - 1) / 2 columns left and W / 2 right. An empty mask
 * copies the source.
 * 32f: folds begin at -FLT_MAX (dilation) or FLT_MAX (erosion), so a window of -inf alone (+inf for erosion), from
 * the source or the border value, gives -FLT_MAX (FLT_MAX), except with an empty mask, with a rectangle mask and
 * border kind 1 without side flags (where the row stage of a small one-channel region may still give the finite
 * extreme in its leading columns), or with a 1 x 1 mask and border kind 0 or 6, which copies. +inf in dilation and
 * -inf in erosion are never clamped. Where a window holds a NaN or -0.0, kinds 0 and 6 let each next member replace
 * the held value unless it is strictly smaller (greater for erosion), member by member in row order (a full odd
 * mask: rows first, then the window rows in the order of their index within the part of the region, modulo the mask
 * height); kind 1 with a general mask or side flags does the same, except that near the right edge each mask row
 * takes the edge pixel first and then its members from right to left. A rectangle with kind 1 and no side flag is
 * separable: each maximum keeps its held value unless the other is strictly greater, in the order of the row stage
 * (chosen by the window, and for small one-channel regions by their size) and of the column stage (chosen by the
 * height).
 * pSpec and pBuffer come from the Init and GetSize functions of the same type and channels, for a region at
 * least as wide. 8u and 32f may work in place (same pointer and step) and then give the out-of-place result.
 * Statuses, in this order: StatusNullPointer (pSrc, pDst, pSpec, pBuffer, and the C3/C4 border value whatever
 * the border kind), StatusBadSize, StatusBadStep, StatusStepNotMultiple (16u, 16s and 32f), StatusBadBorder
 * (low four bits not 0, 1 or 6), StatusBadSize (region wider than Init's), StatusInPlaceNotSupported (16u and
 * 16s with pSrc equal to pDst). */
RUK_API Status RUK_CALL rukiDilateBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                RoiSize roiSize, int borderType, uint8_t borderValue,
                                                const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiDilateBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiDilateBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                                const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiDilateBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                 RoiSize roiSize, int borderType, uint16_t borderValue,
                                                 const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiDilateBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                                 RoiSize roiSize, int borderType, int16_t borderValue,
                                                 const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiDilateBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                 RoiSize roiSize, int borderType, float borderValue,
                                                 const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiDilateBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                 RoiSize roiSize, int borderType, const float* borderValue,
                                                 const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiDilateBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                 RoiSize roiSize, int borderType, const float* borderValue,
                                                 const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiErodeBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                               RoiSize roiSize, int borderType, uint8_t borderValue,
                                               const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiErodeBorder_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                               RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                               const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiErodeBorder_8u_C4R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                               RoiSize roiSize, int borderType, const uint8_t* borderValue,
                                               const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiErodeBorder_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                                RoiSize roiSize, int borderType, uint16_t borderValue,
                                                const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiErodeBorder_16s_C1R(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                                RoiSize roiSize, int borderType, int16_t borderValue,
                                                const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiErodeBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                RoiSize roiSize, int borderType, float borderValue,
                                                const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiErodeBorder_32f_C3R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                RoiSize roiSize, int borderType, const float* borderValue,
                                                const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiErodeBorder_32f_C4R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                RoiSize roiSize, int borderType, const float* borderValue,
                                                const MorphologyBorderSpec* pSpec, uint8_t* pBuffer);

/* 1-bit images: eight pixels to a byte, the first pixel of a byte its least significant bit; pixel x of a row is
 * bit (offset + x) & 7 of byte (offset + x) >> 3. Dilation is the OR and erosion the AND over the members; a
 * kind-0 border value makes outside pixels 1 when it is not 0. Only the region's bits of the destination change.
 * A region wider than Init's is served as long as width + W - 1 is at most 8 x (Init's width rounded up to a
 * multiple of 16); one no wider than Init's always is.
 * Statuses, in this order: StatusNullPointer, StatusBadSize (negative bit offset, width or height below 1),
 * StatusBadStep (a step below (width + 7) / 8 bytes), StatusBadBorder, StatusBadSize (region too wide, as above),
 * StatusInPlaceNotSupported (pSrc equal to pDst). */
RUK_API Status RUK_CALL rukiDilateBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst,
                                                int dstStep, int dstBitOffset, RoiSize roiSize, int borderType,
                                                uint8_t borderValue, const MorphologyBorderSpec* pSpec,
                                                uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiErodeBorder_1u_C1R(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst,
                                               int dstStep, int dstBitOffset, RoiSize roiSize, int borderType,
                                               uint8_t borderValue, const MorphologyBorderSpec* pSpec,
                                               uint8_t* pBuffer);

RUK_EXTERN_C_END

#endif
