// The row and column pipeline exports: their checks, their buffer sizes, and the hand-over to the stages.
#include <cstdint>

#include "core/checks.h"
#include "filter/separable.h"
#include "rukcv/filter.h"

namespace ruk {
namespace {

// Kinds 0, 1 and 6 with any of the four side flags, and no bit above them.
Status PipelineBorder(int border) {
  // Clearing bits 4 to 7 drops the four side flags and leaves the kind together with all higher
  // bits. So 0x16 becomes 6 and passes, while 0x106 stays 0x106 and is rejected, as is a negative
  // value.
  const int kind = border & ~0xF0;
  return kind == 0 || kind == 1 || kind == 6 ? StatusOk : StatusBadBorder;
}

// Row pointers 0 .. count - 1 are all set.
template <class R>
Status RowPointers(R* const* rows, int64_t count) {
  // Reads the pointers themselves, not the rows behind them, so the array must hold count entries.
  // A count of zero or less skips the loop and gives StatusOk. The 64-bit index matches a count
  // that may exceed an int, as the column side's height + k - 1 can.
  for (int64_t i = 0; i < count; ++i)
    if (rows[i] == nullptr) return StatusNullPointer;
  return StatusOk;
}

// Checks a row call, then runs its stage. Family and Channels are named by the export macros, the
// element types are deduced from the call. The family also decides which divisors are accepted and
// at what point a bad one is reported.
template <RowFamily Family, int Channels, class Src, class Tap, class Dst>
Status RowPipeline(const RowCall<Src, Tap, Dst>& call) {
  const int k = call.kernelSize;
  // The early divisor test. The 32f family has no divisor to test, and one-channel 8u16s leaves
  // its test to lateDivisor. For 16u a divisor of -2 is an error, while the remaining families
  // reject zero alone and let -2 through.
  const auto divisor = [&] {
    if constexpr (Family == RowFamily::Filter32f || (Family == RowFamily::Filter8u16s && Channels == 1))
      return StatusOk;
    else if constexpr (Family == RowFamily::Filter16u)
      return call.divisor < 1 ? StatusBadArgument : StatusOk;
    else
      return call.divisor == 0 ? StatusBadArgument : StatusOk;
  };
  // The position shows when two arguments are wrong: with divisor 0 and an unknown border kind,
  // one-channel 8u16s returns StatusBadBorder, but three-channel 8u16s returns StatusBadArgument.
  // Merging the two lambdas would change that status.
  const auto lateDivisor = [&] {  // the one-channel 8u16s stage's own test, after the border's
    if constexpr (Family == RowFamily::Filter8u16s && Channels == 1)
      return call.divisor == 0 ? StatusBadArgument : StatusOk;
    else
      return StatusOk;
  };
  // Widened before multiplying, because the product can pass the int range: 200,000,000 pixels of
  // three floats take 2,400,000,000 bytes.
  const int64_t rowBytes = int64_t(call.width) * Channels * int64_t(sizeof(Src));
  // The order of the arguments decides which status a caller with several mistakes gets, so keep
  // it. RowPointers is wrapped in a lambda because it reads through call.rows, which must first
  // have passed the null test. A three-channel call needs a border value for every border kind,
  // even one that reads no constant. The anchor lies in 0 .. k - 1, so 0 .. 4 for k = 5, and k is
  // tested before it.
  if (Status error = FirstError(
          Pointers(call.src, call.rows, call.taps, call.buffer), Size({call.width, call.height}),
          [&] { return RowPointers(call.rows, call.height); },
          Channels == 3 && call.borderValue == nullptr ? StatusNullPointer : StatusOk, Positive(k),
          call.anchor < 0 || call.anchor >= k ? StatusBadAnchor : StatusOk, StepCovers(call.srcStep, rowBytes),
          StepMultiple(call.srcStep, int(sizeof(Src))), divisor, PipelineBorder(call.border), lateDivisor))
    return error;
  // The row stage returns a status of its own, which is passed on; the column stage returns void.
  return RowBorderFilter<Family, Channels>(call);
}

// Takes the call by value because it fills in elements itself. The width arrives separately, in
// pixels, for the size and step checks. The buffer must not be null, but it is not handed on:
// ColumnCall has no field for it.
template <ColumnFamily Family, int Channels, class Row, class Tap, class Dst>
Status ColumnPipeline(ColumnCall<Row, Tap, Dst> call, int width, const void* buffer) {
  // Measured in destination elements, not row elements: 100 three-channel pixels from 16s to 8u
  // need a step of 300 bytes, though each source row holds 600.
  const int64_t rowBytes = int64_t(width) * Channels * int64_t(sizeof(Dst));
  // False for the two 8-bit destinations, whose elements are one byte, so that every step is a
  // multiple of the element size.
  const bool wholeElements = Family != ColumnFamily::Filter16s8s && Family != ColumnFamily::Filter16s8u;
  // Destination row y combines rows y .. y + k - 1, so height 4 with k = 5 needs 8 row pointers.
  // The height is widened first so that the sum cannot overflow. The pointers are tested before k
  // is: a k of 0 reads height - 1 of them and is then reported by Positive. The divisor comes
  // last, and unlike the 16u row family, 16u columns accept a negative one.
  if (Status error = FirstError(
          Pointers(call.rows, call.dst, call.taps), Size({width, call.height}),
          [&] { return RowPointers(call.rows, int64_t(call.height) + call.kernelSize - 1); }, Positive(call.kernelSize),
          StepCovers(call.dstStep, rowBytes), wholeElements ? StepMultiple(call.dstStep, int(sizeof(Dst))) : StatusOk,
          Pointers(buffer), Family != ColumnFamily::Filter32f && call.divisor == 0 ? StatusBadArgument : StatusOk))
    return error;
  // The stage counts elements, not pixels, since a vertical sum treats all channels alike: 100
  // pixels of 3 channels become 300. The macros leave this field at 0, so it must be set before
  // the stage runs.
  call.elements = width * Channels;
  // rowBound and rowsPositive keep their defaults of 0 and false here, because nothing is known
  // about the range of the caller's rows. The Gaussian filter does fill them in.
  ColumnFilter<Family>(call);
  return StatusOk;
}

// The buffer sizes depend on the kernel size only: perTap * k + fixed bytes.
Status PipelineBufferSize(RoiSize roi, int kernelSize, int* size, uint64_t perTap, uint64_t fixed) {
  // The region is validated although it does not enter the size.
  if (Status error = FirstError(Pointers(size), Size(roi), Positive(kernelSize))) return error;
  // For one-channel 16s rows and k = 5 this is 48 * 5 + 112 = 352 bytes.
  return ReportSize(ByteCount(perTap) * ByteCount(uint64_t(kernelSize)) + ByteCount(fixed), size);
}

}  // namespace
}  // namespace ruk

