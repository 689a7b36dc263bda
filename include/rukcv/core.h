/* rukCV core: the version query, pixel arithmetic and image statistics. */
#ifndef RUKCV_CORE_H
#define RUKCV_CORE_H

#include "types.h"

RUK_EXTERN_C_BEGIN

/* The constant version record; every call returns the same address. The caller never writes or frees it. */
RUK_API const VersionRecord* RUK_CALL rukcvGetLibVersion(void);

/* ---- Absolute difference ------------------------------------------------------------------------------------
 * pDst = |pSrc1 - pSrc2| (or |pSrc - value|) per element. Integer results are exact; the 32f result is the
 * difference rounded to float with its sign cleared (a NaN operand gives NaN, equal infinities give +NaN).
 * The integer constants are clamped to the element range first. The destination may be a source (same pointer
 * and step). Statuses: StatusNullPointer, StatusBadSize, StatusBadStep (step below the row's bytes),
 * StatusStepNotMultiple (16u and 32f steps that are not whole elements). */
RUK_API Status RUK_CALL rukiAbsDiffC_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                            RoiSize roiSize, int value);
RUK_API Status RUK_CALL rukiAbsDiffC_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                             RoiSize roiSize, int value);
RUK_API Status RUK_CALL rukiAbsDiffC_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, RoiSize roiSize,
                                             float value);
RUK_API Status RUK_CALL rukiAbsDiff_8u_C1R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                           uint8_t* pDst, int dstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAbsDiff_8u_C3R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                           uint8_t* pDst, int dstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAbsDiff_16u_C1R(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2, int src2Step,
                                            uint16_t* pDst, int dstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAbsDiff_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                            float* pDst, int dstStep, RoiSize roiSize);

/* ---- Accumulation into a 32f image -------------------------------------------------------------------------
 * In place on the float accumulator pSrcDst, per pixel (d the accumulator, s the source, a = alpha):
 *   Add: d + s   AddSquare: d + s*s   AddProduct: d + s1*s2   AddWeighted: d + (s - d)*a
 * computed in double precision and rounded to float on the store. AddWeighted_32f_C1R writes
 * s2 + (s1 - s2)*a into a separate destination, which may be one of its sources. Masked members (IMR) update only
 * pixels whose mask byte is not 0; the others keep their bits. Any alpha is accepted (outside 0..1 it
 * extrapolates). Under AddWeighted an infinite accumulator (s2 of AddWeighted_32f_C1R) becomes NaN when alpha is
 * not below 0 (-0.0 and NaN too); a negative alpha keeps it, unless the source is NaN or that same infinity.
 * Statuses: StatusNullPointer, StatusBadSize, StatusBadStep, StatusStepNotMultiple. The 16u members test the
 * lengths of their source steps, then their multiples, before the mask and accumulator steps; the others test
 * every length first. */
RUK_API Status RUK_CALL rukiAdd_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                           RoiSize roiSize);
RUK_API Status RUK_CALL rukiAdd_8u32f_C1IMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                            float* pSrcDst, int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAdd_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                            RoiSize roiSize);
RUK_API Status RUK_CALL rukiAdd_16u32f_C1IMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                             float* pSrcDst, int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAdd_32f_C1IMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                          float* pSrcDst, int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddSquare_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                                 RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddSquare_8u32f_C1IMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                  float* pSrcDst, int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddSquare_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                                  RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddSquare_16u32f_C1IMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
                                                   int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddSquare_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                               RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddSquare_32f_C1IMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                float* pSrcDst, int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddProduct_8u32f_C1IR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                                  int src2Step, float* pSrcDst, int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddProduct_8u32f_C1IMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                                   int src2Step, const uint8_t* pMask, int maskStep, float* pSrcDst,
                                                   int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddProduct_16u32f_C1IR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                   int src2Step, float* pSrcDst, int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddProduct_16u32f_C1IMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                    int src2Step, const uint8_t* pMask, int maskStep, float* pSrcDst,
                                                    int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddProduct_32f_C1IR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                float* pSrcDst, int srcDstStep, RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddProduct_32f_C1IMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, float* pSrcDst, int srcDstStep,
                                                 RoiSize roiSize);
RUK_API Status RUK_CALL rukiAddWeighted_8u32f_C1IR(const uint8_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                                   RoiSize roiSize, float alpha);
RUK_API Status RUK_CALL rukiAddWeighted_8u32f_C1IMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask,
                                                    int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                    float alpha);
RUK_API Status RUK_CALL rukiAddWeighted_16u32f_C1IR(const uint16_t* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                                    RoiSize roiSize, float alpha);
RUK_API Status RUK_CALL rukiAddWeighted_16u32f_C1IMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask,
                                                     int maskStep, float* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                     float alpha);
