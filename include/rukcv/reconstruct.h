/* rukCV reconstruct: morphological reconstruction of a marker under a mask. */
#ifndef RUKCV_RECONSTRUCT_H
#define RUKCV_RECONSTRUCT_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* ---- Morphological reconstruction ---------------------------------------------------------------------------
 * Grows the marker pMarker under the mask pMask until it is stable, in place: by dilation every marker pixel
 * becomes the largest value that reaches it through a path of neighbours along which the mask never falls below
 * it, that is the marker limited to the mask and then dilated repeatedly, each time limited by the mask again.
 * By erosion the same with the smallest value, the mask bounding from below. norm 1 takes the 4 edge neighbours,
 * norm 0 all 8 neighbours. A marker beyond its mask is first clamped to it. Mask and marker have one channel,
 * the same element type and the region's size, each its own step.
 *
 * Floats compare ordered. A NaN mask pixel bounds nothing. A NaN marker pixel is the weakest value and is
 * replaced, except in the first column of a row: a run that starts from it turns its whole row to NaN, and
 * that row then stays NaN and lets nothing pass. Of equal zeros of different sign, the one that the fixed
 * order of comparisons keeps is stored.
 *
 * pBuffer: at least the bytes that rukiMorphReconstructGetBufferSize reports for the region and element type,
 * any alignment; its contents on entry do not matter.
 * Statuses, in the order checked: StatusNullPointer (mask, marker, buffer), StatusBadSize (region below 1),
 * StatusBadStep (mask step, then marker step, below the row's bytes), StatusStepNotMultiple (16u, 32f and
 * 64f: marker step, then mask step, not a whole number of elements), StatusBadArgument (norm not 0 or 1).
 * Nothing is written on a refused call. */
RUK_API Status RUK_CALL rukiMorphReconstructDilate_8u_C1IR(const uint8_t* pMask, int maskStep, uint8_t* pMarker,
                                                           int markerStep, RoiSize roiSize, uint8_t* pBuffer, int norm);
RUK_API Status RUK_CALL rukiMorphReconstructDilate_16u_C1IR(const uint16_t* pMask, int maskStep, uint16_t* pMarker,
                                                            int markerStep, RoiSize roiSize, uint8_t* pBuffer,
                                                            int norm);
RUK_API Status RUK_CALL rukiMorphReconstructDilate_32f_C1IR(const float* pMask, int maskStep, float* pMarker,
                                                            int markerStep, RoiSize roiSize, uint8_t* pBuffer,
                                                            int norm);
RUK_API Status RUK_CALL rukiMorphReconstructDilate_64f_C1IR(const double* pMask, int maskStep, double* pMarker,
                                                            int markerStep, RoiSize roiSize, uint8_t* pBuffer,
                                                            int norm);
RUK_API Status RUK_CALL rukiMorphReconstructErode_8u_C1IR(const uint8_t* pMask, int maskStep, uint8_t* pMarker,
                                                          int markerStep, RoiSize roiSize, uint8_t* pBuffer, int norm);
RUK_API Status RUK_CALL rukiMorphReconstructErode_16u_C1IR(const uint16_t* pMask, int maskStep, uint16_t* pMarker,
                                                           int markerStep, RoiSize roiSize, uint8_t* pBuffer, int norm);
RUK_API Status RUK_CALL rukiMorphReconstructErode_32f_C1IR(const float* pMask, int maskStep, float* pMarker,
                                                           int markerStep, RoiSize roiSize, uint8_t* pBuffer, int norm);
RUK_API Status RUK_CALL rukiMorphReconstructErode_64f_C1IR(const double* pMask, int maskStep, double* pMarker,
                                                           int markerStep, RoiSize roiSize, uint8_t* pBuffer, int norm);

/* The work-buffer size of reconstruction for a region and element type: dataType ElementType8u (4w + h + 161
 * bytes), ElementType16u (8w + 2h + 322), ElementType32f (16w + h + 164) or ElementType64f (32w + h + 168); the
 * same for dilation and erosion and both norms. Statuses: StatusNullPointer, StatusBadSize, StatusBadElementType,
 * StatusBadChannelCount (channels not 1), StatusSizeOverflow (a size above 2147483647; nothing written). */
RUK_API Status RUK_CALL rukiMorphReconstructGetBufferSize(RoiSize roiSize, int dataType, int channels,
                                                          int* pBufferSize);

RUK_EXTERN_C_END

#endif