// The border value comes by value, and its address is taken for the call. That pointer is valid
// until the export returns, so a stage must not keep it. The RowCall fields are filled by
// position: reordering the struct's int members would still compile and silently swap arguments.
#define DEFINE_ROW_PIPELINE_C1(name, family, Src, Tap, Dst)                                                            \
  Status RUK_CALL name(const Src* pSrc, int srcStep, Dst** ppDst, RoiSize roiSize, const Tap* pKernel, int kernelSize, \
                       int xAnchor, int borderType, Src borderValue, int divisor, uint8_t* pBuffer) {                  \
    return ruk::RowPipeline<ruk::RowFamily::family, 1>(                                                                \
        ruk::RowCall<Src, Tap, Dst>{pSrc, srcStep, ppDst, roiSize.width, roiSize.height, pKernel, kernelSize, xAnchor, \
                                    borderType, &borderValue, divisor, pBuffer});                                      \
  }
// Here the border value is the caller's pointer to three values, one per channel, and RowPipeline
// rejects null.
#define DEFINE_ROW_PIPELINE_C3(name, family, Src, Tap, Dst)                                                            \
  Status RUK_CALL name(const Src* pSrc, int srcStep, Dst** ppDst, RoiSize roiSize, const Tap* pKernel, int kernelSize, \
                       int xAnchor, int borderType, const Src* pBorderValue, int divisor, uint8_t* pBuffer) {          \
    return ruk::RowPipeline<ruk::RowFamily::family, 3>(                                                                \
        ruk::RowCall<Src, Tap, Dst>{pSrc, srcStep, ppDst, roiSize.width, roiSize.height, pKernel, kernelSize, xAnchor, \
                                    borderType, pBorderValue, divisor, pBuffer});                                      \
  }