RUK_API Status RUK_CALL rukiAddWeighted_32f_C1IR(const float* pSrc, int srcStep, float* pSrcDst, int srcDstStep,
                                                 RoiSize roiSize, float alpha);
RUK_API Status RUK_CALL rukiAddWeighted_32f_C1IMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                  float* pSrcDst, int srcDstStep, RoiSize roiSize, float alpha);
RUK_API Status RUK_CALL rukiAddWeighted_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                float* pDst, int dstStep, RoiSize roiSize, float alpha);

/* ---- Minimum and maximum with positions --------------------------------------------------------------------
 * The smallest and largest value of the region (C3C: of channel coi, 1 to 3) and the position (x, y) of the first
 * pixel in row order that holds each. Any output may be null. Unmasked 32f ignores NaN and starts the minimum at
 * FLT_MAX and the maximum at -FLT_MAX: where no value is below FLT_MAX (only FLT_MAX, +infinity and NaN) the
 * minimum is FLT_MAX, at the first pixel of row 0 that holds FLT_MAX, else at (0, 0), and the maximum mirrors this.
 * Masked members (MR) take only pixels whose mask byte is not 0; a mask of zeros gives 0.0 at (0, 0); a NaN in
 * the first masked pixel is returned for both values, both at that pixel.
 * Statuses: StatusNullPointer, StatusBadSize, StatusBadStep, StatusStepNotMultiple, StatusBadChannelOfInterest. */
RUK_API Status RUK_CALL rukiMinMaxIndx_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, float* pMinVal,
                                              float* pMaxVal, Point* pMinIndex, Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                               RoiSize roiSize, float* pMinVal, float* pMaxVal, Point* pMinIndex,
                                               Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_8u_C3CR(const uint8_t* pSrc, int srcStep, RoiSize roiSize, int coi,
                                               float* pMinVal, float* pMaxVal, Point* pMinIndex, Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                RoiSize roiSize, int coi, float* pMinVal, float* pMaxVal,
                                                Point* pMinIndex, Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize, float* pMinVal,
                                               float* pMaxVal, Point* pMinIndex, Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                RoiSize roiSize, float* pMinVal, float* pMaxVal, Point* pMinIndex,
                                                Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_16u_C3CR(const uint16_t* pSrc, int srcStep, RoiSize roiSize, int coi,
                                                float* pMinVal, float* pMaxVal, Point* pMinIndex, Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                 RoiSize roiSize, int coi, float* pMinVal, float* pMaxVal,
                                                 Point* pMinIndex, Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize, float* pMinVal,
                                               float* pMaxVal, Point* pMinIndex, Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                RoiSize roiSize, float* pMinVal, float* pMaxVal, Point* pMinIndex,
                                                Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_32f_C3CR(const float* pSrc, int srcStep, RoiSize roiSize, int coi,
                                                float* pMinVal, float* pMaxVal, Point* pMinIndex, Point* pMaxIndex);
RUK_API Status RUK_CALL rukiMinMaxIndx_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                 RoiSize roiSize, int coi, float* pMinVal, float* pMaxVal,
                                                 Point* pMinIndex, Point* pMaxIndex);

/* ---- Masked mean -------------------------------------------------------------------------------------------
 * The mean of the pixels whose mask byte is not 0 (C3C: of channel coi). Integer sums are exact; the 32f sum is
 * a double running sum in row order. A mask of zeros gives +0.0. Statuses: StatusNullPointer, StatusBadSize,
 * StatusBadStep, StatusStepNotMultiple (16u tests it before the mask step, 32f after), StatusBadChannelOfInterest. */
RUK_API Status RUK_CALL rukiMean_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                         RoiSize roiSize, double* pMean);
RUK_API Status RUK_CALL rukiMean_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                          RoiSize roiSize, int coi, double* pMean);
RUK_API Status RUK_CALL rukiMean_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                          RoiSize roiSize, double* pMean);
RUK_API Status RUK_CALL rukiMean_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                           RoiSize roiSize, int coi, double* pMean);
RUK_API Status RUK_CALL rukiMean_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                          RoiSize roiSize, double* pMean);
RUK_API Status RUK_CALL rukiMean_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                           RoiSize roiSize, int coi, double* pMean);

/* ---- Mean and standard deviation ---------------------------------------------------------------------------
 * The mean and the population standard deviation of the region (MR: of the pixels whose mask byte is not 0;
 * C3C: of channel coi). Either output may be null. 32f sums are doubles in a fixed grouping; when the square of the
 * deviation so found is below (0.05 * mean) * mean a second pass sums the squared deviations. A mask of zeros
 * gives 0.0 and 0.0. Statuses: StatusNullPointer, StatusBadSize, StatusBadStep, StatusStepNotMultiple (16u tests
 * it before the mask step, 32f after), StatusBadChannelOfInterest. */
