// The sizes and the initialisation of the compound operations' state; the operations themselves are stamped
// per element type in the compound_*.cpp files beside this one.
#include "core/byte_count.h"
#include "core/checks.h"
#include "morphology/advanced/compound_state.h"
#include "morphology/spec/spec.h"
#include "rukcv/morphology_advanced.h"

namespace ruk::morph {
namespace {

// Works out how much memory the compound operations' state and buffer need, and fills the state.
// Every exported pair of functions forwards to GetSize and Init, which both take their totals from
// SizesOf, so Init tests the sums that GetSize reports. SizesOf adds two halves, one for the mask
// as given and one for its sides made odd by | 1 (4 x 3 becomes 5 x 3). Each half holds two specs
// and 32 bytes in the state, and a temporary image and two engine buffers in the buffer. GetSize
// comes first, with the same sizes, because Init receives no block lengths to compare.
AdvancedSizes SizesOf(MorphVariant variant, int pixelBytes, RoiSize roi, RoiSize mask) {
  const RoiSize odd = {mask.width | 1, mask.height | 1};
  const MorphSpecSizes plain = MorphSpecSizesOf(variant, roi, mask), padded = MorphSpecSizesOf(variant, roi, odd);
  const ByteCount state = (plain.spec * 2 + 32) + (padded.spec * 2 + 32);
  const ByteCount buffer = (TempBytes(roi, mask.width, mask.height, pixelBytes) + plain.buffer * 2) +
                           (TempBytes(roi, odd.width, odd.height, pixelBytes) + padded.buffer * 2);
  return {state, buffer};
}

Status GetSize(MorphVariant variant, int pixelBytes, RoiSize roi, RoiSize mask, int* pStateSize, int* pBufferSize) {
  if (Status error = FirstError(Pointers(pStateSize, pBufferSize), Size(roi), Size(mask))) return error;
  const AdvancedSizes sizes = SizesOf(variant, pixelBytes, roi, mask);
  // Both totals are tested before either is stored, so an overflow leaves the caller's two outputs
  // unchanged.
  if (!sizes.state.FitsInt() || !sizes.buffer.FitsInt()) return StatusSizeOverflow;
  *pStateSize = sizes.state.AsInt();
  *pBufferSize = sizes.buffer.AsInt();
  return StatusOk;
}

Status Init(MorphVariant variant, int pixelBytes, RoiSize roi, const uint8_t* pMask, RoiSize mask, void* pState,
            void* pBuffer) {
  // pBuffer is only tested for null here; Init passes on the computed buffer size, not the
  // pointer.
  if (Status error = FirstError(Pointers(pMask, pState, pBuffer), Size(roi), Size(mask))) return error;
  const AdvancedSizes sizes = SizesOf(variant, pixelBytes, roi, mask);
  if (!sizes.state.FitsInt() || !sizes.buffer.FitsInt()) return StatusSizeOverflow;
  WriteState(variant, roi, pMask, mask, pState, sizes.buffer);
  return StatusOk;
}

}  // namespace
}  // namespace ruk::morph

using ruk::MorphVariant;

// pixel is the bytes per pixel, channels times element size: F32C3 gives 3 * 4 = 12. Nothing
// compares it with the variant, so the two must be kept in step by hand.
#define DEFINE_ADV_GET_SIZE(name, variant, pixel)                                                    \
  Status RUK_CALL name(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize) {            \
    return ruk::morph::GetSize(MorphVariant::variant, pixel, roiSize, maskSize, pSize, pBufferSize); \
  }
#define DEFINE_ADV_INIT(name, variant, pixel)                                                          \
  Status RUK_CALL name(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize, MorphAdvState* pState, \
                       uint8_t* pBuffer) {                                                             \
    return ruk::morph::Init(MorphVariant::variant, pixel, roiSize, pMask, maskSize, pState, pBuffer);  \
  }

DEFINE_ADV_GET_SIZE(rukiMorphAdvGetSize_8u_C1R, U8C1, 1)
DEFINE_ADV_GET_SIZE(rukiMorphAdvGetSize_8u_C3R, U8C3, 3)
DEFINE_ADV_GET_SIZE(rukiMorphAdvGetSize_8u_C4R, U8C4, 4)
DEFINE_ADV_GET_SIZE(rukiMorphAdvGetSize_16u_C1R, U16C1, 2)
DEFINE_ADV_GET_SIZE(rukiMorphAdvGetSize_16s_C1R, S16C1, 2)
DEFINE_ADV_GET_SIZE(rukiMorphAdvGetSize_32f_C1R, F32C1, 4)
DEFINE_ADV_GET_SIZE(rukiMorphAdvGetSize_32f_C3R, F32C3, 12)
DEFINE_ADV_GET_SIZE(rukiMorphAdvGetSize_32f_C4R, F32C4, 16)
DEFINE_ADV_INIT(rukiMorphAdvInit_8u_C1R, U8C1, 1)
DEFINE_ADV_INIT(rukiMorphAdvInit_8u_C3R, U8C3, 3)
DEFINE_ADV_INIT(rukiMorphAdvInit_8u_C4R, U8C4, 4)
DEFINE_ADV_INIT(rukiMorphAdvInit_16u_C1R, U16C1, 2)
DEFINE_ADV_INIT(rukiMorphAdvInit_16s_C1R, S16C1, 2)
DEFINE_ADV_INIT(rukiMorphAdvInit_32f_C1R, F32C1, 4)
DEFINE_ADV_INIT(rukiMorphAdvInit_32f_C3R, F32C3, 12)
DEFINE_ADV_INIT(rukiMorphAdvInit_32f_C4R, F32C4, 16)
