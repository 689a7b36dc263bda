/* rukCV segmentation: flood fills, marker labelling, speckles, segment boundaries, gradient segmentation and
 * watersheds. The working functions write their results into caller images and, but for the segment boundaries,
 * which need none, take their scratch memory from a caller buffer sized by the matching ...GetSize or
 * ...GetBufferSize function for the same region size. */
#ifndef RUKCV_SEGMENT_H
#define RUKCV_SEGMENT_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* ---- Flood fill --------------------------------------------------------------------------------------------
 * Paints, in place, the region that grows from the seed (a pixel of the region of interest) with newVal and
 * writes its area (pixels), the new value per channel (0.0 for channels the image lacks) and its bounding box
 * into *pRegion. 4Con grows through the edge neighbours, 8Con also through the corner neighbours.
 *   plain (FloodFill_4Con, _8Con): the pixels equal to the seed's value in every channel (floats compare as
 *     numbers: -0.0 equals +0.0, NaN equals nothing, so a NaN seed fills itself only). A seed that already
 *     equals newVal returns StatusOk at once with nothing written, *pRegion included.
 *   range (FloodFill_Range...): the pixels within [seed - minDelta, seed + maxDelta] in every channel, the band
 *     fixed by the seed's value; 8u and 16u bands are clamped to the element range, 32f bands are formed in
 *     double and may be empty (a tolerance below 0 narrows them; a NaN bound, from a NaN seed or tolerance or
 *     from inf - inf, matches nothing). The seed pixel is painted whatever the band. A newVal inside the band in
 *     every channel is refused with StatusBadArgument (a 32f NaN never is).
 *   gradient (FloodFill_Grad...): a pixel p joins from a neighbour q of the region when
 *     q - minDelta <= p <= q + maxDelta in every channel, on the values before the call; 32f tests
 *     |p + k - q| <= r in double with k = (minDelta - maxDelta) / 2 and r = (minDelta + maxDelta) / 2 rounded to
 *     float (a channel with an infinite tolerance tests -minDelta <= p - q <= maxDelta). A comparison that meets
 *     NaN (a NaN pixel or tolerance, or two equal infinities, whose difference is NaN) lets the neighbour join
 *     along the seed's own row segment and fails elsewhere. 32f tolerances below 0 are refused with
 *     StatusValueOutOfRange; -0.0 and NaN are not below 0. A newVal equal to the seed's value is filled like any
 *     other.
 * Buffers: rukiFloodFillGetSize for the plain and range fills, rukiFloodFillGetSize_Grad for the gradient fills
 * (StatusSizeOverflow above 2^31 - 1). Any address will do; the contents are scratch.
 * Statuses, in this order: StatusNullPointer (image, region, buffer, and the value pointers of C3),
 * StatusBadSize, StatusBadStep (step below the row's bytes), StatusStepNotMultiple (16u, 32s, 32f),
 * StatusValueOutOfRange (seed outside the region; 32f gradient tolerances below 0), StatusBadArgument (range). */
RUK_API Status RUK_CALL rukiFloodFillGetSize(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiFloodFillGetSize_Grad(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiFloodFill_4Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                   uint8_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_4Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                   const uint8_t* pNewVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_4Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    uint16_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_4Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    const uint16_t* pNewVal, FloodFillRegion* pRegion,
                                                    uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_4Con_32s_C1IR(int32_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    int32_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_4Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    float newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_4Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    const float* pNewVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_8Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                   uint8_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_8Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                   const uint8_t* pNewVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_8Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    uint16_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_8Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    const uint16_t* pNewVal, FloodFillRegion* pRegion,
                                                    uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_8Con_32s_C1IR(int32_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    int32_t newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_8Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    float newVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_8Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                    const float* pNewVal, FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad4Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                       uint8_t newVal, uint8_t minDelta, uint8_t maxDelta,
                                                       FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad4Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                       const uint8_t* pNewVal, const uint8_t* pMinDelta,
                                                       const uint8_t* pMaxDelta, FloodFillRegion* pRegion,
                                                       uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad4Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        uint16_t newVal, uint16_t minDelta, uint16_t maxDelta,
                                                        FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad4Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        const uint16_t* pNewVal, const uint16_t* pMinDelta,
                                                        const uint16_t* pMaxDelta, FloodFillRegion* pRegion,
                                                        uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad4Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        float newVal, float minDelta, float maxDelta,
                                                        FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad4Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        const float* pNewVal, const float* pMinDelta,
                                                        const float* pMaxDelta, FloodFillRegion* pRegion,
                                                        uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad8Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                       uint8_t newVal, uint8_t minDelta, uint8_t maxDelta,
                                                       FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad8Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                       const uint8_t* pNewVal, const uint8_t* pMinDelta,
                                                       const uint8_t* pMaxDelta, FloodFillRegion* pRegion,
                                                       uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad8Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        uint16_t newVal, uint16_t minDelta, uint16_t maxDelta,
                                                        FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad8Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        const uint16_t* pNewVal, const uint16_t* pMinDelta,
                                                        const uint16_t* pMaxDelta, FloodFillRegion* pRegion,
                                                        uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad8Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        float newVal, float minDelta, float maxDelta,
                                                        FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Grad8Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        const float* pNewVal, const float* pMinDelta,
                                                        const float* pMaxDelta, FloodFillRegion* pRegion,
                                                        uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range4Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        uint8_t newVal, uint8_t minDelta, uint8_t maxDelta,
                                                        FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range4Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        const uint8_t* pNewVal, const uint8_t* pMinDelta,
                                                        const uint8_t* pMaxDelta, FloodFillRegion* pRegion,
                                                        uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range4Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                         uint16_t newVal, uint16_t minDelta, uint16_t maxDelta,
                                                         FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range4Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                         const uint16_t* pNewVal, const uint16_t* pMinDelta,
                                                         const uint16_t* pMaxDelta, FloodFillRegion* pRegion,
                                                         uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range4Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                         float newVal, float minDelta, float maxDelta,
                                                         FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range4Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                         const float* pNewVal, const float* pMinDelta,
                                                         const float* pMaxDelta, FloodFillRegion* pRegion,
                                                         uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range8Con_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        uint8_t newVal, uint8_t minDelta, uint8_t maxDelta,
                                                        FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range8Con_8u_C3IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                        const uint8_t* pNewVal, const uint8_t* pMinDelta,
                                                        const uint8_t* pMaxDelta, FloodFillRegion* pRegion,
                                                        uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range8Con_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                         uint16_t newVal, uint16_t minDelta, uint16_t maxDelta,
                                                         FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range8Con_16u_C3IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                         const uint16_t* pNewVal, const uint16_t* pMinDelta,
                                                         const uint16_t* pMaxDelta, FloodFillRegion* pRegion,
                                                         uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range8Con_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                         float newVal, float minDelta, float maxDelta,
                                                         FloodFillRegion* pRegion, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiFloodFill_Range8Con_32f_C3IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed,
                                                         const float* pNewVal, const float* pMinDelta,
                                                         const float* pMaxDelta, FloodFillRegion* pRegion,
                                                         uint8_t* pBuffer);

/* ---- Marker labelling --------------------------------------------------------------------------------------
 * Gives every connected component of nonzero markers one label, minLabel for the first component in raster
 * order (the order of each component's topmost, then leftmost pixel), then minLabel + 1, and so on, starting
 * again from minLabel past maxLabel; background stays 0 and *pNumber receives the number of components.
 * norm 1 (NormL1) joins edge neighbours, norm 0 (NormInf) also corner neighbours. The 8u and 16u members label
 * in place; 8u32s writes every pixel of the 32s label image and leaves the markers alone. The buffer is sized by
 * the matching GetBufferSize (the size of rukiFloodFillGetSize). Statuses, in this order: StatusNullPointer,
 * StatusBadSize, StatusBadStep, StatusStepNotMultiple (16u markers, 32s labels), StatusBadArgument (minLabel
 * below 1, maxLabel at or above 255, 65535 or 2147483647, minLabel above maxLabel; then a norm other than 0 and 1). */
RUK_API Status RUK_CALL rukiLabelMarkersGetBufferSize_8u_C1R(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiLabelMarkersGetBufferSize_16u_C1R(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiLabelMarkersGetBufferSize_8u32s_C1R(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiLabelMarkers_8u_C1IR(uint8_t* pMarker, int markerStep, RoiSize roiSize, int minLabel,
                                                 int maxLabel, int norm, int* pNumber, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiLabelMarkers_16u_C1IR(uint16_t* pMarker, int markerStep, RoiSize roiSize, int minLabel,
                                                  int maxLabel, int norm, int* pNumber, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiLabelMarkers_8u32s_C1R(const uint8_t* pMarker, int markerStep, int32_t* pLabel,
                                                   int labelStep, RoiSize roiSize, int minLabel, int maxLabel, int norm,
                                                   int* pNumber, uint8_t* pBuffer);

/* ---- Speckles ----------------------------------------------------------------------------------------------
 * Overwrites, in place, every small region with speckleVal. A region is a 4-connected set of pixels in which each
 * member differs from the neighbour it joins through by at most maxPixDiff (16s and 32f: a maxPixDiff below 0 joins
 * nothing; 32f: the difference is formed in double, and a NaN difference or maxPixDiff joins nothing, so a NaN pixel,
 * or an infinity beside an equal one, joins no neighbour); pixels equal to speckleVal (32f: as numbers, so -0.0 equals
 * +0.0 and a NaN speckleVal equals nothing) belong to no region and separate regions. A region of at most
 * maxSpeckleSize pixels is a speckle; other pixels stay. norm must be 1 (NormL1), else StatusNormNotSupported. The step
 * is not checked: rows lie at pSrcDst + y * step bytes, a negative step included. The buffer is sized by
 * rukiMarkSpecklesGetBufferSize (types 8u, 16u, 16s and 32f, one channel), whose statuses are, in this order:
 * StatusNullPointer, StatusBadSize, StatusBadElementType, StatusBadChannelCount, StatusSizeOverflow (above 2^31 - 1).
 * Statuses of the working functions, in this order: StatusNullPointer, StatusBadSize, StatusNormNotSupported. */
RUK_API Status RUK_CALL rukiMarkSpecklesGetBufferSize(RoiSize roiSize, int dataType, int channels, int* pBufferSize);
RUK_API Status RUK_CALL rukiMarkSpeckles_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize, uint8_t speckleVal,
                                                 int maxSpeckleSize, uint8_t maxPixDiff, int norm, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMarkSpeckles_16u_C1IR(uint16_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                  uint16_t speckleVal, int maxSpeckleSize, uint16_t maxPixDiff,
                                                  int norm, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMarkSpeckles_16s_C1IR(int16_t* pSrcDst, int srcDstStep, RoiSize roiSize, int16_t speckleVal,
                                                  int maxSpeckleSize, int16_t maxPixDiff, int norm, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiMarkSpeckles_32f_C1IR(float* pSrcDst, int srcDstStep, RoiSize roiSize, float speckleVal,
                                                  int maxSpeckleSize, float maxPixDiff, int norm, uint8_t* pBuffer);

/* ---- Segment boundaries ------------------------------------------------------------------------------------
 * Draws, in place, the boundaries between the segments of a label image with the value val: in raster order a
 * pixel becomes val when an earlier neighbour (left and above; with norm 0 also above-left and above-right) is
 * neither val nor the pixel's own label, as that neighbour stands after its own step. Each seam is thus marked
 * one pixel thick on its later side (right of a vertical seam, below a horizontal one). norm 1 (NormL1) or
 * 0 (NormInf); an image of width 1 always tests the pixel above only. Statuses, in this order:
 * StatusNullPointer, StatusBadSize, StatusBadStep, StatusStepNotMultiple (16u), StatusBadArgument (norm). */
RUK_API Status RUK_CALL rukiBoundSegments_8u_C1IR(uint8_t* pMarker, int markerStep, RoiSize roiSize, uint8_t val,
                                                  int norm);
RUK_API Status RUK_CALL rukiBoundSegments_16u_C1IR(uint16_t* pMarker, int markerStep, RoiSize roiSize, uint16_t val,
                                                   int norm);

/* ---- Gradient segmentation ---------------------------------------------------------------------------------
 * Grows the labels 1 to 253 of the 8-bit marker image over the source: unlabelled pixels (0) are taken in ascending
 * order of the step between a pixel and the labelled pixel that reached it (one channel: the absolute difference; C3:
 * the largest per-channel absolute difference), first in first out within a step, and take the label of their neighbour
 * with the smallest step (the later neighbour on a tie, left, right, above, below, then with norm 0 the corners; 254
 * never displaces a label at an equal step). 255 is a barrier; a 254 in the input grows like a label, and markers in
 * the outer frame seed nothing. With flag bit 128 (8 neighbours; it wins over 64) or 64 (edge neighbours) a pixel that
 * touches another label 1 to 253 becomes 254, the boundary, which can spread further; the other bits of flag are
 * ignored. norm 1 (NormL1) grows through edge neighbours, 0 (NormInf) also through corners. When anything grew, the
 * whole marker image is written and its outer frame reads 255; otherwise (no unlabelled pixel inside the frame next to
 * a label, or a side below 3) it stays as it was. The buffer is sized by rukiSegmentGradientGetBufferSize_8u_C1R or
 * _C3R (StatusSizeOverflow above 2^31 - 1). Statuses, in this order: StatusNullPointer, StatusBadSize, StatusBadStep
 * (source, then markers), StatusBadArgument (norm). */
RUK_API Status RUK_CALL rukiSegmentGradientGetBufferSize_8u_C1R(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiSegmentGradientGetBufferSize_8u_C3R(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiSegmentGradient_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                                    RoiSize roiSize, int norm, int flag, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiSegmentGradient_8u_C3IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                                    RoiSize roiSize, int norm, int flag, uint8_t* pBuffer);

/* ---- Watershed ---------------------------------------------------------------------------------------------
 * Gives every pixel of the 8-bit source one of the seed labels (nonzero markers; with none, every marker stays 0)
 * and writes the labelling over the markers; B, the marker type's largest value (255 or 65535), is the frame and
 * boundary value, and a seed of B floods like any other.
 *   flag bit 1, flooding: seeds flood the unlabelled pixels in order of rising source level, first in first out
 *     within a level (left, right, above, below, then with norm 0 the corners); a reached pixel takes the label
 *     of the pixel that reached it. With bit 64 or 128 a reached pixel takes the one valid label (neither 0
 *     nor B) among its edge neighbours (bit 64 set) or all eight (bit 128 alone), or B where there are none or
 *     several, and before flooding the earlier of two touching seeds of different valid labels becomes B, touching
 *     through all eight neighbours (bit 128 set) or the edge neighbours (bit 64 alone). norm 0 or 1.
 *   flag bit 2 (bit 1 clear), distance sweeps: each pixel takes the label of the seed with the cheapest path,
 *     a path costing first its highest level and then its length since; norm 0 and 1 count unit steps over 8 or
 *     4 neighbours, 2 steps of 10 and 14 over 8 neighbours, 3 a smoothed Euclidean distance over 4; equal costs
 *     go to the path found first in raster order. Afterwards bit 64 (edge neighbours, first) or 128 (all eight)
 *     marks with B the costlier pixel of each pair of differing labels, the later one on equal costs.
 * Only flag bits 1, 2, 64 and 128 are read; the others are ignored. The buffer is sized by the matching
 * GetBufferSize (StatusSizeOverflow above 2^31 - 1). Statuses, in this order: StatusNullPointer, StatusBadSize,
 * StatusBadStep (source, then markers), StatusStepNotMultiple (16u markers), StatusBadArgument (a flag with
 * neither bit 1 nor bit 2; with bit 1 a norm other than 0 and 1, else one outside 0 to 3). */
RUK_API Status RUK_CALL rukiSegmentWatershedGetBufferSize_8u_C1R(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiSegmentWatershedGetBufferSize_8u16u_C1R(RoiSize roiSize, int* pBufferSize);
RUK_API Status RUK_CALL rukiSegmentWatershed_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                                     RoiSize roiSize, int norm, int flag, uint8_t* pBuffer);
RUK_API Status RUK_CALL rukiSegmentWatershed_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker,
                                                        int markerStep, RoiSize roiSize, int norm, int flag,
                                                        uint8_t* pBuffer);

RUK_EXTERN_C_END

#endif