// One macro serves both channel counts: BorderValue is the whole parameter declaration and value
// the expression that yields its address. The signature has no divisor; the 0 passed instead is
// accepted because RowPipeline skips the test for Filter32f.
#define DEFINE_ROW_PIPELINE_32F(name, channels, BorderValue, value)                                                 \
  Status RUK_CALL name(const float* pSrc, int srcStep, float** ppDst, RoiSize roiSize, const float* pKernel,        \
                       int kernelSize, int xAnchor, int borderType, BorderValue, uint8_t* pBuffer) {                \
    return ruk::RowPipeline<ruk::RowFamily::Filter32f, channels>(                                                   \
        ruk::RowCall<float, float, float>{pSrc, srcStep, ppDst, roiSize.width, roiSize.height, pKernel, kernelSize, \
                                          xAnchor, borderType, value, 0, pBuffer});                                 \
  }
// The 0 after dstStep is the placeholder for elements, which ColumnPipeline replaces.
#define DEFINE_COLUMN_PIPELINE(name, family, channels, Row, Tap, Dst)                                          \
  Status RUK_CALL name(const Row* const* ppSrc, Dst* pDst, int dstStep, RoiSize roiSize, const Tap* pKernel,   \
                       int kernelSize, int divisor, uint8_t* pBuffer) {                                        \
    return ruk::ColumnPipeline<ruk::ColumnFamily::family, channels>(                                           \
        ruk::ColumnCall<Row, Tap, Dst>{ppSrc, pDst, dstStep, 0, roiSize.height, pKernel, kernelSize, divisor}, \
        roiSize.width, pBuffer);                                                                               \
  }
// The first 0 stands in for elements, the last is the divisor, which ColumnPipeline does not test
// for Filter32f.
#define DEFINE_COLUMN_PIPELINE_32F(name, channels)                                                                 \
  Status RUK_CALL name(const float* const* ppSrc, float* pDst, int dstStep, RoiSize roiSize, const float* pKernel, \
                       int kernelSize, uint8_t* pBuffer) {                                                         \
    return ruk::ColumnPipeline<ruk::ColumnFamily::Filter32f, channels>(                                            \
        ruk::ColumnCall<float, float, float>{ppSrc, pDst, dstStep, 0, roiSize.height, pKernel, kernelSize, 0},     \
        roiSize.width, pBuffer);                                                                                   \
  }
// StageSizesOf in gaussian.cpp repeats the figures of the families it uses, so a change to those
// must be made in both places.
#define DEFINE_PIPELINE_SIZE(name, perTap, fixed)                                    \
  Status RUK_CALL name(RoiSize roiSize, int kernelSize, int* pBufferSize) {          \
    return ruk::PipelineBufferSize(roiSize, kernelSize, pBufferSize, perTap, fixed); \
  }