RUK_API Status RUK_CALL rukiMean_StdDev_8u_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, double* pMean,
                                               double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                RoiSize roiSize, double* pMean, double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_8u_C3CR(const uint8_t* pSrc, int srcStep, RoiSize roiSize, int coi,
                                                double* pMean, double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                 RoiSize roiSize, int coi, double* pMean, double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_16u_C1R(const uint16_t* pSrc, int srcStep, RoiSize roiSize, double* pMean,
                                                double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                 RoiSize roiSize, double* pMean, double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_16u_C3CR(const uint16_t* pSrc, int srcStep, RoiSize roiSize, int coi,
                                                 double* pMean, double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                  RoiSize roiSize, int coi, double* pMean, double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_32f_C1R(const float* pSrc, int srcStep, RoiSize roiSize, double* pMean,
                                                double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                 RoiSize roiSize, double* pMean, double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_32f_C3CR(const float* pSrc, int srcStep, RoiSize roiSize, int coi,
                                                 double* pMean, double* pStdDev);
RUK_API Status RUK_CALL rukiMean_StdDev_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                                  RoiSize roiSize, int coi, double* pMean, double* pStdDev);

/* ---- Norms over a mask --------------------------------------------------------------------------------------
 * Norm_*: the norm of the pixels whose mask byte is not 0 (C3C: of channel coi). NormDiff_*: the norm of
 * pSrc1 - pSrc2 over those pixels. NormRel_*: that norm divided by the same norm of pSrc2 (L2: the square root of
 * the quotient of the two sums of squares); a reference norm of 0 writes NaN (difference 0), +infinity (difference
 * above 0) or -infinity (difference NaN) and returns the warning StatusZeroDivisor. Inf is the largest absolute
 * value, L1 the sum of absolute values, L2 the square root of the sum of squares. Integer sums are exact, except
 * that the 16u L2 members add the exact sum of each row in double; 32f sums are double running sums in row order,
 * except that Norm_L2_32f_C3CMR adds the sum of each row to the total. Once a selected 32f term is NaN the
 * infinity norm stays NaN. Statuses: StatusNullPointer, StatusBadSize, StatusBadStep, StatusStepNotMultiple
 * (Norm_* tests it before the mask step, NormDiff_* and NormRel_* after every step length),
 * StatusBadChannelOfInterest. */
RUK_API Status RUK_CALL rukiNorm_Inf_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNorm_Inf_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, int coi, double* pValue);
RUK_API Status RUK_CALL rukiNorm_Inf_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNorm_Inf_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                               RoiSize roiSize, int coi, double* pValue);
RUK_API Status RUK_CALL rukiNorm_Inf_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNorm_Inf_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                               RoiSize roiSize, int coi, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L1_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                            RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L1_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, int coi, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L1_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L1_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, int coi, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L1_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L1_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, int coi, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L2_8u_C1MR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                            RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L2_8u_C3CMR(const uint8_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, int coi, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L2_16u_C1MR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L2_16u_C3CMR(const uint16_t* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, int coi, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L2_32f_C1MR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                             RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNorm_L2_32f_C3CMR(const float* pSrc, int srcStep, const uint8_t* pMask, int maskStep,
                                              RoiSize roiSize, int coi, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_Inf_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_Inf_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2,
                                                  int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                  int coi, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_Inf_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                  int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                  double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_Inf_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                   int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                   int coi, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_Inf_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                  const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_Inf_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                   const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                   double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L1_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L1_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                 double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L1_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                 int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                 double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L1_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                  int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                  int coi, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L1_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L1_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                  const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                  double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L2_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L2_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                 double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L2_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                 int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                 double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L2_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                  int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                  int coi, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L2_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormDiff_L2_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                  const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                  double* pValue);
RUK_API Status RUK_CALL rukiNormRel_Inf_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormRel_Inf_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                 double* pValue);
RUK_API Status RUK_CALL rukiNormRel_Inf_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                 int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                 double* pValue);
RUK_API Status RUK_CALL rukiNormRel_Inf_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                  int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                  int coi, double* pValue);
RUK_API Status RUK_CALL rukiNormRel_Inf_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormRel_Inf_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                  const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                  double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L1_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L1_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L1_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L1_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                 int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                 int coi, double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L1_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L1_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                 double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L2_8u_C1MR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                               const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L2_8u_C3CMR(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L2_16u_C1MR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L2_16u_C3CMR(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2,
                                                 int src2Step, const uint8_t* pMask, int maskStep, RoiSize roiSize,
                                                 int coi, double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L2_32f_C1MR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                const uint8_t* pMask, int maskStep, RoiSize roiSize, double* pValue);
RUK_API Status RUK_CALL rukiNormRel_L2_32f_C3CMR(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                                 const uint8_t* pMask, int maskStep, RoiSize roiSize, int coi,
                                                 double* pValue);

RUK_EXTERN_C_END

#endif
