// The state of the compound morphology operations, shared by the multi-bit and the 1-bit members: a header
// unaligned at the block's start, the mask and its reflection; and the size of the temporary image of a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/byte_count.h"
#include "morphology/spec/spec.h"

namespace ruk::morph {

// The state: this header, unaligned at the block's start, then the mask and its reflection, W x H bytes each.
struct AdvancedState {
  static constexpr int kMaskOffset = 64;
  int32_t initWidth = 0, initHeight = 0;
  int32_t maskWidth = 0, maskHeight = 0;
  MorphMaskKind kind = MorphMaskKind::Empty;
  int32_t bufferBytes = 0;

  static AdvancedState Read(const void* state) {
    AdvancedState s;
    std::memcpy(&s, state, sizeof s);
    return s;
  }
  static const uint8_t* Mask(const void* state) { return static_cast<const uint8_t*>(state) + kMaskOffset; }
  const uint8_t* Reflected(const void* state) const { return Mask(state) + std::ptrdiff_t(maskWidth) * maskHeight; }
};
static_assert(sizeof(AdvancedState) <= AdvancedState::kMaskOffset);

// The temporary image of a region enlarged by (w - 1, h - 1) for an Init region: rows rounded up to 32 bytes.
inline ByteCount TempBytes(RoiSize init, int w, int h, int pixelBytes) {
  const ByteCount row = (ByteCount::Signed(int64_t(init.width) + w - 1) * ByteCount(uint64_t(pixelBytes))).RoundUp(32);
  return row * ByteCount::Signed(int64_t(init.height) + h - 1);
}

struct AdvancedSizes {
  ByteCount state, buffer;
};

// Writes the header and the two masks; rows of runs are told apart only where the engine uses them.
inline void WriteState(MorphVariant variant, RoiSize roi, const uint8_t* pMask, RoiSize mask, void* pState,
                       ByteCount buffer) {
  AdvancedState header;
  header.initWidth = roi.width;
  header.initHeight = roi.height;
  header.maskWidth = mask.width;
  header.maskHeight = mask.height;
  const bool rowRuns = variant == MorphVariant::U16C1 || variant == MorphVariant::S16C1;
  MorphRect rect;
  header.kind = MorphClassifyMask(pMask, mask.width, mask.height, rowRuns, &rect);
  header.bufferBytes = buffer.AsInt();
  auto* bytes = static_cast<uint8_t*>(pState);
  std::memcpy(bytes, &header, sizeof header);
  const std::ptrdiff_t count = std::ptrdiff_t(mask.width) * mask.height;
  std::memcpy(bytes + AdvancedState::kMaskOffset, pMask, size_t(count));
  // The reflection through the centre: the bytes in reverse order.
  uint8_t* reflected = bytes + AdvancedState::kMaskOffset + count;
  for (std::ptrdiff_t i = 0; i < count; ++i) reflected[i] = pMask[count - 1 - i];
}

enum class Compound { Open, Close, Tophat, Blackhat, Gradient };

}  // namespace ruk::morph