// The stage templates are only declared in separable.h, so each family and type combination listed
// here needs a matching explicit instantiation, such as those in separable_columns_16s.cpp for 16s
// rows.
DEFINE_ROW_PIPELINE_C1(rukiFilterRowBorderPipeline_16s_C1R, Filter16s, int16_t, int16_t, int16_t)
DEFINE_ROW_PIPELINE_C3(rukiFilterRowBorderPipeline_16s_C3R, Filter16s, int16_t, int16_t, int16_t)
DEFINE_ROW_PIPELINE_C1(rukiFilterRowBorderPipeline_16u_C1R, Filter16u, uint16_t, uint16_t, uint16_t)
DEFINE_ROW_PIPELINE_C3(rukiFilterRowBorderPipeline_16u_C3R, Filter16u, uint16_t, uint16_t, uint16_t)
DEFINE_ROW_PIPELINE_C1(rukiFilterRowBorderPipeline_8u16s_C1R, Filter8u16s, uint8_t, int16_t, int16_t)
DEFINE_ROW_PIPELINE_C3(rukiFilterRowBorderPipeline_8u16s_C3R, Filter8u16s, uint8_t, int16_t, int16_t)
DEFINE_ROW_PIPELINE_C1(rukiFilterRowBorderPipeline_Low_16s_C1R, Low16s, int16_t, int16_t, int16_t)
DEFINE_ROW_PIPELINE_C3(rukiFilterRowBorderPipeline_Low_16s_C3R, Low16s, int16_t, int16_t, int16_t)
DEFINE_ROW_PIPELINE_32F(rukiFilterRowBorderPipeline_32f_C1R, 1, float borderValue, &borderValue)
DEFINE_ROW_PIPELINE_32F(rukiFilterRowBorderPipeline_32f_C3R, 3, const float* pBorderValue, pBorderValue)

DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_16s8s_C1R, Filter16s8s, 1, int16_t, int16_t, int8_t)
DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_16s8s_C3R, Filter16s8s, 3, int16_t, int16_t, int8_t)
DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_16s8u_C1R, Filter16s8u, 1, int16_t, int16_t, uint8_t)
DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_16s8u_C3R, Filter16s8u, 3, int16_t, int16_t, uint8_t)
DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_16s_C1R, Filter16s, 1, int16_t, int16_t, int16_t)
DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_16s_C3R, Filter16s, 3, int16_t, int16_t, int16_t)
DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_16u_C1R, Filter16u, 1, uint16_t, uint16_t, uint16_t)
DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_16u_C3R, Filter16u, 3, uint16_t, uint16_t, uint16_t)
DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_Low_16s_C1R, Low16s, 1, int16_t, int16_t, int16_t)
DEFINE_COLUMN_PIPELINE(rukiFilterColumnPipeline_Low_16s_C3R, Low16s, 3, int16_t, int16_t, int16_t)
DEFINE_COLUMN_PIPELINE_32F(rukiFilterColumnPipeline_32f_C1R, 1)
DEFINE_COLUMN_PIPELINE_32F(rukiFilterColumnPipeline_32f_C3R, 3)

DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_16s_C1R, 48, 112)
DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_16s_C3R, 28, 64)
DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_16u_C1R, 48, 80)
DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_16u_C3R, 112, 80)
DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_32f_C1R, 64, 96)
DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_32f_C3R, 192, 64)
DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_8u16s_C1R, 4, 64)
DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_8u16s_C3R, 12, 64)
DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R, 24, 96)
DEFINE_PIPELINE_SIZE(rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R, 208, 96)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_16s8s_C1R, 4, 64)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_16s8s_C3R, 4, 64)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_16s8u_C1R, 4, 64)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_16s8u_C3R, 4, 64)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_16s_C1R, 4, 64)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_16s_C3R, 4, 64)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_16u_C1R, 0, 32)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_16u_C3R, 0, 32)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_32f_C1R, 0, 32)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_32f_C3R, 0, 32)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_Low_16s_C1R, 0, 64)
DEFINE_PIPELINE_SIZE(rukiFilterColumnPipelineGetBufferSize_Low_16s_C3R, 0, 64)
